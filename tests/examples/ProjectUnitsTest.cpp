// What the runtime does to a project's units before it compiles them (the load order, the uses it
// adds, the validator, the form directive), seen as a script author sees it: small projects run
// through zrun, with the lines they log and the error they end with.
#include "examples/ZrunProject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace zt::test::project_units {
namespace {

using TProjectRun = TZrunRun;

using TFiles = std::vector<std::pair<const char*, QByteArray>>;

class ProjectUnitsTest : public ::testing::Test {
 protected:
  TProjectRun RunProject(const char* name, const TFiles& files) {
    const QString folder = FWork.filePath(QString::fromUtf8(name));
    QDir().mkpath(folder);
    for (const auto& [file, text] : files) {
      QFile out(QDir(folder).filePath(QString::fromUtf8(file)));
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(text);
    }
    return RunZrunProject(folder);
  }

  QTemporaryDir FWork;
};

// Every error names the line the user wrote, whatever the runtime added to the unit: a uses
// clause for a unit it calls, a form directive for a form unit.
TEST_F(ProjectUnitsTest, ErrorsNameTheUsersLines) {
  struct TCase {
    const char* Name;
    TFiles Files;
    QStringList Expected;  // in the error text
  };
  const QByteArray tools = "procedure Run;\nbegin\nend;\nbegin\nend.\n";
  const TCase cases[] = {
      {"compile-error-after-added-uses",
       {{"Main.pas", "var x;\nbegin\n  Tools.Run;\n  x := 1 +;\nend.\n"}, {"Tools.pas", tools}},
       {"Unit \"Main\": Syntax error.", "(Line 4, column 11)", "Source line 4: x := 1 +;"}},
      {"validator-finding-after-added-uses",
       {{"Main.pas", "var x;\nbegin\n  Tools.Run;\n  x.Nowhere;\nend.\n"}, {"Tools.pas", tools}},
       {"Tanımsız property/metot: 'Nowhere'  (Unit 'Main', satır 4)", "Source line: x.Nowhere;"}},
      {"runtime-error-in-form-unit",
       {{"Main.pas", "var x, y;\nbegin\n  x := 0;\n  y := 1 div x;\nend.\n"},
        {"Main.fmx", "object MainForm: TMainForm\n  Caption = 'Form'\nend\n"}},
       {"Position: Line 4, column"}},
      // A unit that Main uses is compiled on Main's behalf; the error is that unit's.
      {"compile-error-in-used-unit",
       {{"Main.pas", "uses TaskList;\nvar x;\nbegin\n  x := 1;\n  TaskList.Add;\nend.\n"},
        {"TaskList.pas",
         "procedure Add;\nbegin\n  Zentavo.Log(1);\n  Zentavo.Log(2 +);\nend;\nbegin\nend.\n"}},
       {"Unit \"TaskList\": Syntax error.", "(Line 4, column 18)",
        "Source line 4: Zentavo.Log(2 +);"}},
  };
  for (const TCase& c : cases) {
    const TProjectRun run = RunProject(c.Name, c.Files);
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    for (const QString& expected : c.Expected)
      EXPECT_TRUE(run.Errors.contains(expected)) << c.Name << "\n" << run.Errors.toStdString();
  }
}

// Units are read in their own language before they compile: Basic strings, comments, routines
// and uses clauses, VXObject comments.
TEST_F(ProjectUnitsTest, ProjectsAreReadInTheirOwnLanguage) {
  struct TCase {
    const char* Name;
    TFiles Files;
    QStringList Lines;
  };
  const TCase cases[] = {
      {"basic-strings-and-comments",
       {{"Main.bas",
         "dim name = \"report.txt\" ' it's the file\n"
         "dim other = \"say \"\"hi.there\"\"\"\n"
         "Zentavo.Log(name & \" \" & other)\n"}},
       {"report.txt say \"hi.there\""}},
      {"basic-class-unit",
       {{"Counter.bas",
         "#CLASS TCounter\n' it's a counter\ndim Total\nsub Increment(x)\n  Total = Total + x\n"
         "end sub\nTotal = 40\n"},
        {"Main.bas",
         "uses Counter\ndim A\nA = new TCounter\nA.Increment(2)\nZentavo.Log(A.Total)\n"}},
       {"42"}},
      {"basic-library-and-added-uses",
       {{"Tools.bas", "dim Calls\npublic function Twice(x)\n  Twice = x * 2\nend function\n"},
        {"Lib.bas", "dim Count\nsub Hello\nend sub\n"},
        {"Main.bas", "uses Lib\ndim s = \"a;b\"\nZentavo.Log(s)\nZentavo.Log(Tools.Twice(2))\n"}},
       {"a;b", "4"}},
      // A Basic uses clause ends with its line: the added unit goes there, not into the string.
      {"basic-added-uses-keeps-strings",
       {{"Tools.pas", "function Twice(x);\nbegin\n  Result := x * 2;\nend;\nbegin\nend.\n"},
        {"Lib.bas", "dim Count\nsub Hello\nend sub\n"},
        {"Main.bas", "uses Lib\ndim s = \"a;b\"\nZentavo.Log(s)\nZentavo.Log(Tools.Twice(2))\n"}},
       {"a;b", "4"}},
      {"vxobject-paren-star-comment",
       {{"Main.vxo",
         "var y;\n{\n  y = 1; (* y.Nowhere *)\n  Zentavo.Log('vxo ' + IntToStr(y));\n}\n"}},
       {"vxo 1"}},
  };
  for (const TCase& c : cases) {
    const TProjectRun run = RunProject(c.Name, c.Files);
    EXPECT_EQ(run.ExitCode, 0) << c.Name << "\n" << run.Errors.toStdString();
    EXPECT_EQ(run.ScriptLines, c.Lines) << c.Name << "\n" << run.Errors.toStdString();
  }
}

TEST_F(ProjectUnitsTest, AUnitFarTooLargeToCompileIsRefusedWithTheLimit) {
  QByteArray huge = "var s;\nbegin\n  s := '";
  huge += QByteArray(8'000'000, 'x');
  huge += "';\nend.\n";
  const TProjectRun run = RunProject("huge-unit", {{"Main.pas", huge}});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(
      run.Errors.contains("[Validate] Unit 'Main' is too large to compile: 8,000,029 "
                          "characters; a unit may have at most 8,000,000 characters."))
      << run.Errors.toStdString();
}

}  // namespace
}  // namespace zt::test::project_units
