#pragma once

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace zt {

// Room for the decimal text of any 64-bit integer, sign included.
using TDecimalBuffer = std::array<char16_t, 20>;
// The decimal text of a number, written into the end of `buffer` without number formatting or
// allocation: scripts and code generation turn numbers into text in their inner loops.
QStringView DecimalText(std::int64_t value, TDecimalBuffer& buffer);
QStringView UnsignedDecimalText(std::uint64_t value, TDecimalBuffer& buffer);

QString IntToStr(std::int64_t value);
QString UIntToStr(std::uint64_t value);
// Upper-case hexadecimal, padded with zeros to at least `digits`; the 32-bit overload shows a
// negative value as its 32-bit two's complement ("FFFFFFFF"), the 64-bit one as 64 bits.
QString IntToHex(std::int32_t value, int digits);
QString IntToHex(std::int64_t value, int digits);
// qint64 is long long where std::int64_t is long; without this a qint64 would fit neither.
inline QString IntToHex(long long value, int digits) {
  return IntToHex(static_cast<std::int64_t>(value), digits);
}

// The integer syntax: leading blanks, an optional sign, then decimal digits or hexadecimal ones
// after "$", "0x" or "x"; nothing may follow. Hexadecimal text may use all bits of the width
// ("$FFFFFFFF" is -1). Failures raise EConvertError "'S' is not a valid integer value".
bool TryStrToInt(const QString& text, std::int32_t& value);
bool TryStrToInt64(const QString& text, std::int64_t& value);
std::int32_t StrToInt(const QString& text);
std::int64_t StrToInt64(const QString& text);
std::int32_t StrToIntDef(const QString& text, std::int32_t defaultValue);
std::int64_t StrToInt64Def(const QString& text, std::int64_t defaultValue);

// The float syntax: optional blanks around, a sign, digits with the settings' decimal separator,
// an optional exponent ("1.5E-7"); "INF", "-INF" and "NAN" read back the texts FloatToStr writes.
// No thousand separators. Failures (and overflow) raise EConvertError
// "'S' is not a valid floating point value".
bool TryStrToFloat(const QString& text, double& value,
                   const TFormatSettings& fs = FormatSettings());
double StrToFloat(const QString& text, const TFormatSettings& fs = FormatSettings());
double StrToFloatDef(const QString& text, double defaultValue,
                     const TFormatSettings& fs = FormatSettings());
// As the float syntax, read exactly to four decimals (halves to even).
bool TryStrToCurr(const QString& text, Currency& value,
                  const TFormatSettings& fs = FormatSettings());
Currency StrToCurr(const QString& text, const TFormatSettings& fs = FormatSettings());

// "True"/"False" in any letter case, or a number (non-zero is true); else EConvertError
// "'S' is not a valid boolean value".
bool TryStrToBool(const QString& text, bool& value);
bool StrToBool(const QString& text);
// "-1"/"0", or "True"/"False" with useBoolStrs.
QString BoolToStr(bool value, bool useBoolStrs = false);

}  // namespace zt
