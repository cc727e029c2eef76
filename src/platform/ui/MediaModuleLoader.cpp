#include "platform/ui/MediaModuleLoader.h"

#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace zt {

// The module is looked for beside the program first, then where the build put it.
const TMediaModule& MediaModule() {
  static const TMediaModule* module = nullptr;
  static QString failure;
  if (module) return *module;
  if (!failure.isEmpty()) throw Exception(failure);
  const QString name = QStringLiteral(ZT_MEDIA_MODULE_NAME);
  QStringList candidates;
  if (QCoreApplication::instance())
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath(name);
  candidates << QStringLiteral(ZT_MEDIA_MODULE_PATH);
  for (const QString& file : candidates) {
    if (!QFileInfo::exists(file)) continue;
    QLibrary library(file);
    // Players and cameras may live until the process ends.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    auto get = reinterpret_cast<TGetMediaModule>(library.resolve(kGetMediaModuleSymbol));
    if (get && (module = get())) return *module;
    failure = library.errorString();
  }
  if (failure.isEmpty()) failure = QStringLiteral("The media module %1 was not found").arg(name);
  throw Exception(failure);
}

}  // namespace zt
