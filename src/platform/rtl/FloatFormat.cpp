#include "platform/rtl/FloatFormat.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>

namespace zt {

namespace {

constexpr int kMaxPrecision = 18;
// Enough for every digit of a Currency value, so that its text forms are exact.
constexpr int kCurrencyDigits = 19;
constexpr int kNoDecimalLimit = 9999;

// A number's text built in place on the stack and made a QString once: a float turned to text
// (FloatToStr, Format's %f and %g, a float in a text) took a QString grown character by character
// and several joined, a good part of a short formatting's cost. The longest text written here
// (19 digits with thousand separators, a point and 18 decimals, or a mantissa and an exponent)
// is far below the room.
class TNumberText {
 public:
  void Put(QChar c) { FText[FSize++] = c.unicode(); }
  // The digits [from, to) of the number, '0' where it has none.
  void PutDigits(const TFormatDecimal& number, int from, int to) {
    const int size = static_cast<int>(number.Digits.size());
    for (int i = from; i < to; ++i)
      FText[FSize++] =
          i >= 0 && i < size ? char16_t(number.Digits[static_cast<std::size_t>(i)]) : u'0';
  }
  QString Text() const { return QString(reinterpret_cast<const QChar*>(FText), FSize); }

 private:
  char16_t FText[96];
  int FSize = 0;
};

QString ExponentDigits(int exponent, int minDigits) {
  QString text = QString::number(std::abs(exponent));
  if (text.size() < minDigits) text.prepend(QString(minDigits - text.size(), u'0'));
  return text;
}

QString SignOf(const TFormatDecimal& number) {
  return number.Negative && !number.IsZero() ? QStringLiteral("-") : QString();
}

QString GeneralExponentText(const TFormatDecimal& number, int digits, const TFormatSettings& fs) {
  TNumberText text;
  if (number.Negative) text.Put(u'-');
  const int size = static_cast<int>(number.Digits.size());
  text.PutDigits(number, 0, 1);
  if (size > 1) {
    text.Put(fs.DecimalSeparator);
    text.PutDigits(number, 1, size);
  }
  int exponent = number.Exponent - 1;
  text.Put(u'E');
  if (exponent < 0) text.Put(u'-');
  return text.Text() + ExponentDigits(exponent, digits);
}

// Fixed notation of a rounded, non-zero number: integer digits ("0" below one), then the
// fraction when there is one.
QString GeneralFixedText(const TFormatDecimal& number, const TFormatSettings& fs) {
  TNumberText text;
  if (number.Negative) text.Put(u'-');
  const int size = static_cast<int>(number.Digits.size());
  if (number.Exponent > 0)
    text.PutDigits(number, 0, number.Exponent);
  else
    text.Put(u'0');
  if (size > number.Exponent) {
    text.Put(fs.DecimalSeparator);
    text.PutDigits(number, number.Exponent, size);
  }
  return text.Text();
}

QString GeneralText(TFormatDecimal number, int precision, int digits, const TFormatSettings& fs) {
  RoundDecimal(number, precision, kNoDecimalLimit);
  if (number.IsZero()) return QStringLiteral("0");
  if (number.Exponent > precision || number.Exponent < -3)
    return GeneralExponentText(number, std::clamp(digits, 0, 4), fs);
  return GeneralFixedText(number, fs);
}

QString ExponentText(TFormatDecimal number, int precision, int digits, const TFormatSettings& fs) {
  RoundDecimal(number, precision, kNoDecimalLimit);
  std::string mantissa = number.Digits;
  mantissa.resize(static_cast<std::size_t>(precision), '0');
  QString text = SignOf(number) + QChar(mantissa[0]);
  if (precision > 1)
    text += fs.DecimalSeparator + QString::fromLatin1(mantissa.data() + 1, precision - 1);
  int exponent = number.IsZero() ? 0 : number.Exponent - 1;
  text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  return text + ExponentDigits(exponent, std::clamp(digits, 0, 4));
}

// The classic currency placements: CurrencyFormat for positive values, NegCurrFormat (0..15)
// for negative ones; `amount` is the unsigned number text.
QString CurrencyText(const QString& amount, bool negative, const TFormatSettings& fs) {
  const QString& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1:
        return amount + c;
      case 2:
        return c + u' ' + amount;
      case 3:
        return amount + u' ' + c;
      default:
        return c + amount;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0:
      return u'(' + c + amount + u')';
    case 2:
      return c + u'-' + amount;
    case 3:
      return c + amount + u'-';
    case 4:
      return u'(' + amount + c + u')';
    case 5:
      return u'-' + amount + c;
    case 6:
      return amount + u'-' + c;
    case 7:
      return amount + c + u'-';
    case 8:
      return u'-' + amount + u' ' + c;
    case 9:
      return u'-' + c + u' ' + amount;
    case 10:
      return amount + u' ' + c + u'-';
    case 11:
      return c + u' ' + amount + u'-';
    case 12:
      return c + u' ' + u'-' + amount;
    case 13:
      return amount + u'-' + u' ' + c;
    case 14:
      return u'(' + c + u' ' + amount + u')';
    case 15:
      return u'(' + amount + u' ' + c + u')';
    default:
      return u'-' + c + amount;
  }
}

QString FixedText(TFormatDecimal number, TFloatFormat format, int precision, int digits,
                  const TFormatSettings& fs) {
  // Too many integer digits for the precision: the classic forms fall back to general, from the
  // number before rounding. Only a number that reaches the precision can get there (rounding
  // carries one place at most), so the others are rounded without a copy.
  if (number.Exponent >= precision) {
    TFormatDecimal rounded = number;
    RoundDecimal(rounded, precision, digits);
    if (rounded.Exponent > precision) return GeneralText(std::move(number), precision, digits, fs);
    number = std::move(rounded);
  } else {
    RoundDecimal(number, precision, digits);
  }
  const bool negative = number.Negative && !number.IsZero();
  TNumberText amount;
  if (negative && format != TFloatFormat::ffCurrency) amount.Put(u'-');
  // The integer digits ("0" below one), with thousand separators but in the fixed form.
  const int integerDigits = number.Exponent <= 0 || number.Digits.empty() ? 0 : number.Exponent;
  const QChar separator = format == TFloatFormat::ffFixed ? QChar() : fs.ThousandSeparator;
  if (integerDigits == 0) amount.Put(u'0');
  for (int i = 0; i < integerDigits; ++i) {
    if (i > 0 && (integerDigits - i) % 3 == 0 && !separator.isNull()) amount.Put(separator);
    amount.PutDigits(number, i, i + 1);
  }
  // The fraction, padded with zeros to `digits` (rounding left no more than that).
  if (digits > 0) {
    amount.Put(fs.DecimalSeparator);
    const int size = static_cast<int>(number.Digits.size());
    const int from = number.Digits.empty() ? size : number.Exponent;
    const int written = std::max(size - from, 0);
    amount.PutDigits(number, from, from + written);
    for (int i = written; i < digits; ++i) amount.Put(u'0');
  }
  if (format == TFloatFormat::ffCurrency) return CurrencyText(amount.Text(), negative, fs);
  return amount.Text();
}

}  // namespace

