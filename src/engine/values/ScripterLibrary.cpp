/*
 * Derives a library's script name from its class name by dropping one leading T.
 */
#include "engine/values/ScripterLibrary.h"

namespace zt {

QString DefaultLibraryName(const QString& className) {
  // The empty test guards at(0).
  if (!className.isEmpty() && className.at(0).toUpper() == QLatin1Char('T'))
    return className.mid(1);
  return className;
}

QString TvxScripterLibrary::LibraryName() const {
  return DefaultLibraryName(ClassName());
}

}  // namespace zt
