/*
 * Runs Python code through the engine and its wrapper with a real interpreter and checks the text
 * that comes back. Script errors, a missing interpreter and a failed start are all returned as
 * text instead of being raised, so the tests compare strings. The fixture redirects the temporary
 * folder for the whole process, which lets a test list what a run left behind. Environment
 * variables are shared by all tests in the process, so each change is undone.
 */
#include "services/LegacyPython.h"

#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zt {
namespace {

// Runs every case with the temporary folder pointed at a fresh one, so the test sees exactly the
// files a run leaves behind.
class LegacyPythonTest : public ::testing::Test {
 protected:
  // Members are initialised before the body runs, so the old value is saved before it is
  // overwritten.
  LegacyPythonTest() : FSavedTmp(qgetenv("TMPDIR")) { qputenv("TMPDIR", Temp.path().toUtf8()); }
  ~LegacyPythonTest() override {
    // An unset variable reads as empty, so it is removed again instead of being set to an empty
    // string.
    if (FSavedTmp.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", FSavedTmp);
  }
  QStringList LeftOver() const { return QDir(Temp.path()).entryList(QDir::Files); }

  QTemporaryDir Temp;

 private:
  QByteArray FSavedTmp;
};

TEST_F(LegacyPythonTest, RunsTheSystemPythonAndReturnsWhatItWrote) {
  // The cases need a python3 on the search path; without one the test stops here.
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty());
  TztPythonEngine py;
  ASSERT_TRUE(py.PyEngine()->Loaded());
  EXPECT_TRUE(py.PyEngine()->PythonExecutable().endsWith(QStringLiteral("python3")));

  // Normal and error output come back as one text, and flushing after each print keeps their
  // order. The exit code is reported only when the script wrote nothing: exit 3 alone gives the
  // message, but after 'partial' only that output is returned.
  const struct {
    const char* Code;
    const char* Result;
  } cases[] = {
      {"print('Merhaba', 6 * 7)", "Merhaba 42\n"},
      {"print('ğüşİ')", "ğüşİ\n"},
      {"import sys\nprint('out', flush=True)\nprint('err', file=sys.stderr, flush=True)",
       "out\nerr\n"},
      {"import sys\nsys.exit(3)", "Python process exited with code 3."},
      {"import sys\nprint('partial')\nsys.exit(3)", "partial\n"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(py.ExecScript(QString::fromUtf8(c.Code)), QString::fromUtf8(c.Result)) << c.Code;

  const QString failure = py.ExecScript(QStringLiteral("raise ValueError('bad value')"));
  // The traceback goes to the error stream, so it is part of the returned text.
  EXPECT_TRUE(failure.contains(QStringLiteral("Traceback"))) << failure.toStdString();
  EXPECT_TRUE(failure.contains(QStringLiteral("ValueError: bad value")));
  EXPECT_EQ(LeftOver(), QStringList()) << "temporary files stay behind";
}

TEST_F(LegacyPythonTest, CodeNeverReachesAShell) {
  TztPythonEngine py;
  // Text a shell would expand or split is just Python source here.
  EXPECT_EQ(py.ExecScript(QStringLiteral("print('$(echo hi); `id` | true')")),
            QStringLiteral("$(echo hi); `id` | true\n"));
}

TEST_F(LegacyPythonTest, MissingInterpreterGivesTheNotFoundText) {
  const QByteArray savedPath = qgetenv("PATH");
  const QByteArray savedPython = qgetenv("PYTHON");
  // The search path leads to an empty folder, PYTHON is unset and the explicit path does not
  // exist, so no interpreter can turn up through them.
  qputenv("PATH", Temp.path().toUtf8());
  qunsetenv("PYTHON");
  TztPythonEngine py;
  py.PyEngine()->SetPythonExecutable(Temp.filePath(QStringLiteral("no-python")));
  // Drops an interpreter the engine may already have found, so that the next run has to look
  // again.
  py.PyEngine()->UnloadDll();
  const QString result = py.ExecScript(QStringLiteral("print(1)"));
  // Restored before the checks, because later tests need to find python3.
  qputenv("PATH", savedPath);
  if (!savedPython.isEmpty()) qputenv("PYTHON", savedPython);
  EXPECT_EQ(result,
            QStringLiteral("Python runtime not found. Set TPythonEngine.PythonExecutable."));
  EXPECT_FALSE(py.PyEngine()->Loaded());
}

TEST_F(LegacyPythonTest, AnInterpreterThatCannotStartIsReportedAndCleanedUp) {
  // A file that exists but cannot be executed passes the lookup and then fails to start.
  const QString fake = Temp.filePath(QStringLiteral("fake-python"));
  QFile file(fake);
  // Opening for writing creates an empty file without execute permission.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TPythonEngine engine;
  engine.SetPythonExecutable(fake);
  // Loading succeeds because the file exists; the failure comes only when it is started.
  ASSERT_TRUE(engine.LoadDll());
  const QString result = engine.ExecuteScript(QStringLiteral("print(1)"));
  EXPECT_TRUE(result.startsWith(QStringLiteral("Python execution failed: ")))
      << result.toStdString();
  // Only the file made by the test remains, so the engine removed its own even though the start
  // failed.
  EXPECT_EQ(LeftOver(), QStringList{QStringLiteral("fake-python")});
}

TEST_F(LegacyPythonTest, ExecStringsJoinsTheLinesAndNilOnlyClears) {
  TPythonEngine engine;
  TStringList lines;
  lines.Add(QStringLiteral("x = 2"));
  lines.Add(QStringLiteral("print(x + 1)"));
  // The lines form one script, so x from the first is known in the second and the output is 3.
  engine.ExecStrings(&lines);
  EXPECT_EQ(engine.LastOutput(), QStringLiteral("3\n"));
  // A null list runs nothing but still clears the output of the previous run.
  engine.ExecStrings(nullptr);
  EXPECT_EQ(engine.LastOutput(), QString());

  TztPythonEngine wrapper;
  // Without an engine the wrapper answers with a message and runs nothing.
  wrapper.SetPyEngine(nullptr);
  EXPECT_EQ(wrapper.ExecScript(QStringLiteral("print(1)")),
            QStringLiteral("Python engine is not assigned."));
}

}  // namespace
}  // namespace zt
