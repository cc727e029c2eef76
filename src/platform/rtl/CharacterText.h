#pragma once

#include <QString>

#include <array>

namespace zt {

namespace detail {
inline constexpr int kCharacterTableUnits = 256;
// Each of the first code units followed by a zero, so that every text made from the table ends
// as a text of its own buffer does.
extern const std::array<char16_t, 2 * kCharacterTableUnits> kCharacterUnits;
}  // namespace detail

// A text of one code unit. Scripts make them by the million (a loop over a text's characters,
// Chr of a code): those of the first 256 code units read their character from a table that
// stays in place for the whole run, uncounted as a permanent text is, so that making one,
// copying it or freeing it costs no allocation and no locked count. Any other is a text of its
// own. A copy that is changed becomes a text of its own, as with any shared text. Inline, and
// made as Qt makes its own static texts: a script reads such a character in a few instructions.
inline QString CharacterText(char16_t unit) {
  if (unit >= detail::kCharacterTableUnits) return QString(QChar(unit));
  // Qt never writes through a text that holds no buffer of its own: the table stays as it is.
  char16_t* const place = const_cast<char16_t*>(&detail::kCharacterUnits[2 * unit]);
  return QString(QString::DataPointer(nullptr, place, 1));
}

}  // namespace zt
