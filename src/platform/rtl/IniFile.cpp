/*
 * Holds an INI file in memory as sections of lines, keeping the raw text of each line beside its
 * parsed key and value. LoadValues sets up a headerless first section and then has Parse sort the
 * file's lines into sections. Reads look up a section and then an entry by name, ignoring case,
 * and the typed readers and writers go through ReadString and WriteString. Edits change the lines
 * in memory and then call Changed(). UpdateFile writes the result of Serialize, which repeats
 * unedited lines as they were read, so comments and spacing survive.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TStrings.h"
#include "platform/rtl/TextEncoding.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace zt {

ZT_DEFINE_CLASS(EIniFileException, Exception)
ZT_DEFINE_CLASS(TMemIniFile, TObject)
ZT_DEFINE_CLASS(TIniFile, TMemIniFile)

namespace {

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& s) {
  return s.contains(u'\n') || s.contains(u'\r');
}

// A line break would split the entry into several lines when the file is parsed again, and a '='
// in the key would move the split between key and value, since Parse cuts at the first one.
void CheckWritable(const QString& section, const QString& ident, const QString& value) {
  if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value))
    throw EIniFileException(QStringLiteral("Line breaks are not allowed in INI file entries"));
  if (ident.trimmed().isEmpty() || ident.contains(u'='))
    throw EIniFileException(QStringLiteral("'%1' is not a valid INI file key").arg(ident));
}

// Takes "\r\n", "\n" and "\r" as line ends. A break at the very end adds no empty last line, which
// fits the final '\n' that Serialize appends.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] != u'\n' && text[pos] != u'\r') ++pos;
    lines.append(text.mid(start, pos - start));
    if (pos < text.size() && text[pos] == u'\r') ++pos;
    if (pos < text.size() && text[pos] == u'\n') ++pos;
  }
  return lines;
}

bool IsSectionHeader(const QString& trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']';
}

bool IsComment(const QString& trimmed) {
  return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// Accepts an optional sign, then decimal digits or hex after "$" or "0x"; anything else, or a
// value out of range, gives nullopt.
std::optional<int> ParseInteger(QString text) {
  text = text.trimmed();
  bool negative = false;
  if (text.startsWith(u'-') || text.startsWith(u'+')) {
    negative = text.front() == u'-';
    text.remove(0, 1);
  }
  int base = 10;
  if (text.startsWith(u'$')) {
    base = 16;
    text.remove(0, 1);
  } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    text.remove(0, 2);
  }
  // The sign is already taken off, so a second one, as in "--5" or "$-1", is an error.
  if (text.isEmpty() || text.front() == u'+' || text.front() == u'-') return std::nullopt;
  bool ok = false;
  const qulonglong magnitude = text.toULongLong(&ok, base);
  if (!ok) return std::nullopt;
  // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1), decimal the signed range.
  const qulonglong limit =
      base == 16 ? 0xFFFFFFFFull
                 : static_cast<qulonglong>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
  // A negative decimal may be one larger in magnitude: "-2147483648" passes, "2147483648" does
  // not.
  if (magnitude > limit) return std::nullopt;
  // Negates in unsigned arithmetic, which is defined for the lowest int too; "-$1" becomes
  // 0xFFFFFFFF and so -1.
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  return static_cast<int>(bits);
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& FileName) : FFileName(FileName) {
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
  FSections.clear();
  // The headerless section must come first and exist even without a file: Parse starts in
  // FSections.front() to hold lines that precede any header.
  FSections.push_back(TIniSection{QString(), false, true, {}});
  if (FFileName.isEmpty() || !QFile::exists(FFileName)) return;
  TFileStream file(FFileName, fmOpenRead | fmShareDenyWrite);
  QByteArray bytes(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
  // Cuts the buffer to what was really read, as the rest of it is uninitialised.
  bytes.resize(static_cast<qsizetype>(file.Read(bytes.data(), bytes.size())));
  // Remembered so that UpdateFile can pass it on when encoding.
  FHadBOM = bytes.startsWith("\xEF\xBB\xBF");
  Parse(DecodeTextBytes(bytes));
}

void TMemIniFile::Parse(const QString& text) {
  TIniSection* current = &FSections.front();
  for (const QString& raw : SplitLines(text)) {
    const QString trimmed = raw.trimmed();
    if (IsSectionHeader(trimmed)) {
      const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
      // A repeated header continues the section already there, so its lines join the first block
      // and the header is written back once.
      current = FindSection(name);
      if (!current) {
        FSections.push_back(TIniSection{name, true, true, {}});
        // Taken afresh from the container, since push_back may move the sections and leave an
        // older pointer dangling.
        current = &FSections.back();
      }
      continue;
    }
    // Comments, blank lines and lines without '=' keep an empty Key. Lookups skip those, and
    // Serialize still writes them from Raw.
    TIniLine line{raw, {}, {}, false};
    // The first '=' splits the line, so "Path = a=b" has the key "Path" and the value "a=b".
    const qsizetype equals = raw.indexOf(u'=');
    if (!trimmed.isEmpty() && !IsComment(trimmed) && equals >= 0) {
      line.Key = raw.left(equals).trimmed();
      line.Value = raw.mid(equals + 1).trimmed();
    }
    current->Lines.push_back(std::move(line));
  }
}

QString TMemIniFile::Serialize() const {
  QStringList out;
  for (const TIniSection& section : FSections) {
    if (section.HasHeader) {
      // A section added by WriteString gets a blank line before it unless one is there; sections
      // read from the file bring their own spacing.
      if (!section.Read && !out.isEmpty() && !out.last().trimmed().isEmpty()) out.append(QString());
      out.append(u'[' + section.Name + u']');
    }
    for (const TIniLine& line : section.Lines)
      out.append(line.Edited ? line.Key + u'=' + line.Value : line.Raw);
  }
  QString text = out.join(u'\n');
  if (!out.isEmpty()) text += u'\n';
  return text;
}

void TMemIniFile::UpdateFile() {
  WriteFileAtomically(FFileName, EncodeTextBytes(Serialize(), FHadBOM), FFileMode);
}

// The headerless section is not found by any name, so its entries are kept in the file but cannot
// be read or changed through the named methods.
TMemIniFile::TIniSection* TMemIniFile::FindSection(const QString& name) {
  for (auto& section : FSections)
    if (section.HasHeader && SameName(section.Name, name)) return &section;
  return nullptr;
}

const TMemIniFile::TIniSection* TMemIniFile::FindSection(const QString& name) const {
  return const_cast<TMemIniFile*>(this)->FindSection(name);
}

// With duplicate keys the first one wins, for reading as well as for writing.
const TMemIniFile::TIniLine* TMemIniFile::FindEntry(const TIniSection& section,
                                                    const QString& ident) {
  for (const auto& line : section.Lines)
    if (!line.Key.isEmpty() && SameName(line.Key, ident)) return &line;
  return nullptr;
}

// Default stands in for a missing section or key; a key present with nothing after '=' gives an
// empty string.
QString TMemIniFile::ReadString(const QString& Section, const QString& Ident,
                                const QString& Default) const {
  const TIniSection* section = FindSection(Section);
  const TIniLine* entry = section ? FindEntry(*section, Ident) : nullptr;
  return entry ? entry->Value : Default;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  CheckWritable(Section, Ident, Value);
  TIniSection* section = FindSection(Section);
  if (!section) {
    FSections.push_back(TIniSection{Section, true, false, {}});
    section = &FSections.back();
  }
  if (auto* entry = const_cast<TIniLine*>(FindEntry(*section, Ident))) {
    // Writing the same value leaves the line's original text and spacing alone and reports no
    // change.
    if (entry->Value == Value) return;
    entry->Value = Value;
    // From now on the line is written as Key=Value, so "Size = 1" set to 2 becomes "Size=2".
    entry->Edited = true;
  } else {
    // After the last non-blank line, so the blank line before the next section stays there.
    auto& lines = section->Lines;
    auto last = std::find_if(lines.rbegin(), lines.rend(), [](const TIniLine& l) {
      // Lines added here have an empty Raw and would pass for blank ones without the Edited test,
      // so later keys would land before them.
      return !l.Raw.trimmed().isEmpty() || l.Edited;
    });
    // base() of the reverse iterator is the place just after the line found, or the start of the
    // section when it holds nothing but blank lines.
    lines.insert(last.base(), TIniLine{QString(), Ident.trimmed(), Value, true});
  }
  Changed();
}

// Text that is not a valid integer gives Default, the same as a missing key.
int TMemIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  return ParseInteger(ReadString(Section, Ident, QString())).value_or(Default);
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

// Any non-zero integer is true; words such as "true" do not parse and give Default.
bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
  QString text = ReadString(Section, Ident, QString()).trimmed();
  const QChar separator = FormatSettings().DecimalSeparator;
  // With ',' as the decimal separator a '.' is refused: "1,5" reads as 1.5, while "1.5" gives
  // Default.
  if (text.isEmpty() || (separator != u'.' && text.contains(u'.'))) return Default;
  text.replace(separator, u'.');
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  return ok ? value : Default;
}

void TMemIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

// Replaces the contents of Strings, leaving it empty when the section is missing; Strings must not
// be null. Keys come in file order, duplicates included.
void TMemIniFile::ReadSection(const QString& Section, TStrings* Strings) const {
  QStringList keys;
  if (const TIniSection* section = FindSection(Section))
    for (const auto& line : section->Lines)
      if (!line.Key.isEmpty()) keys.append(line.Key);
  Strings->BeginUpdate();
  Strings->Clear();
  Strings->AddStrings(keys);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  QStringList names;
  for (const auto& section : FSections)
    if (section.HasHeader) names.append(section.Name);
  Strings->BeginUpdate();
  Strings->Clear();
  Strings->AddStrings(names);
  Strings->EndUpdate();
}

// The pairs are rebuilt from the parsed parts, so blanks around '=' are gone; comments are left
// out.
void TMemIniFile::ReadSectionValues(const QString& Section, TStrings* Strings) const {
  QStringList pairs;
  if (const TIniSection* section = FindSection(Section))
    for (const auto& line : section->Lines)
      if (!line.Key.isEmpty()) pairs.append(line.Key + u'=' + line.Value);
  Strings->BeginUpdate();
  Strings->Clear();
  Strings->AddStrings(pairs);
  Strings->EndUpdate();
}

bool TMemIniFile::SectionExists(const QString& Section) const {
  return FindSection(Section) != nullptr;
}

// Also true for a key with an empty value, which ReadString alone cannot tell from a missing key
// when Default is empty.
bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  const TIniSection* section = FindSection(Section);
  return section && FindEntry(*section, Ident);
}

// The section's comments and blank lines go with it. A comment above its header belongs to the
// section before and stays.
void TMemIniFile::EraseSection(const QString& Section) {
  auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TIniSection& s) {
    return s.HasHeader && SameName(s.Name, Section);
  });
  if (it == FSections.end()) return;
  FSections.erase(it);
  Changed();
}

// Removes the first match; a later duplicate of the key then becomes the one that lookups find.
// The section stays even when no lines are left.
void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  TIniSection* section = FindSection(Section);
  if (!section) return;
  auto& lines = section->Lines;
  auto it = std::find_if(lines.begin(), lines.end(), [&](const TIniLine& l) {
    return !l.Key.isEmpty() && SameName(l.Key, Ident);
  });
  if (it == lines.end()) return;
  lines.erase(it);
  Changed();
}

}  // namespace zt
