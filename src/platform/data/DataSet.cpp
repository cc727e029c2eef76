/*
 * Keeps a table's records in memory and moves one cursor over them, with edits made on a copy.
 * Opening loads the rows through InternalOpen and then builds the fields from the definitions;
 * from there fields read through ActiveBuffer and write through SetFieldValue. FState decides what
 * they see: FEditBuffer in dsEdit and dsInsert, otherwise the row of FRows at FCurrent. The public
 * moves call CheckBrowseMode first, so a pending edit is posted before FCurrent changes. Observers
 * hear of changes through DataEvent, which holds them back while controls are disabled.
 */
#include "platform/data/DataSet.h"

#include "platform/data/BlobField.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/VariantArray.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TDataSet, TComponent)

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // Observers forget this dataset; they may remove themselves while being told.
  const auto observers = FObservers;
  FObservers.clear();
  for (IDataSetObserver* observer : observers) observer->DataSetFreed(this);
}

// Always throws, so callers such as FieldByName need no return after it. A dataset named Orders
// gives "Orders: Field 'X' not found".
void TDataSet::DatabaseError(const QString& message) const {
  throw EDatabaseError(Name().isEmpty() ? message : Name() + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    // Active() is true from here on, since it only tests for dsInactive; InternalOpen therefore
    // runs on a dataset that already counts as active.
    FState = TDataSetState::dsOpening;
    try {
      InternalOpen();
      // Runs after InternalOpen because that call may fill both the definitions and the rows, and
      // the rows are fitted to the field count.
      CreateFields();
    } catch (...) {
      // A failed open leaves no half-built fields or rows behind. InternalClose is not called on
      // this path, so an InternalOpen that throws has to release what it took itself.
      FFields.clear();
      FRows.clear();
      FState = TDataSetState::dsInactive;
      throw;
    }
    FState = TDataSetState::dsBrowse;
    SetCurrent(FRows.empty() ? -1 : 0);
    FBof = true;
    FEof = FRows.empty();
  } else {
    // An edit in progress is dropped here, not posted.
    InternalClose();
    FEditBuffer.clear();
    FFields.clear();
    FRows.clear();
    FCurrent = -1;
    FEof = FBof = true;
    FState = TDataSetState::dsInactive;
  }
  DataEvent(TDataEvent::deDataSetChange);
}

// A field's index is its position in FFields and also its column in every row. Rows are fitted to
// that width: with three definitions, a row of two values gains a Null and a row of four loses its
// last.
void TDataSet::CreateFields() {
  FFields.clear();
  for (int i = 0; i < FFieldDefs.Count(); ++i)
    if (TBlobField::IsBlobType(FFieldDefs.Items(i).DataType))
      FFields.push_back(std::make_unique<TBlobField>(this, FFieldDefs.Items(i), i));
    else
      FFields.push_back(std::make_unique<TField>(this, FFieldDefs.Items(i), i));
  const std::size_t width = FFields.size();
  for (auto& row : FRows) row.resize(width, Variant::Null());
}

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    DatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FFields[static_cast<std::size_t>(index)].get();
}

TField* TDataSet::FindField(const QString& name) const {
  for (const auto& field : FFields)
    if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* field = FindField(name);
  if (!field) DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return field;
}

int TDataSet::RecordCount() const {
  return Active() ? static_cast<int>(FRows.size()) : 0;
}

// While inserting, this is the number the new record would get: Append on three rows gives 4,
// although RecordCount stays 3 until Post. An open, empty dataset gives 0, as FCurrent is -1.
int TDataSet::RecNo() const {
  if (!Active()) return 0;
  if (FState == TDataSetState::dsInsert) return FEditIndex + 1;
  return FCurrent + 1;
}

// Moves the cursor without touching FBof or FEof and without telling observers; callers do both.
// Locate relies on this silence while it scans.
void TDataSet::SetCurrent(int index) {
  FCurrent = index;
}

void TDataSet::SetRecNo(int value) {
  CheckActive();
  // Comes before the range check, so a newly posted insert counts in RecordCount, and a number
  // that is then ignored has still posted the edit.
  CheckBrowseMode();
  if (value < 1 || value > RecordCount()) return;
  SetCurrent(value - 1);
  FBof = FEof = false;
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  SetCurrent(FRows.empty() ? -1 : 0);
  FBof = true;
  FEof = FRows.empty();
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  // Gives -1, the "no record" index, when there are no rows.
  SetCurrent(static_cast<int>(FRows.size()) - 1);
  FEof = true;
  FBof = FRows.empty();
  DataEvent(TDataEvent::deDataSetScroll);
}

