/*
 * Splits, joins and rewrites paths as plain text with "/" as the separator, asks Qt for full paths
 * and standard folders, and registers the functions for run-time type information. The text
 * functions look for the last slash or point and never touch the disk, so a path need not exist.
 * ExtensionStart decides which point counts for GetExtension, HasExtension and ChangeExtension.
 */
#include "platform/rtl/PathFunctions.h"

#include "platform/rtl/RttiBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zt::io {

namespace {

// Where the extension's point stands, or -1: only a point inside the last path element counts.
qsizetype ExtensionStart(const QString& Path) {
  // In "dir.d/file" the point at 3 lies before the slash at 5, so the result is -1 and the
  // folder's point is ignored.
  const qsizetype dot = Path.lastIndexOf(u'.');
  return dot > Path.lastIndexOf(u'/') ? dot : -1;
}

}  // namespace

QString TPath::Combine(const QString& Path1, const QString& Path2) {
  // A rooted second path replaces the first instead of being appended.
  if (Path1.isEmpty() || IsPathRooted(Path2)) return Path2;
  if (Path2.isEmpty() || Path1.endsWith(u'/')) return Path1 + Path2;
  return Path1 + u'/' + Path2;
}

QString TPath::GetFileName(const QString& Path) {
  return Path.mid(Path.lastIndexOf(u'/') + 1);
}

QString TPath::GetExtension(const QString& Path) {
  const qsizetype dot = ExtensionStart(Path);
  // A closing point is no extension: "name." gives an empty text, while ".profile" is all
  // extension.
  return dot < 0 || dot == Path.size() - 1 ? QString() : Path.mid(dot);
}

bool TPath::HasExtension(const QString& Path) {
  return !GetExtension(Path).isEmpty();
}

QString TPath::GetFileNameWithoutExtension(const QString& Path) {
  const QString name = GetFileName(Path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

QString TPath::GetDirectoryName(const QString& Path) {
  const qsizetype slash = Path.lastIndexOf(u'/');
  if (slash < 0) return QString();
  // A file in the root keeps the slash, since cutting at 0 would give the empty text that means a
  // bare name.
  return slash == 0 ? QStringLiteral("/") : Path.left(slash);
}

QString TPath::ChangeExtension(const QString& Path, const QString& Extension) {
  const qsizetype dot = ExtensionStart(Path);
  const QString stem = dot < 0 ? Path : Path.left(dot);
  if (Extension.isEmpty()) return stem;
  return stem + (Extension.startsWith(u'.') ? Extension : u'.' + Extension);
}

bool TPath::IsPathRooted(const QString& Path) {
  return Path.startsWith(u'/');
}

QString TPath::GetFullPath(const QString& Path) {
  // A relative path starts from the current directory; cleanPath then folds "." and ".." without
  // resolving symbolic links.
  return QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
}

QString TPath::GetTempPath() {
  return QDir::tempPath() + u'/';
}

QString TPath::GetHomePath() {
  return QDir::homePath();
}

QString TPath::GetDocumentsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

ZT_RTTI_RECORD(TPath) {
  b.Method("Combine", &TPath::Combine, {"Path1", "Path2"});
  b.Method("GetFileName", &TPath::GetFileName, {"Path"});
  b.Method("GetExtension", &TPath::GetExtension, {"Path"});
  b.Method("HasExtension", &TPath::HasExtension, {"Path"});
  b.Method("GetFileNameWithoutExtension", &TPath::GetFileNameWithoutExtension, {"Path"});
  b.Method("GetDirectoryName", &TPath::GetDirectoryName, {"Path"});
  b.Method("ChangeExtension", &TPath::ChangeExtension, {"Path", "Extension"});
  b.Method("IsPathRooted", &TPath::IsPathRooted, {"Path"});
  b.Method("GetFullPath", &TPath::GetFullPath, {"Path"});
  b.Method("GetTempPath", &TPath::GetTempPath);
  b.Method("GetHomePath", &TPath::GetHomePath);
  b.Method("GetDocumentsPath", &TPath::GetDocumentsPath);
}

}  // namespace zt::io
