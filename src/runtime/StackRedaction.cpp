/*
 * Rebuilds an error text around two marker phrases, dropping what lies between them.
 */
#include "runtime/StackRedaction.h"

namespace zt {

QString RedactStackContent(const QString& text) {
  static const QString kStack = QStringLiteral("Stack content is:");
  static const QString kPosition = QStringLiteral("Source position:");
  const qsizetype stackAt = text.indexOf(kStack);
  if (stackAt < 0) return text;
  QString result = text.left(stackAt) + kStack + QStringLiteral(" [REDACTED].");
  // Searching from stackAt ignores an earlier position; without a later one, everything after the
  // dump's marker goes.
  const qsizetype positionAt = text.indexOf(kPosition, stackAt);
  if (positionAt >= 0) result += QStringLiteral("\r\n") + text.mid(positionAt);
  return result;
}

}  // namespace zt
