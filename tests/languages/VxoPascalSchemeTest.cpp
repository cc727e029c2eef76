#include "languages/ScriptRunner.h"
#include "languages/VxoPascalLanguage.h"

#include "engine/scripter/Scripter.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(VxoPascalSchemeTest, StringLiteralsDecodeQuotesAndCharacterCodes) {
  const struct {
    const char16_t* Literal;
    QString Text;
  } cases[] = {
      {u"'It''s'", QStringLiteral("It's")},
      {u"#65#$42", QStringLiteral("AB")},
      {u"'a'#13#10'b'", QStringLiteral("a\r\nb")},
      {u"''", QString()},
      {u"#0", QString(QChar(0))},
      {u"#$263A", QString(QChar(0x263A))},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TvxVXOPascalScript::DecodeStringLiteral(QString::fromUtf16(c.Literal)), c.Text);
}

TEST(VxoPascalSchemeTest, HexLiteralsKeepTheLastEightDigitsSignExtended) {
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$FF")), 255);
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$FFFFFFFF")), -1);
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$80000000")), -2147483648LL);
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$1FFFFFFFF")), -1);
}

struct TUnitFixture : testing::Test {
  TvxCustomScripter Scripter;
  TvxVXOPascalScript* Unit = static_cast<TvxVXOPascalScript*>(
      Scripter.AddScript(std::make_unique<TvxVXOPascalScript>(&Scripter)));

  QString CompileError(const QString& source) {
    Unit->SetSourceCode(source.split(QLatin1Char('\n')));
    try {
      Unit->Compile();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
};

TEST_F(TUnitFixture, ClassDirectiveInALineCommentDeclaresTheScriptClass) {
  EXPECT_EQ(CompileError(QStringLiteral("// {$CLASS Order\nbegin\nend.")), QString());
  EXPECT_EQ(Unit->DeclaredScriptClass, QStringLiteral("TOrder"));
  EXPECT_EQ(CompileError(QStringLiteral("// {$class tOrder}\nbegin\nend.")), QString());
  EXPECT_EQ(Unit->DeclaredScriptClass, QStringLiteral("TtOrder"));
}

TEST_F(TUnitFixture, FormDirectiveWithoutACommaIsReported) {
  EXPECT_TRUE(CompileError(QStringLiteral("// {$FORM TMain\nbegin\nend."))
                  .startsWith(QStringLiteral("Invalid FORM directive syntax.")));
  EXPECT_TRUE(CompileError(QStringLiteral("// {$FORM TMain, Main.sfm\nbegin\nend."))
                  .contains(QStringLiteral("Cannot find form file \"Main.sfm\".")));
  EXPECT_EQ(Unit->DeclaredFormClass, QStringLiteral("TMain"));
  EXPECT_EQ(Unit->DeclaredFormFile, QStringLiteral("Main.sfm"));
}

TEST_F(TUnitFixture, KeywordsAreNeverRoutineNamesAndBracesAreNoComments) {
  EXPECT_TRUE(CompileError(QStringLiteral("procedure Begin;\nbegin\nend;\nbegin\nend."))
                  .startsWith(QStringLiteral("Syntax error")));
  EXPECT_TRUE(CompileError(QStringLiteral("begin\n { note }\nend."))
                  .startsWith(QStringLiteral("Syntax error")));
}

TEST_F(TUnitFixture, CompilingTwiceGivesTheSameCode) {
  const QString source = QStringLiteral("var i;\nbegin\n while i < 2 do i := i + 1;\nend.");
  ASSERT_EQ(CompileError(source), QString());
  const int first = Unit->Code().Count();
  Unit->Clear();
  ASSERT_EQ(CompileError(source), QString());
  EXPECT_EQ(Unit->Code().Count(), first);
  EXPECT_NE(Unit->Labels().Find(QStringLiteral("@WhileLoop0")), nullptr);
}

TEST(VxoPascalSchemeTest, AssignmentScriptsForWatches) {
  TvxCustomScripter scripter;
  TvxVXOPascalScript unit(&scripter);
  EXPECT_EQ(unit.BuildAssignmentScript(QStringLiteral("v"), QStringLiteral("1 + 2")),
            QStringLiteral(
                "procedure ____Dummy; begin end;\r\nvar v;\r\nbegin\r\n  v := 1 + 2;\r\nend;"));
}

TEST(VxoPascalSchemeTest, NestingBeyondTheParserDepthEndsInACompileError) {
  const QString deep = QStringLiteral("begin\n x := ") + QString(3000, QLatin1Char('(')) +
                       QStringLiteral("1") + QString(3000, QLatin1Char(')')) +
                       QStringLiteral(";\nend.");
  EXPECT_FALSE(RunScript(QStringLiteral("pascal"), deep).Error.isEmpty());
  QString nested = QStringLiteral("begin\n");
  for (int i = 0; i < 3000; ++i) nested += QStringLiteral("if 1 = 1 then ");
  nested += QStringLiteral("x := 1;\nend.");
  EXPECT_FALSE(RunScript(QStringLiteral("pascal"), nested).Error.isEmpty());
}

}  // namespace
}  // namespace zt::test