Currency Currency::FromDouble(double value) {
  double scaled = std::nearbyint(value * 10000.0);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return Currency{static_cast<std::int64_t>(scaled)};
}

QString DecimalToText(TFormatDecimal number, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs) {
  if (number.IsNonFinite()) return QString::fromLatin1(NonFiniteText(number));
  precision = std::clamp(precision, 1, std::max(kMaxPrecision, kCurrencyDigits));
  switch (format) {
    case TFloatFormat::ffGeneral:
      return GeneralText(std::move(number), precision, digits, fs);
    case TFloatFormat::ffExponent:
      return ExponentText(std::move(number), precision, digits, fs);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
      return FixedText(std::move(number), format, precision, std::clamp(digits, 0, kMaxPrecision),
                       fs);
  }
  return {};
}

QString FloatToStr(double value, const TFormatSettings& fs) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

QString CurrToStr(Currency value, const TFormatSettings& fs) {
  return CurrToStrF(value, TFloatFormat::ffGeneral, 0, fs);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs) {
  return DecimalToText(DecimalOfDouble(value), format, std::min(precision, kMaxPrecision), digits,
                       fs);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  return DecimalToText(DecimalOfScaled(value.Scaled), format, kCurrencyDigits, digits, fs);
}

}  // namespace zt
