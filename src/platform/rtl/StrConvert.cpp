/*
 * Turns text into integers, floats, Currency and Booleans, and numbers and Booleans back into
 * text. Reading an integer tries a fast path for short plain digits first and the full syntax
 * second. Floats and Currency share one scanner, which splits the text into sign, digits and
 * exponent before a converter for each target gives them a value. Each TryStrTo function reports
 * failure by returning false; the StrTo forms turn that into an EConvertError, and the Def forms
 * into the caller's default. Decimal output is built backwards in a caller's fixed buffer, so the
 * returned view is good only while that buffer lives.
 */
#include "platform/rtl/StrConvert.h"

#include "platform/rtl/Exception.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zt {

namespace {

// `pattern` must contain %1, which the offending text replaces. Being noreturn, it lets a caller
// go straight on to return its value after the check.
[[noreturn]] void RaiseConvert(const char* pattern, const QString& text) {
  throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

// Gives -1 for anything but an ASCII hexadecimal digit, so callers must test the sign before
// widening the result to unsigned.
int HexDigit(QChar c) {
  char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Reads the integer syntax into a sign and a magnitude no larger than `limit`.
bool ParseInteger(const QString& text, std::uint64_t limit, bool& negative, bool& hex,
                  std::uint64_t& magnitude) {
  // Only the blank itself is skipped, and only in front: a leading tab or a trailing blank makes
  // the digit loops below fail.
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && text[i] == u' ') ++i;
  negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  hex = false;
  // The sign comes before the prefix, so "-$10" is accepted and "$-10" is not. A lone "0" fails
  // the two-character test further down and stays decimal.
  if (i < n && text[i] == u'$') {
    hex = true;
    ++i;
  } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Refuses "", "-" and "$", where no digit is left to read.
  if (i >= n) return false;
  magnitude = 0;
  if (!hex) {
    // Decimal digits with a constant base: no digit table and a multiplication the compiler
    // turns into shifts and adds (a script's StrToInt is mostly a short decimal number).
    const QChar* const units = text.constData();
    for (; i < n; ++i) {
      // The subtraction is unsigned, so a character below '0' wraps to a huge number and one
      // comparison rejects both sides: '/' gives 4294967295, ':' gives 10.
      const unsigned digit = units[i].unicode() - unsigned{u'0'};
      if (digit > 9) return false;
      std::uint64_t next = 0;
      // The carry tests guard 64 bits, the comparison a narrower limit. With a limit of
      // 4294967295, "4294967296" fails at its last digit, since 429496729 * 10 + 6 is one too
      // many.
      if (__builtin_mul_overflow(magnitude, std::uint64_t{10}, &next) ||
          __builtin_add_overflow(next, std::uint64_t{digit}, &next) || next > limit)
        return false;
      magnitude = next;
    }
    return true;
  }
  const std::uint64_t base = 16;
  for (; i < n; ++i) {
    int digit = HexDigit(text[i]);
    if (digit < 0 || static_cast<std::uint64_t>(digit) >= base) return false;
    // Tested by the carry of each step: a division per digit costs more than the parse.
    std::uint64_t next = 0;
    if (__builtin_mul_overflow(magnitude, base, &next) ||
        __builtin_add_overflow(next, static_cast<std::uint64_t>(digit), &next) || next > limit)
      return false;
    magnitude = next;
  }
  return true;
}

// A short run of decimal digits alone, the text a script converts most often (a field of a line,
// a number it wrote), is read without looking for the syntax's other forms: nine digits fit any
// of the integer kinds, so no step can overflow.
bool ParseShortDecimal(const QString& text, std::uint64_t& magnitude) {
  constexpr qsizetype kMostDigits = 9;
  const qsizetype n = text.size();
  // False here means "not this form" rather than "not a number": the caller goes on to the full
  // syntax, which also decides about empty text.
  if (n == 0 || n > kMostDigits) return false;
  const QChar* const units = text.constData();
  std::uint64_t result = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned digit = units[i].unicode() - unsigned{u'0'};
    if (digit > 9) return false;
    result = result * 10 + digit;
  }
  // Stored only after the last digit has passed, so a refusal leaves the caller's variable as it
  // was.
  magnitude = result;
  return true;
}

// Reads a signed integer of either width; `value` is written only on success. The magnitude is
// first held to the unsigned range, which hexadecimal text may fill, and decimal text is then
// narrowed to the signed one.
template <typename TInt>
bool TryParseSigned(const QString& text, TInt& value) {
  using TUnsigned = std::make_unsigned_t<TInt>;
  constexpr std::uint64_t kHexLimit = std::numeric_limits<TUnsigned>::max();
  bool negative = false, hex = false;
  std::uint64_t magnitude = 0;
  if (ParseShortDecimal(text, magnitude)) {
    value = static_cast<TInt>(magnitude);
    return true;
  }
  if (!ParseInteger(text, kHexLimit, negative, hex, magnitude)) return false;
  constexpr std::uint64_t kMaxPositive =
      static_cast<std::uint64_t>(std::numeric_limits<TInt>::max());
  // The negative side reaches one further: for 32 bits "-2147483648" passes and "2147483648"
  // fails. Hexadecimal text skips the test, so "$80000000" becomes -2147483648.
  if (!hex && magnitude > kMaxPositive + (negative ? 1 : 0)) return false;
  // Two's complement wrap: hexadecimal text spans the whole unsigned width.
  TUnsigned bits = static_cast<TUnsigned>(magnitude);
  // Negated as unsigned bits, because negating the lowest signed value would overflow. A sign on
  // hexadecimal text works too: "-$1" gives all bits set, which is -1.
  if (negative) bits = static_cast<TUnsigned>(~bits + 1);
  value = static_cast<TInt>(bits);
  return true;
}

// The float syntax split into its parts.
struct TFloatText {
  bool Negative = false;
  std::string Mantissa;  // digits with at most one '.'
  long Exponent = 0;     // saturated
  // For Infinity and NaN the mantissa stays empty, so a converter has to look at Kind before it
  // touches the digits.
  enum { Number, Infinity, NaN } Kind = Number;
};

// `out` must be freshly constructed: digits are appended to the mantissa and nothing is reset.
// After a false return it may be partly filled.
bool ScanFloat(const QString& text, QChar decimalSeparator, TFloatText& out) {
  QString trimmed = text;
  int begin = 0, end = static_cast<int>(trimmed.size());
  while (begin < end && trimmed[begin] == u' ') ++begin;
  while (end > begin && trimmed[end - 1] == u' ') --end;
  QStringView body = QStringView(trimmed).mid(begin, end - begin);
  int i = 0;
  const int n = static_cast<int>(body.size());
  if (i < n && (body[i] == u'+' || body[i] == u'-')) out.Negative = body[i++] == u'-';
  QStringView rest = body.mid(i);
  // Compared after the sign has been taken, so "+INF" and "-INF" both match. "-NAN" is excluded
  // below and then fails for want of digits.
  if (rest.compare(QLatin1StringView("INF"), Qt::CaseInsensitive) == 0) {
    out.Kind = TFloatText::Infinity;
    return true;
  }
  if (rest.compare(QLatin1StringView("NAN"), Qt::CaseInsensitive) == 0 && !out.Negative) {
    out.Kind = TFloatText::NaN;
    return true;
  }
  int digits = 0;
  // isDigit also accepts the decimal digits of other scripts, which would be cut to a wrong char;
  // the bound keeps to ASCII.
  for (; i < n && body[i].isDigit() && body[i].unicode() < 128; ++i, ++digits)
    out.Mantissa.push_back(static_cast<char>(body[i].unicode()));
  // Whatever the settings' separator, the mantissa stores '.', the form that from_chars and the
  // converters expect: with a comma as separator, "1,5" becomes "1.5".
  if (i < n && body[i] == decimalSeparator) {
    out.Mantissa.push_back('.');
    for (++i; i < n && body[i].unicode() >= u'0' && body[i].unicode() <= u'9'; ++i, ++digits)
      out.Mantissa.push_back(static_cast<char>(body[i].unicode()));
  }
  // Digits on both sides count together, so "5." and ".5" pass while "." alone does not.
  if (digits == 0) return false;
  if (i < n && (body[i] == u'e' || body[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (body[i] == u'+' || body[i] == u'-')) negativeExponent = body[i++] == u'-';
    int exponentDigits = 0;
    // Clamping at every step keeps `Exponent` from overflowing however many digits follow. The
    // bound lies far outside the range of a double.
    for (; i < n && body[i].unicode() >= u'0' && body[i].unicode() <= u'9'; ++i, ++exponentDigits)
      out.Exponent = std::min(out.Exponent * 10 + (body[i].unicode() - u'0'), 1000000L);
    if (exponentDigits == 0) return false;
    if (negativeExponent) out.Exponent = -out.Exponent;
  }
  // Anything left over, such as the "x" of "1.5x", makes the whole text invalid.
  return i == n;
}

// The position of the first significant digit relative to the point (1 for "5", 0 for "0.5"),
// or nothing when every digit is zero.
bool LeadingMagnitude(const std::string& mantissa, long& magnitude) {
  std::size_t point = mantissa.find('.');
  if (point == std::string::npos) point = mantissa.size();
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    // For "250" the point counts as position 3 and the first digit is at 0, giving 3. For "0.005"
    // the point is at 1 and the 5 at 4, giving -2.
    magnitude = i < point ? static_cast<long>(point - i) : -static_cast<long>(i - point - 1);
    return true;
  }
  return false;
}

bool ConvertFloat(const TFloatText& parts, double& value) {
  if (parts.Kind == TFloatText::Infinity) {
    value = parts.Negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (parts.Kind == TFloatText::NaN) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  long magnitude = 0;
  // Zero is settled before parsing, so no exponent can make it fail, and "-0" keeps its sign.
  if (!LeadingMagnitude(parts.Mantissa, magnitude)) {
    value = parts.Negative ? -0.0 : 0.0;
    return true;
  }
  // The mantissa goes in without a sign; the sign is applied to the result at the end.
  std::string plain = parts.Mantissa + 'e' + std::to_string(parts.Exponent);
  double parsed = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  // from_chars reports overflow and underflow with the same code and leaves `parsed` unset, so the
  // decimal magnitude tells them apart: "1E400" gives 1 + 400 and fails, "1E-400" gives 1 - 400
  // and reads as zero.
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude + parts.Exponent > 0) return false;  // overflow
    parsed = 0;                                        // underflow reads as zero
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = parts.Negative ? -parsed : parsed;
  return true;
}

// Exact decimal to scaled Currency: the digits up to the fourth decimal, the rest rounded
// halves to even.
bool ConvertCurrency(const TFloatText& parts, Currency& value) {
  if (parts.Kind != TFloatText::Number) return false;
  std::string digits;
  long pointPosition = 0;
  bool seenPoint = false;
  // Drops the point and remembers how many digits stood before it. "12.34567" becomes "1234567"
  // with a position of 2, so six digits form the scaled integer: 123456, which the following 7
  // rounds up to 123457, or 12.3457.
  for (char c : parts.Mantissa) {
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    digits.push_back(c);
    if (!seenPoint) ++pointPosition;
  }
  // Value = 0.digits * 10^(pointPosition + exponent); the scaled integer ends 4 places later.
  long integerCount = pointPosition + parts.Exponent + 4;
  std::uint64_t scaled = 0;
  constexpr std::uint64_t kLimit = 9223372036854775808ULL;  // 2^63, the negative extreme
  // Positions past the last digit count as zeros: "5" runs five steps and yields 50000.
  for (long i = 0; i < integerCount; ++i) {
    int digit =
        i < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(i)] - '0' : 0;
    // Tested before multiplying, so that `scaled` cannot pass the limit or wrap.
    if (scaled > (kLimit - static_cast<std::uint64_t>(digit)) / 10) return false;
    scaled = scaled * 10 + static_cast<std::uint64_t>(digit);
  }
  // With a negative count the value is below a tenth of the smallest unit and stays zero. An exact
  // half goes to the even neighbour: "1.00005" stays 10000, "1.00015" goes from 10001 to 10002,
  // and "1.000051" is above the half and rounds up.
  if (integerCount >= 0 && integerCount < static_cast<long>(digits.size())) {
    std::size_t first = static_cast<std::size_t>(integerCount);
    char next = digits[first];
    bool restNonZero = digits.find_first_not_of('0', first + 1) != std::string::npos;
    if (next > '5' || (next == '5' && (restNonZero || scaled % 2 != 0))) ++scaled;
  }
  // Checked after rounding, which may have added the one that goes too far. Exactly 2^63 is
  // allowed only for a negative value.
  if (scaled > kLimit || (scaled == kLimit && !parts.Negative)) return false;
  value.Scaled =
      parts.Negative ? static_cast<std::int64_t>(~scaled + 1) : static_cast<std::int64_t>(scaled);
  return true;
}

}  // namespace

