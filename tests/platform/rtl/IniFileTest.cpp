/*
 * Checks INI storage against real files. TMemIniFile holds changes in memory until UpdateFile,
 * TIniFile saves after each change, and WriteFileAtomically replaces a file's whole content. The
 * tests compare raw bytes as well as values read back, so layout, comments and permissions count
 * too. Tests that need starting content call WriteRaw before they build the INI object.
 */
#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/TStringList.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace zt {
namespace {

// Googletest builds a new fixture for each test, so each one starts with an empty directory of its
// own, which QTemporaryDir removes at the end.
class IniFileTest : public testing::Test {
 protected:
  QString Path() const { return FDir.filePath("settings.ini"); }
  // The QFile closes when the helper returns, so the bytes are there for the next reader. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void WriteRaw(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The marker keeps a file that does not exist apart from one that is empty.
  QByteArray ReadRaw() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Keeps only the permission bits, and gives 0 when the file cannot be examined, which matches
  // none of the expected modes.
  unsigned Mode() const {
    struct stat info {};
    return stat(QFile::encodeName(Path()).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
  }

  QTemporaryDir FDir;
};

TEST_F(IniFileTest, RoundTripOfEveryValueKind) {
  {
    TMemIniFile ini(Path());
    ini.WriteString("Main", "Name", "Zentavo ✓");
    ini.WriteInteger("Main", "Count", -42);
    ini.WriteBool("Main", "Enabled", true);
    ini.WriteFloat("Main", "Ratio", 2.5);
    ini.WriteString("Other", "Empty", "");
    EXPECT_EQ(ReadRaw(), "<missing>");  // nothing written before UpdateFile
    ini.UpdateFile();
  }
  // Keys and sections appear in the order they were written, a blank line separates sections, and
  // true is stored as 1.
  EXPECT_EQ(ReadRaw(), QString("[Main]\nName=Zentavo ✓\nCount=-42\nEnabled=1\nRatio=2.5\n\n"
                               "[Other]\nEmpty=\n")
                           .toUtf8());
  // The first object is gone by now, so the values below can only come from the file.
  TMemIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("main", "NAME", "?"), "Zentavo ✓");
  EXPECT_EQ(ini.ReadInteger("Main", "Count", 0), -42);
  EXPECT_TRUE(ini.ReadBool("Main", "Enabled", false));
  EXPECT_EQ(ini.ReadFloat("Main", "Ratio", 0), 2.5);
  // A key that exists with no text returns the empty text; the default is only for a missing key
  // or section.
  EXPECT_EQ(ini.ReadString("Other", "Empty", "default"), "");
  EXPECT_EQ(ini.ReadString("Other", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("Nowhere", "Name", "default"), "default");
  EXPECT_TRUE(ini.ValueExists("OTHER", "empty"));
  EXPECT_FALSE(ini.ValueExists("Other", "Missing"));
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_FALSE(ini.SectionExists("Nowhere"));
}

TEST_F(IniFileTest, NumbersAndBooleansReadLeniently) {
  WriteRaw(
      "[N]\nhex=$1F\nhex2=0x10\nneg=-7\nbig=99999999999\nword=abc\nspace= 12 \nallbits=$FFFFFFFF\n"
      "t=true\nf=0\ncomma=1,5\nsci=1e3\n");
  TMemIniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger("N", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("N", "hex2", 0), 16);
  EXPECT_EQ(ini.ReadInteger("N", "neg", 0), -7);
  // 99999999999 does not fit 32 bits, so it counts as unreadable and the default comes back.
  EXPECT_EQ(ini.ReadInteger("N", "big", 5), 5);
  EXPECT_EQ(ini.ReadInteger("N", "word", 5), 5);
  EXPECT_EQ(ini.ReadInteger("N", "space", 0), 12);
  // Hex is taken as a bit pattern: all 32 bits set read as -1, not as a number that is too large.
  EXPECT_EQ(ini.ReadInteger("N", "allbits", 0), -1);
  EXPECT_TRUE(ini.ReadBool("N", "t", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("N", "t", false));
  EXPECT_FALSE(ini.ReadBool("N", "f", true));
  // Only a point is accepted as the decimal mark here, so 1,5 yields the default.
  EXPECT_EQ(ini.ReadFloat("N", "comma", -1), -1);
  EXPECT_EQ(ini.ReadFloat("N", "sci", -1), 1000);
}

TEST_F(IniFileTest, RewritingKeepsOtherSectionsCommentsAndOrder) {
  // The input mixes CRLF line ends, comments, uneven spacing and a line without an equals sign, so
  // that any needless change to untouched lines shows up.
  WriteRaw(
      "; written by hand\r\n"
      "[Zeta]\r\n"
      "b = two  \r\n"
      "a=1\r\n"
      "\r\n"
      "[Alpha]\r\n"
      "# keep me\r\n"
      "x=9\r\n"
      "garbage line\r\n");
  TMemIniFile ini(Path());
  // The lookup ignores case but the file's own spelling of section and key stays: A updates the
  // line a=1 in place.
  ini.WriteString("zeta", "A", "changed");
  ini.WriteString("ZETA", "c", "new");
  ini.WriteString("New", "k", "v");
  ini.UpdateFile();
  // Line ends become LF, yet the spaces in the untouched line b = two stay. The new key goes in
  // before the blank line that closes its section, and the new section goes to the end.
  EXPECT_EQ(ReadRaw(),
            "; written by hand\n"
            "[Zeta]\n"
            "b = two  \n"
            "a=changed\n"
            "c=new\n"
            "\n"
            "[Alpha]\n"
            "# keep me\n"
            "x=9\n"
            "garbage line\n"
            "\n"
            "[New]\n"
            "k=v\n");
  TStringList keys;
  // The list is used again for each call, which works because each call replaces its contents.
  ini.ReadSection("zeta", &keys);
  EXPECT_EQ(keys.ToStringList(), (QStringList{"b", "a", "c"}));
  ini.ReadSections(&keys);
  EXPECT_EQ(keys.ToStringList(), (QStringList{"Zeta", "Alpha", "New"}));
  // Values come back trimmed, although the file keeps the spaces around them.
  ini.ReadSectionValues("Zeta", &keys);
  EXPECT_EQ(keys.ToStringList(), (QStringList{"b=two", "a=changed", "c=new"}));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  WriteRaw("[A]\nk=1\nj=2\n[B]\nk=3\n");
  TMemIniFile ini(Path());
  ini.DeleteKey("a", "K");
  ini.EraseSection("b");
  // Deleting a key or section that is not there neither raises nor creates anything.
  ini.DeleteKey("missing", "k");
  ini.EraseSection("missing");
  ini.UpdateFile();
  EXPECT_EQ(ReadRaw(), "[A]\nj=2\n");
  EXPECT_FALSE(ini.SectionExists("B"));
}

TEST_F(IniFileTest, DuplicateSectionsReadAsOneAndBomIsKept) {
  // The text starts with a UTF-8 byte order mark. [S] and [s] count as one section, in which the
  // first k wins, while m is found although only the second part has it.
  WriteRaw("\xEF\xBB\xBF[S]\nk=first\n[T]\nx=1\n[s]\nk=second\nm=3\n");
  TMemIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
  EXPECT_EQ(ini.ReadString("S", "m", ""), "3");
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.ToStringList(), (QStringList{"S", "T"}));
  ini.UpdateFile();
  EXPECT_TRUE(ReadRaw().startsWith("\xEF\xBB\xBF[S]\n"));
}

TEST_F(IniFileTest, EntriesThatWouldNotReadBackAreRefused) {
  TMemIniFile ini(Path());
  // Written as is, this value would come back as a new section with its own key. Likewise the key
  // a=b would be read as key a with the value b=v.
  EXPECT_THROW(ini.WriteString("S", "k", "v\n[Injected]\nk=x"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S\r", "k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "", "v"), EIniFileException);
  // The check comes before any change, so a refused write does not even leave an empty section
  // behind.
  EXPECT_FALSE(ini.SectionExists("S"));
}

TEST_F(IniFileTest, WriteThroughFileSavesEveryChange) {
  TIniFile ini(Path());
  ini.WriteString("Device", "Id", "{1234}");
  // There is no UpdateFile call: the write itself has already reached the disk.
  EXPECT_EQ(ReadRaw(), "[Device]\nId={1234}\n");
  ini.DeleteKey("Device", "Id");
  // Removing the last key leaves the section header in place.
  EXPECT_EQ(ReadRaw(), "[Device]\n");
}

TEST_F(IniFileTest, FileModeIsExactAndAnExistingModeIsKept) {
  TMemIniFile secret(Path());
  secret.SetFileMode(0600);
  secret.WriteString("Session", "Token", "secret");
  secret.UpdateFile();
  EXPECT_EQ(Mode(), 0600u);

  // This object sets no mode, so 0640 must be taken over from the existing file; the 0600 set on
  // the other object has no effect here.
  ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0640), 0);
  TMemIniFile plain(Path());
  plain.WriteString("Session", "Token", "other");
  plain.UpdateFile();
  EXPECT_EQ(Mode(), 0640u);
}

