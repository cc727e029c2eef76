/*
 * Builds a project in memory from a folder of script files, pairing each script with the form
 * design that shares its base name. Unreadable files, a missing folder and a folder without
 * scripts raise an exception, so a returned project has at least one unit.
 */
#include "ProjectFolder.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zt {

namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(path));
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

QString DesignOf(const QDir& dir, const QString& baseName) {
  // The order decides: with both Main.fmx and Main.dfm present, the .fmx is taken.
  for (const char* suffix : {".fmx", ".dfm"}) {
    const QString path = dir.filePath(baseName + QLatin1String(suffix));
    if (QFileInfo::exists(path)) return ReadText(path);
  }
  return {};
}

}  // namespace

TZtProject LoadProjectFolder(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) throw Exception(QStringLiteral("No project folder %1").arg(folder));
  TZtProject project;
  project.FirmGuid = QStringLiteral("local");
  // The absolute path gives a real name even for the folder ".".
  project.Name = QFileInfo(dir.absolutePath()).fileName();
  project.Guid = project.Name;
  project.SourcePath = dir.absolutePath();
  const QStringList files =
      dir.entryList({QStringLiteral("*.pas"), QStringLiteral("*.vxo"), QStringLiteral("*.bas")},
                    QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // Cuts just the last extension: "Main.Form.pas" becomes "Main.Form".
    const QString baseName = QFileInfo(file).completeBaseName();
    project.Units.push_back(
        TZtScriptUnit{baseName, ReadText(dir.filePath(file)), DesignOf(dir, baseName)});
  }
  if (project.Units.empty())
    throw Exception(QStringLiteral("No script unit (.pas, .vxo, .bas) in %1").arg(folder));
  return project;
}

}  // namespace zt