namespace {

// The two digits of every number below 100, so that a number is written two digits for each
// division rather than one.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Fills the buffer from its end, as the digits come lowest first: 1234 writes "34", then "12". The
// longest results, 20 digits unsigned or 19 with a minus, just fit its 20 units.
QStringView DigitsInto(std::uint64_t magnitude, bool negative, TDecimalBuffer& buffer) {
  char16_t* const end = buffer.data() + buffer.size();
  char16_t* first = end;
  while (magnitude >= 100) {
    const std::size_t pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--first = static_cast<char16_t>(kDigitPairs[pair + 1]);
    *--first = static_cast<char16_t>(kDigitPairs[pair]);
  }
  // A single remaining digit is written alone, since the pair table would put a zero in front of
  // it; this also gives "0" for zero.
  if (magnitude >= 10) {
    const std::size_t pair = static_cast<std::size_t>(magnitude) * 2;
    *--first = static_cast<char16_t>(kDigitPairs[pair + 1]);
    *--first = static_cast<char16_t>(kDigitPairs[pair]);
  } else {
    *--first = static_cast<char16_t>(u'0' + magnitude);
  }
  if (negative) *--first = u'-';
  return QStringView(first, end);
}

}  // namespace

QStringView DecimalText(std::int64_t value, TDecimalBuffer& buffer) {
  // The magnitude in unsigned arithmetic, so that the lowest value needs no special case.
  const auto bits = static_cast<std::uint64_t>(value);
  return DigitsInto(value < 0 ? ~bits + 1 : bits, value < 0, buffer);
}

