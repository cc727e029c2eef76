#pragma once

namespace zt {

// Grammar keywords and literal characters are matched case-insensitively on ASCII only, so
// folding needs no locale and no table.
inline char16_t FoldAsciiUpper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

inline bool IsAsciiIdLetter(char16_t c) {
  return c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace zt
