/*
 * Reads numbers out of texts, floats and scaled currency as 128-bit integers, wide enough that a
 * caller can compute first and check the range of the target kind afterwards. VariantToInt128
 * looks through references and picks the reading by kind; a text is tried as an exact integer
 * first and as a float to be rounded only when that fails. The parsers and RoundFloat report
 * failure as nullopt, and VariantToInt128 turns it into an overflow or cast error.
 */
#include "platform/rtl/VariantNumber.h"

#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <limits>

namespace zt::detail {

namespace {

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Length of the run of decimal digits at `pos`.
qsizetype DigitRun(QStringView text, qsizetype pos) {
  qsizetype n = 0;
  while (pos + n < text.size() && IsDigit(text[pos + n])) ++n;
  return n;
}

// Sixteen hex digits fill 64 bits and are taken as unsigned, so "$FFFFFFFFFFFFFFFF" gives
// 18446744073709551615 and not -1.
std::optional<Int128> HexToInteger(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 16) return std::nullopt;
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return Int128(value);
}

}  // namespace

std::optional<Int128> TryTextToInteger(const QString& text) {
  QStringView t = QStringView(text).trimmed();
  if (t.startsWith(u'$')) return HexToInteger(t.mid(1));
  if (t.startsWith(u"0x") || t.startsWith(u"0X")) return HexToInteger(t.mid(2));
  // A sign is accepted only before decimal digits: "-$10" has no digit run after the sign and is
  // refused.
  qsizetype pos = (t.startsWith(u'+') || t.startsWith(u'-')) ? 1 : 0;
  const qsizetype digits = DigitRun(t, pos);
  if (digits == 0 || pos + digits != t.size()) return std::nullopt;
  // Integers beyond the 64-bit kinds are read as floats, so that exact arithmetic on what this
  // returns stays far inside 128 bits.
  if (digits > 20) return std::nullopt;
  // At most 20 digits get here, so the loop cannot overflow 128 bits before the range check.
  // Leading zeros count towards the 20.
  Int128 value = 0;
  for (qsizetype i = pos; i < t.size(); ++i) value = value * 10 + (t[i].unicode() - u'0');
  if (t.startsWith(u'-')) value = -value;
  if (!FitsInt64(value) && !FitsUInt64(value)) return std::nullopt;
  return value;
}

std::optional<double> TryTextToFloat(const QString& text) {
  QStringView t = QStringView(text).trimmed();
  const QChar separator = FormatSettings().DecimalSeparator;
  QString normal;
  normal.reserve(t.size());
  qsizetype pos = 0;
  if (pos < t.size() && (t[pos] == u'+' || t[pos] == u'-')) normal.append(t[pos++]);
  qsizetype mantissaDigits = DigitRun(t, pos);
  normal.append(t.mid(pos, mantissaDigits));
  pos += mantissaDigits;
  if (pos < t.size() && (t[pos] == separator || t[pos] == u'.')) {
    ++pos;
    const qsizetype fraction = DigitRun(t, pos);
    normal.append(u'.');
    normal.append(t.mid(pos, fraction));
    pos += fraction;
    mantissaDigits += fraction;
  }
  // Digits on both sides of the separator are counted together, so ".5" and "5." pass while a lone
  // "." fails.
  if (mantissaDigits == 0) return std::nullopt;
  if (pos < t.size() && (t[pos] == u'e' || t[pos] == u'E')) {
    normal.append(u'e');
    ++pos;
    if (pos < t.size() && (t[pos] == u'+' || t[pos] == u'-')) normal.append(t[pos++]);
    const qsizetype exponent = DigitRun(t, pos);
    if (exponent == 0) return std::nullopt;
    normal.append(t.mid(pos, exponent));
    pos += exponent;
  }
  if (pos != t.size()) return std::nullopt;
  bool ok = false;
  const double value = normal.toDouble(&ok);
  // A magnitude below the smallest double reads as 0; one beyond the largest is no number.
  if (!ok && value == 0.0) return 0.0;
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Int128> RoundFloat(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);
  // The bound keeps the cast below inside the range of Int128; converting a float that does not
  // fit would be undefined.
  if (std::fabs(rounded) >= 0x1p126) return std::nullopt;
  return static_cast<Int128>(rounded);
}

// Division truncates toward zero, so the sign of the rest gives the direction to round: 25000
// stays 2, 35000 becomes 4 and -35000 becomes -4.
std::int64_t RoundCurrency(std::int64_t scaled) {
  std::int64_t whole = scaled / 10000;
  const std::int64_t rest = scaled % 10000;
  const std::int64_t magnitude = rest < 0 ? -rest : rest;
  if (magnitude > 5000 || (magnitude == 5000 && (whole % 2) != 0)) whole += rest < 0 ? -1 : 1;
  return whole;
}

bool FitsInt32(Int128 v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

bool FitsInt64(Int128 v) {
  return v >= std::numeric_limits<std::int64_t>::min() &&
         v <= std::numeric_limits<std::int64_t>::max();
}

bool FitsUInt64(Int128 v) {
  return v >= 0 && v <= std::numeric_limits<std::uint64_t>::max();
}

Int128 VariantToInt128(const Variant& value, TVarType target) {
  const Variant& v = value.Deref();
  const TVarType type = v.VType();
  if (v.HasSignedIntPayload() || type == varError) return v.AsInt64Unchecked();
  switch (type) {
    case varEmpty:
      return 0;
    case varUInt64:
      return v.AsUInt64Unchecked();
    case varBoolean:
      return v.AsBooleanUnchecked() ? -1 : 0;
    case varCurrency:
      return RoundCurrency(v.AsCurrencyUnchecked().Scaled);
    case varSingle:
    case varDouble:
    case varDate: {
      const double d = type == varSingle ? v.AsSingleUnchecked() : v.AsDoubleUnchecked();
      if (auto rounded = RoundFloat(d)) return *rounded;
      RaiseVarOverflowError(type, target);
    }
    case varUString:
    case varOleStr:
    case varString: {
      const QString text = v.ToString();
      // The exact reading comes first because a double would lose the low digits of integers above
      // 2^53.
      if (auto exact = TryTextToInteger(text)) return *exact;
      if (auto number = TryTextToFloat(text)) {
        if (auto rounded = RoundFloat(*number)) return *rounded;
        RaiseVarOverflowError(type, target);
      }
      break;
    }
    default:
      break;
  }
  RaiseVarCastError(type, target);
}

}  // namespace zt::detail
