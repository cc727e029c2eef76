#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TSet.h"

namespace zt {

// The kinds of a field's value, in the ordinal order that scripts and stored designs know.
ZT_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
        ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob,
        ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor,
        ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob,
        ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd,
        ftFixedWideChar, ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte,
        ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle)

// What a dataset is doing: closed, browsing, or holding an edit buffer for the current record.
ZT_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter,
        dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening)

// Where a field's value comes from. Our datasets hold stored (fkData) fields only; the other
// kinds tell code that copies values into fields which ones it must leave alone.
ZT_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate)

ZT_ENUM(TLocateOption, loCaseInsensitive, loPartialKey)
using TLocateOptions = TSet<TLocateOption>;

// Failures of datasets and database connections; the message is the final text.
ZT_EXCEPTION(EDatabaseError, Exception)

// Field-type groups: how a value of the type is stored and converted.
bool IsIntegerFieldType(TFieldType type);
bool IsFloatFieldType(TFieldType type);
bool IsDateTimeFieldType(TFieldType type);
// Text kinds: strings, memos, fixed characters, GUIDs.
bool IsStringFieldType(TFieldType type);

}  // namespace zt
