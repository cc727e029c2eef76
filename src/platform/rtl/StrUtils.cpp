#include "platform/rtl/StrUtils.h"

#include "platform/rtl/CharacterText.h"

#include <QLocale>
#include <algorithm>
#include <utility>

namespace zt {

namespace {

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - 32 : c;
}
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + 32 : c;
}

// The end of `s` from `from` on. A piece that takes at least half of the buffer shares it, as a
// counted copy that begins further in, rather than being copied: a loop that takes the rest of a
// line after each field then costs nothing per field but a count, instead of a copy of the whole
// rest, and a piece kept alone holds at most twice its own room. Only an end is shared, because
// it ends where the buffer's text does and so keeps the closing zero that every text has.
QString TailOf(const QString& s, qsizetype from) {
  const QString::DataPointer& whole = s.data_ptr();
  const qsizetype count = s.size() - from;
  if (whole.d == nullptr || count * 2 < whole.d->alloc) return s.mid(from);
  QString::DataPointer piece = whole;
  piece.ptr += from;
  piece.size = count;
  return QString(std::move(piece));
}

bool IsAsciiLetter(QChar c) {
  char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

template <typename TMap>
int CompareMapped(const QString& a, const QString& b, TMap map) {
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    int diff = static_cast<int>(map(a[i].unicode())) - static_cast<int>(map(b[i].unicode()));
    if (diff != 0) return diff;
  }
  return static_cast<int>(a.size() - b.size());
}

}  // namespace

namespace {

// `s` with `map` applied to every UTF-16 unit. A text the map leaves alone is shared, not
// copied; otherwise the result is written once into a buffer of its own, instead of a shared
// copy that detaches on the first write.
template <typename TMap>
qsizetype FirstMapped(const QString& s, TMap map) {
  const char16_t* const source = reinterpret_cast<const char16_t*>(s.constData());
  const qsizetype size = s.size();
  qsizetype first = 0;
  while (first < size && map(source[first]) == source[first]) ++first;
  return first;
}

template <typename TMap>
QString MapUnits(const QString& s, TMap map) {
  const qsizetype first = FirstMapped(s, map);
  const qsizetype size = s.size();
  if (first == size) return s;
  const char16_t* const source = reinterpret_cast<const char16_t*>(s.constData());
  QString result(size, Qt::Uninitialized);
  char16_t* const target = reinterpret_cast<char16_t*>(result.data());
  std::copy(source, source + first, target);
  for (qsizetype i = first; i < size; ++i) target[i] = map(source[i]);
  return result;
}

// The same of a text given up by the caller: a buffer with no other owner is changed where it
// lies, so the result costs no allocation.
template <typename TMap>
QString MapUnits(QString&& s, TMap map) {
  const qsizetype first = FirstMapped(s, map);
  const qsizetype size = s.size();
  if (first == size) return std::move(s);
  if (!s.isDetached()) return MapUnits(std::as_const(s), map);
  char16_t* const text = reinterpret_cast<char16_t*>(s.data());
  for (qsizetype i = first; i < size; ++i) text[i] = map(text[i]);
  return std::move(s);
}

}  // namespace

QString UpperCase(const QString& s) {
  return MapUnits(s, AsciiUpper);
}

QString LowerCase(const QString& s) {
  return MapUnits(s, AsciiLower);
}

QString UpperCase(QString&& s) {
  return MapUnits(std::move(s), AsciiUpper);
}

QString LowerCase(QString&& s) {
  return MapUnits(std::move(s), AsciiLower);
}

QString AnsiUpperCase(const QString& s) {
  return QLocale().toUpper(s);
}

QString AnsiLowerCase(const QString& s) {
  return QLocale().toLower(s);
}

int CompareStr(const QString& a, const QString& b) {
  return CompareMapped(a, b, [](char16_t c) { return c; });
}

int CompareText(const QString& a, const QString& b) {
  return CompareMapped(a, b, AsciiUpper);
}

// Asked mostly of names that differ in length or early: equality needs no order, and texts of
// different lengths are never the same.
bool SameText(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  const QChar* x = a.constData();
  const QChar* y = b.constData();
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t c = x[i].unicode();
    const char16_t d = y[i].unicode();
    if (c != d && AsciiUpper(c) != AsciiUpper(d)) return false;
  }
  return true;
}

int AnsiCompareStr(const QString& a, const QString& b) {
  return Sign(QString::localeAwareCompare(a, b));
}

int AnsiCompareText(const QString& a, const QString& b) {
  return Sign(QString::localeAwareCompare(AnsiLowerCase(a), AnsiLowerCase(b)));
}

bool AnsiSameText(const QString& a, const QString& b) {
  return AnsiCompareText(a, b) == 0;
}

namespace {

// Blanks and control characters are what the Trim routines drop.
bool IsTrimmed(QChar c) {
  return c.unicode() <= u' ';
}

qsizetype FirstKept(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  return i;
}

// The end of what is kept, looking no further left than `begin`.
qsizetype EndKept(const QString& s, qsizetype begin) {
  qsizetype end = s.size();
  while (end > begin && IsTrimmed(s[end - 1])) --end;
  return end;
}

}  // namespace

