#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/ScriptValidator.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// A scripter that knows the button class (Text among its members) and the string list, and the
// project units Unit2 (declares Greet) and Main.
class ScriptValidatorTest : public ::testing::Test {
 protected:
  ScriptValidatorTest() {
    Scripter.DefineClassByRTTI(TButton::StaticClass());
    Scripter.DefineClassByRTTI(TStringList::StaticClass());
    TZtScriptValidator::BuildKnownIdentifiers(&Scripter);
    TZtScriptValidator::RegisterUserDeclaredNames(QStringLiteral("Unit2"),
                                                  QStringLiteral("procedure GREET;\nbegin\nend;"));
  }
  ~ScriptValidatorTest() override { TZtScriptValidator::Reset(); }

  QStringList Findings(const QString& source) {
    TStringList result;
    TZtScriptValidator::FindUnknownMembers(QStringLiteral("Main"), source, &result);
    QStringList lines;
    for (int i = 0; i < result.Count(); ++i) lines << result.Strings(i);
    return lines;
  }

  TvxCustomScripter Scripter;
};

TEST_F(ScriptValidatorTest, StripBlanksStringsAndCommentsKeepingPositions) {
  const QString pascal = QStringLiteral("a := 'x.y''z'; // c.d\n{ e.f } (* g.h\n*) \"i.j\" b");
  const QString stripped = TZtScriptValidator::StripStringsAndComments(pascal);
  EXPECT_EQ(stripped.size(), pascal.size());
  const auto spaces = [](int n) { return QString(n, u' '); };
  EXPECT_EQ(stripped, "a := " + spaces(8) + "; " + spaces(6) + "\n" + spaces(14) + "\n" +
                          spaces(2) + " \"i.j\" b");
  // In a brace language a brace opens a block; block comments still blank.
  const QString vxo = QStringLiteral("void Go(x)\n{\n  a.b; /* c.d */ (*e*)\n}");
  EXPECT_EQ(TZtScriptValidator::StripStringsAndComments(vxo),
            "void Go(x)\n{\n  a.b; " + spaces(9) + " (*e*)\n}");
}

TEST_F(ScriptValidatorTest, ReportsUnknownMembersOnceWithTheirLine) {
  const QString source = QStringLiteral(
      "var Btn, Other: TButton;\n"          // 1
      "    Foo;\n"                          // 2
      "begin\n"                             // 3
      "  Btn.Text := 'a.Captoin';\n"        // 4
      "  Btn.Captoin := 1; // Btn.Wrong\n"  // 5
      "  Other.Captoin := 2;\n"             // 6
      "  Foo.Captoin := 3;\n"               // 7
      "  Unit2.greet;\n"                    // 8
      "  Unit2.Missing;\n"                  // 9
      "  x := 3.14 + Zed.Add(1);\n"         // 10
      "  a.b.c;\n"                          // 11
      "  Foo.Text := \"p.q\";\n"            // 12
      "end.");
  EXPECT_EQ(Findings(source),
            QStringList({
                "Tanımsız property/metot: TButton.Captoin  (Unit 'Main', satır 5)",
                "Tanımsız property/metot: 'Captoin'  (Unit 'Main', satır 7)",
                "Tanımsız property/metot: Unit2.Missing  (Unit 'Main', satır 9)",
                "Tanımsız property/metot: 'b'  (Unit 'Main', satır 11)",
                "Tanımsız property/metot: 'c'  (Unit 'Main', satır 11)",
                "Tanımsız property/metot: 'q'  (Unit 'Main', satır 12)",
            }));
}

TEST_F(ScriptValidatorTest, AUnitQualifiedAccessIsCheckedAgainstThatUnitAlone) {
  // Add is a member of a registered class, yet Unit2 does not declare it.
  EXPECT_EQ(Findings(QStringLiteral("Unit2.Add(1);")),
            QStringList{"Tanımsız property/metot: Unit2.Add  (Unit 'Main', satır 1)"});
  // A variable named like a unit is a variable.
  EXPECT_TRUE(Findings(QStringLiteral("var Unit2: TStringList;\nUnit2.Add(1);")).isEmpty());
}

TEST_F(ScriptValidatorTest, DeclaredNamesOfAnyUnitAreKnown) {
  TZtScriptValidator::RegisterUserDeclaredNames(
      QStringLiteral("Lib"),
      QStringLiteral(
          "function TShape.Area: Double;\nvar Width, Height;\nconst Scale: Integer = 2;\n"
          "void Draw(x)\n{\n}\n"));
  EXPECT_TRUE(Findings(QStringLiteral("s.Area; s.Width; s.height; s.Scale; s.Draw;")).isEmpty());
  EXPECT_EQ(Findings(QStringLiteral("s.Depth;")).size(), 1);
}

TEST(ScriptValidatorBeforeBuildTest, DoesNothingUntilTheNamesAreBuilt) {
  TZtScriptValidator::Reset();
  TStringList result;
  TZtScriptValidator::RegisterUserDeclaredNames(QStringLiteral("U"), QStringLiteral("var a;"));
  TZtScriptValidator::FindUnknownMembers(QStringLiteral("U"), QStringLiteral("x.Nope;"), &result);
  EXPECT_EQ(result.Count(), 0);
}

}  // namespace
}  // namespace zt
