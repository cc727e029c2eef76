#include "platform/rtl/Format.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringLimits.h"

namespace zt {

namespace {

constexpr int kDefaultFloatPrecision = 15;
constexpr int kFixedPrecision = 18;
// Every digit of a Currency value, so that its fixed forms are exact.
constexpr int kCurrencyPrecision = 19;
constexpr int kDefaultDecimals = 2;
constexpr int kExponentDigits = 3;
constexpr int kPointerDigits = 16;

class TFormatter {
 public:
  TFormatter(const QString& format, std::span<const TFormatArg> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FFS(fs) {}

  QString Run();

 private:
  struct TDirective {
    bool LeftJustify = false;
    int Width = 0;
    int Precision = -1;
    QChar Type;
  };

  [[noreturn]] void Invalid() const {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFormat));
  }
  const TFormatArg& NextArg() {
    if (FArgIndex < 0 || static_cast<std::size_t>(FArgIndex) >= FArgs.size())
      throw EConvertError(QStringLiteral("No argument for format '%1'").arg(FFormat));
    return FArgs[static_cast<std::size_t>(FArgIndex++)];
  }
  bool AtDigit() const { return FPos < FFormat.size() && FFormat[FPos].isDigit(); }
  // A decimal number or '*'; -1 when neither is at the cursor.
  int Number();
  void ParseDirective(TDirective& directive);
  QString Convert(const TDirective& directive, const TFormatArg& arg) const;
  QString Integer(const TDirective& directive, const TFormatArg& arg) const;
  QString Float(const TDirective& directive, const TFormatArg& arg) const;

  const QString& FFormat;
  std::span<const TFormatArg> FArgs;
  const TFormatSettings& FFS;
  qsizetype FPos = 0;
  int FArgIndex = 0;
};

int TFormatter::Number() {
  if (FPos < FFormat.size() && FFormat[FPos] == u'*') {
    ++FPos;
    const TFormatArg& arg = NextArg();
    std::int64_t taken = 0;
    if (const auto* i32 = std::get_if<std::int32_t>(&arg.Value()))
      taken = std::max(*i32, 0);
    else if (const auto* i64 = std::get_if<std::int64_t>(&arg.Value()))
      taken = std::max<std::int64_t>(*i64, 0);
    else
      Invalid();
    if (taken > kMaxFormatWidth) Invalid();
    return static_cast<int>(taken);
  }
  if (!AtDigit()) return -1;
  long long value = 0;
  while (AtDigit()) {
    value = value * 10 + FFormat[FPos++].digitValue();
    if (value > kMaxFormatWidth) Invalid();
  }
  return static_cast<int>(value);
}

void TFormatter::ParseDirective(TDirective& directive) {
  int first = Number();
  if (first >= 0 && FPos < FFormat.size() && FFormat[FPos] == u':') {
    ++FPos;
    FArgIndex = first;
    first = -1;
  }
  if (first < 0) {
    if (FPos < FFormat.size() && FFormat[FPos] == u'-') {
      directive.LeftJustify = true;
      ++FPos;
    }
    first = Number();
  }
  directive.Width = std::max(first, 0);
  if (FPos < FFormat.size() && FFormat[FPos] == u'.') {
    ++FPos;
    directive.Precision = std::max(Number(), 0);
  }
  if (FPos >= FFormat.size()) Invalid();
  directive.Type = FFormat[FPos++].toLower();
}

QString TFormatter::Integer(const TDirective& directive, const TFormatArg& arg) const {
  const QChar type = directive.Type;
  bool negative = false;
  std::uint64_t magnitude = 0;
  std::uint64_t bits = 0;
  if (const auto* i32 = std::get_if<std::int32_t>(&arg.Value())) {
    negative = *i32 < 0 && type == u'd';
    bits = static_cast<std::uint32_t>(*i32);
    magnitude = negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(*i32)) : bits;
  } else if (const auto* i64 = std::get_if<std::int64_t>(&arg.Value())) {
    negative = *i64 < 0 && type == u'd';
    bits = static_cast<std::uint64_t>(*i64);
    magnitude = negative ? 0 - bits : bits;
  } else if (const auto* u64 = std::get_if<std::uint64_t>(&arg.Value())) {
    bits = magnitude = *u64;
  } else {
    Invalid();
  }
  QString digits = type == u'x' ? QString::number(bits, 16).toUpper() : QString::number(magnitude);
  if (digits.size() < directive.Precision)
    digits.prepend(QString(directive.Precision - digits.size(), u'0'));
  return negative ? u'-' + digits : digits;
}

