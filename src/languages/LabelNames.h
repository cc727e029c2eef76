#pragma once

#include <QString>

#include <cstdint>

namespace zt {

// Code generation names a label for nearly every statement that jumps: a fixed prefix and a
// number. Written straight into one string, as the decimal text QString::number gives, instead
// of through number formatting and a concatenation of temporaries.
inline void AppendLabelNumber(QString& AText, int ANumber) {
  char16_t digits[12];
  int count = 0;
  uint32_t rest =
      ANumber < 0 ? 0u - static_cast<uint32_t>(ANumber) : static_cast<uint32_t>(ANumber);
  do {
    digits[count++] = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (ANumber < 0) AText += QLatin1Char('-');
  while (count > 0) AText += QChar(digits[--count]);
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
