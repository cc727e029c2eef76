// The Basic language beyond what its conformance scripts show: comments and directives, the
// reserved words, the code of literals, new and the special names, external declarations, the
// unit's frame and the compile errors of its own handlers.
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/BasicLanguage.h"
#include "languages/LanguageFactory.h"
#include "languages/ScriptRunner.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zt::test {
namespace {

// Joins the printed lines with a bar, so two Print calls give "1|2". The error is overwritten on
// every call, so a caller can reuse one variable without seeing an old message.
QString RunBasic(const QString& source, QString* error = nullptr) {
  const TScriptOutcome outcome = RunScript(QStringLiteral("basic"), source);
  if (error) *error = outcome.Error;
  return outcome.Output.join(QLatin1Char('|'));
}

// Tests on this fixture compile and never execute: they look at the generated code, the symbol
// information and the error text. Print therefore needs no body, only a declaration that lets the
// sources compile.
class BasicUnit : public testing::Test {
 protected:
  BasicUnit() {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&BasicUnit::Print>(this));
    // The declared form and class names are read through TvxBasicScript, hence the cast. It is
    // unchecked and relies on the factory creating that type for "basic".
    Unit = static_cast<TvxBasicScript*>(
        Scripter.AddScript(CreateLanguageUnit(QStringLiteral("basic"), &Scripter)));
    Scripter.SetCurrentScript(Unit);
  }
  void Print(TvxVirtualMachine*) {}
  // Compiles; the error message, or empty.
  std::string Compile(const QString& source) {
    // Only line feeds split the source. A carriage return before one stays at the end of its line.
    Unit->SetSourceCode(source.split(QLatin1Char('\n')));
    try {
      Unit->Compile();
    } catch (const Exception& e) {
      return e.Message().toStdString();
    }
    return {};
  }
  // Returns the first matching instruction, or null. The pointer leads into the unit's own code,
  // so use it before the unit is compiled again.
  const TSimplifiedCode* Find(const std::function<bool(const TSimplifiedCode&)>& match) {
    for (int i = 0; i < Unit->Code().Count(); ++i)
      if (match(Unit->Code()[i])) return &Unit->Code()[i];
    return nullptr;
  }
  const TSimplifiedCode* FindOp(TInstruction op) {
    return Find([op](const TSimplifiedCode& c) { return c.OpCode == op; });
  }
  TvxCustomScripter Scripter;
  TvxBasicScript* Unit = nullptr;
};

TEST(BasicLanguageTest, CommentForms) {
  struct TCase {
    const char* Source;
    const char* Output;
    bool Fails;
  };
  // The failing cases expect empty output because a compile error stops the whole script: even the
  // Print(1) in front of the bad REM never runs.
  const TCase cases[] = {
      {"Print(1) ' note", "1", false},
      {"Print(\"it's\") ' an apostrophe inside a string is text", "it's", false},
      {"Print(1) REM note", "1", false},
      {"Print(1):REM note", "1", false},
      {"rem a whole line\nPrint(2)", "2", false},
      {"Print(1) # note\n#region whatever\nPrint(2)", "1|2", false},
      // REM right after a statement, or without the blank that follows it, is no comment.
      {"Print(1)REM note", "", true},
      {"Print(1)\nREM", "", true},
  };
  for (const TCase& c : cases) {
    QString error;
    EXPECT_EQ(RunBasic(QString::fromUtf8(c.Source), &error).toStdString(), c.Output) << c.Source;
    EXPECT_EQ(!error.isEmpty(), c.Fails) << c.Source << ": " << error.toStdString();
  }
}

TEST_F(BasicUnit, DirectivesDeclareFormsAndClasses) {
  // Without the form file the declaration stops at the file search.
  EXPECT_NE(Compile(QStringLiteral("#FORM TOrderForm, orders.xfm\nPrint(1)"))
                .find("Cannot find form file \"orders.xfm\"."),
            std::string::npos);
  // Class and file are recorded before the form file is searched for, so both can be read although
  // the compilation has just failed.
  EXPECT_EQ(Unit->DeclaredFormClass, QStringLiteral("TOrderForm"));
  EXPECT_EQ(Unit->DeclaredFormFile, QStringLiteral("orders.xfm"));
  // The class name is used as written; letter case of the directive word does not matter.
  ASSERT_EQ(Compile(QStringLiteral("#class Order\nPrint(1)")), "");
  EXPECT_EQ(Unit->DeclaredScriptClass, QStringLiteral("Order"));
  // A prefix test: FORMS counts as FORM.
  EXPECT_NE(Compile(QStringLiteral("#FORMS TA, a.xfm")).find("Cannot find form file \"a.xfm\"."),
            std::string::npos);
  // The value has to come from the #FORMS line, since the earlier compilation left TOrderForm
  // here.
  EXPECT_EQ(Unit->DeclaredFormClass, QStringLiteral("TA"));
}

