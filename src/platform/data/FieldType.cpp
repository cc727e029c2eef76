/*
 * Sorts the field types into integer, float, date-time and text groups, which decide how a field
 * stores and formats its values. No type is in two groups, and types in none, such as ftBoolean,
 * make all four tests false.
 */
#include "platform/data/FieldType.h"

namespace zt {

ZT_DEFINE_CLASS(EDatabaseError, Exception)

bool IsIntegerFieldType(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
      return true;
    default:
      return false;
  }
}

// Decimal kinds such as ftCurrency and ftBCD belong here, so TField stores them as doubles.
bool IsFloatFieldType(TFieldType type) {
  switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftExtended:
    case TFieldType::ftSingle:
      return true;
    default:
      return false;
  }
}

// TField keeps these as one date Variant; ftDate and ftTime differ only in how they are printed.
bool IsDateTimeFieldType(TFieldType type) {
  switch (type) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftOraTimeStamp:
    case TFieldType::ftTimeStampOffset:
      return true;
    default:
      return false;
  }
}

// A type added here is converted to text on writing, and an empty string is then stored as text
// instead of clearing the field.
bool IsStringFieldType(TFieldType type) {
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftFixedWideChar:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftGuid:
      return true;
    default:
      return false;
  }
}

}  // namespace zt