TEST_F(IniFileTest, AtomicRewriteLeavesNoTemporaryFilesAndKeepsTheOldFileOnFailure) {
  WriteRaw("[A]\nk=old\n");
  TMemIniFile ini(Path());
  ini.WriteString("A", "k", "new");
  ini.UpdateFile();
  // Any helper file used for the rewrite must be gone by now, or it would be listed here.
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"settings.ini"});

  // A target that cannot be replaced (a directory): the write fails and leaves nothing behind.
  const QString blocked = FDir.filePath("blocked.ini");
  TMemIniFile other(blocked);
  other.WriteString("A", "k", "v");
  // The directory is made after the object, and the inner one keeps it from being empty, so a file
  // cannot take its place. The listing below shows files only, so the directory itself does not
  // appear in it.
  ASSERT_TRUE(QDir().mkpath(blocked + "/inner"));
  try {
    other.UpdateFile();
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(e.Message().startsWith(QString("Cannot create file \"%1\". ").arg(blocked)))
        << e.Message().toStdString();
  }
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"settings.ini"});
  EXPECT_EQ(ReadRaw(), "[A]\nk=new\n");
}

TEST(AtomicFileWriteTest, ReplacesContentWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.bin");
  WriteFileAtomically(path, "first");
  // The file already exists, so this also shows that a mode passed in is applied when a file is
  // replaced.
  WriteFileAtomically(path, "second", 0600);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "second");
  EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  // Missing parent directories are an error; they are not created.
  EXPECT_THROW(WriteFileAtomically(dir.filePath("no/dir/f"), "x"), EFCreateError);
}

}  // namespace
}  // namespace zt
