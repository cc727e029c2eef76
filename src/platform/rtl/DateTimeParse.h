#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

namespace zt {

// Date text in the order of the settings' ShortDateFormat (day-month-year, month-day-year or
// year-month-day), numbers separated by DateSeparator, blanks allowed around them. Two numbers
// mean the current year; a year of one or two digits falls in the century window (the hundred
// years starting TwoDigitYearCenturyWindow years before the current year).
bool TryStrToDate(const QString& text, TDateTime& value,
                  const TFormatSettings& fs = FormatSettings());
// Time text "h[:n[:s[.z]]]" with TimeSeparator and an optional AM/PM marker before or after.
bool TryStrToTime(const QString& text, TDateTime& value,
                  const TFormatSettings& fs = FormatSettings());
// A date optionally followed by a time, or a time alone.
bool TryStrToDateTime(const QString& text, TDateTime& value,
                      const TFormatSettings& fs = FormatSettings());

// Raise EConvertError "'S' is not a valid date" / "time" / "date and time".
TDateTime StrToDate(const QString& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToTime(const QString& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs = FormatSettings());

}  // namespace zt
