/*
 * Formats a number by a pattern with up to three sections, for positive, negative and zero values.
 * The value becomes decimal digits, a section is chosen by its sign, one scan of that section
 * counts its placeholders, and the digits are rounded to fit before a second pass writes them out.
 * Rounding can turn the value into zero, so the choice of section is checked again afterwards. The
 * scan and the writing pass must agree on what is a placeholder, quoted text or exponent marker,
 * because the writer finds its digits by placeholder number.
 */
#include "platform/rtl/FormatFloat.h"

#include <algorithm>
#include <climits>

namespace zt {

namespace {

// Enough for each digit of a Currency value, whose 64-bit magnitude has at most 19.
constexpr int kPatternPrecision = 19;
constexpr int kGeneralPrecisionDouble = 15;

// Splits at ';' outside quoted text.
QStringList SplitSections(const QString& format) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      sections << current;
      current.clear();
      continue;
    }
    // Quote marks stay in the section, since the later passes need them to tell literal text from
    // placeholders. An unclosed quote takes in the rest of the format, semicolons too.
    current += c;
  }
  // Added even when empty, so there is at least one section and index 0 is valid.
  sections << current;
  return sections;
}

bool IsExponentMarker(const QString& section, int i) {
  return (section[i] == u'E' || section[i] == u'e') && i + 1 < section.size() &&
         (section[i + 1] == u'+' || section[i + 1] == u'-');
}

int SkipQuoted(const QString& section, int i) {
  int close = section.indexOf(section[i], i + 1);
  // An unclosed quote reaches to the end: the size returned here makes the calling loops stop.
  return close < 0 ? static_cast<int>(section.size()) : close;
}

// What a section asks for, from one pass over it.
struct TSectionLayout {
  // DecimalIndex is the count of placeholders before the point. "#,##0.00" gives DigitCount 6,
  // DecimalIndex 4, FirstZero 3 and LastZero 6, so at least 1 integer digit and 2 decimals are
  // shown.
  int DigitCount = 0;
  int DecimalIndex = -1;
  int FirstZero = INT_MAX;  // placeholder index of the first '0'
  int LastZero = 0;         // placeholder index after the last '0'
  bool Thousands = false;
  bool Scientific = false;

  int MinIntegerDigits() const { return FirstZero < DecimalIndex ? DecimalIndex - FirstZero : 0; }
  int MinFractionDigits() const { return LastZero > DecimalIndex ? LastZero - DecimalIndex : 0; }
  int FractionPlaces() const { return DigitCount - DecimalIndex; }
};

TSectionLayout ScanSection(const QString& section) {
  TSectionLayout layout;
  for (int i = 0; i < section.size(); ++i) {
    QChar c = section[i];
    if (c == u'"' || c == u'\'') {
      i = SkipQuoted(section, i);
    } else if (c == u'0' || c == u'#') {
      if (c == u'0') {
        layout.FirstZero = std::min(layout.FirstZero, layout.DigitCount);
        layout.LastZero = layout.DigitCount + 1;
      }
      ++layout.DigitCount;
    } else if (c == u'.') {
      if (layout.DecimalIndex < 0) layout.DecimalIndex = layout.DigitCount;
    } else if (c == u',') {
      layout.Thousands = true;
    } else if (IsExponentMarker(section, i)) {
      layout.Scientific = true;
      // Steps over the sign and the zeros after it, which set the exponent's width and must not
      // count as digit placeholders.
      i += 1;
      while (i + 1 < section.size() && section[i + 1] == u'0') ++i;
    }
  }
  // Without a point all placeholders belong to the integer part.
  if (layout.DecimalIndex < 0) layout.DecimalIndex = layout.DigitCount;
  return layout;
}

void RoundForLayout(TFormatDecimal& number, const TSectionLayout& layout) {
  // Scientific form rounds by significant digits alone; 9999 decimals is far beyond what a
  // double's smallest exponent could make matter. Fixed form rounds by the places after the point.
  if (layout.Scientific)
    RoundDecimal(number, std::max(layout.DigitCount, 1), 9999);
  else
    RoundDecimal(number, kPatternPrecision, layout.FractionPlaces());
}

