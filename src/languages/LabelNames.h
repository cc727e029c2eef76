#pragma once

#include "platform/rtl/StrConvert.h"

#include <QString>

namespace zt {

// Code generation names a label for nearly every statement that jumps: a fixed prefix and a
// number, written straight into one string instead of through a concatenation of temporaries.
inline void AppendLabelNumber(QString& AText, int ANumber) {
  TDecimalBuffer buffer;
  AText += DecimalText(ANumber, buffer);
}

inline QString NumberedLabel(QLatin1String APrefix, int ANumber) {
  QString text;
  text.reserve(APrefix.size() + 12);
  text += APrefix;
  AppendLabelNumber(text, ANumber);
  return text;
}

inline QString NumberedLabel(const char* APrefix, int ANumber) {
  return NumberedLabel(QLatin1String(APrefix), ANumber);
}

}  // namespace zt
