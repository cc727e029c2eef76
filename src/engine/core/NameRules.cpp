/*
 * Compares names and builds lookup keys while ignoring case for the letters a to z alone, so
 * accented and other letters must match exactly. Two names are the same text exactly when their
 * keys are equal.
 */
#include "engine/core/NameRules.h"

namespace zt {

namespace {
inline char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}
}  // namespace

bool SameText(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
  const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
  for (qsizetype i = 0; i < a.size(); ++i)
    if (pa[i] != pb[i] && AsciiUpper(pa[i]) != AsciiUpper(pb[i])) return false;
  return true;
}

QString NameKey(const QString& name) {
  QString key = name;
  for (QChar& c : key) c = QChar(AsciiUpper(c.unicode()));
  return key;
}

}  // namespace zt
