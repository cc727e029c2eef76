/*
 * Tests text file access from two sides: scripts calling the file routines, and direct calls on
 * TFileClass. Script results come back from Printed as one text with the printed values joined by
 * '|', or as an error text. The fixture gives each test its own temporary folder and reads files
 * back through QFile, so the content on disk is checked independently of the class under test.
 */
#include "engine/support/QtPrinters.h"
#include "languages/GeneralFile.h"
#include "languages/GeneralTestSupport.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt::test {
namespace {

class GeneralFilesTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return Folder.filePath(name); }
  QByteArray ContentOf(const QString& name) const {
    QFile file(PathOf(name));
    // The marker keeps a file that cannot be opened apart from an empty one; the flush test relies
    // on that when it expects an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir Folder;
};

TEST_F(GeneralFilesTest, WritesAppendsAndReadsLines) {
  const QString path = PathOf(QStringLiteral("lines.txt"));
  // Append keeps the 6 bytes of "one\n2\n" and adds the 5 of "three", so position and size at the
  // end are both 11. The last line has no line break and is still read before EOF turns true.
  EXPECT_EQ(Printed(QStringLiteral(
                        "var F; begin AssignFile(F, '%1'); Rewrite(F); WriteLn(F, 'one'); "
                        "WriteLn(F, 2); CloseFile(F); Append(F); Write(F, 'three'); CloseFile(F); "
                        "Reset(F); while not EOF(F) do Print(ReadLn(F)); Print(FilePos(F)); "
                        "Print(FileSize(F)); CloseFile(F); F.Free; end.")
                        .arg(path)),
            QStringLiteral("one|2|three|11|11"));
  EXPECT_EQ(ContentOf(QStringLiteral("lines.txt")), QByteArray("one\n2\nthree"));
}

TEST_F(GeneralFilesTest, WriteFlushesAtOnceWriteLnDoesNot) {
  TFileClass file(PathOf(QStringLiteral("flush.txt")));
  file.Rewrite();
  file.Write(QStringLiteral("line\n"), false);
  // The text is still buffered: the file exists but has no bytes. The next write passes true and
  // brings out both texts in order.
  EXPECT_EQ(ContentOf(QStringLiteral("flush.txt")), QByteArray());
  file.Write(QStringLiteral("now"), true);
  EXPECT_EQ(ContentOf(QStringLiteral("flush.txt")), QByteArray("line\nnow"));
}

TEST_F(GeneralFilesTest, FailuresAreIoErrors) {
  TFileClass missing(PathOf(QStringLiteral("absent.txt")));
  EXPECT_THROW(missing.Reset(), EInOutError);
  TFileClass output(PathOf(QStringLiteral("out.txt")));
  // ReadLn fails in two states, before the file is opened and while it is open for writing.
  // Closing a second time fails as well.
  EXPECT_THROW(output.ReadLn(), EInOutError);
  output.Rewrite();
  EXPECT_THROW(output.ReadLn(), EInOutError);
  output.Close();
  EXPECT_THROW(output.Close(), EInOutError);
}

TEST_F(GeneralFilesTest, FileRoutinesRefuseValuesThatAreNoFile) {
  EXPECT_TRUE(Printed(QStringLiteral("begin ReadLn(0); end."))
                  .contains(QLatin1String("File not assigned")));
  EXPECT_TRUE(
      Printed(QStringLiteral("begin Reset(987654); end.")).startsWith(QLatin1String("error: ")));
  // Machine is an existing object but no file, and gets the same message as 0.
  EXPECT_TRUE(Printed(QStringLiteral("begin Reset(Machine); end."))
                  .contains(QLatin1String("File not assigned")));
  // F is freed in the finally part while the Reset error is under way, and that error still
  // reaches the output.
  EXPECT_TRUE(
      Printed(QStringLiteral("var F; begin AssignFile(F, '%1'); try Reset(F); finally F.Free; "
                             "end; end.")
                  .arg(PathOf(QStringLiteral("absent.txt"))))
          .contains(QLatin1String("No such file or directory")));
}

}  // namespace
}  // namespace zt::test
