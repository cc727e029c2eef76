#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/ScriptValidator.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

constexpr auto kPascal = TZtScriptLanguage::slVXOPascal;
constexpr auto kVxo = TZtScriptLanguage::slVXObject;
constexpr auto kBasic = TZtScriptLanguage::slBasic;

// A scripter that knows the button class (Text among its members) and the string list, and the
// project units Unit2 (declares Greet) and Main.
class ScriptValidatorTest : public ::testing::Test {
 protected:
  ScriptValidatorTest() {
    Scripter.DefineClassByRTTI(TButton::StaticClass());
    Scripter.DefineClassByRTTI(TStringList::StaticClass());
    TZtScriptValidator::BuildKnownIdentifiers(&Scripter);
    TZtScriptValidator::RegisterUserDeclaredNames(
        QStringLiteral("Unit2"), QStringLiteral("procedure GREET;\nbegin\nend;"), kPascal);
  }
  ~ScriptValidatorTest() override { TZtScriptValidator::Reset(); }

  QStringList Findings(const QString& source, TZtScriptLanguage language = kPascal) {
    TStringList result;
    TZtScriptValidator::FindUnknownMembers(QStringLiteral("Main"), source, language, &result);
    QStringList lines;
    for (int i = 0; i < result.Count(); ++i) lines << result.Strings(i);
    return lines;
  }

  TvxCustomScripter Scripter;
};

// Each language's strings and comments, as its compiler reads them.
TEST_F(ScriptValidatorTest, StripBlanksStringsAndCommentsKeepingPositions) {
  const auto spaces = [](int n) { return QString(n, u' '); };
  struct TCase {
    TZtScriptLanguage Language;
    const char* Source;
    QString Stripped;
  };
  const TCase cases[] = {
      {kPascal, "a := 'x.y''z'; // c.d\n{ e.f } (* g.h\n*) \"i.j\" b",
       "a := " + spaces(8) + "; " + spaces(6) + "\n" + spaces(14) + "\n" + spaces(2) +
           " \"i.j\" b"},
      // Braces open blocks; the three comment forms blank.
      {kVxo, "void Go(x)\n{\n  a.b; /* c.d */ (*e*) // f\n}",
       "void Go(x)\n{\n  a.b; " + spaces(9) + " " + spaces(5) + " " + spaces(4) + "\n}"},
      // Basic: double quotes (doubled inside) delimit strings; the apostrophe opens a comment
      // anywhere, REM and # only at the start of a line or a statement.
      {kBasic, "s = \"a.txt\" ' it's c.d\nt = \"say \"\"x.y\"\"\"",
       "s = " + spaces(7) + " " + spaces(10) + "\nt = " + spaces(13)},
      {kBasic, "REM a.b\nx = 1 : rem c.d\nyREM e.f\n# g.h\nz = w #i.j",
       spaces(7) + "\nx = 1 : " + spaces(7) + "\nyREM e.f\n" + spaces(5) + "\nz = w " + spaces(4)},
  };
  for (const TCase& c : cases) {
    const QString source = QString::fromUtf8(c.Source);
    const QString stripped = TZtScriptValidator::StripStringsAndComments(source, c.Language);
    EXPECT_EQ(stripped.size(), source.size()) << c.Source;
    EXPECT_EQ(stripped, c.Stripped) << c.Source;
  }
}

// A Basic unit read as Basic: a file name in a string is no member access, and an apostrophe in
// a comment hides nothing after it.
TEST_F(ScriptValidatorTest, BasicStringsAndCommentsAreReadAsBasic) {
  const QString library = QStringLiteral(
      "' it's the counter\n"
      "sub Bump\n"
      "end sub\n"
      "' done\n");
  TZtScriptValidator::RegisterUserDeclaredNames(QStringLiteral("Lib"), library, kBasic);
  const QString main = QStringLiteral(
      "dim name = \"report.txt\" ' it's a.file\n"
      "dim quote = \"say \"\"hi.there\"\"\"\n"
      "x.Bump\n"
      "x.Missing\n");
  EXPECT_EQ(Findings(main, kBasic),
            QStringList{"Tanımsız property/metot: 'Missing'  (Unit 'Main', satır 4)"});
}

// Basic routines (sub, function, either public or private) and variables (dim, public,
// private) are declarations like VXO-Pascal's.
TEST_F(ScriptValidatorTest, BasicDeclarationsAreKnown) {
  TZtScriptValidator::RegisterUserDeclaredNames(
      QStringLiteral("Counter"),
      QStringLiteral("#CLASS TCounter\n"
                     "dim Count, Step as Integer = Max(1, 2), Total\n"
                     "public Label\n"
                     "const Limit = 5\n"
                     "public function Twice(x)\n"
                     "  Twice = x * 2\n"
                     "end function\n"
                     "Private Sub Reset\n"
                     "end sub\n"
                     "sub Increment(x)\n"
                     "  dim Local\n"
                     "end sub\n"),
      kBasic);
  EXPECT_EQ(Findings(QStringLiteral("a.Increment(2)\na.Twice(1)\na.Reset\na.Count\na.Step\n"
                                    "a.Total\na.Label\na.Limit\na.Local\nCounter.Increment(1)\n"
                                    "a.Missing\n"),
                     kBasic),
            QStringList{"Tanımsız property/metot: 'Missing'  (Unit 'Main', satır 11)"});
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
          "void Draw(x)\n{\n}\n"),
      kPascal);
  EXPECT_TRUE(Findings(QStringLiteral("s.Area; s.Width; s.height; s.Scale; s.Draw;")).isEmpty());
  EXPECT_EQ(Findings(QStringLiteral("s.Depth;")).size(), 1);
}

TEST(ScriptValidatorBeforeBuildTest, DoesNothingUntilTheNamesAreBuilt) {
  TZtScriptValidator::Reset();
  TStringList result;
  TZtScriptValidator::RegisterUserDeclaredNames(QStringLiteral("U"), QStringLiteral("var a;"),
                                                kPascal);
  TZtScriptValidator::FindUnknownMembers(QStringLiteral("U"), QStringLiteral("x.Nope;"), kPascal,
                                         &result);
  EXPECT_EQ(result.Count(), 0);
}

}  // namespace
}  // namespace zt
