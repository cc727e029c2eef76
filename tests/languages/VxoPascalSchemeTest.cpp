/*
 * Checks the Pascal-style script unit and its vxo and basic relatives, from single literals up to
 * whole scripts. Literal decoding, keyword lookup and the watch assignment text are called
 * directly on the unit class. TUnitFixture compiles sources on one reused unit and then looks at
 * the error, the declared names or the generated code. The remaining tests go through RunScript
 * and compare the printed lines, and the last ones nest sources so deeply that the parser has to
 * stop with an error.
 */
#include "languages/LanguageFactory.h"
#include "languages/ScriptRunner.h"
#include "languages/VxoPascalLanguage.h"

#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/Exception.h"
#include "support/LargeStack.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(VxoPascalSchemeTest, StringLiteralsDecodeQuotesAndCharacterCodes) {
  // Inside quotes a doubled quote stands for one. Outside them # takes a decimal code and #$ a
  // hexadecimal one, so #65#$42 is 65 and 66, "AB". Neighbouring pieces join without an operator,
  // and #0 gives a text of one character, not an empty one.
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

// The last eight digits are read as a signed 32-bit number. $80000000 has only the top bit set and
// gives -2147483648, while $1FFFFFFFF loses its leading 1 and leaves $FFFFFFFF, which is -1.
TEST(VxoPascalSchemeTest, HexLiteralsKeepTheLastEightDigitsSignExtended) {
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$FF")), 255);
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$FFFFFFFF")), -1);
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$80000000")), -2147483648LL);
  EXPECT_EQ(TvxVXOPascalScript::HexLiteralValue(QStringLiteral("$1FFFFFFFF")), -1);
}

TEST(VxoPascalSchemeTest, KeywordsAreKnownWithoutRegardToAsciiCase) {
  // The whole text must match, so neither "b" nor "beginx" counts as "begin". Each language has
  // its own set: "begin" is a keyword in pascal but not in vxo, and "{" the other way round.
  const struct {
    const char* Language;
    const char16_t* Text;
    bool Keyword;
  } cases[] = {
      {"pascal", u"begin", true},     {"pascal", u"BEGIN", true}, {"pascal", u"BeGiN", true},
      {"pascal", u"beginx", false},   {"pascal", u"b", false},    {"pascal", u"", false},
      {"pascal", u"Procedure", true}, {"pascal", u"proc", false}, {"pascal", u"\u00e9nd", false},
      {"pascal", u"{", false},        {"vxo", u"{", true},        {"vxo", u"&&", true},
      {"vxo", u"VOID", true},         {"vxo", u"begin", false},   {"basic", u"ElseIf", true},
      {"basic", u"dimx", false},      {"basic", u"Dim", true},    {"basic", u"x", false},
  };
  TvxCustomScripter scripter;
  for (const auto& c : cases) {
    // The cast is unchecked, so the factory must return a unit derived from TvxVXOPascalScript for
    // all three languages. Each case adds another unit to the same scripter.
    const auto* script = static_cast<const TvxVXOPascalScript*>(
        scripter.AddScript(CreateLanguageUnit(QString::fromUtf8(c.Language), &scripter)));
    const QString text = QString::fromUtf16(c.Text);
    EXPECT_EQ(script->IsKeyword(text), c.Keyword) << c.Language << " " << text.toStdString();
  }
}

struct TUnitFixture : testing::Test {
  TvxCustomScripter Scripter;
  // This initializer uses Scripter, which therefore has to be declared before Unit.
  TvxVXOPascalScript* Unit = static_cast<TvxVXOPascalScript*>(
      Scripter.AddScript(std::make_unique<TvxVXOPascalScript>(&Scripter)));

  // Returns the compile error, or an empty text on success. The unit is kept between calls, so a
  // test can read what the latest compile left in it.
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

// The closing brace may be missing, and the directive's name is matched in any case. A "T" goes in
// front of the given name, and a lower-case "t" does not count as that prefix: "tOrder" becomes
// "TtOrder".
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
  // The class and file names are recorded even though the compile failed to find the form file,
  // and the blank after the comma is not part of the file name.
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
  // Clear drops the first compile's result, so the equal count below shows that no code was left
  // over or added twice.
  Unit->Clear();
  ASSERT_EQ(CompileError(source), QString());
  EXPECT_EQ(Unit->Code().Count(), first);
  // The loop of the second compile is numbered 0 again, so label numbering does not run on from
  // the first.
  EXPECT_NE(Unit->Labels().Find(QStringLiteral("@WhileLoop0")), nullptr);
}

