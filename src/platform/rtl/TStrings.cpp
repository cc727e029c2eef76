/*
 * Builds the general string list operations on virtual calls such as Get, Insert, Delete and
 * PutObject, which a descendant may replace with faster or stricter versions. Operations that
 * rebuild or extend the list open an UpdateScope, so SetUpdateState is called once before and once
 * after the batch, however deeply scopes nest. Loading passes from file to stream to decoded text
 * and ends in SetText; saving takes Text, encodes it and writes it out. CommaText and
 * DelimitedText share one joiner and one splitter, whose quoting rules have to match.
 */
#include "platform/rtl/TStrings.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TextEncoding.h"

#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TStrings, TPersistent)
ZT_RTTI_CLASS(TStrings) {
  b.Method("Add", &TStrings::Add, {"S"});
  b.Method("AddObject", &TStrings::AddObject, {"S", "AObject"});
  b.Method("AddPair", &TStrings::AddPair, {"Name", "Value"});
  b.Method("Append", &TStrings::Append, {"S"});
  b.Method("Insert", &TStrings::Insert, {"Index", "S"});
  b.Method("InsertObject", &TStrings::InsertObject, {"Index", "S", "AObject"});
  b.Method("Delete", &TStrings::Delete, {"Index"});
  b.Method("Clear", &TStrings::Clear);
  b.Method("IndexOf", &TStrings::IndexOf, {"S"});
  b.Method("IndexOfName", &TStrings::IndexOfName, {"Name"});
  b.Method("IndexOfObject", &TStrings::IndexOfObject, {"AObject"});
  b.Method("Exchange", &TStrings::Exchange, {"Index1", "Index2"});
  b.Method("Move", &TStrings::Move, {"CurIndex", "NewIndex"});
  b.Method("BeginUpdate", &TStrings::BeginUpdate);
  b.Method("EndUpdate", &TStrings::EndUpdate);
  b.Method("LoadFromFile", &TStrings::LoadFromFile, {"FileName"});
  b.Method("SaveToFile", &TStrings::SaveToFile, {"FileName"});
  b.Method("LoadFromStream", &TStrings::LoadFromStream, {"Stream"});
  b.Method("SaveToStream", &TStrings::SaveToStream, {"Stream"});
  b.Property("Count", &TStrings::Count);
  b.Property("Text", &TStrings::Text, &TStrings::SetText);
  b.Property("CommaText", &TStrings::CommaText, &TStrings::SetCommaText);
  b.Property("DelimitedText", &TStrings::DelimitedText, &TStrings::SetDelimitedText);
  b.Property("Delimiter", &TStrings::Delimiter, &TStrings::SetDelimiter);
  b.Property("QuoteChar", &TStrings::QuoteChar, &TStrings::SetQuoteChar);
  b.Property("StrictDelimiter", &TStrings::StrictDelimiter, &TStrings::SetStrictDelimiter);
  b.Property("NameValueSeparator", &TStrings::NameValueSeparator, &TStrings::SetNameValueSeparator);
  b.Property("LineBreak", &TStrings::LineBreak, &TStrings::SetLineBreak);
  b.Property("WriteBOM", &TStrings::WriteBOM, &TStrings::SetWriteBOM);
  b.IndexedProperty("Strings", &TStrings::Strings, &TStrings::SetStrings, true, {"Index"});
  b.IndexedProperty("Objects", &TStrings::Objects, &TStrings::SetObjects, false, {"Index"});
  b.IndexedProperty("Names", &TStrings::Names, nullptr, false, {"Index"});
  b.IndexedProperty("Values", &TStrings::Values, &TStrings::SetValues, false, {"Name"});
  b.IndexedProperty("ValueFromIndex", &TStrings::ValueFromIndex, &TStrings::SetValueFromIndex,
                    false, {"Index"});
}

