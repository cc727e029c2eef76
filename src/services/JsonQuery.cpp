/*
 * Turns a JSON array of objects into an open in-memory table and turns tables back into JSON. A
 * rebuild parses the text, scans all rows to settle each column's name, type and size, creates the
 * table and only then stores the values, because a late row can still change a column. The text
 * list and the rows are separate states: a rebuild goes from text to rows, while edits, marks and
 * date rewriting touch the rows alone. Reads that move the cursor put it back through small guard
 * objects.
 */
#include "services/JsonQuery.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "services/JsonQueryText.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtJsonQuery, TMemTable)

namespace {

// The widest text column the table makes (2^15 - 1 characters).
constexpr int kMaxTextColumnSize = 32767;

// Three parallel lists: one index means the same column in each, so an entry must be added to all
// of them together.
struct TInferredColumns {
  QStringList Names;
  std::vector<TFieldType> Types;
  std::vector<int> Sizes;

  // Names that differ only in letter case share one column, which keeps the spelling seen first.
  int IndexOf(const QString& name) const {
    for (int i = 0; i < Names.size(); ++i)
      if (Names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
};

// The type a value votes for; ftUnknown (no vote) for null.
TFieldType JsonFieldTypeOf(TJSONValue* value) {
  if (!value || value->IsNull()) return TFieldType::ftUnknown;
  if (ObjectAs<TJSONNumber>(value)) return TFieldType::ftFloat;
  if (ObjectAs<TJSONBool>(value)) return TFieldType::ftBoolean;
  return TFieldType::ftWideString;
}

// Each value votes for its column's type, and the votes are settled after the last row. For the
// values 1, null and "xy" in one column the votes are float, none and text, so it becomes text of
// size 2.
TInferredColumns InferJsonColumns(const TJSONArray& rows) {
  TInferredColumns columns;
  for (int r = 0; r < rows.Count(); ++r) {
    auto* object = ObjectAs<TJSONObject>(rows.Items(r));
    if (!object) continue;
    for (int p = 0; p < object->Count(); ++p) {
      const TJSONPair* pair = object->Pairs(p);
      int column = columns.IndexOf(pair->Name());
      if (column < 0) {
        column = static_cast<int>(columns.Names.size());
        columns.Names << pair->Name();
        columns.Types.push_back(TFieldType::ftUnknown);
        columns.Sizes.push_back(0);
      }
      auto& type = columns.Types[static_cast<std::size_t>(column)];
      const TFieldType vote = JsonFieldTypeOf(pair->JsonValue());
      // Once two votes differ the column is text for good, since any later vote either agrees with
      // text or sets it again.
      if (vote != TFieldType::ftUnknown) {
        if (type == TFieldType::ftUnknown)
          type = vote;
        else if (type != vote)
          type = TFieldType::ftWideString;
      }
      // The length is tracked for numbers and Booleans too, because a later row may turn the
      // column into text: 1234 followed by "ab" needs size 4, not 2.
      auto& size = columns.Sizes[static_cast<std::size_t>(column)];
      size = std::max(size, static_cast<int>(DatasetJsonValueText(pair->JsonValue()).size()));
    }
  }
  // A column that held only nulls gets no vote and becomes text, with size 1 as the smallest
  // allowed. Sizes gathered for other types are dropped.
  for (std::size_t c = 0; c < columns.Types.size(); ++c) {
    if (columns.Types[c] == TFieldType::ftUnknown) columns.Types[c] = TFieldType::ftWideString;
    if (columns.Types[c] == TFieldType::ftWideString)
      columns.Sizes[c] = std::clamp(columns.Sizes[c], 1, kMaxTextColumnSize);
    else
      columns.Sizes[c] = 0;
  }
  return columns;
}

// The array of rows: the value itself, or the member named exactly "data" of an object.
TJSONArray* RowArrayOf(TJSONValue* value) {
  if (auto* array = ObjectAs<TJSONArray>(value)) return array;
  if (auto* object = ObjectAs<TJSONObject>(value))
    return ObjectAs<TJSONArray>(object->GetValue("data"));
  return nullptr;
}

// The field's settled type picks the branch, not the member's own type: in a mixed column the
// number 5 is stored as the text "5". A missing member and a null both leave the field null.
void StoreMember(TField* field, TJSONValue* member) {
  if (!member || member->IsNull()) {
    field->Clear();
  } else if (field->DataType() == TFieldType::ftBoolean) {
    field->SetAsBoolean(member->Value().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
  } else if (field->DataType() == TFieldType::ftFloat) {
    auto* number = ObjectAs<TJSONNumber>(member);
    field->SetAsFloat(number ? number->AsDouble() : 0.0);
  } else {
    field->SetAsString(DatasetJsonValueText(member));
  }
}

// Re-enables a dataset's observers on every way out.
struct TControlsGuard {
  TDataSet* DataSet;
  explicit TControlsGuard(TDataSet* dataSet) : DataSet(dataSet) { DataSet->DisableControls(); }
  ~TControlsGuard() { DataSet->EnableControls(); }
};

// Only the part after the T is searched, because the date itself contains hyphens:
// "2024-05-01T10:00:00" has no zone, "2024-05-01T10:00:00-03:00" has one.
bool HasIsoZone(const QString& text) {
  const int timeStart = text.indexOf(u'T');
  if (timeStart < 0) return false;
  const QString time = text.mid(timeStart + 1);
  return time.endsWith(u'Z') || time.endsWith(u'z') || time.contains(u'+') || time.contains(u'-');
}

// Rebases the value to milliseconds since 1970 so that Qt can apply the system zone's offset for
// that very moment, summer time included, then encodes the resulting clock time. At two hours
// ahead of UTC, 10:00 becomes 12:00.
TDateTime UtcToLocal(TDateTime utc) {
  const std::int64_t ms = DateTimeToMilliseconds(utc) - DateTimeToMilliseconds(UnixDateDelta);
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

// ISO 8601 first (a text with a zone is moved to local time, one without is local already),
// then the process's own date-time form.
bool TryReadDateText(const QString& text, TDateTime& value) {
  if (TryISO8601ToDate(text, value)) {
    if (HasIsoZone(text)) value = UtcToLocal(value);
    return true;
  }
  return TryStrToDateTime(text, value, FormatSettings());
}

bool IsPlainStringField(TFieldType type) {
  return type == TFieldType::ftString || type == TFieldType::ftWideString ||
         type == TFieldType::ftFixedChar || type == TFieldType::ftFixedWideChar;
}

// Integers are read as 64-bit values rather than through a double, which would lose digits above
// 2^53. Types without a branch of their own are written as quoted text.
QString FieldJsonValue(TField* field) {
  if (field->IsNull()) return QStringLiteral("null");
  const TFieldType type = field->DataType();
  if (IsIntegerFieldType(type)) return QString::number(field->AsLargeInt());
  if (type == TFieldType::ftBoolean)
    return field->AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
  if (IsFloatFieldType(type)) return DatasetJsonNumber(field->AsFloat());
  return QuoteDatasetJsonString(field->AsString());
}

}  // namespace

TZtJsonQuery::TZtJsonQuery(TComponent* AOwner)
    : TMemTable(AOwner), FJSON(std::make_unique<TStringList>()) {
  // Only the text is set here; no columns or rows are built until UpdateDataset runs.
  FJSON->SetText(QStringLiteral("[]"));
}

TZtJsonQuery::~TZtJsonQuery() = default;

std::unique_ptr<TZtJsonQuery> TZtJsonQuery::CreateFromJSON(const QString& AJSON) {
  auto query = std::make_unique<TZtJsonQuery>(nullptr);
  query->FJSON->SetText(AJSON);
  query->UpdateDataset();
  return query;
}

// RecNo counts from 1: with three records, positions 1 to 3 pass and 4 does not.
bool TZtJsonQuery::Found() const {
  return Active() && RecordCount() > 0 && RecNo() - 1 < RecordCount();
}

// When the list passed in is the query's own, clearing it first would lose the lines, so the copy
// is skipped and only the rebuild runs.
void TZtJsonQuery::SetJSON(TStrings* value) {
  if (!value) {
    FJSON->SetText(QStringLiteral("[]"));
  } else if (value != FJSON.get()) {
    FJSON->Clear();
    FJSON->AddStrings(value);
  }
  UpdateDataset();
}

void TZtJsonQuery::UpdateDataset() {
  // The old table goes first, so each early return below leaves no stale columns behind.
  ClearFields();
  // The parsed tree owns the row array and its members, so it must stay alive until the last value
  // is stored.
  const std::unique_ptr<TJSONValue> parsed = ParseJson(FJSON->Text());
  TJSONArray* rows = RowArrayOf(parsed.get());
  if (!rows || rows->Count() == 0) return;
  const TInferredColumns columns = InferJsonColumns(*rows);
  if (columns.Names.isEmpty()) return;
  for (int c = 0; c < columns.Names.size(); ++c)
    FieldDefs().Add(columns.Names[c], columns.Types[static_cast<std::size_t>(c)],
                    columns.Sizes[static_cast<std::size_t>(c)]);
  CreateDataSet();
  // Created once the table exists and released on leaving the method, so observers see neither the
  // single appends nor the clean-up after an exception.
  TControlsGuard controls(this);
  try {
    for (int r = 0; r < rows->Count(); ++r) {
      auto* object = ObjectAs<TJSONObject>(rows->Items(r));
      // An element that is not an object makes no record: [1,{"a":2}] loads one row.
      if (!object) continue;
      Append();
      for (int c = 0; c < FieldCount(); ++c)
        StoreMember(Fields(c), object->GetValue(Fields(c)->FieldName()));
      // Posts the row as loaded, without the date rewriting of Post(bool).
      TMemTable::Post();
    }
  } catch (...) {
    // A value the table refuses (a text beyond the widest column) leaves no half-loaded rows.
    ClearFields();
    throw;
  }
  First();
}

void TZtJsonQuery::RewriteDateFields() {
  TFormatSettings sqlForm = FormatSettings();
  // The colons in the output pattern stand for the time separator of the settings, so it is fixed
  // in this copy. Reading a text still uses the process's own settings.
  sqlForm.TimeSeparator = u':';
  const QLocale locale = QLocale::system();
  for (int i = 0; i < FieldCount(); ++i) {
    TField* field = Fields(i);
    if (!IsPlainStringField(field->DataType())) continue;
    // Only the substring counts, so "BirthDate" matches and so does "Updated".
    const QString name = locale.toUpper(field->FieldName());
    if (!name.contains(u"DATE") || name.contains(u"DATEEXPL")) continue;
    if (field->IsNull()) continue;
    // A text that cannot be read as a date stays as it is.
    TDateTime value = 0;
    if (TryReadDateText(field->AsString(), value))
      field->SetAsString(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value, sqlForm));
  }
}

void TZtJsonQuery::Post(bool DoDateSQL) {
  // The fields can be rewritten only while the record is being edited, so this comes before the
  // base Post, which ends that state.
  const TDataSetState state = State();
  if (DoDateSQL && (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert ||
                    state == TDataSetState::dsSetKey))
    RewriteDateFields();
  TMemTable::Post();
}

void TZtJsonQuery::Delete() {
  // The marked record stays in the table, and this Post leaves its date texts alone.
  if (TField* mark = FindField(QStringLiteral("Rec_Deleted"))) {
    Edit();
    mark->SetAsInteger(1);
    Post();
    return;
  }
  TMemTable::Delete();
}

bool TZtJsonQuery::KeyLocate(const QString& AFieldList, const QString& AValueList) {
  if (!Active()) return false;
  // The cursor has left its old position even when nothing is found; it is not put back.
  First();
  return Locate(AFieldList, Variant(AValueList),
                TLocateOptions{TLocateOption::loCaseInsensitive, TLocateOption::loPartialKey});
}

QString TZtJsonQuery::DataSetToJSONString(TDataSet* ADataSet) {
  QString out = QStringLiteral("[");
  if (ADataSet && ADataSet->Active()) {
    const int saved = ADataSet->RecNo();
    // Declared before the restorer and so destroyed after it: the cursor is back on its record
    // before observers are enabled again.
    TControlsGuard controls(ADataSet);
    struct TRestore {
      TDataSet* DataSet;
      int RecNo;
      ~TRestore() {
        if (RecNo > 0 && RecNo <= DataSet->RecordCount()) DataSet->SetRecNo(RecNo);
      }
    } restore{ADataSet, saved};
    bool firstRecord = true;
    for (ADataSet->First(); !ADataSet->Eof(); ADataSet->Next()) {
      if (!firstRecord) out += u',';
      firstRecord = false;
      out += u'{';
      for (int f = 0; f < ADataSet->FieldCount(); ++f) {
        TField* field = ADataSet->Fields(f);
        if (f > 0) out += u',';
        out += QuoteDatasetJsonString(field->FieldName());
        out += u':';
        out += FieldJsonValue(field);
      }
      out += u'}';
    }
  }
  out += u']';
  return out;
}

QString TZtJsonQuery::FieldName(int AIndex) const {
  if (!Active() || AIndex < 0 || AIndex >= FieldCount()) return {};
  return Fields(AIndex)->FieldName();
}

QString TZtJsonQuery::Value(int ARow, int AFieldIndex) {
  if (!Active() || ARow < 0 || ARow >= RecordCount() || AFieldIndex < 0 ||
      AFieldIndex >= FieldCount())
    return {};
  // The result is read before the restorer's destructor runs, so moving the cursor back does not
  // affect it.
  const int saved = RecNo();
  struct TRestore {
    TDataSet* DataSet;
    int RecNo;
    ~TRestore() {
      if (RecNo > 0 && RecNo <= DataSet->RecordCount()) DataSet->SetRecNo(RecNo);
    }
  } restore{this, saved};
  // Rows count from 0 for the caller but records from 1, so row 0 is record 1.
  SetRecNo(ARow + 1);
  return Fields(AFieldIndex)->AsString();
}

ZT_RTTI_CLASS(TZtJsonQuery) {
  using C = TZtJsonQuery;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  // A script receives a plain pointer, so release hands the new query over and the receiver must
  // free it.
  b.Method("CreateFromJSON",
           +[](const QString& AJSON) -> TZtJsonQuery* {
             return TZtJsonQuery::CreateFromJSON(AJSON).release();
           },
           {"AJSON"});
  b.Method("UpdateDataset", &C::UpdateDataset);
  b.Method("IfFieldExists", &C::IfFieldExists, {"AFieldName"});
  b.Method("KeyLocate", &C::KeyLocate, {"AFieldList", "AValueList"});
  b.Method("GetJSONString", &C::GetJSONString);
  b.Method("DataSetToJSONString", &C::DataSetToJSONString, {"ADataSet"});
  b.Method("FieldName", &C::FieldName, {"AIndex"});
  b.Method("RowCount", &C::RowCount);
  b.Method("Value", &C::Value, {"ARow", "AFieldIndex"});
  b.Published();
  b.Property("Found", &C::Found);
  // Assigning the property rebuilds the rows, whereas changing lines of the list in place shows
  // only after UpdateDataset.
  b.Property("JSON", &C::JSON, [](C& self, TStringList* value) { self.SetJSON(value); });
}

}  // namespace zt