// Renders one section for an already rounded, unsigned number.
class TPatternWriter {
 public:
  TPatternWriter(const QString& section, const TSectionLayout& layout, const TFormatDecimal& number,
                 const TFormatSettings& fs)
      : FSection(section), FLayout(layout), FFS(fs) {
    SplitDigits(number);
  }

  QString Render();

 private:
  void SplitDigits(const TFormatDecimal& number);
  void IntegerPlaceholder(int placeholder);
  void EmitIntegerDigit(int index);
  int Exponent(int i);

  const QString& FSection;
  const TSectionLayout& FLayout;
  const TFormatSettings& FFS;
  std::string FInteger;
  std::string FFraction;
  int FExponent = 0;
  QString FOut;
};

void TPatternWriter::SplitDigits(const TFormatDecimal& number) {
  const std::string& d = number.Digits;
  const long size = static_cast<long>(d.size());
  auto digitAt = [&](long i) { return i < size ? d[static_cast<std::size_t>(i)] : '0'; };
  // Scientific form keeps exactly DecimalIndex digits before the point; fixed form all of them.
  long integerCount = FLayout.Scientific ? FLayout.DecimalIndex
                                         : (number.IsZero() ? 0 : std::max(number.Exponent, 0));
  for (long i = 0; i < integerCount; ++i) FInteger.push_back(digitAt(i));
  for (long i = integerCount; i < size; ++i) FFraction.push_back(d[static_cast<std::size_t>(i)]);
  if (FLayout.Scientific) {
    FExponent = number.IsZero() ? 0 : number.Exponent - FLayout.DecimalIndex;
  } else if (!number.IsZero() && number.Exponent < 0) {
    // A negative exponent means zeros between the point and the first digit: 0.05 is "5" with
    // exponent -1, so the fraction becomes "05".
    FFraction.insert(0, static_cast<std::size_t>(-number.Exponent), '0');
  }
  // Leading zeros only as far as '0' placeholders ask for them.
  std::size_t significant = FInteger.find_first_not_of('0');
  // An integer part of nothing but zeros is dropped whole, so "#.##" shows 0.5 as ".5"; a '0'
  // placeholder brings the zero back just below.
  if (significant == std::string::npos) significant = FInteger.size();
  FInteger.erase(0, significant);
  std::size_t minInteger = static_cast<std::size_t>(FLayout.MinIntegerDigits());
  if (FInteger.size() < minInteger) FInteger.insert(0, minInteger - FInteger.size(), '0');
  while (!FFraction.empty() && FFraction.back() == '0') FFraction.pop_back();
  std::size_t minFraction = static_cast<std::size_t>(FLayout.MinFractionDigits());
  if (FFraction.size() < minFraction) FFraction.append(minFraction - FFraction.size(), '0');
}

void TPatternWriter::EmitIntegerDigit(int index) {
  FOut += QChar(FInteger[static_cast<std::size_t>(index)]);
  // Counts this digit and those to its right, so a separator follows when a multiple of three
  // remain: in 1234567 after the 1 and the 4. The last digit gets none.
  int fromRight = static_cast<int>(FInteger.size()) - index;
  if (FLayout.Thousands && !FLayout.Scientific && fromRight > 1 && (fromRight - 1) % 3 == 0 &&
      !FFS.ThousandSeparator.isNull())
    FOut += FFS.ThousandSeparator;
}

// The integer placeholder `placeholder` stands for the digit at that distance from the point;
// the first one also takes every digit that has no placeholder of its own.
void TPatternWriter::IntegerPlaceholder(int placeholder) {
  // With "#,##0" and 1234567, placeholder 0 is 4 from the point and writes digits 0 to 3, and the
  // other three write one each. With 7, last is negative for the first three, which write nothing.
  int fromPoint = FLayout.DecimalIndex - placeholder;
  int count = static_cast<int>(FInteger.size());
  int last = count - fromPoint;
  int first = placeholder == 0 ? 0 : last;
  for (int i = std::max(first, 0); i <= last; ++i) EmitIntegerDigit(i);
}

