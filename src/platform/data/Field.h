#pragma once

#include "platform/data/FieldType.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TPersistent.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zt {

class TDataSet;

// How a column is declared before a dataset opens: the dataset makes one field per definition.
struct TFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::ftUnknown;
  // Characters of a text column (0: no limit; a longer text is refused); ignored by other kinds.
  int Size = 0;
  bool Required = false;
};

// The column list of a closed dataset. Names are found ignoring letter case.
class TFieldDefs {
 public:
  void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TFieldDef& Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  int IndexOf(const QString& name) const;

 private:
  std::vector<TFieldDef> FItems;
};

// One column of an open dataset, seen through its current record. The field holds no value of
// its own: it reads and writes the dataset's active record (the edit buffer while editing), so
// a field read after a move shows the new record. Writing needs the dataset in edit or insert
// state. Values are stored in the kind the field type asks for, so a text written into a number
// field is converted (or refused) when it is written, not when it is read.
class TField : public TPersistent {
  ZT_CLASS(TField, TPersistent)
 public:
  TField(TDataSet* dataSet, const TFieldDef& def, int index);

  TDataSet* DataSet() const { return FDataSet; }
  const QString& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  bool Required() const { return FRequired; }
  TFieldKind FieldKind() const { return TFieldKind::fkData; }
  // A read-only field refuses writes with EDatabaseError "Field 'X' cannot be modified".
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // Position in the dataset's field list, 0-based.
  int Index() const { return FIndex; }
  // The column title that grids and bindings show; the field name unless set.
  QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }

  bool IsNull() const;
  void Clear() { SetValue(Variant::Null()); }

  // The stored value: Null, or a Variant of the field's kind (text, Int32/Int64, Double,
  // Boolean, Date).
  Variant Value() const;
  void SetValue(const Variant& value);

  // Conversions of the stored value; Null reads as "", 0, 0.0, false and 0. A text that is not
  // a number raises EConvertError when read as one.
  QString AsString() const;
  void SetAsString(const QString& value);
  std::int32_t AsInteger() const;
  void SetAsInteger(std::int32_t value) { SetValue(Variant(value)); }
  std::int64_t AsLargeInt() const;
  void SetAsLargeInt(std::int64_t value) { SetValue(Variant::FromInt64(value)); }
  double AsFloat() const;
  void SetAsFloat(double value) { SetValue(Variant(value)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool value) { SetValue(Variant(value)); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDate(value)); }

  // The field's value converted to the stored kind of its type.
  Variant ToStoredKind(const Variant& value) const;

 private:
  TDataSet* FDataSet;
  QString FFieldName;
  TFieldType FDataType;
  int FSize;
  bool FRequired;
  int FIndex;
  bool FReadOnly = false;
  QString FDisplayLabel;
};

}  // namespace zt