// Returns the distance really moved, negative when going back. The end flags are set only when the
// move was cut short: with three rows and the cursor on the second, MoveBy(1) reaches the last row
// with FEof false, and another MoveBy(1) moves 0 and sets it. A loop that runs until Eof thus
// still visits the last record.
int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  const int count = RecordCount();
  if (count == 0 || distance == 0) {
    if (count == 0) FBof = FEof = true;
    return 0;
  }
  const int target = std::clamp(FCurrent + distance, 0, count - 1);
  const int moved = target - FCurrent;
  FBof = distance < 0 && moved != distance;
  FEof = distance > 0 && moved != distance;
  SetCurrent(target);
  DataEvent(TDataEvent::deDataSetScroll);
  return moved;
}

void TDataSet::Next() {
  MoveBy(1);
}
void TDataSet::Prior() {
  MoveBy(-1);
}

// The pointer is into the dataset's own storage and goes stale when rows are added or removed or
// the edit ends, so it is fetched anew for each read.
const std::vector<Variant>* TDataSet::ActiveBuffer() const {
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return &FEditBuffer;
  if (!Active() || FCurrent < 0 || FCurrent >= static_cast<int>(FRows.size())) return nullptr;
  return &FRows[static_cast<std::size_t>(FCurrent)];
}

void TDataSet::SetFieldValue(int fieldIndex, const Variant& value) {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  FEditBuffer.at(static_cast<std::size_t>(fieldIndex)) = value;
  DataEvent(TDataEvent::deRecordChange);
}

// For dsEdit the caller must make sure FCurrent is a valid row. FCurrent stays put during an
// insert, so Cancel returns to the record that was current before.
void TDataSet::BeginEditBuffer(TDataSetState state, int insertAt) {
  if (state == TDataSetState::dsInsert)
    FEditBuffer.assign(FFields.size(), Variant::Null());
  else
    FEditBuffer = FRows[static_cast<std::size_t>(FCurrent)];
  FEditIndex = insertAt;
  FState = state;
  DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::Append() {
  CheckActive();
  CheckBrowseMode();
  BeginEditBuffer(TDataSetState::dsInsert, static_cast<int>(FRows.size()));
}

void TDataSet::Insert() {
  CheckActive();
  CheckBrowseMode();
  // The new record goes in front of the current one; max turns the -1 of an empty dataset into
  // position 0.
  BeginEditBuffer(TDataSetState::dsInsert, std::max(FCurrent, 0));
}

void TDataSet::Edit() {
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return;
  // Editing an empty dataset starts a new record, as there is nothing to change.
  if (FRows.empty()) {
    Append();
    return;
  }
  BeginEditBuffer(TDataSetState::dsEdit, FCurrent);
}

void TDataSet::CheckRequiredFields() const {
  for (const auto& field : FFields) {
    const Variant& value = FEditBuffer[static_cast<std::size_t>(field->Index())];
    if (field->Required() && (value.IsNull() || value.IsEmpty()))
      DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->FieldName()));
  }
}

// If a required field is empty, the check throws before anything is stored, so the state and the
// edit buffer survive and the user's input can be corrected. A move that posts through
// CheckBrowseMode is then abandoned too.
void TDataSet::Post() {
  CheckActive();
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  CheckRequiredFields();
  if (FState == TDataSetState::dsInsert) {
    // Rows from FEditIndex on shift up by one, and the cursor follows to the new record.
    FRows.insert(FRows.begin() + FEditIndex, std::move(FEditBuffer));
    SetCurrent(FEditIndex);
  } else {
    FRows[static_cast<std::size_t>(FEditIndex)] = std::move(FEditBuffer);
  }
  FEditBuffer.clear();
  FState = TDataSetState::dsBrowse;
  FBof = FEof = false;
  DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Cancel() {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return;
  FEditBuffer.clear();
  FState = TDataSetState::dsBrowse;
  DataEvent(TDataEvent::deDataSetChange);
}

// Post is virtual, so a derived class's own Post also runs for edits that are posted by a cursor
// move.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) Post();
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not in FRows yet, so dropping the buffer is the whole deletion.
  if (FState == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (FState == TDataSetState::dsEdit) Cancel();
  if (FRows.empty())
    DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  FRows.erase(FRows.begin() + FCurrent);
  // The cursor now stands on the record that followed the deleted one. Deleting the last of three
  // rows moves it from index 2 to 1; deleting the only row gives -1.
  if (FCurrent >= static_cast<int>(FRows.size())) SetCurrent(static_cast<int>(FRows.size()) - 1);
  FEof = FBof = FRows.empty();
  DataEvent(TDataEvent::deDataSetChange);
}

// Compares the current record, as the fields read through the cursor. Names and values are paired
// by position, and those beyond the shorter list are not compared.
bool TDataSet::RecordMatches(const std::vector<TField*>& fields, const std::vector<Variant>& values,
                             TLocateOptions options) const {
  const auto sensitivity =
      options.Contains(TLocateOption::loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    const Variant& wanted = values[i].Deref();
    // A Null or empty key matches only a Null field, never an empty text's prefix.
    if (wanted.IsNull() || wanted.IsEmpty()) {
      if (!fields[i]->IsNull()) return false;
      continue;
    }
    if (fields[i]->IsNull()) return false;
    const QString text = fields[i]->AsString();
    const QString key = VarToStr(wanted);
    const bool match = options.Contains(TLocateOption::loPartialKey)
                           ? text.startsWith(key, sensitivity)
                           : text.compare(key, sensitivity) == 0;
    if (!match) return false;
  }
  return true;
}

// Scans from the first record, not from the cursor. Names are resolved before the cursor moves, so
// an unknown field raises its error with the position unchanged.
bool TDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<TField*> fields;
  for (const QString& name : keyFields.split(u';', Qt::SkipEmptyParts))
    fields.push_back(FieldByName(name.trimmed()));
  std::vector<Variant> values;
  const Variant& given = keyValues.Deref();
  if (given.IsArray()) {
    // The array's own bounds are used, so it need not start at 0; its first element goes with the
    // first field name.
    const int low = VarArrayLowBound(given, 1);
    const int high = VarArrayHighBound(given, 1);
    for (int i = low; i <= high; ++i) values.push_back(VarArrayGet(given, {i}));
  } else {
    values.push_back(given);
  }
  const int saved = FCurrent;
  for (int row = 0; row < static_cast<int>(FRows.size()); ++row) {
    SetCurrent(row);
    if (RecordMatches(fields, values, options)) {
      FBof = FEof = false;
      DataEvent(TDataEvent::deDataSetScroll);
      return true;
    }
  }
  // On failure the cursor returns, the end flags keep their values and observers hear nothing,
  // although a pending edit has been posted.
  SetCurrent(saved);
  return false;
}