QStringView UnsignedDecimalText(std::uint64_t value, TDecimalBuffer& buffer) {
  return DigitsInto(value, false, buffer);
}

// toString copies the characters, which it must, as the buffer ends with this call.
QString IntToStr(std::int64_t value) {
  TDecimalBuffer buffer;
  return DecimalText(value, buffer).toString();
}

QString UIntToStr(std::uint64_t value) {
  TDecimalBuffer buffer;
  return UnsignedDecimalText(value, buffer).toString();
}

QString IntToHex(std::int32_t value, int digits) {
  // The cast to the unsigned type of the same width keeps a negative value from being widened with
  // its sign: -1 gives eight F's, not sixteen.
  QString text = QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
  if (text.size() < digits) text.prepend(QString(digits - text.size(), u'0'));
  return text;
}

QString IntToHex(std::int64_t value, int digits) {
  QString text = QString::number(static_cast<std::uint64_t>(value), 16).toUpper();
  // `digits` is a minimum: 255 with 4 gives "00FF", and a longer text is not cut.
  if (text.size() < digits) text.prepend(QString(digits - text.size(), u'0'));
  return text;
}

bool TryStrToInt(const QString& text, std::int32_t& value) {
  return TryParseSigned(text, value);
}

bool TryStrToInt64(const QString& text, std::int64_t& value) {
  return TryParseSigned(text, value);
}