// An operator is read from its text up to the first remark, in every language, also where a
// remark follows it at once or its letters begin a remark opener.
TEST(VxoPascalSchemeTest, OperatorsFollowedByRemarks) {
  struct TCase {
    const char* Language;
    const char* Source;
    const char* Output;
  };
  // The hard cases are "/ // half", where the operator is also the first character of the remark
  // opener, and "mod// m", with no blank between them. A remark read as part of the operator, or
  // an operand lost with it, would change the results, such as 6 / 4 = 1.5.
  const TCase cases[] = {
      {"pascal",
       "begin\n Print(7 div (* r *) 2);\n Print(6 / // half\n 4);\n Print(2 OR (* x *) 1);\n"
       " Print(5 - (*a*)(*b*) 1);\nend.",
       "3|1.5|3|4"},
      {"vxo", "{\n Print(7 div (* r *) 2);\n Print(6 / // half\n 4);\n Print(9 mod// m\n 4);\n}",
       "3|1.5|1"},
      {"basic", "Print(7 Mod 4)\nPrint(2 Or 1)\nPrint(6 Xor 3)", "3|3|5"},
  };
  for (const TCase& c : cases) {
    const TScriptOutcome outcome =
        RunScript(QString::fromUtf8(c.Language), QString::fromUtf8(c.Source));
    EXPECT_EQ(outcome.Error, QString()) << c.Source;
    EXPECT_EQ(outcome.Output.join(QLatin1Char('|')).toStdString(), c.Output) << c.Source;
  }
}

// Number literals of every length and base, and names that differ in case or that the code
// generator files under one hash of their text, keep their own values.
TEST(VxoPascalSchemeTest, LiteralsAndLookalikeNames) {
  struct TCase {
    const char* Source;
    const char* Output;
  };
  // Leading zeros do not change the base, so 007 is 7, while $10 is 16. The longest literal is the
  // largest Int64. If ah and ba shared one variable, the second script would print 2|2|4 instead
  // of 1|2|3.
  const TCase cases[] = {
      {"begin Print(007); Print(0); Print($10); Print(123456789012345678); "
       "Print(1234567890123456789); Print(9223372036854775807); end.",
       "7|0|16|123456789012345678|1234567890123456789|9223372036854775807"},
      // "ah" and "ba" share a hash of their text; "Ah" is "ah" in another case.
      {"var ah, ba; begin ah := 1; ba := 2; Print(ah); Print(ba); Print(Ah + ba); end.", "1|2|3"},
  };
  for (const TCase& c : cases) {
    const TScriptOutcome outcome = RunScript(QStringLiteral("pascal"), QString::fromUtf8(c.Source));
    EXPECT_EQ(outcome.Error, QString()) << c.Source;
    EXPECT_EQ(outcome.Output.join(QLatin1Char('|')).toStdString(), c.Output) << c.Source;
  }
}

TEST(VxoPascalSchemeTest, AssignmentScriptsForWatches) {
  // The unit is built without AddScript because it only composes text here and nothing is compiled
  // or run.
  TvxCustomScripter scripter;
  TvxVXOPascalScript unit(&scripter);
  EXPECT_EQ(unit.BuildAssignmentScript(QStringLiteral("v"), QStringLiteral("1 + 2")),
            QStringLiteral(
                "procedure ____Dummy; begin end;\r\nvar v;\r\nbegin\r\n  v := 1 + 2;\r\nend;"));
}

// Every level of the source's nesting takes at least one of the matcher's, so this nesting goes
// beyond its depth in every build, whatever room the build's frames leave it.
constexpr int kBeyondTheParsersDepth = TvxSyntaxParser::kMaxMatchDepth;