// Both ends found first: one piece taken, rather than a piece of a piece.
QString Trim(const QString& s) {
  const qsizetype begin = FirstKept(s);
  return s.mid(begin, EndKept(s, begin) - begin);
}

QString TrimLeft(const QString& s) {
  return s.mid(FirstKept(s));
}

QString TrimRight(const QString& s) {
  return s.left(EndKept(s, 0));
}

bool IsValidIdent(const QString& ident) {
  if (ident.isEmpty() || !IsAsciiLetter(ident[0])) return false;
  return std::all_of(ident.begin() + 1, ident.end(), [](QChar c) {
    return IsAsciiLetter(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
  });
}

QString QuotedStr(const QString& s) {
  return AnsiQuotedStr(s, u'\'');
}

QString AnsiQuotedStr(const QString& s, QChar quote) {
  QString doubled = s;
  doubled.replace(quote, QString(2, quote));
  return quote + doubled + quote;
}

QString AnsiDequotedStr(const QString& s, QChar quote) {
  if (s.isEmpty() || s.front() != quote) return s;
  QString result;
  qsizetype i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        result += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    result += s[i++];
  }
  // Text that does not end with the quote is not a quoted string after all, when nothing was
  // inside the quotes or the reading ran to the end.
  bool consumedAll = i >= s.size();
  if ((result.isEmpty() || consumedAll) && s.back() != quote) return s;
  return result;
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags) {
  if (oldPattern.isEmpty()) return s;
  const Qt::CaseSensitivity cs = flags & rfIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result;
  qsizetype from = 0;
  while (true) {
    qsizetype at = s.indexOf(oldPattern, from, cs);
    if (at < 0) break;
    result += QStringView(s).mid(from, at - from);
    result += newPattern;
    from = at + oldPattern.size();
    if (!(flags & rfReplaceAll)) break;
  }
  result += QStringView(s).mid(from);
  return result;
}

namespace {

// Longer needles, and texts long enough for skipping to pay, take the library's search.
constexpr qsizetype kMostScannedNeedle = 8;
constexpr qsizetype kMostScannedText = 512;

// A short needle (a word, a delimiter of a few characters) in a short text is found by a plain
// scan for its first character and a comparison of the rest where it occurs: the library's search
// prepares a hash of the needle on every call and rolls one over the text, which costs more than
// the whole scan. At most kMostScannedNeedle code units are compared at each occurrence. Out of
// line, so that the search for one character keeps its short way.
[[gnu::noinline]] qsizetype IndexOfShort(QStringView needle, QStringView text, qsizetype from) {
  const QChar* const units = text.data();
  const QChar* const wanted = needle.data();
  const qsizetype length = needle.size();
  const char16_t first = wanted[0].unicode();
  for (qsizetype at = from, lastStart = text.size() - length; at <= lastStart; ++at) {
    if (units[at].unicode() != first) continue;
    qsizetype matched = 1;
    while (matched < length && units[at + matched] == wanted[matched]) ++matched;
    if (matched == length) return at;
  }
  return -1;
}

}  // namespace

int Pos(const QString& sub, const QString& s) {
  return PosEx(sub, s, 1);
}

int PosEx(const QString& sub, const QString& s, int offset) {
  if (sub.isEmpty() || offset < 1 || offset > s.size()) return 0;
  // One character (a separator, most often) is a plain scan for it.
  if (sub.size() == 1) return static_cast<int>(s.indexOf(sub.front(), offset - 1)) + 1;
  if (sub.size() <= kMostScannedNeedle && s.size() <= kMostScannedText)
    return static_cast<int>(IndexOfShort(sub, s, offset - 1)) + 1;
  return static_cast<int>(s.indexOf(sub, offset - 1)) + 1;
}

QString Copy(const QString& s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > s.size()) return {};
  // One character, a scan's step through a text ("c := Copy(s, i, 1)"), is a text of the table of
  // characters, which costs no allocation to make or to free.
  if (count == 1) return CharacterText(s[index - 1].unicode());
  if (count >= s.size() - (index - 1)) return TailOf(s, index - 1);
  return s.mid(index - 1, count);
}

QString Copy(const QString& s, int index) {
  if (index < 1) index = 1;
  return index > s.size() ? QString() : TailOf(s, index - 1);
}

void Delete(QString& s, int index, int count) {
  if (index < 1 || index > s.size() || count <= 0) return;
  s.remove(index - 1, std::min<qsizetype>(count, s.size() - index + 1));
}

void Insert(const QString& source, QString& dest, int index) {
  qsizetype at = std::clamp<qsizetype>(index, 1, dest.size() + 1) - 1;
  dest.insert(at, source);
}

QString StringOfChar(QChar c, int count) {
  return count > 0 ? QString(count, c) : QString();
}

}  // namespace zt
