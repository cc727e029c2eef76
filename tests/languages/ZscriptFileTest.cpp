// zscript reads the script file it is given whole, as UTF-8, and refuses a path that names no
// file it can read.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <iterator>

namespace zt::test {
namespace {

struct TFileCase {
  const char* Name;
  const char* FileName;  // in a new folder; empty: the folder itself
  bool Written;
  QByteArray Content;
  int Status;
  QByteArray Out;
  const char* ErrorPrefix;
};

QByteArray LongScript() {
  // Larger than any first read: the whole file must still reach the compiler.
  QByteArray text;
  for (int i = 0; i < 5000; ++i) text += "// a line of remarks to make the file long\n";
  return text + "begin Print('end of a long file'); end.";
}

TEST(ZscriptFileTest, ReadsTheWholeFileOrRefusesThePath) {
  const TFileCase cases[] = {
      {"UTF-8 text", "script.pas", true, "begin Print('Gr\303\274\303\237e'); end.", 0,
       "Gr\303\274\303\237e\n", ""},
      {"a file longer than one read", "long.pas", true, LongScript(), 0, "end of a long file\n",
       ""},
      {"a missing file", "missing.pas", false, {}, 1, {}, "Cannot open file "},
      {"a folder", "", false, {}, 1, {}, "Cannot open file "},
  };
  for (const TFileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString name = QString::fromLatin1(c.FileName);
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
    if (c.Written) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.Content);
    }
    QProcess process;
    process.start(QStringLiteral(ZT_ZSCRIPT_PATH), {path});
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.Status);
    EXPECT_EQ(process.readAllStandardOutput(), c.Out);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.startsWith(c.ErrorPrefix)) << err.toStdString();
    if (c.Status != 0) {
      EXPECT_TRUE(err.contains(path.toUtf8())) << err.toStdString();
    }
  }
}

// A script that ends too soon fails on the line after its last one, whatever its line breaks
// and whether a break ends its last line: where zrun and the program report it too.
TEST(ZscriptFileTest, AnErrorAtTheEndStandsOnTheLineAfterTheLastOne) {
  const QByteArray lines[] = {"var a;",          "begin",       "  a := 1;",
                              "  if a = 1 then", "    a := 2;", "  a := (3"};
  for (const QByteArray lineBreak : {"\n", "\r\n", "\r"}) {
    for (const bool breakAtEnd : {true, false}) {
      SCOPED_TRACE(lineBreak.toHex().toStdString() + (breakAtEnd ? " at the end" : ""));
      QByteArray text = QByteArrayList(std::begin(lines), std::end(lines)).join(lineBreak);
      if (breakAtEnd) text += lineBreak;
      QTemporaryDir dir;
      QFile file(dir.filePath(QStringLiteral("short.pas")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
      file.close();
      QProcess process;
      process.start(QStringLiteral(ZT_ZSCRIPT_PATH), {file.fileName()});
      ASSERT_TRUE(process.waitForFinished(-1));
      EXPECT_EQ(process.exitCode(), 1);
      EXPECT_EQ(process.readAllStandardError().toStdString(),
                "Syntax error.\r\nSource position: 7,1\n");
    }
  }
}

// The units given with --unit are those the script's uses clause names, by file name: a class
// unit whose objects the script creates, and a unit of shared routines.
TEST(ZscriptFileTest, TheUnitsGivenAreThoseTheUsesClauseNames) {
  struct TUnitCase {
    const char* Name;
    const char* UnitFile;
    QByteArray Unit;  // not written when empty
    QByteArray Script;
    int Status;
    QByteArray Out;
    const char* ErrorPrefix;
  };
  const TUnitCase cases[] = {
      {"a class unit", "Counter.pas",
       "// {$CLASS Counter}\nvar Total;\nprocedure Add(Value);\nbegin\n  Total := Total + "
       "Value;\nend;\nbegin\n  Total := 0;\nend.",
       "uses Counter;\nvar c;\nbegin\n  c := TCounter.Create;\n  c.Add(2);\n  c.Add(3);\n"
       "  Print(c.Total);\n  c.Free;\nend.",
       0, "5\n", ""},
      {"a unit of routines", "Shared.pas",
       "function Twice(x);\nbegin\n  Result := 2 * x;\nend;\n"
       "begin\nend.",
       "uses Shared;\nbegin\n  Print(Twice(21));\nend.", 0, "42\n", ""},
      {"a missing unit", "Shared.pas", {}, "uses Shared;\nbegin\nend.", 1, {}, "Cannot open file "},
  };
  for (const TUnitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString unitPath = dir.filePath(QString::fromLatin1(c.UnitFile));
    if (!c.Unit.isEmpty()) {
      QFile unit(unitPath);
      ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
      unit.write(c.Unit);
    }
    QFile script(dir.filePath(QStringLiteral("main.pas")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(c.Script);
    script.close();
    QProcess process;
    process.start(QStringLiteral(ZT_ZSCRIPT_PATH),
                  {QStringLiteral("--unit"), unitPath, script.fileName()});
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitCode(), c.Status);
    EXPECT_EQ(process.readAllStandardOutput(), c.Out);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.startsWith(c.ErrorPrefix)) << err.toStdString();
  }
}

}  // namespace
}  // namespace zt::test