namespace {

// Ends an update batch also when the batch fails. A change event that fails while another
// failure is already on its way out is dropped, so the first one is the one reported.
class UpdateScope {
 public:
  // The number of exceptions in flight at entry is kept, so the destructor can tell a failure of
  // its own batch from one that was already under way. If BeginUpdate throws, the destructor does
  // not run and no EndUpdate is due.
  explicit UpdateScope(TStrings& strings)
      : FStrings(strings), FUncaught(std::uncaught_exceptions()) {
    FStrings.BeginUpdate();
  }
  // Destructors are noexcept by default; without noexcept(false) an exception from a change
  // handler would end the program.
  ~UpdateScope() noexcept(false) {
    if (std::uncaught_exceptions() == FUncaught) {
      FStrings.EndUpdate();
      return;
    }
    // An exception that leaves a destructor during unwinding calls std::terminate, so it has to
    // stop here.
    try {
      FStrings.EndUpdate();
    } catch (...) {
    }
  }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  TStrings& FStrings;
  int FUncaught;
};

// Control characters and the space; NUL counts too, so that it can never stall a split.
bool IsBlank(QChar c) {
  return c.unicode() <= 32;
}

bool IsStandardLineBreak(const QString& lineBreak) {
  return lineBreak == u"\r\n" || lineBreak == u"\n" || lineBreak == u"\r";
}

// Doubles quotes inside the text, the form ExtractQuoted undoes: a"b becomes "a""b".
QString Quoted(const QString& s, QChar quote) {
  QString result(quote);
  for (QChar c : s) {
    result += c;
    if (c == quote) result += quote;
  }
  result += quote;
  return result;
}

// Reads a quoted item starting at the opening quote at `pos`; a doubled quote stands for one
// quote. Leaves `pos` after the closing quote (or at the end when there is none).
QString ExtractQuoted(const QString& text, qsizetype& pos, QChar quote) {
  // For the text "a""b",c and pos 0 the result is a"b, and pos ends at 6, on the comma.
  QString result;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == quote) {
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        result += quote;
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    result += text[pos++];
  }
  return result;
}

}  // namespace

