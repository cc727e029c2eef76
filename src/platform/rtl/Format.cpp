/*
 * Turns a printf-like format string and a list of arguments into one text. The public overloads
 * all end in a TFormatter made for a single call, whose Run copies plain text through and, for
 * each directive, parses it and then converts an argument by its type letter. Parsing and
 * conversion share two cursors, one in the format and one in the arguments, so a '*' or an index
 * read while parsing decides which argument the conversion gets. A directive that does not fit its
 * argument ends the call with an exception, and no partial text is returned.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/StringLimits.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace zt {

namespace {

constexpr int kDefaultFloatPrecision = 15;
// DecimalOfDouble yields at most 17 digits, so with this limit only the count of decimals rounds a
// double in the fixed forms.
constexpr int kFixedPrecision = 18;
// Every digit of a Currency value, so that its fixed forms are exact.
constexpr int kCurrencyPrecision = 19;
// Decimals of %f and %n when the directive gives no precision; %m takes its default from the
// settings instead.
constexpr int kDefaultDecimals = 2;
constexpr int kExponentDigits = 3;
constexpr int kPointerDigits = 16;

// The text Format makes, in a buffer on the stack while it is short: most results are, and they
// become one QString at the end rather than a QString grown piece by piece. The buffer is plain
// code units, left unwritten until used (a QChar array would be zeroed for every call).
class TOutText {
 public:
  TOutText() = default;
  // FData may point into the object's own FInline, so a copied object would go on writing into the
  // buffer of the one it came from.
  TOutText(const TOutText&) = delete;
  TOutText& operator=(const TOutText&) = delete;

  qsizetype Size() const { return FSize; }
  void Append(const QChar* text, qsizetype count) {
    // Compares with the room left instead of adding to FSize, so the test itself can't overflow.
    if (count > FCapacity - FSize) Grow(count);
    std::copy_n(reinterpret_cast<const char16_t*>(text), count, FData + FSize);
    FSize += count;
  }
  void AppendRepeated(qsizetype count, char16_t c) {
    if (count > FCapacity - FSize) Grow(count);
    std::fill_n(FData + FSize, count, c);
    FSize += count;
  }
  QString Text() const {
    return FSize == 0 ? QString() : QString(reinterpret_cast<const QChar*>(FData), FSize);
  }

 private:
  static constexpr qsizetype kInline = 256;
  void Grow(qsizetype count) {
    // Doubling keeps many small appends cheap, and the second operand covers one append larger
    // than that. With 250 units held, adding 20 gives max(512, 270) = 512, while adding 600 gives
    // max(512, 850) = 850.
    const qsizetype capacity = std::max(FCapacity * 2, FSize + count);
    auto heap = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(capacity));
    // The copy must come before FHeap is replaced: on a second growth FData points into the old
    // heap block, which the move assignment frees.
    std::copy_n(FData, FSize, heap.get());
    FHeap = std::move(heap);
    FData = FHeap.get();
    FCapacity = capacity;
  }

  char16_t FInline[kInline];
  char16_t* FData = FInline;
  qsizetype FSize = 0;
  qsizetype FCapacity = kInline;
  std::unique_ptr<char16_t[]> FHeap;
};

// Holds references to the format and settings and a span over the arguments, so all three must
// outlive it. The cursors and the output are never reset, so one object serves one Run.
class TFormatter {
 public:
  TFormatter(const QString& format, std::span<const TFormatArg> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FFS(fs) {}

  QString Run();

 private:
  struct TDirective {
    bool LeftJustify = false;
    int Width = 0;
    // -1 means that no precision was written, which differs from 0: "%f" gets the default
    // decimals, "%.0f" gets none.
    int Precision = -1;
    QChar Type;
  };

  [[noreturn]] void Invalid() const {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFormat));
  }
  const TFormatArg& NextArg() {
    // An index in a directive moves this same cursor, and later directives go on from there: "%1:d
    // %d" reads arguments 1 and 2, and "%0:s %0:s" reads argument 0 twice.
    if (FArgIndex < 0 || static_cast<std::size_t>(FArgIndex) >= FArgs.size())
      throw EConvertError(QStringLiteral("No argument for format '%1'").arg(FFormat));
    return FArgs[static_cast<std::size_t>(FArgIndex++)];
  }
  bool AtDigit() const { return FPos < FFormat.size() && IsDigit(FFormat[FPos]); }
  // Whether a width, precision or index begins at the cursor (most directives have none).
  bool AtNumber() const {
    return FPos < FFormat.size() && (FFormat[FPos] == u'*' || IsDigit(FFormat[FPos]));
  }
  // QChar's own test (any decimal digit of Unicode) where the character is no ASCII one.
  static bool IsDigit(QChar c) { return c.unicode() < 0x80 ? c >= u'0' && c <= u'9' : c.isDigit(); }
  static int DigitValue(QChar c) {
    return c.unicode() < 0x80 ? c.unicode() - u'0' : c.digitValue();
  }
  // The type letter in lower case. Only the ASCII capitals lower to one of the type letters.
  static char16_t TypeOf(QChar c) {
    const char16_t code = c.unicode();
    return code >= u'A' && code <= u'Z' ? char16_t(code + (u'a' - u'A')) : code;
  }
  static bool IsKnownType(char16_t type);
  // A decimal number or '*'; -1 when neither is at the cursor.
  int Number();
  void ParseDirective(TDirective& directive);
  void Convert(const TDirective& directive, const TFormatArg& arg);
  void Integer(const TDirective& directive, const TFormatArg& arg);
  QString Float(const TDirective& directive, const TFormatArg& arg) const;
  // Appends a directive's text, padded with spaces to the directive's width.
  // The appends are a few instructions each: kept in line in every directive's code.
  [[gnu::always_inline]] void AppendField(const TDirective& directive, QStringView text);
  [[gnu::always_inline]] void Append(QStringView text);
  [[gnu::always_inline]] void AppendRepeated(qsizetype count, char16_t c);

  const QString& FFormat;
  std::span<const TFormatArg> FArgs;
  const TFormatSettings& FFS;
  qsizetype FPos = 0;
  int FArgIndex = 0;
  TOutText FOut;
};

bool TFormatter::IsKnownType(char16_t type) {
  switch (type) {
    case u'd':
    case u'u':
    case u'x':
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm':
    case u's':
    case u'p':
      return true;
    default:
      return false;
  }
}

inline void TFormatter::Append(QStringView text) {
  // Many wide directives together could still ask for gigabytes.
  if (text.size() > kMaxStringLength - FOut.Size()) RaiseStringTooLong();
  FOut.Append(text.data(), text.size());
}

inline void TFormatter::AppendRepeated(qsizetype count, char16_t c) {
  if (count <= 0) return;
  if (count > kMaxStringLength - FOut.Size()) RaiseStringTooLong();
  FOut.AppendRepeated(count, c);
}

inline void TFormatter::AppendField(const TDirective& directive, QStringView text) {
  // A text as wide as the field or wider gets no padding and is never cut; width is only a
  // minimum.
  const qsizetype padding = std::max<qsizetype>(directive.Width - text.size(), 0);
  if (!directive.LeftJustify) AppendRepeated(padding, u' ');
  Append(text);
  if (directive.LeftJustify) AppendRepeated(padding, u' ');
}

int TFormatter::Number() {
  if (FPos < FFormat.size() && FFormat[FPos] == u'*') {
    ++FPos;
    // The '*' uses up an argument, so its number must stand before the value it applies to: "%*d"
    // with 5 and 42 prints 42 in a field of five.
    const TFormatArg& arg = NextArg();
    std::int64_t taken = 0;
    // Negative numbers count as 0, so a negative width doesn't turn into left justification. An
    // argument held as an unsigned 64-bit value is refused here, even a small one.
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
    value = value * 10 + DigitValue(FFormat[FPos++]);
    // Checked after each digit, so value stays below about ten times the limit and a long run of
    // digits can't overflow it.
    if (value > kMaxFormatWidth) Invalid();
  }
  return static_cast<int>(value);
}

void TFormatter::ParseDirective(TDirective& directive) {
  // A leading number is an index or a width, and only a ':' after it tells which. In "%2:-8.3f"
  // the 2 becomes the argument index, then '-' and 8 are read as justification and width; in "%5s"
  // no ':' follows, so 5 stays the width.
  int first = AtNumber() ? Number() : -1;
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
    first = AtNumber() ? Number() : -1;
  }
  directive.Width = std::max(first, 0);
  if (FPos < FFormat.size() && FFormat[FPos] == u'.') {
    ++FPos;
    // A point with no number after it means precision 0, so "%.s" gives an empty text and "%.f" no
    // decimals.
    directive.Precision = std::max(Number(), 0);
  }
  // Reached when the format ends inside a directive, as with a lone '%' at the end or "%5".
  if (FPos >= FFormat.size()) Invalid();
  directive.Type = QChar(TypeOf(FFormat[FPos++]));
}

void TFormatter::Integer(const TDirective& directive, const TFormatArg& arg) {
  const QChar type = directive.Type;
  bool negative = false;
  std::uint64_t magnitude = 0;
  std::uint64_t bits = 0;
  // Only %d shows a sign. For %u and %x the 32-bit value is widened without its sign, so -1 gives
  // 4294967295 and FFFFFFFF, while a 64-bit -1 gives sixteen F digits.
  if (const auto* i32 = std::get_if<std::int32_t>(&arg.Value())) {
    negative = *i32 < 0 && type == u'd';
    bits = static_cast<std::uint32_t>(*i32);
    magnitude = negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(*i32)) : bits;
  } else if (const auto* i64 = std::get_if<std::int64_t>(&arg.Value())) {
    negative = *i64 < 0 && type == u'd';
    bits = static_cast<std::uint64_t>(*i64);
    // Negating in unsigned arithmetic is defined for the lowest value too, whose magnitude doesn't
    // fit in a signed 64-bit integer.
    magnitude = negative ? 0 - bits : bits;
  } else if (const auto* u64 = std::get_if<std::uint64_t>(&arg.Value())) {
    bits = magnitude = *u64;
  } else {
    Invalid();
  }
  // The digits: hexadecimal written from the end of a buffer that holds the longest (16), decimal
  // as IntToStr writes them.
  char16_t hexBuffer[16];
  TDecimalBuffer decimalBuffer;
  QStringView text;
  if (type == u'x') {
    char16_t* const end = hexBuffer + std::size(hexBuffer);
    char16_t* first = end;
    // The body runs at least once, so zero still gets its digit "0".
    do {
      *--first = u"0123456789ABCDEF"[bits & 15];
      bits >>= 4;
    } while (bits != 0);
    text = QStringView(first, end);
  } else {
    text = UnsignedDecimalText(magnitude, decimalBuffer);
  }
  const qsizetype digits = text.size();
  // Precision counts digits and not the sign, while width counts both. For -42 with "%8.5d" there
  // are 3 zeros, a length of 6 and 2 spaces of padding, giving "  -00042".
  const qsizetype zeros = std::max<qsizetype>(directive.Precision - digits, 0);
  const qsizetype length = (negative ? 1 : 0) + zeros + digits;
  const qsizetype padding = std::max<qsizetype>(directive.Width - length, 0);
  if (!directive.LeftJustify) AppendRepeated(padding, u' ');
  // The sign stands between the spaces and the zeros, so zero filling never separates it from the
  // number.
  if (negative) Append(u"-");
  AppendRepeated(zeros, u'0');
  Append(text);
  if (directive.LeftJustify) AppendRepeated(padding, u' ');
}

QString TFormatter::Float(const TDirective& directive, const TFormatArg& arg) const {
  TFormatDecimal number;
  int fixedPrecision = kFixedPrecision;
  // Integer arguments are not converted: "%f" with an int is refused, and the caller has to pass a
  // double or a Currency.
  if (const auto* d = std::get_if<double>(&arg.Value())) {
    number = DecimalOfDouble(*d);
  } else if (const auto* c = std::get_if<Currency>(&arg.Value())) {
    number = DecimalOfScaled(c->Scaled);
    // A Currency value can have 19 digits, one more than the limit used for doubles, and would
    // lose its last one under that.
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
    // Only %m gets here, since Convert calls this for e, f, g, n and m alone.
    default:
      return DecimalToText(std::move(number), TFloatFormat::ffCurrency, fixedPrecision,
                           precision < 0 ? FFS.CurrencyDecimals : precision, FFS);
  }
}

void TFormatter::Convert(const TDirective& directive, const TFormatArg& arg) {
  switch (directive.Type.unicode()) {
    case u'd':
    case u'u':
    case u'x':
      Integer(directive, arg);
      return;
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm':
      AppendField(directive, Float(directive, arg));
      return;
    case u's': {
      // A view into the argument, which lives as long as the call, so cutting the text to the
      // precision copies nothing. The precision counts UTF-16 code units.
      QStringView whole;
      if (const auto* view = std::get_if<QStringView>(&arg.Value()))
        whole = *view;
      else if (const auto* text = std::get_if<QString>(&arg.Value()))
        whole = *text;
      else
        Invalid();
      AppendField(directive, directive.Precision >= 0 && directive.Precision < whole.size()
                                 ? whole.first(directive.Precision)
                                 : whole);
      return;
    }
    case u'p':
      if (const auto* pointer = std::get_if<const void*>(&arg.Value())) {
        // Zeros fill the number up to 16 digits first; the directive's width can then add spaces
        // around it. A precision has no effect on %p.
        AppendField(directive, QString::number(reinterpret_cast<std::uintptr_t>(*pointer), 16)
                                   .toUpper()
                                   .rightJustified(kPointerDigits, u'0'));
        return;
      }
      Invalid();
    default:
      Invalid();
  }
}

QString TFormatter::Run() {
  const QChar* const text = FFormat.constData();
  const qsizetype size = FFormat.size();
  while (FPos < size) {
    // The plain text up to the next directive, at once.
    qsizetype end = FPos;
    while (end < size && text[end] != u'%') ++end;
    if (end > FPos) {
      Append(QStringView(text + FPos, end - FPos));
      FPos = end;
      continue;
    }
    ++FPos;
    if (FPos < size && text[FPos] == u'%') {
      Append(u"%");
      ++FPos;
      continue;
    }
    TDirective directive;
    ParseDirective(directive);
    // Must come before NextArg: with an unknown type letter and no arguments left, the error then
    // names the bad format and not a missing argument.
    if (!IsKnownType(directive.Type.unicode())) Invalid();
    // Arguments left over after the last directive are ignored.
    Convert(directive, NextArg());
  }
  return FOut.Text();
}

}  // namespace

QString Format(const QString& format, std::span<const TFormatArg> args, const TFormatSettings& fs) {
  return TFormatter(format, args, fs).Run();
}

QString Format(const QString& format, std::initializer_list<TFormatArg> args,
               const TFormatSettings& fs) {
  // The list's array lives until the end of the caller's full expression, so the span stays valid
  // for the whole call.
  return Format(format, std::span<const TFormatArg>(args.begin(), args.size()), fs);
}

QString Format(const QString& format, const std::vector<TFormatArg>& args,
               const TFormatSettings& fs) {
  return Format(format, std::span<const TFormatArg>(args), fs);
}

}  // namespace zt
