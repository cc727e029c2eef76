#include "platform/rtl/FloatFormat.h"

#include <cmath>
#include <cstdio>

namespace zt {

Currency Currency::FromDouble(double value) {
  return Currency{static_cast<std::int64_t>(std::nearbyint(value * 10000.0))};
}

QString FloatToStr(double value, const TFormatSettings& fs) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  QString text = QString::fromLatin1(buf);
  if (fs.DecimalSeparator != u'.') text.replace(u'.', fs.DecimalSeparator);
  return text;
}

QString CurrToStr(Currency value, const TFormatSettings& fs) {
  return FloatToStr(value.ToDouble(), fs);
}

}  // namespace zt