void TStrings::Put(int Index, const QString& S) {
  // Read before Delete, which drops the pointer along with the string. A list whose Delete frees
  // objects needs its own Put, as TStringList has.
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::InsertObject(int Index, const QString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const QString& S) {
  const int index = GetCount();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const QString& S, TObject* AObject) {
  // The object goes to the index Add returns, not to the end, because an overriding Add may place
  // the string elsewhere.
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

int TStrings::AddPair(const QString& Name, const QString& Value) {
  return Add(Name + FNameValueSeparator + Value);
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (Strings != this) {
    const int count = Strings->GetCount();
    UpdateScope update(*this);
    // Passes on the expected total so that a descendant can reserve room once. AddObject then lets
    // a sorted list choose the position and apply its duplicate rule to each string.
    ExpectCount(GetCount() + count);
    for (int i = 0; i < count; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
    return;
  }
  // Taken first when adding a list to itself: it grows as it is read.
  std::vector<std::pair<QString, TObject*>> items;
  items.reserve(static_cast<std::size_t>(Strings->GetCount()));
  for (int i = 0; i < Strings->GetCount(); ++i)
    items.emplace_back(Strings->Get(i), Strings->GetObject(i));
  UpdateScope update(*this);
  ExpectCount(GetCount() + static_cast<int>(items.size()));
  for (const auto& [s, object] : items) AddObject(s, object);
}

void TStrings::AddStrings(const QStringList& Strings) {
  UpdateScope update(*this);
  ExpectCount(GetCount() + static_cast<int>(Strings.size()));
  for (const QString& s : Strings) Add(s);
}

int TStrings::IndexOf(const QString& S) const {
  // Comparing through the virtual CompareStrings makes the search follow the descendant's case
  // rule.
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const QString& Name) const {
  for (int i = 0; i < GetCount(); ++i) {
    const QString s = Get(i);
    const qsizetype separator = s.indexOf(FNameValueSeparator);
    // A string without the separator has no name and is passed over, even if its whole text equals
    // Name.
    if (separator >= 0 && CompareStrings(s.left(separator), Name) == 0) return i;
  }
  return -1;
}

// Compares pointers, so nullptr finds the first string that has no object.
int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Exchange(int Index1, int Index2) {
  UpdateScope update(*this);
  // The first item is saved in full, since the Put below overwrites it before the second position
  // is filled.
  TObject* object1 = GetObject(Index1);
  const QString string1 = Get(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, string1);
  PutObject(Index2, object1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  UpdateScope update(*this);
  TObject* object = GetObject(CurIndex);
  const QString s = Get(CurIndex);
  Delete(CurIndex);
  // NewIndex counts positions after the removal: with A B C, Move(0, 2) leaves B C and inserts A
  // at 2, giving B C A.
  InsertObject(NewIndex, s, object);
}

void TStrings::Assign(TPersistent* Source) {
  // Assigning a list to itself must stop here, as Clear would empty the source before it is read.
  if (Source == this) return;
  auto* source = ObjectAs<TStrings>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  UpdateScope update(*this);
  Clear();
  // The format settings travel with the strings, so the copy yields the same Text and
  // DelimitedText as the source.
  FDelimiter = source->FDelimiter;
  FQuoteChar = source->FQuoteChar;
  FNameValueSeparator = source->FNameValueSeparator;
  FStrictDelimiter = source->FStrictDelimiter;
  FLineBreak = source->FLineBreak;
  FWriteBOM = source->FWriteBOM;
  AddStrings(source);
}

void TStrings::BeginUpdate() {
  // Called while the count is still 0, because TStringList fires OnChanging only then. If the
  // handler throws, the count has not been raised and the list is not left in a batch.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  // The count drops before the call, so TStringList's Changed sees 0 and fires. Inner levels of a
  // nested batch just count down, and a call without a matching BeginUpdate does nothing.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

QString TStrings::Text() const {
  const int count = GetCount();
  // A list that holds its strings (every one, then) is read in place: a unit's source has tens
  // of thousands of lines, each otherwise copied out twice.
  if (count > 0 && HeldString(0)) {
    // A line break follows the last string too: a and b with a one-character break take 4
    // characters.
    qsizetype size = 0;
    for (int i = 0; i < count; ++i) size += HeldString(i)->size() + FLineBreak.size();
    // The buffer starts uninitialized, so the loop below must write exactly the number of
    // characters counted above.
    QString result(size, Qt::Uninitialized);
    QChar* at = result.data();
    auto put = [&at](const QString& text) {
      if (text.isEmpty()) return;
      std::memcpy(static_cast<void*>(at), text.constData(),
                  static_cast<std::size_t>(text.size()) * sizeof(QChar));
      at += text.size();
    };
    for (int i = 0; i < count; ++i) {
      put(*HeldString(i));
      put(FLineBreak);
    }
    return result;
  }
  QString result;
  // Sized once: a large list's text would otherwise be copied as it grows.
  qsizetype size = 0;
  for (int i = 0; i < count; ++i) size += Get(i).size() + FLineBreak.size();
  result.reserve(size);
  for (int i = 0; i < count; ++i) {
    result += Get(i);
    result += FLineBreak;
  }
  return result;
}

void TStrings::SetText(const QString& Value) {
  UpdateScope update(*this);
  Clear();
  // An empty LineBreak takes the general path below, because splitting on an empty separator would
  // cut between characters.
  if (!IsStandardLineBreak(FLineBreak) && !FLineBreak.isEmpty()) {
    QStringList lines = Value.split(FLineBreak);
    // Text that ends in a break yields one empty piece after it, which is not a line. With the
    // break |, the text a|b| gives a and b, and a|| keeps one empty line.
    if (lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) Add(line);
    return;
  }
  qsizetype pos = 0;
  while (pos < Value.size()) {
    const qsizetype start = pos;
    while (pos < Value.size() && Value[pos] != u'\n' && Value[pos] != u'\r') ++pos;
    Add(Value.mid(start, pos - start));
    // CR, LF and CR LF each end one line, so a, CR LF, LF, b reads as a, an empty line and b. A
    // break at the very end adds no further line.
    if (pos < Value.size() && Value[pos] == u'\r') ++pos;
    if (pos < Value.size() && Value[pos] == u'\n') ++pos;
  }
}

QString TStrings::CommaText() const {
  // Fixed comma, double quote and non-strict rules, whatever Delimiter, QuoteChar and
  // StrictDelimiter hold.
  return JoinDelimited(u',', u'"', false);
}

void TStrings::SetCommaText(const QString& Value) {
  SplitDelimited(Value, u',', u'"', false);
}

QString TStrings::DelimitedText() const {
  return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const QString& Value) {
  SplitDelimited(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStrings::JoinDelimited(QChar delimiter, QChar quote, bool strict) const {
  const int count = GetCount();
  // A single empty item must not read back as no item at all.
  if (count == 1 && Get(0).isEmpty()) return QString(2, quote);
  QString result;
  for (int i = 0; i < count; ++i) {
    const QString s = Get(i);
    bool needsQuotes = false;
    // Quotes are needed for whatever SplitDelimited would treat as the end of an item or as an
    // opening quote. Blanks count only in non-strict mode, where a b, c is written as "a b",c.
    for (QChar c : s)
      if (c == quote || c == delimiter || c.isNull() || (!strict && IsBlank(c))) {
        needsQuotes = true;
        break;
      }
    if (i > 0) result += delimiter;
    result += needsQuotes ? Quoted(s, quote) : s;
  }
  return result;
}

// In non-strict mode blanks separate items as the delimiter does: a b,"c,d", gives a, b, c,d and
// an empty item. In strict mode a b stays one item and its blanks are kept.
void TStrings::SplitDelimited(const QString& value, QChar delimiter, QChar quote, bool strict) {
  UpdateScope update(*this);
  Clear();
  const qsizetype length = value.size();
  qsizetype pos = 0;
  auto skipBlanks = [&] {
    if (!strict)
      while (pos < length && IsBlank(value[pos])) ++pos;
  };
  skipBlanks();
  while (pos < length) {
    if (value[pos] == quote) {
      Add(ExtractQuoted(value, pos, quote));
    } else {
      const qsizetype start = pos;
      // The scan stops at the same characters skipBlanks passes over, or at the delimiter consumed
      // below, so the outer loop moves forward even when the item is empty.
      while (pos < length && (strict || value[pos].unicode() > 32) && value[pos] != delimiter)
        ++pos;
      Add(value.mid(start, pos - start));
    }
    skipBlanks();
    if (pos < length && value[pos] == delimiter) {
      // A delimiter at the very end stands for one more, empty item.
      if (pos + 1 == length) Add(QString());
      ++pos;
      skipBlanks();
    }
  }
}

QString TStrings::Names(int Index) const {
  const QString s = Get(Index);
  // The first separator divides the string: a=b=c has the name a and the value b=c.
  const qsizetype separator = s.indexOf(FNameValueSeparator);
  return separator >= 0 ? s.left(separator) : QString();
}

QString TStrings::Values(const QString& Name) const {
  const int index = IndexOfName(Name);
  return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStrings::SetValues(const QString& Name, const QString& Value) {
  int index = IndexOfName(Name);
  // An empty Value removes the entry, and does nothing when the name is absent.
  if (Value.isEmpty()) {
    if (index >= 0) Delete(index);
    return;
  }
  if (index < 0) index = Add(QString());
  Put(index, Name + FNameValueSeparator + Value);
}

QString TStrings::ValueFromIndex(int Index) const {
  // A negative index, such as a failed search returns, gives an empty value; an index past the end
  // is left to Get.
  if (Index < 0) return {};
  const QString s = Get(Index);
  const qsizetype separator = s.indexOf(FNameValueSeparator);
  return separator >= 0 ? s.mid(separator + 1) : QString();
}

void TStrings::SetValueFromIndex(int Index, const QString& Value) {
  if (Value.isEmpty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  // A negative index appends a new string. It has no name yet, so the value v is stored as =v.
  if (Index < 0) Index = Add(QString());
  Put(Index, Names(Index) + FNameValueSeparator + Value);
}

void TStrings::LoadFromFile(const QString& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TStrings::SaveToFile(const QString& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Takes what lies between the position and the end. At or past the end that is 0 bytes, which
  // leaves the list empty.
  const std::int64_t size = std::max<std::int64_t>(Stream->Size() - Stream->Position(), 0);
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  // Throws when the stream gives fewer bytes than announced. SetText has not cleared the list by
  // then, so the old strings survive.
  Stream->ReadBuffer(bytes.data(), size);
  SetText(DecodeTextBytes(bytes));
}

void TStrings::SaveToStream(TStream* Stream) const {
  const QByteArray bytes = EncodeTextBytes(Text(), FWriteBOM);
  Stream->WriteBuffer(bytes.constData(), bytes.size());
}

QStringList TStrings::ToStringList() const {
  QStringList result;
  result.reserve(GetCount());
  for (int i = 0; i < GetCount(); ++i) result.append(Get(i));
  return result;
}

int TStrings::CompareStrings(const QString& S1, const QString& S2) const {
  return CompareIgnoringCase(S1, S2);
}

void TStrings::Error(const QString& Message) const {
  // Callers count on this not returning: after a failed check they go straight on to use the
  // index.
  throw EStringListError(Message);
}

void TStrings::IndexError(int Index) const {
  Error(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int TStrings::CompareIgnoringCase(const QString& S1, const QString& S2) {
  const int c = QString::compare(S1, S2, Qt::CaseInsensitive);
  // Reduces Qt's result, of which just the sign has meaning, to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

int TStrings::CompareWithCase(const QString& S1, const QString& S2) {
  // Case matters only between strings that are otherwise equal, so spellings of one word stay
  // together: a, A, B. The first differing character then decides, lower case first.
  if (const int c = CompareIgnoringCase(S1, S2)) return c;
  for (qsizetype i = 0; i < S1.size() && i < S2.size(); ++i) {
    const QChar a = S1[i], b = S2[i];
    if (a == b) continue;
    if (a.isLower() != b.isLower()) return a.isLower() ? -1 : 1;
    return a < b ? -1 : 1;
  }
  return (S1.size() > S2.size()) - (S1.size() < S2.size());
}

}  // namespace zt
