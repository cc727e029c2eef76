#include "engine/values/NameRules.h"

namespace zt {

namespace {
inline char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}
}  // namespace

// SameText itself is the runtime library's (StrUtils): one definition, so that a program linking
// both layers has no duplicate symbol.

QString NameKey(const QString& name) {
  QString key = name;
  for (QChar& c : key) c = QChar(AsciiUpper(c.unicode()));
  return key;
}

}  // namespace zt
