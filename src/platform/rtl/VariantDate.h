#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <optional>

namespace zt {

// The text form of a Date Variant (the classic DateTimeToStr: short date, then the long time
// unless it is midnight). Every Date text of the value system goes through here.
QString VarDateToStr(double date, const TFormatSettings& fs = FormatSettings());
// Reads a date text (a date, optionally followed by a time, or a time alone); nullopt when the
// text is not one.
std::optional<double> VarStrToDate(const QString& text,
                                   const TFormatSettings& fs = FormatSettings());

}  // namespace zt