// The same words are tried in both roles: Select, End and Next compile after a period, but fail as
// a variable, an assignment target or a routine name.
TEST_F(BasicUnit, ReservedWordsAreMemberNamesOnlyAfterAPeriod) {
  EXPECT_EQ(Compile(QStringLiteral("dim v\nv.Select = 1\nPrint(v.End)\nv.Next(1)")), "");
  for (const char* source : {"dim select = 1", "next = 2", "sub End\nend sub"})
    EXPECT_EQ(Compile(QString::fromUtf8(source)).rfind("Syntax error", 0), 0u) << source;
  // Words of the grammar that are not reserved remain names.
  EXPECT_EQ(Compile(QStringLiteral("dim lib = 1, alias = 2, set = 3, byval = 4, new = 5")), "");
}

TEST_F(BasicUnit, LiteralsAndSpecialNames) {
  ASSERT_EQ(
      Compile(QStringLiteral("dim a = \"x\" & \"y\"\ndim b = 9223372036854775808\ndim c = Nothing\n"
                             "dim d = EMPTY\ndim e = 0x10")),
      "");
  EXPECT_NE(FindOp(inOperConcat), nullptr);
  // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold. The push
  // instruction marks such a value with vByte 1 and carries it in valueUInt64.
  const TSimplifiedCode* big =
      Find([](const TSimplifiedCode& c) { return c.OpCode == inPushInteger && c.vByte == 1; });
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->valueUInt64, 9223372036854775808ULL);
  // Nothing and EMPTY each compile to a constant push, told apart by vByte 4 and 3. They are no
  // variables, so they need no declaration.
  EXPECT_NE(Find([](const TSimplifiedCode& c) { return c.OpCode == inPushConst && c.vByte == 4; }),
            nullptr);
  EXPECT_NE(Find([](const TSimplifiedCode& c) { return c.OpCode == inPushConst && c.vByte == 3; }),
            nullptr);
  // The hexadecimal literal 0x10 must arrive as 16, in the signed field.
  EXPECT_NE(Find([](const TSimplifiedCode& c) {
              return c.OpCode == inPushInteger && c.valueInt64 == 16;
            }),
            nullptr);
  // Beyond the unsigned range the literal is no integer at all.
  EXPECT_FALSE(Compile(QStringLiteral("Print(18446744073709551616)")).empty());
}

TEST_F(BasicUnit, NewCallsTheClassMethodCreate) {
  ASSERT_EQ(Compile(QStringLiteral("dim o = new TObject\no.Free")), "");
  const TSimplifiedCode* create = FindOp(inCallClassProc);
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->vString, QStringLiteral("Create"));
  // Column 27 is the closing parenthesis, the last character of the source line: the error is
  // placed at the end of the new expression, not at the class name.
  EXPECT_EQ(Compile(QStringLiteral("dim o = new TNoSuchClass(1)")),
            "Unknown class or create method not found in class: "
            "'TNoSuchClass'.\r\nSource position: 1,27");
}

TEST_F(BasicUnit, GlobalsAreCountedInTheFirstInstruction) {
  ASSERT_EQ(Compile(QStringLiteral("dim a, b = 2\nconst c = 3\nprivate p\n"
                                   "sub S\n  dim local\nend sub\ndim m\nS()")),
            "");
  ASSERT_GT(Unit->Code().Count(), 0);
  EXPECT_EQ(Unit->Code()[0].OpCode, inGlobalPrepare);
  // The four are a, b, p and m. The constant c and the variable local inside S are not counted.
  // Since m is declared after the routine, the count in the first instruction is complete only
  // once the whole unit has been read.
  EXPECT_EQ(Unit->Code()[0].vInteger, 4);
  const TvxVariablesInfo& globals = Unit->ScriptInfo()->Globals();
  // The word private sets the visibility; a plain dim gives a public variable.
  EXPECT_EQ(globals.FindByName(QStringLiteral("p"))->Visibility, vvPrivate);
  EXPECT_EQ(globals.FindByName(QStringLiteral("a"))->Visibility, vvPublic);
}

TEST_F(BasicUnit, ExternalDeclarations) {
  struct TCase {
    const char* Source;
    const char* Dll;
    const char* Entry;
    TvxCallingConvention Convention;
  };
  // The first row shows the defaults: without alias the entry is the routine's own name, and
  // without a convention word it is ccStdCall. The other rows set them, and REGISTER beside cdecl
  // shows that letter case does not matter.
  const TCase cases[] = {
      {"function Tick lib \"kernel32.dll\" (a) as Integer", "kernel32.dll", "Tick", ccStdCall},
      {"sub Put lib \"libc.so.6\" alias \"puts\" cdecl (s)", "libc.so.6", "puts", ccCDecl},
      {"sub Reg lib \"x.dll\" REGISTER (a, b)", "x.dll", "Reg", ccRegister},
  };
  for (const TCase& c : cases) {
    Unit->SetSourceCode(QString::fromUtf8(c.Source).split(QLatin1Char('\n')));
    // The unit is compiled and never executed, so no external routine is called and libraries of
    // different systems can share one table.
    Unit->SilentCompile();
    ASSERT_GT(Unit->ScriptInfo()->Routines().Count(), 0) << c.Source;
    const TvxRoutineInfo* routine = Unit->ScriptInfo()->Routines().Items(0);
    // The routine is stored under a name that begins with @, so the name to look up in the library
    // has to be taken from ExternalName.
    EXPECT_TRUE(routine->Name().startsWith(QLatin1Char('@'))) << c.Source;
    EXPECT_EQ(routine->ExternalDll, QLatin1String(c.Dll)) << c.Source;
    EXPECT_EQ(routine->ExternalName, QLatin1String(c.Entry)) << c.Source;
    EXPECT_EQ(routine->CallingConvention, c.Convention) << c.Source;
  }
}