void TDataSet::DisableControls() {
  ++FDisableCount;
}

// Calls nest: after two DisableControls only the second EnableControls speaks. Whatever was held
// back arrives as one deDataSetChange, and nothing is sent if nothing happened meanwhile.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0 && FChangedWhileDisabled) {
    FChangedWhileDisabled = false;
    DataEvent(TDataEvent::deDataSetChange);
  }
}

// Null and repeated observers are ignored, so an observer hears each event once and one
// RemoveObserver is enough.
void TDataSet::AddObserver(IDataSetObserver* observer) {
  if (observer && std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
    FObservers.push_back(observer);
}

void TDataSet::RemoveObserver(IDataSetObserver* observer) {
  FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}

void TDataSet::DataEvent(TDataEvent event) {
  if (FDisableCount > 0) {
    FChangedWhileDisabled = true;
    return;
  }
  // Works on a copy because handlers may add or remove observers. The lookup in the live list
  // skips one that was removed during this round and may already be freed; one added meanwhile
  // waits for the next event.
  const auto observers = FObservers;
  for (IDataSetObserver* observer : observers)
    if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end())
      observer->DataSetEvent(this, event);
}

// Makes the members reachable by name. RecNo and Active are registered with setters, so assigning
// them moves the cursor, or opens and closes the dataset.
ZT_RTTI_CLASS(TDataSet) {
  using C = TDataSet;
  b.Method("Open", &C::Open);
  b.Method("Close", &C::Close);
  b.Method("First", &C::First);
  b.Method("Last", &C::Last);
  b.Method("Next", &C::Next);
  b.Method("Prior", &C::Prior);
  b.Method("MoveBy", &C::MoveBy, {"Distance"});
  b.Method("Append", &C::Append);
  b.Method("Insert", &C::Insert);
  b.Method("Edit", &C::Edit);
  b.Method("Post", &C::Post);
  b.Method("Cancel", &C::Cancel);
  b.Method("Delete", &C::Delete);
  b.Method("FindField", &C::FindField, {"FieldName"});
  b.Method("FieldByName", &C::FieldByName, {"FieldName"});
  b.Method("Locate", &C::Locate, {"KeyFields", "KeyValues", "Options"});
  b.Method("DisableControls", &C::DisableControls);
  b.Method("EnableControls", &C::EnableControls);
  b.Method("IsEmpty", &C::IsEmpty);
  b.Property("Eof", &C::Eof);
  b.Property("Bof", &C::Bof);
  b.Property("RecordCount", &C::RecordCount);
  b.Property("RecNo", &C::RecNo, &C::SetRecNo);
  b.Property("FieldCount", &C::FieldCount);
  b.Property("State", &C::State);
  b.IndexedProperty("Fields", &C::Fields, nullptr, false, {"Index"});
  b.Published();
  b.Property("Active", &C::Active, &C::SetActive);
}

}  // namespace zt