// Writes the exponent for the marker at `i`; returns the index of the marker's last character.
int TPatternWriter::Exponent(int i) {
  FOut += FSection[i];
  // 'E+' shows a sign for any exponent, 'E-' only for a negative one.
  bool always = FSection[i + 1] == u'+';
  if (FExponent < 0)
    FOut += u'-';
  else if (always)
    FOut += u'+';
  int end = i + 1;
  int zeros = 0;
  while (end + 1 < FSection.size() && FSection[end + 1] == u'0') {
    ++end;
    ++zeros;
  }
  QString digits = QString::number(std::abs(FExponent));
  // The zeros set a minimum width, capped at 4; a longer exponent is written in full.
  int width = std::min(zeros, 4);
  if (digits.size() < width) digits.prepend(QString(width - digits.size(), u'0'));
  FOut += digits;
  return end;
}

QString TPatternWriter::Render() {
  int placeholder = 0;
  bool pointSeen = false;
  bool exponentSeen = false;
  // With no integer placeholder the integer digits go where the point is (or at the end).
  bool integerPending = FLayout.DecimalIndex == 0 && !FInteger.empty();
  auto flushInteger = [&] {
    // The flag makes the digits appear once, though several places call this: ".00" writes the 12
    // of 12.5 at the point and not again at the end.
    if (!integerPending) return;
    for (int i = 0; i < static_cast<int>(FInteger.size()); ++i) EmitIntegerDigit(i);
    integerPending = false;
  };
  for (int i = 0; i < FSection.size(); ++i) {
    QChar c = FSection[i];
    if (c == u'"' || c == u'\'') {
      int close = SkipQuoted(FSection, i);
      FOut += FSection.mid(i + 1, close - i - 1);
      i = close;
    } else if (c == u'0' || c == u'#') {
      if (placeholder < FLayout.DecimalIndex) {
        IntegerPlaceholder(placeholder);
      } else {
        flushInteger();
        std::size_t f = static_cast<std::size_t>(placeholder - FLayout.DecimalIndex);
        // A place past the end of the fraction writes nothing; zeros asked for by '0' are already
        // in FFraction.
        if (f < FFraction.size()) FOut += QChar(FFraction[f]);
      }
      ++placeholder;
    } else if (c == u'.') {
      if (!pointSeen) {
        flushInteger();
        // No fraction digits, no separator: "0.##" shows 3 as "3".
        if (!FFraction.empty()) FOut += FFS.DecimalSeparator;
        pointSeen = true;
      }
    } else if (c == u',') {
      // Only switches thousand separators on.
    } else if (!exponentSeen && FLayout.Scientific && IsExponentMarker(FSection, i)) {
      i = Exponent(i);
      exponentSeen = true;
    } else {
      FOut += c;
    }
  }
  // Needed for a section with neither placeholder nor point, where the integer digits follow the
  // literal text.
  flushInteger();
  return FOut;
}

QString FormatDecimalPattern(const QString& format, TFormatDecimal number, int generalPrecision,
                             const TFormatSettings& fs) {
  if (number.IsNonFinite()) return QString::fromLatin1(NonFiniteText(number));
  if (format.isEmpty())
    return DecimalToText(std::move(number), TFloatFormat::ffGeneral, generalPrecision, 0, fs);
  const QStringList sections = SplitSections(format);
  auto sectionOrFirst = [&](int index) {
    // A missing or empty section falls back to the first.
    return index < sections.size() && !sections[index].isEmpty() ? index : 0;
  };
  int index = sectionOrFirst(number.IsZero() ? 2 : number.Negative ? 1 : 0);
  TSectionLayout layout = ScanSection(sections[index]);
  // Rounding has to wait for the scan, as the section sets the number of places.
  RoundForLayout(number, layout);
  // A value that rounds to zero is shown as zero: by the zero section, else by the first.
  if (number.IsZero() && index != 2 && sectionOrFirst(2) != index) {
    index = sectionOrFirst(2);
    layout = ScanSection(sections[index]);
  }
  // A zero never carries a sign; a negative section supplies its own.
  bool minus = number.Negative && !number.IsZero() && index == 0;
  number.Negative = false;
  QString text = TPatternWriter(sections[index], layout, number, fs).Render();
  return minus ? u'-' + text : text;
}

}  // namespace

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs) {
  return FormatDecimalPattern(format, DecimalOfDouble(value), kGeneralPrecisionDouble, fs);
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs) {
  // Starts from the scaled integer and not from a double, so each of the four decimals is exact.
  return FormatDecimalPattern(format, DecimalOfScaled(value.Scaled), kPatternPrecision, fs);
}

}  // namespace zt
