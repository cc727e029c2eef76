#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>

namespace zt {

// Currency: 64-bit fixed point with 4 decimals (value * 10000).
struct Currency {
  std::int64_t Scaled = 0;
  static Currency FromDouble(double value);
  double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
};

// General text form of a float: 15 significant digits, the shortest form that shows them,
// exponent form for very large or small magnitudes ("1E20", "1.5E-7").
QString FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
QString CurrToStr(Currency value, const TFormatSettings& fs = FormatSettings());

}  // namespace zt
