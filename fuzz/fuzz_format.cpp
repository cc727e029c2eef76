#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/StrConvert.h"

#include <QRegularExpression>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Scripts hand any text to the formatters and parsers as patterns or input: each must give a
// result or a conversion error, never crash or hang. A float that reads must read back from
// its own text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double number = 0;
  if (size >= sizeof number) std::memcpy(&number, data, sizeof number);
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // A width of many digits is honoured and only costs memory: keep widths small here.
  const bool smallWidths = !QRegularExpression(QStringLiteral("[0-9]{6}")).match(text).hasMatch();
  try {
    if (smallWidths)
      (void)zt::Format(text, {42, std::int64_t{-7}, number, QStringLiteral("s"),
                              zt::Currency{12345}, number, 3, 4});
  } catch (const zt::EConvertError&) {
  }
  (void)zt::FormatFloat(text, number);
  (void)zt::FormatCurr(text, zt::Currency{static_cast<std::int64_t>(size) * 12345});
  if (std::isfinite(number) && number > -1e6 && number < 3e6)
    (void)zt::FormatDateTime(text, number);
  zt::TDateTime date = 0;
  (void)zt::TryStrToDateTime(text, date);
  (void)zt::TryISO8601ToDate(text, date);
  std::int64_t integer = 0;
  (void)zt::TryStrToInt64(text, integer);
  zt::Currency currency;
  (void)zt::TryStrToCurr(text, currency);
  double parsed = 0;
  if (zt::TryStrToFloat(text, parsed)) {
    double again = 0;
    if (!zt::TryStrToFloat(zt::FloatToStr(parsed), again)) __builtin_trap();
  }
  return 0;
}
