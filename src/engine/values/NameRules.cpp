#include "engine/values/NameRules.h"

#include <algorithm>

namespace zt {

namespace {
inline bool IsAsciiLower(char16_t c) {
  return c >= u'a' && c <= u'z';
}
inline char16_t AsciiUpper(char16_t c) {
  return IsAsciiLower(c) ? char16_t(c - 32) : c;
}
}  // namespace

// SameText itself is the runtime library's (StrUtils): one definition, so that a program linking
// both layers has no duplicate symbol.

// A name with no lower-case letter is its own key: it is shared rather than copied, since every
// routine's entry and index asks for one.
QString NameKey(const QString& name) {
  const auto lower =
      std::find_if(name.cbegin(), name.cend(), [](QChar c) { return IsAsciiLower(c.unicode()); });
  if (lower == name.cend()) return name;
  QString key = name;
  for (auto c = key.begin() + (lower - name.cbegin()); c != key.end(); ++c)
    *c = QChar(AsciiUpper(c->unicode()));
  return key;
}

}  // namespace zt
