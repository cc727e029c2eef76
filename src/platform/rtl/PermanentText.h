#pragma once

#include <QString>

#include <string_view>

namespace zt {

// A text whose characters stay in place until the process ends, for the text constants of
// compiled code. It refers to its characters the way Qt's static texts do, without a share
// count: copying it, or freeing a copy, updates no count, where a counted text costs a locked
// increment and decrement (the most expensive part of pushing a constant for a string routine).
// A copy that is changed becomes a text of its own, as a shared text does, so no copy can
// change the characters.
//
// The same characters give the same permanent text. The room is bounded, so that code compiled
// over and over with new constants cannot make the process grow without end: a text that is
// empty, long, or past the room comes back as it was given.
QString PermanentText(const QString& text);

// Whether `text` refers to characters it holds no count of (a permanent text, or one made by
// QString::fromRawData or QStringLiteral).
bool IsUncountedText(const QString& text);

// The program's own constant characters (a built-in table, a literal) as a text that reads them
// where they stand, uncounted: they stay in place for the whole run.
inline QString StaticText(std::u16string_view text) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                              static_cast<qsizetype>(text.size()));
}

}  // namespace zt