std::int32_t StrToInt(const QString& text) {
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) RaiseConvert("'%1' is not a valid integer value", text);
  return value;
}

std::int64_t StrToInt64(const QString& text) {
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value)) RaiseConvert("'%1' is not a valid integer value", text);
  return value;
}

// The default also stands in for a well-formed number out of range, such as "3000000000".
std::int32_t StrToIntDef(const QString& text, std::int32_t defaultValue) {
  std::int32_t value = 0;
  return TryStrToInt(text, value) ? value : defaultValue;
}

std::int64_t StrToInt64Def(const QString& text, std::int64_t defaultValue) {
  std::int64_t value = 0;
  return TryStrToInt64(text, value) ? value : defaultValue;
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs) {
  TFloatText parts;
  return ScanFloat(text, fs.DecimalSeparator, parts) && ConvertFloat(parts, value);
}

double StrToFloat(const QString& text, const TFormatSettings& fs) {
  double value = 0;
  if (!TryStrToFloat(text, value, fs))
    RaiseConvert("'%1' is not a valid floating point value", text);
  return value;
}

double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& fs) {
  double value = 0;
  return TryStrToFloat(text, value, fs) ? value : defaultValue;
}

// Works from the scanned digits without passing through a double, so "0.1" becomes exactly 1000
// ten-thousandths.
bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& fs) {
  TFloatText parts;
  return ScanFloat(text, fs.DecimalSeparator, parts) && ConvertCurrency(parts, value);
}

Currency StrToCurr(const QString& text, const TFormatSettings& fs) {
  Currency value;
  if (!TryStrToCurr(text, value, fs))
    RaiseConvert("'%1' is not a valid floating point value", text);
  return value;
}

bool TryStrToBool(const QString& text, bool& value) {
  if (text.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (text.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  // The words must match whole, without blanks around them; a number may have them, and is read
  // with the default format settings. "0.5" is true, and so is "NAN", which compares unequal to
  // zero.
  double number = 0;
  if (!TryStrToFloat(text, number)) return false;
  value = number != 0;
  return true;
}

bool StrToBool(const QString& text) {
  bool value = false;
  if (!TryStrToBool(text, value)) RaiseConvert("'%1' is not a valid boolean value", text);
  return value;
}

// TryStrToBool reads both forms back: "-1" is a non-zero number, hence true.
QString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

}  // namespace zt
