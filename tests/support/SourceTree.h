#pragma once
// Where tests find the files checked in next to them (examples, data lists, golden pictures).
// __FILE__ is relative to the build folder when the compiler cache rewrites paths and absolute
// otherwise; tests run from the build folder, so both resolve. Nothing clone-specific ends up on
// the compile line, which lets clones and worktrees share cached test objects.
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace zt::test {

inline QString SourceTreePath(const QString& relative) {
  const QDir supportFolder = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
  return QDir::cleanPath(supportFolder.absoluteFilePath(QStringLiteral("../../") + relative));
}

}  // namespace zt::test