TEST_F(BasicUnit, CompileErrorsOfTheBasicHandlers) {
  struct TCase {
    const char* Source;
    const char* Message;
  };
  // EXIT is checked against the innermost loop and its kind: the do loop inside a for refuses exit
  // for, though a for surrounds it. The kind of routine counts as well, so exit function is
  // invalid inside a sub.
  const TCase cases[] = {
      {"exit sub", "Invalid EXIT"},
      {"sub S\n  exit function\nend sub", "Invalid EXIT"},
      {"exit do", "Invalid EXIT"},
      {"dim i\nfor i = 1 to 2\n  do\n    exit for\n  loop until true\nnext", "Invalid EXIT"},
      {"while true\n  exit for\nend while", "Invalid EXIT"},
      {"sub S\n  return 5\nend sub", "RETURN statement cannot return a value from SUB"},
      {"private sub S forward\npublic sub S\nend sub",
       "Cannot redeclare routine \"S\" with a different visibility (public/private) than its "
       "prototype."},
      {"sub S\nend sub\nsub S\nend sub",
       "Illegal reimplementation of routine 'S'.\r\nUse forward clause for prototyping"},
      {"sub S forward\nsub S forward", "Illegal redeclaration of routine 'S'"},
      {"sub S(a) forward\nsub S(b)\nend sub",
       "Implementation of routine 'S' differs from previous declaration"},
      {"with Length(\"a\")\nend with", "Object or variable required in \"with\" clause"},
      {"#FORM TOnlyAName\nPrint(1)",
       "Invalid FORM directive syntax. Correct syntax is: \"#FORM CLASSNAME, FILENAME\""},
      {"#FORM , file.xfm", "Invalid FORM directive syntax."},
      {"#CLASS\nPrint(1)",
       "Invalid CLASS directive syntax. Correct syntax is \"#CLASS CLASSNAME\""},
      {"x = y", "Unknown identifier or variable is not declared: 'y'"},
      // Special names are special only when read alone.
      {"Print(Nothing(1))", "Unknown method or routine: 'Nothing'"},
      {"Print(Nothing.Size)", "Unknown identifier or variable is not declared: 'Nothing'"},
      {"function F(a)\n  F = 1\nend function\nPrint(F(1, 2))",
       "Too many parameters for subroutine 'F'. Expected 1 parameters"},
      {"sub S(byref a)\nend sub\nS(1 + 2)", "Subroutine 'S' expects variable reference"},
  };
  for (const TCase& c : cases) {
    const std::string error = Compile(QString::fromUtf8(c.Source));
    // A substring is enough, as messages may go on with a source position and some rows give only
    // the start of a long text. In the position check below, column 10 is the last letter of sub.
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Source << "\n  got: " << error;
  }
  // Errors point into the statement that caused them.
  EXPECT_EQ(Compile(QStringLiteral("Print(1)\n  exit sub")),
            "Invalid EXIT.\r\nSource position: 2,10");
}

TEST_F(BasicUnit, AssignmentScriptForWatchesIsBasic) {
  const QString script = Unit->BuildAssignmentScript(QStringLiteral("v"), QStringLiteral("1 + 2"));
  EXPECT_EQ(script, QStringLiteral("SUB ____Dummy____ END SUB\r\nDIM v\r\nv = 1 + 2"));
  // The generated lines end in CR LF and Compile splits at LF only, so this also shows that the
  // unit accepts the carriage returns left behind.
  EXPECT_EQ(Compile(script), "");
}

// Every level of the source's nesting takes at least one of the matcher's, so this nesting goes
// beyond its depth in every build, whatever room the build's frames leave it.
TEST(BasicLanguageTest, NestingBeyondTheParserDepthEndsInACompileError) {
  // Taken from the parser's own limit, so the test follows when that changes. With a depth of 3
  // the first source would be x = (((1))), and the second three nested if blocks. An ordinary
  // error must come back from both, nested expressions and nested statements alike.
  constexpr int beyond = TvxSyntaxParser::kMaxMatchDepth;
  const QString deep = QStringLiteral("x = ") + QString(beyond, QLatin1Char('(')) +
                       QStringLiteral("1") + QString(beyond, QLatin1Char(')'));
  QString error;
  RunBasic(deep, &error);
  EXPECT_FALSE(error.isEmpty());
  QString nested;
  for (int i = 0; i < beyond; ++i) nested += QStringLiteral("if 1 = 1 then\n");
  for (int i = 0; i < beyond; ++i) nested += QStringLiteral("end if\n");
  // This run replaces the error of the first one, so the last check cannot pass on the earlier
  // message.
  RunBasic(nested, &error);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace zt::test
