/*
 * Converts values between callers and one column of the dataset's active record. Writes go through
 * SetValue, which brings the value to the column's stored kind before handing it to the dataset;
 * reads fetch the stored Variant through Value and convert it to the requested type. The field
 * definitions that describe the columns are kept here too, as a plain list searched by name.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"

namespace zt {

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
  FItems.push_back(TFieldDef{name, type, size, required});
}

// With duplicate names the first one wins; -1 means no such column.
int TFieldDefs::IndexOf(const QString& name) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

ZT_DEFINE_CLASS(TField, TPersistent)

TField::TField(TDataSet* dataSet, const TFieldDef& def, int index)
    : FDataSet(dataSet),
      FFieldName(def.Name),
      FDataType(def.DataType),
      FSize(def.Size),
      FRequired(def.Required),
      FIndex(index) {}

namespace {

// Text kinds whose declared size is enforced on writing. Memo and GUID columns are text as well
// but are not held to a size.
bool IsSizedText(TFieldType type) {
  return type == TFieldType::ftString || type == TFieldType::ftWideString ||
         type == TFieldType::ftFixedChar || type == TFieldType::ftFixedWideChar;
}

std::int64_t TextToInt64(const QString& text) {
  return StrToInt64(text.trimmed());
}

}  // namespace

// Null and empty Variants become Null for every type, so a stored value is never an empty Variant.
// The order of the tests matters little, as the type groups do not overlap; a type in none of
// them, such as a blob, keeps the value as given.
Variant TField::ToStoredKind(const Variant& given) const {
  const Variant& value = given.Deref();
  if (value.IsNull() || value.IsEmpty()) return Variant::Null();
  if (IsStringFieldType(FDataType)) {
    // The length is counted in QString's 16-bit units. With a size of 5, "abcdef" is refused with
    // 6 against 5, while a size of 0 lets it pass.
    QString text = VarToStr(value);
    // A text longer than its column is refused rather than cut: nothing is lost without a word.
    if (IsSizedText(FDataType) && FSize > 0 && text.size() > FSize)
      throw EDatabaseError(
          QStringLiteral("Field '%1': the text is %2 characters long, the column holds %3")
              .arg(FFieldName)
              .arg(text.size())
              .arg(FSize));
    return Variant(std::move(text));
  }
  if (IsIntegerFieldType(FDataType)) {
    // Both sources meet in 64 bits first, so the full range of ftLargeint and ftLongWord is kept.
    const std::int64_t number = value.IsString() ? TextToInt64(VarToStr(value)) : value.AsInt64();
    if (FDataType == TFieldType::ftLargeint || FDataType == TFieldType::ftLongWord)
      return Variant::FromInt64(number);
    // The other integer kinds, down to ftByte, are stored as 32 bits. Variant's AsInteger does the
    // narrowing, so a number that does not fit meets the same rule as in TField::AsInteger.
    return Variant::FromInteger(static_cast<std::int32_t>(Variant::FromInt64(number).AsInteger()));
  }
  if (IsFloatFieldType(FDataType))
    return Variant(value.IsString() ? StrToFloat(VarToStr(value)) : value.AsDouble());
  if (FDataType == TFieldType::ftBoolean)
    return Variant(value.IsString() ? StrToBool(VarToStr(value)) : value.AsBoolean());
  if (IsDateTimeFieldType(FDataType))
    return Variant::FromDate(value.IsString() ? StrToDateTime(VarToStr(value)) : value.AsDate());
  return value;
}

Variant TField::Value() const {
  const auto* buffer = FDataSet->ActiveBuffer();
  // Null also covers a closed or empty dataset, so reading a field there does not raise an error.
  if (!buffer || FIndex >= static_cast<int>(buffer->size())) return Variant::Null();
  return (*buffer)[static_cast<std::size_t>(FIndex)];
}

// The conversion runs before the dataset is called, so a refused value leaves the edit buffer
// unchanged.
void TField::SetValue(const Variant& value) {
  if (FReadOnly)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FFieldName));
  FDataSet->SetFieldValue(FIndex, ToStoredKind(value));
}

bool TField::IsNull() const {
  const Variant value = Value();
  return value.IsNull() || value.IsEmpty();
}

// The field type picks the format, since the stored Variant alone cannot tell a date from a time.
// ftDate and ftTime are tested before the general date-time group, which contains them and would
// print both parts.
QString TField::AsString() const {
  const Variant value = Value();
  if (value.IsNull() || value.IsEmpty()) return {};
  if (value.IsString()) return VarToStr(value);
  if (IsFloatFieldType(FDataType)) return FloatToStr(value.AsDouble());
  if (FDataType == TFieldType::ftBoolean)
    return value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  if (FDataType == TFieldType::ftDate) return DateToStr(value.AsDate());
  if (FDataType == TFieldType::ftTime) return TimeToStr(value.AsDate());
  if (IsDateTimeFieldType(FDataType)) return DateTimeToStr(value.AsDate());
  return VarToStr(value);
}

void TField::SetAsString(const QString& value) {
  // An empty text clears a non-text field, as a blank edit box means "no value".
  if (value.isEmpty() && !IsStringFieldType(FDataType))
    SetValue(Variant::Null());
  else
    SetValue(Variant(value));
}

// Reads the 64-bit value and narrows it through Variant, so text and Null are handled in one
// place, AsLargeInt.
std::int32_t TField::AsInteger() const {
  return Variant::FromInt64(AsLargeInt()).AsInteger();
}

std::int64_t TField::AsLargeInt() const {
  const Variant value = Value();
  if (value.IsNull() || value.IsEmpty()) return 0;
  if (value.IsString()) return TextToInt64(VarToStr(value));
  return value.AsInt64();
}

double TField::AsFloat() const {
  const Variant value = Value();
  if (value.IsNull() || value.IsEmpty()) return 0.0;
  if (value.IsString()) return StrToFloat(VarToStr(value).trimmed());
  return value.AsDouble();
}

bool TField::AsBoolean() const {
  const Variant value = Value();
  if (value.IsNull() || value.IsEmpty()) return false;
  if (value.IsString()) return StrToBool(VarToStr(value).trimmed());
  return value.AsBoolean();
}

// Null reads as 0.0, which is also a valid date-time value; callers that must tell them apart ask
// IsNull.
TDateTime TField::AsDateTime() const {
  const Variant value = Value();
  if (value.IsNull() || value.IsEmpty()) return 0.0;
  if (value.IsString()) return StrToDateTime(VarToStr(value).trimmed());
  return value.AsDate();
}

// Text and AsString share the same getter and setter, so they are two names for one property.
ZT_RTTI_CLASS(TField) {
  using C = TField;
  b.Method("Clear", &C::Clear);
  b.Published();
  b.Property("FieldName", &C::FieldName);
  b.Property("DataType", &C::DataType);
  b.Property("Size", &C::Size);
  b.Property("Index", &C::Index);
  b.Property("FieldKind", &C::FieldKind);
  b.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
  b.Property("Required", &C::Required);
  b.Property("DisplayLabel", &C::DisplayLabel, &C::SetDisplayLabel);
  b.Property("IsNull", &C::IsNull);
  b.Property("Value", &C::Value, &C::SetValue);
  b.Property("AsString", &C::AsString, &C::SetAsString);
  b.Property("Text", &C::AsString, &C::SetAsString);
  b.Property("AsInteger", &C::AsInteger, &C::SetAsInteger);
  b.Property("AsLargeInt", &C::AsLargeInt, &C::SetAsLargeInt);
  b.Property("AsFloat", &C::AsFloat, &C::SetAsFloat);
  b.Property("AsBoolean", &C::AsBoolean, &C::SetAsBoolean);
  b.Property("AsDateTime", &C::AsDateTime, &C::SetAsDateTime).AsDateTime();
}

}  // namespace zt
