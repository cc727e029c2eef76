/*
 * Reads the device identifier from an INI file and, when none is stored, makes a GUID, writes it
 * there and returns it.
 */
#include "runtime/DeviceIdentity.h"

#include "platform/rtl/Guid.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

namespace zt {

namespace {

const QString kDeviceSection = QStringLiteral("Device");
const QString kIdent = QStringLiteral("Id");

std::mutex gPathLock;
QString gPathOverride;

}  // namespace

QString DeviceFilePath() {
  {
    std::lock_guard lock(gPathLock);
    if (!gPathOverride.isEmpty()) return gPathOverride;
  }
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("zentavo.device"));
}

QString GetDeviceId() {
  const QString path = DeviceFilePath();
  TMemIniFile ini(path);
  QString id = ini.ReadString(kDeviceSection, kIdent, QString());
  // An empty stored value counts as missing and is replaced by a new identifier.
  if (!id.isEmpty()) return id;
  id = GUIDToString(CreateGUID());
  ini.WriteString(kDeviceSection, kIdent, id);
  // A fresh account may not have a documents folder yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // WriteString changes only the copy in memory; this call writes the file, so its folder must
  // exist by now.
  ini.UpdateFile();
  return id;
}

void SetDeviceFilePathForTesting(const QString& path) {
  std::lock_guard lock(gPathLock);
  gPathOverride = path;
}

}  // namespace zt
