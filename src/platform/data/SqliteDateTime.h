#pragma once

#include "platform/data/FieldType.h"
#include "platform/rtl/DateTime.h"

#include <QString>

namespace zt {

// SQLite has no date type: a column declared DATE, DATETIME, TIMESTAMP or TIME holds ISO texts,
// Julian day numbers (REAL) or Unix seconds (INTEGER), the three forms its date functions read.
// These turn them into date-time values and back.

// The field type of a declared column type that names a date or a time, else ftUnknown.
TFieldType SqliteDateTimeFieldType(const QString& declaredType);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.SSS]]" (a 'T' may stand for the blank, a zone may follow
// and is taken off, as SQLite does) or "HH:MM[:SS[.SSS]]" for a time of day alone.
bool TrySqliteTextToDateTime(const QString& text, TDateTime& value);
TDateTime JulianDayToDateTime(double julianDay);

// The text SQLite's date functions read: "YYYY-MM-DD" for a date, "HH:MM:SS" for a time,
// "YYYY-MM-DD HH:MM:SS" otherwise, with ".SSS" when the value has milliseconds.
QString DateTimeToSqliteText(TDateTime value, TFieldType type = TFieldType::ftDateTime);

}  // namespace zt
