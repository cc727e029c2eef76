#pragma once

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

namespace zt {

// A number by a picture pattern of up to three sections separated by ';' (positive; negative;
// zero). In a section: '0' a digit that is always shown, '#' a digit shown when significant,
// the first '.' the decimal point, ',' anywhere turns on thousand separators, "E+" / "E-"
// (or e) followed by zeros for scientific form, "text" and 'text' literally, anything else as
// it stands. A missing or empty negative section means the first section with a minus sign; a
// missing zero section the first section; a value that rounds to zero counts as zero. An empty
// pattern gives the general form.
QString FormatFloat(const QString& format, double value,
                    const TFormatSettings& fs = FormatSettings());
QString FormatCurr(const QString& format, Currency value,
                   const TFormatSettings& fs = FormatSettings());

}  // namespace zt
