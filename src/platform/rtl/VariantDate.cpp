/*
 * Converts date values to text and back by delegating to the shared date-time formatter and
 * parser, turning a failed parse into nullopt.
 */
#include "platform/rtl/VariantDate.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeParse.h"

namespace zt {

QString VarDateToStr(double date, const TFormatSettings& fs) {
  return DateTimeToStr(date, fs);
}

std::optional<double> VarStrToDate(const QString& text, const TFormatSettings& fs) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value, fs)) return std::nullopt;
  return value;
}

}  // namespace zt
