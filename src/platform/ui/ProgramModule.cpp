/*
 * Tries each place a module may lie in and returns the first entry point that resolves. A file
 * that exists but fails does not end the search; its error text is kept, so callers should judge
 * success by Entry.
 */
#include "platform/ui/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace zt {

TProgramModuleEntry LoadProgramModule(const QString& AFileName, const QString& ABuildPath,
                                      const char* ASymbol) {
  QStringList candidates;
  // Qt knows the program's directory only once the application object exists.
  if (QCoreApplication::instance())
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath(AFileName);
  candidates << ABuildPath;
  TProgramModuleEntry result;
  for (const QString& file : candidates) {
    if (!QFileInfo::exists(file)) continue;
    QLibrary library(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    result.Entry = reinterpret_cast<void*>(library.resolve(ASymbol));
    if (result.Entry) return result;
    result.Failure = library.errorString();
  }
  return result;
}

}  // namespace zt
