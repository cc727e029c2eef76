#pragma once

#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace zt {

class TDataSet;

// What changed in a dataset, as its observers (data sources, grids, bindings) hear it.
enum class TDataEvent { deDataSetChange, deDataSetScroll, deRecordChange, deUpdateState };

// Something that follows a dataset. The dataset holds no ownership: an observer removes itself
// before it is freed, and a dataset that is freed first tells its observers (DataSetFreed).
class IDataSetObserver {
 public:
  virtual void DataSetEvent(TDataSet* dataSet, TDataEvent event) = 0;
  virtual void DataSetFreed(TDataSet* dataSet) = 0;

 protected:
  ~IDataSetObserver() = default;
};

// A dataset whose records all sit in memory once it is open: the in-memory table fills them
// from code, the database queries from a result set that they read to its end on open. One
// cursor (the current record) moves over them; fields read and write through it.
//
// Editing follows the classic protocol: Edit or Append/Insert take a copy of the record into an
// edit buffer (state dsEdit / dsInsert), field writes go there, Post stores it and Cancel drops
// it. Moving the cursor while editing posts first.
class TDataSet : public TComponent {
  ZT_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner = nullptr);
  ~TDataSet() override;

  bool Active() const { return FState != TDataSetState::dsInactive; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  // The column declarations; the fields are made from them on open.
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  const TFieldDefs& FieldDefs() const { return FFieldDefs; }

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  // Raises EDatabaseError "List index out of bounds (N)" for a bad index.
  TField* Fields(int index) const;
  // The field of that name ignoring letter case; nullptr when none.
  TField* FindField(const QString& name) const;
  // Raises EDatabaseError "Field 'X' not found" (prefixed by the dataset's name when it has one).
  TField* FieldByName(const QString& name) const;

  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  bool IsEmpty() const { return RecordCount() == 0; }
  int RecordCount() const;
  // The current record's number, from 1; 0 when there is none.
  int RecNo() const;
  // Moves to record `value` (from 1); a number outside 1..RecordCount is ignored.
  void SetRecNo(int value);

  void Append();
  void Insert();
  void Edit();
  virtual void Post();
  void Cancel();
  virtual void Delete();
  // Posts a pending edit; used before any move.
  void CheckBrowseMode();

  // Finds the first record whose fields (names separated by ";") match the values (one Variant,
  // or a Variant array with one value per field; a single value is compared with the first
  // field) and makes it current. Values compare by their text; loPartialKey accepts a prefix.
  bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options = {});

  // While disabled, observers hear nothing; enabling again tells them the dataset changed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  void AddObserver(IDataSetObserver* observer);
  void RemoveObserver(IDataSetObserver* observer);

  // The record that fields read: the edit buffer while editing, the current record while
  // browsing, nullptr when the dataset is closed or empty.
  const std::vector<Variant>* ActiveBuffer() const;
  // Called by TField: stores a value into the edit buffer.
  void SetFieldValue(int fieldIndex, const Variant& value);

 protected:
  // Fills FieldDefs (when the dataset makes its own columns) and the records; runs on open
  // before the fields are made.
  virtual void InternalOpen() {}
  virtual void InternalClose() {}
  // Hands the records over to the dataset on open (each holds one value per field definition).
  void SetRecords(std::vector<std::vector<Variant>> rows) { FRows = std::move(rows); }
  [[noreturn]] void DatabaseError(const QString& message) const;
  void CheckActive() const;
  void DataEvent(TDataEvent event);

 private:
  void CreateFields();
  void BeginEditBuffer(TDataSetState state, int insertAt);
  void SetCurrent(int index);
  void CheckRequiredFields() const;
  bool RecordMatches(const std::vector<TField*>& fields, const std::vector<Variant>& values,
                     TLocateOptions options) const;

  TDataSetState FState = TDataSetState::dsInactive;
  TFieldDefs FFieldDefs;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<std::vector<Variant>> FRows;
  int FCurrent = -1;
  bool FEof = true;
  bool FBof = true;
  std::vector<Variant> FEditBuffer;
  // Where an inserted record goes when posted; the current record while editing.
  int FEditIndex = -1;
  int FDisableCount = 0;
  bool FChangedWhileDisabled = false;
  std::vector<IDataSetObserver*> FObservers;
};

}  // namespace zt
