#pragma once

#include <QString>

namespace zt {

// A text of one code unit. Scripts make them by the million (a loop over a text's characters,
// Chr of a code): those of the first 256 code units read their character from a table that
// stays in place for the whole run, uncounted as a permanent text is, so that making one,
// copying it or freeing it costs no allocation and no locked count. Any other is a text of its
// own. A copy that is changed becomes a text of its own, as with any shared text.
QString CharacterText(char16_t unit);

}  // namespace zt
