#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

namespace zt {

// The classic date-time pattern language (tokens are case-insensitive):
//   c        short date, then the long time unless the time is midnight
//   d dd     day (2 digits), ddd dddd short/long day name, ddddd short date, dddddd long date
//   m mm     month; directly after an h token: minutes. mmm mmmm short/long month name
//   yy yyyy  2- or 4-digit year          h hh n nn s ss   hour, minute, second
//   z zzz    milliseconds (3 digits)     t tt             short/long time format
//   am/pm a/p  12-hour clock, printed in the pattern's letter case; ampm: the settings' texts
//   / :      the date and time separators; "text" or 'text' literally
// An empty pattern means "c".
QString FormatDateTime(const QString& format, TDateTime value,
                       const TFormatSettings& fs = FormatSettings());

QString DateToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());
QString TimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());
// Date then time; the time is left out when it is exactly midnight.
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());

}  // namespace zt
