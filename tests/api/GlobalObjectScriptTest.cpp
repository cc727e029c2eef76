/*
 * Checks through scripts that Zentavo, ZenApp and console are names for one object, while
 * TZenApp.Create builds another with variables of its own. The object is compared by address
 * across two script runs, with the project and user identity set in between. That identity belongs
 * to the whole process, so the fixture resets it afterwards.
 */
#include "ScriptRegistryTestSupport.h"
#include "api/GlobalObject.h"
#include "api/SystemGlobals.h"

#include <QDir>

namespace zt::test {
namespace {

class GlobalObjectScriptTest : public TApiRuntimeFixture {
 protected:
  ~GlobalObjectScriptTest() override {
    TZtSystemGlobals::ResetProjectState();
    // F1 is the first id given to SetProjectIdentity below, and the files path ends in F1/P1/, so
    // removing F1 takes the project's folder with it.
    QDir(QDir(ProjectsBaseFolder()).filePath(QStringLiteral("F1"))).removeRecursively();
  }
};

TEST_F(GlobalObjectScriptTest, ScriptsSeeOneGlobalObjectUnderThreeNames) {
  // This run makes sure the object exists, so that its address can be kept for the comparison
  // after the second run.
  RunMain(QStringLiteral("begin Print(ZenApp.AppID); end;"));
  TZentavoGlobalObj* global = TZtSystemGlobals::GlobalObject();
  ASSERT_NE(global, nullptr);
  TZtSystemGlobals::SetProjectIdentity(QStringLiteral("F1"), QStringLiteral("P1"),
                                       QStringLiteral("Demo"));
  TZtSystemGlobals::SetUserIdentity(QStringLiteral("U1"), QStringLiteral("Ali"), 2);

  // The text is written through Zentavo and read through CONSOLE, which proves both that the
  // object is shared and that the name ignores case.
  const QStringList printed =
      RunMain(QStringLiteral("begin\n"
                             "  Print(Zentavo.Project_GUID);\n"
                             "  Print(ZenApp.AppUserGUID + ' ' + console.AppUserDisplayName);\n"
                             "  Print(Zentavo.AppFilesPath);\n"
                             "  Zentavo.GlobalVariableString := 'kept';\n"
                             "  Print(CONSOLE.GlobalVariableString);\n"
                             "  Print(Zentavo.PlatformIsMobile);\n"
                             "end;"));
  EXPECT_EQ(TZtSystemGlobals::GlobalObject(), global) << "a second registration reuses it";
  EXPECT_EQ(printed, (QStringList{QStringLiteral("P1"), QStringLiteral("U1 Ali"),
                                  TZtSystemGlobals::CurrentAppFilesPath(), QStringLiteral("kept"),
                                  QStringLiteral("False")}));
  EXPECT_TRUE(printed.at(2).endsWith(QStringLiteral("/Assets/Projects/F1/P1/")));
}

// The new object starts at 0 although the shared one holds 9, and freeing it leaves the 9 in
// place.
TEST_F(GlobalObjectScriptTest, TZenAppMakesASeparateObject) {
  const QStringList printed =
      RunMain(QStringLiteral("var o: TZenApp;\n"
                             "begin\n"
                             "  Zentavo.GlobalVariableInteger := 9;\n"
                             "  o := TZenApp.Create(nil);\n"
                             "  Print(o.GlobalVariableInteger);\n"
                             "  o.Free;\n"
                             "  Print(Zentavo.GlobalVariableInteger);\n"
                             "end;"));
  EXPECT_EQ(printed, (QStringList{QStringLiteral("0"), QStringLiteral("9")}));
}

}  // namespace
}  // namespace zt::test