QString TFormatter::Float(const TDirective& directive, const TFormatArg& arg) const {
  TFormatDecimal number;
  int fixedPrecision = kFixedPrecision;
  if (const auto* d = std::get_if<double>(&arg.Value())) {
    number = DecimalOfDouble(*d);
  } else if (const auto* c = std::get_if<Currency>(&arg.Value())) {
    number = DecimalOfScaled(c->Scaled);
    fixedPrecision = kCurrencyPrecision;
  } else {
    Invalid();
  }
  const int precision = directive.Precision;
  switch (directive.Type.unicode()) {
    case u'e':
      return DecimalToText(std::move(number), TFloatFormat::ffExponent,
                           precision < 0 ? kDefaultFloatPrecision : precision, kExponentDigits,
                           FFS);
    case u'g':
      return DecimalToText(std::move(number), TFloatFormat::ffGeneral,
                           precision < 0 ? kDefaultFloatPrecision : precision, kExponentDigits,
                           FFS);
    case u'f':
      return DecimalToText(std::move(number), TFloatFormat::ffFixed, fixedPrecision,
                           precision < 0 ? kDefaultDecimals : precision, FFS);
    case u'n':
      return DecimalToText(std::move(number), TFloatFormat::ffNumber, fixedPrecision,
                           precision < 0 ? kDefaultDecimals : precision, FFS);
    default:
      return DecimalToText(std::move(number), TFloatFormat::ffCurrency, fixedPrecision,
                           precision < 0 ? FFS.CurrencyDecimals : precision, FFS);
  }
}

QString TFormatter::Convert(const TDirective& directive, const TFormatArg& arg) const {
  switch (directive.Type.unicode()) {
    case u'd':
    case u'u':
    case u'x':
      return Integer(directive, arg);
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm':
      return Float(directive, arg);
    case u's':
      if (const auto* text = std::get_if<QString>(&arg.Value()))
        return directive.Precision >= 0 ? text->left(directive.Precision) : *text;
      Invalid();
    case u'p':
      if (const auto* pointer = std::get_if<const void*>(&arg.Value()))
        return QString::number(reinterpret_cast<std::uintptr_t>(*pointer), 16)
            .toUpper()
            .rightJustified(kPointerDigits, u'0');
      Invalid();
    default:
      Invalid();
  }
}

QString TFormatter::Run() {
  QString out;
  while (FPos < FFormat.size()) {
    QChar c = FFormat[FPos++];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (FPos < FFormat.size() && FFormat[FPos] == u'%') {
      out += u'%';
      ++FPos;
      continue;
    }
    TDirective directive;
    ParseDirective(directive);
    if (!QStringView(u"duxefgnmsp").contains(directive.Type)) Invalid();
    QString text = Convert(directive, NextArg());
    if (text.size() < directive.Width) {
      QString padding(directive.Width - text.size(), u' ');
      text = directive.LeftJustify ? text + padding : padding + text;
    }
    // Many wide directives together could still ask for gigabytes.
    if (text.size() > kMaxStringLength - out.size()) RaiseStringTooLong();
    out += text;
  }
  return out;
}

}  // namespace

QString Format(const QString& format, std::span<const TFormatArg> args, const TFormatSettings& fs) {
  return TFormatter(format, args, fs).Run();
}

QString Format(const QString& format, std::initializer_list<TFormatArg> args,
               const TFormatSettings& fs) {
  return Format(format, std::span<const TFormatArg>(args.begin(), args.size()), fs);
}

QString Format(const QString& format, const std::vector<TFormatArg>& args,
               const TFormatSettings& fs) {
  return Format(format, std::span<const TFormatArg>(args), fs);
}

}  // namespace zt
