#pragma once

#include "platform/rtl/FormatSettings.h"

class QLocale;

namespace zt {

// The process-wide settings (`FormatSettings()`) are made from the user's locale on first use.

// The locale's decimal and thousands separators, date and time formats, date and time separators,
// am/pm texts and month and day names, over the program's defaults. The C (POSIX) locale, which
// names no user preference, gives the defaults unchanged.
TFormatSettings FormatSettingsFromLocale(const QLocale& locale);

// A date or time pattern of Qt's (CLDR) kind in this system's pattern language: "MM" becomes
// "mm", minutes "mm" become "nn", "AP" becomes "ampm", a time-zone field is dropped.
QString PatternFromLocaleFormat(const QString& pattern);

}  // namespace zt
