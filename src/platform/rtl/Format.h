#pragma once

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

namespace zt {

// One argument of Format. The 32-bit integer is kept apart from the 64-bit one because %x and
// %u show a negative value in its own width; a Boolean is accepted as an argument but fits no
// directive, as in the classic routine.
class TFormatArg {
 public:
  using TValue = std::variant<std::int32_t, std::int64_t, std::uint64_t, double, Currency, QString,
                              bool, const void*, QStringView>;

  TFormatArg(int value) : FValue(std::int32_t{value}) {}
  TFormatArg(unsigned value) : FValue(std::int64_t{value}) {}
  TFormatArg(long value) : FValue(std::int64_t{value}) {}
  TFormatArg(long long value) : FValue(std::int64_t{value}) {}
  TFormatArg(unsigned long value) : FValue(std::uint64_t{value}) {}
  TFormatArg(unsigned long long value) : FValue(std::uint64_t{value}) {}
  TFormatArg(double value) : FValue(value) {}
  TFormatArg(float value) : FValue(static_cast<double>(value)) {}
  TFormatArg(Currency value) : FValue(value) {}
  TFormatArg(QString value) : FValue(std::move(value)) {}
  TFormatArg(const char* value) : FValue(QString::fromUtf8(value)) {}
  TFormatArg(bool value) : FValue(value) {}
  TFormatArg(const void* value) : FValue(value) {}
  // A text read where it lies, for a caller that keeps it alive (and unchanged) until Format
  // returns: the script's arguments, which would otherwise be copied for each call.
  static TFormatArg View(QStringView value) { return TFormatArg(value); }

  const TValue& Value() const { return FValue; }

 private:
  explicit TFormatArg(QStringView value) : FValue(value) {}

  TValue FValue;
};

// The classic printf-like formatter. Directives: "%" [index ":"] ["-"] [width] ["." precision]
// type, where index, width and precision may be '*' (taken from the next integer argument) and
// type is one of
//   d u x   integers (precision: minimum digits; x upper-case hexadecimal)
//   e f g n m   floats and Currency (e: precision significant digits, default 15, exponent
//               "E+ddd"; f n m: precision decimals, default 2 (m: CurrencyDecimals), n and m
//               with thousand separators, m with the currency placement; g: general, default 15)
//   s       text (precision: maximum length)      p   pointer, 16 hexadecimal digits
// "%%" is a percent sign. A directive that does not fit its argument, or a malformed one, raises
// EConvertError "Format 'F' invalid or incompatible with argument"; a missing argument
// "No argument for format 'F'".
// Widths and precisions (written or taken by '*') above kMaxFormatWidth are refused as a malformed
// directive: no text column is a million characters wide, and a width of two billion would be
// one padding allocation of 4 GB.
inline constexpr int kMaxFormatWidth = 1000000;
QString Format(const QString& format, std::span<const TFormatArg> args,
               const TFormatSettings& fs = FormatSettings());
QString Format(const QString& format, std::initializer_list<TFormatArg> args,
               const TFormatSettings& fs = FormatSettings());
QString Format(const QString& format, const std::vector<TFormatArg>& args,
               const TFormatSettings& fs = FormatSettings());

}  // namespace zt