TEST(VxoPascalSchemeTest, NestingBeyondTheParserDepthEndsInACompileError) {
  // Any error will do here, since only the refusal matters. Parentheses nest within an expression,
  // and the chain of ifs below nests statements, so both kinds of recursion meet the limit.
  const QString deep = QStringLiteral("begin\n x := ") +
                       QString(kBeyondTheParsersDepth, QLatin1Char('(')) + QStringLiteral("1") +
                       QString(kBeyondTheParsersDepth, QLatin1Char(')')) +
                       QStringLiteral(";\nend.");
  EXPECT_FALSE(RunScript(QStringLiteral("pascal"), deep).Error.isEmpty());
  QString nested = QStringLiteral("begin\n");
  for (int i = 0; i < kBeyondTheParsersDepth; ++i) nested += QStringLiteral("if 1 = 1 then ");
  nested += QStringLiteral("x := 1;\nend.");
  EXPECT_FALSE(RunScript(QStringLiteral("pascal"), nested).Error.isEmpty());
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

// Generated code nests as deep as its generator likes: a case with a thousand branches and an
// else-if chain of a thousand links compile and run; nesting beyond what the parser goes says so.
void ExpectDeeplyNestedGeneratedCodeCompiles() {
  // Branch i sets r to twice i, for i from 0 to 999. The script tries k = 998, 999 and 1000: the
  // first two give 1996 and 1998, and 1000 matches no branch, so r keeps the -1 set at the start
  // of each pass.
  QString branches;
  for (int i = 0; i < 1000; ++i) branches += QStringLiteral("%1: r := %2;\n").arg(i).arg(i * 2);
  const TScriptOutcome cases = RunScript(
      QStringLiteral("pascal"),
      QStringLiteral("var r, k; begin for k := 998 to 1000 do begin r := -1;\ncase k of\n") +
          branches + QStringLiteral("end;\nPrint(r); end; end."));
  EXPECT_EQ(cases.Error, "");
  EXPECT_EQ(cases.Output, QStringList({"1996", "1998", "-1"}));

  // Each link sits in the else part of the one before, so the last is a thousand levels deep. Link
  // i gives three times i, so 998 and 999 print 2994 and 2997, and 1000 falls through to the final
  // else with 7.
  QString chain = QStringLiteral("if k = 0 then r := 0\n");
  for (int i = 1; i < 1000; ++i)
    chain += QStringLiteral("else if k = %1 then r := %2\n").arg(i).arg(i * 3);
  const TScriptOutcome links =
      RunScript(QStringLiteral("pascal"),
                QStringLiteral("var r, k; begin for k := 998 to 1000 do begin r := -1;\n") + chain +
                    QStringLiteral("else r := 7;\nPrint(r); end; end."));
  EXPECT_EQ(links.Error, "");
  EXPECT_EQ(links.Output, QStringList({"2994", "2997", "7"}));

  const TScriptOutcome deep =
      RunScript(QStringLiteral("pascal"), QStringLiteral("var x; begin x := ") +
                                              QString(20000, u'(') + QStringLiteral("1") +
                                              QString(20000, u')') + QStringLiteral("; end."));
  // The message is matched by its wording, so an unrelated compile error does not pass. Only its
  // first 300 characters go into the failure output.
  EXPECT_TRUE(deep.Error.contains(QLatin1String("the source nests too deeply here")))
      << deep.Error.left(300).toStdString();
}

TEST(VxoPascalSchemeTest, DeeplyNestedGeneratedCode) {
  // The large stack gives the recursion room for the thousand-level sources, which have to compile
  // and run and not merely fail cleanly.
  OnLargeStack(ExpectDeeplyNestedGeneratedCodeCompiles);
}

// Where the stack runs short first, the parse ends in the same error instead of a crash.
TEST(VxoPascalSchemeTest, NestingBeyondTheStackEndsInACompileError) {
  // This runs on the test's ordinary stack, without OnLargeStack, and with 30000 parentheses
  // instead of 20000.
  const TScriptOutcome deep =
      RunScript(QStringLiteral("pascal"), QStringLiteral("var x; begin x := ") +
                                              QString(30000, u'(') + QStringLiteral("1") +
                                              QString(30000, u')') + QStringLiteral("; end."));
  EXPECT_TRUE(deep.Error.contains(QLatin1String("the source nests too deeply here")))
      << deep.Error.left(300).toStdString();
}

}  // namespace
}  // namespace zt::test
