#pragma once

#include "platform/data/MemTable.h"

#include <QString>
#include <memory>

namespace zt {

class TStringList;
class TStrings;

// The dataset that scripts get whenever rows arrive as JSON: an in-memory table rebuilt from its
// JSON text, an array of objects (or an object whose "data" member is one). Columns come in the
// order their names are first seen, typed by the values: numbers make float columns, true/false
// Boolean ones, anything else (or a mix) text. Rows edited later are not written back into the
// text; GetJSONString writes the current rows.
class TZtJsonQuery : public TMemTable {
  ZT_CLASS(TZtJsonQuery, TMemTable)
 public:
  explicit TZtJsonQuery(TComponent* AOwner = nullptr);
  ~TZtJsonQuery() override;

  // A new query built from the text; the caller owns it.
  static std::unique_ptr<TZtJsonQuery> CreateFromJSON(const QString& AJSON);

  // Open and holding at least one record.
  bool Found() const;
  TStringList* JSON() const { return FJSON.get(); }
  // Takes the lines of the list (none: "[]") and rebuilds the dataset.
  void SetJSON(TStrings* value);
  // Rebuilds columns and rows from the JSON text; text that gives no rows leaves it closed.
  void UpdateDataset();

  void Post() override { TMemTable::Post(); }
  // With DoDateSQL, text fields whose name holds DATE (but not DATEEXPL) are rewritten into
  // "yyyy-mm-dd hh:nn:ss" before posting, when their text reads as an ISO 8601 or local date.
  void Post(bool DoDateSQL);
  // A record with a "Rec_Deleted" field is marked (set to 1) rather than removed.
  void Delete() override;

  bool IfFieldExists(const QString& AFieldName) const { return FindField(AFieldName) != nullptr; }
  // From the first record, finds one whose fields start with the text, ignoring letter case.
  bool KeyLocate(const QString& AFieldList, const QString& AValueList);
  QString GetJSONString() { return DataSetToJSONString(this); }
  // Every record of the dataset as a compact JSON array of objects; "[]" for none or a closed
  // dataset. The current record stays current.
  static QString DataSetToJSONString(TDataSet* ADataSet);

  // Index-based reads that answer "" or 0 instead of failing.
  QString FieldName(int AIndex) const;
  int RowCount() const { return Active() ? RecordCount() : 0; }
  QString Value(int ARow, int AFieldIndex);

 private:
  void RewriteDateFields();

  std::unique_ptr<TStringList> FJSON;
};

}  // namespace zt
