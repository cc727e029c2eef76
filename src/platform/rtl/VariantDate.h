#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <optional>

namespace zt {

// The text form of a Date Variant: the date in the short date format, then a blank and the time
// in the long time format when the time of day is not midnight; a value with no date part (day
// 0) shows the time alone.
QString VarDateToStr(double date, const TFormatSettings& fs = FormatSettings());
// Reads a date text in the short date format, optionally followed by a time; nullopt when the
// text is not one.
std::optional<double> VarStrToDate(const QString& text,
                                   const TFormatSettings& fs = FormatSettings());

}  // namespace zt
