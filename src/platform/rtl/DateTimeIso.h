#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

namespace zt {

// "YYYY-MM-DDThh:nn:ss.zzzZ", the value taken as UTC.
QString DateToISO8601(TDateTime value);
// Reads "YYYY-MM-DD" or "YYYYMMDD", optionally followed by 'T' and "hh[:nn[:ss[.fff]]]" (or
// "hhnnss") and a zone ("Z", "+hh", "+hh:nn", "-hhnn"). The result is in UTC: a zone offset is
// taken off, and a text without a zone counts as UTC already. Anything else raises EConvertError
// "'S' is not a valid date".
bool TryISO8601ToDate(const QString& text, TDateTime& value);
TDateTime ISO8601ToDate(const QString& text);

}  // namespace zt
