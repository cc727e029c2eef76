/*
 * Checks that the device identifier is created on first use, stored in an ini file and read back
 * from there, so that removing or editing the file changes the result.
 */
#include "runtime/DeviceIdentity.h"

#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace zt {
namespace {

TEST(DeviceIdentity, MadeOnceKeptAndRenewedWhenTheFileIsGone) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The Documents folder does not exist yet, so storing the identifier has to create it.
  const QString path = folder.filePath(QStringLiteral("Documents/zentavo.device"));
  SetDeviceFilePathForTesting(path);

  const QString first = GetDeviceId();
  EXPECT_TRUE(
      QRegularExpression(
          QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
          .match(first)
          .hasMatch())
      << first.toStdString();
  EXPECT_EQ(GetDeviceId(), first);
  EXPECT_EQ(TMemIniFile(path).ReadString(QStringLiteral("Device"), QStringLiteral("Id"), {}),
            first);

  ASSERT_TRUE(QFile::remove(path));
  const QString second = GetDeviceId();
  EXPECT_NE(second, first);

  // Whatever the file holds is the identifier, as written.
  TMemIniFile ini(path);
  ini.WriteString(QStringLiteral("Device"), QStringLiteral("Id"), QStringLiteral(" kept as is"));
  ini.UpdateFile();
  // No GUID form is demanded, and the leading space is lost in reading the ini value.
  EXPECT_EQ(GetDeviceId(), QStringLiteral("kept as is"));
  SetDeviceFilePathForTesting({});
}

}  // namespace
}  // namespace zt
