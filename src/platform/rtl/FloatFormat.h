#pragma once

#include "platform/rtl/FormatDecimal.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>

namespace zt {

// Currency: 64-bit fixed point with 4 decimals (value * 10000).
struct Currency {
  std::int64_t Scaled = 0;
  // Rounds to the nearest ten-thousandth, halves to even; NaN and values beyond the range
  // raise EInvalidOp rather than wrapping silently.
  static Currency FromDouble(double value);
  static Currency FromScaled(std::int64_t scaled) { return Currency{scaled}; }
  double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
};

// The classic float text formats.
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General text form of a float: 15 significant digits, the shortest form that shows them,
// exponent form for very large or small magnitudes ("1E20", "1.5E-7"); "INF", "-INF", "NAN".
QString FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
QString CurrToStr(Currency value, const TFormatSettings& fs = FormatSettings());

// `precision` counts significant digits (at most 18); `digits` is the minimum count of exponent
// digits for ffGeneral and ffExponent (0 to 4) and the count of decimals for the fixed formats.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = FormatSettings());
QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& fs = FormatSettings());

// The formatter behind both: `number` is unrounded.
QString DecimalToText(TFormatDecimal number, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs);

}  // namespace zt
