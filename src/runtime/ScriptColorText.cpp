/*
 * Turns colour text into a 64-bit number, leaving AValue untouched on failure; "#FF0000" becomes
 * "$FFFF0000" and gives 4294901760.
 */
#include "runtime/ScriptColorText.h"

namespace zt {

bool TryParseColorText(const QString& AText, std::int64_t& AValue) {
  QString text = AText.trimmed();
  if (text.startsWith(u'#')) text = QStringLiteral("$FF") + text.mid(1);
  bool ok = false;
  const qlonglong value =
      text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  if (ok) AValue = value;
  return ok;
}

}  // namespace zt
