// Editing VXO-Pascal and VXObject units through their refactor objects: routine declarations,
// uses clauses, form directives and the declaration texts of host members and script routines.
#include "engine/compiler/Refactor.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/events/EventAdapter.h"
#include "engine/events/EventBroker.h"
#include "engine/libraries/LibraryList.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/NotifyEventDispatcher.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "languages/BasicRefactor.h"
#include "languages/LanguageFactory.h"
#include "languages/VxoPascalRefactor.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

// A library a uses clause can name; another unit of the host, Toolbox, is the second.
class TvxKitLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxKitLibrary, TvxScripterLibrary)
 public:
  explicit TvxKitLibrary(TvxCustomScripter* = nullptr) {}
  QString LibraryName() const override { return QStringLiteral("Kit"); }
  // The library defines no members, because the tests only need its name in uses clauses.
  void Init() {}
};
ZT_DEFINE_CLASS(TvxKitLibrary, TvxScripterLibrary)

class TRefactorPad : public TComponent {
  ZT_CLASS(TRefactorPad, TComponent)
 public:
  explicit TRefactorPad(TComponent* owner = nullptr) : TComponent(owner) {}
  // The binding test reads this field directly to see whether a handler is still attached.
  TNotifyEvent FOnClick;
};
ZT_DEFINE_CLASS(TRefactorPad, TComponent)
ZT_RTTI_CLASS(TRefactorPad) {
  b.Published();
  // Publishes the field under the name that the binding test passes to SetEvent.
  b.Event("OnClick", &TRefactorPad::FOnClick);
}

// Holds a host with two units, Toolbox and the unit under test. Tests load source with SetSource,
// edit it through the host or the refactor object, and compare the resulting lines. Derived
// fixtures pass another language name to get the same setup for VXObject or Basic.
class RefactorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The library list outlives a suite, and the derived fixtures inherit this setup and run it
    // again, so the check keeps Kit from being registered twice.
    if (!LibraryList().FindByLibraryName("Kit")) RegisterScripterLibrary<TvxKitLibrary>(true);
  }
  explicit RefactorTest(const char* language = "pascal") {
    TvxScript* toolbox = Scripter.AddScript(CreateLanguageUnit(language, &Scripter));
    toolbox->UnitName = "Toolbox";
    Unit = Scripter.AddScript(CreateLanguageUnit(language, &Scripter));
    // DeclareEventHandler is called on the host without naming a unit, so the unit under test must
    // be the current one.
    Scripter.SetCurrentScript(Unit);
  }

  // Replaces the text without going through the refactor object, which also drops the event
  // bindings of the unit.
  void SetSource(const QStringList& lines) { Unit->SetSourceCode(lines); }
  QStringList Source() const { return Unit->SourceCode()->ToStringList(); }
  TvxScriptRefactor& Refactor() { return *Unit->Refactor(); }
  // The cast is unchecked. It fits the Pascal and VXObject fixtures; Basic tests must use
  // TvxBasicRefactor instead.
  TvxVXOPascalRefactor& PascalRefactor() {
    return static_cast<TvxVXOPascalRefactor&>(*Unit->Refactor());
  }

  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
};

TEST_F(RefactorTest, DeclaringARoutineInsertsItBeforeTheMainCode) {
  SetSource({"var x;", "procedure Shown(Sender);", "begin", "end;", "begin", "  x := 1;", "end."});
  const QStringList before = Source();
  EXPECT_EQ(Scripter.DeclareEventHandler("shown"), 3) << "an existing routine: its header row + 2";
  EXPECT_EQ(Source(), before);

  // The result is the zero-based row of the empty body line: the new header lands on row 5, begin
  // on row 6 and the blank line on row 7, where the user would start typing.
  EXPECT_EQ(Scripter.DeclareEventHandler("Button1Click"), 7);
  EXPECT_EQ(Source(), (QStringList{"var x;", "procedure Shown(Sender);", "begin", "end;", "",
                                   "procedure Button1Click;", "begin", "", "end;", "", "begin",
                                   "  x := 1;", "end."}));
  Unit->Compile();
  // A blank line above the main code is not doubled.
  EXPECT_EQ(Scripter.DeclareEventHandler("Second"), 12);
  // The new block takes rows 10 to 13 and reuses the blank row 9 above it, so only one blank line
  // separates the two routines.
  EXPECT_EQ(Source().mid(9, 6), (QStringList{"", "procedure Second;", "begin", "", "end;", ""}));
}

TEST_F(RefactorTest, AMainBlockThatStartsInsideALineIsSplitOff) {
  // The text before begin stays on its own row and the rest moves below the new routine. The space
  // in front of begin goes with it, hence " begin" in the expected lines.
  SetSource({"var x; begin", "  x := 1;", "end."});
  EXPECT_EQ(Scripter.DeclareEventHandler("Tick"), 4);
  EXPECT_EQ(Source(), (QStringList{"var x;", "", "procedure Tick;", "begin", "", "end;", "",
                                   " begin", "  x := 1;", "end."}));
  Unit->Compile();
}

TEST_F(RefactorTest, EditsThroughTheRefactorKeepTheUnitsEventBindings) {
  // Comes before SetEvent, which needs a dispatcher for notify events to make the binding counted
  // below.
  TTestNotifyDispatcher::Define();
  TRefactorPad pad;
  SetSource({"procedure Clicked(Sender);", "begin", "end;", "begin", "end."});
  Unit->Compile();
  Scripter.EventBroker()->SetEvent(&pad, "OnClick", "Clicked", &Scripter,
                                   TvxEventPlacement::epReplaceCall);
  // Three different kinds of edit run in a row, and the single dispatcher must survive them all.
  Scripter.DeclareEventHandler("Pad1Click");
  Refactor().AddUsedUnit("Kit");
  Refactor().UpdateFormHeader("TForm1", "Form1.xfm");
  EXPECT_EQ(Scripter.EventBroker()->Dispatchers().Count(), 1);
  // The counter must be back at zero after the edits, so that the plain source change below is not
  // taken for a refactoring.
  EXPECT_EQ(Unit->FRefactoring, 0);
  SetSource({"begin", "end."});
  EXPECT_EQ(Scripter.EventBroker()->Dispatchers().Count(), 0) << "a plain source change unbinds";
  EXPECT_FALSE(pad.FOnClick.Assigned());
}

TEST_F(RefactorTest, AddingUsedUnitsExtendsTheClauseOnce) {
  SetSource({"uses Kit;", "begin", "end."});
  // Names are trimmed and compared without regard to case. Kit is already in the clause and
  // TOOLBOX repeats Toolbox, so one name is added, in its first spelling.
  Refactor().AddUsedUnit("Toolbox, kit, TOOLBOX");
  EXPECT_EQ(Source(), (QStringList{"uses Kit, Toolbox;", "begin", "end."}));
  Unit->Compile();
  Refactor().AddUsedUnit("Kit,Toolbox");
  EXPECT_EQ(Source(), (QStringList{"uses Kit, Toolbox;", "begin", "end."}));
}

TEST_F(RefactorTest, NewNamesWrapBeforeColumnSixty) {
  SetSource({"uses Kit;", "begin", "end."});
  // The first new name ends at column 39. The second, 27 characters after a comma and a space,
  // would end at 68, so it moves to an indented line, and the space after the comma stays behind.
  // The names belong to no registered library, so the result is not compiled.
  Refactor().AddUsedUnit("AVeryLongLibraryNameNumberOne,AnotherQuiteLongLibraryName,Short");
  EXPECT_EQ(Source(), (QStringList{"uses Kit, AVeryLongLibraryNameNumberOne, ",
                                   "  AnotherQuiteLongLibraryName, Short;", "begin", "end."}));
}

// Without a directive the new clause goes to the top. Otherwise it follows the last directive
// after a blank line, wherever that directive stands, as the third case shows with directives
// below the main block.
TEST_F(RefactorTest, AUnitWithoutUsesClauseGetsOne) {
  struct Case {
    QStringList Source;
    QStringList Expected;
  };
  const Case cases[] = {
      {{"begin", "end."}, {"uses", "  Kit, Toolbox;", "begin", "end."}},
      {{"{$FORM TForm1, Form1.xfm}", "begin", "end."},
       {"{$FORM TForm1, Form1.xfm}", "", "uses", "  Kit, Toolbox;", "begin", "end."}},
      {{"begin", "end.", "{$FORM TForm1, Form1.xfm}"},
       {"begin", "end.", "{$FORM TForm1, Form1.xfm}", "", "uses", "  Kit, Toolbox;"}},
      {{"{$FORM TForm1, Form1.xfm}", "{$CLASS TThing}", "begin", "end."},
       {"{$FORM TForm1, Form1.xfm}", "{$CLASS TThing}", "", "uses", "  Kit, Toolbox;", "begin",
        "end."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source.join(" | ").toStdString());
    // Each case reloads the same unit, so no clause carries over from the case before.
    SetSource(c.Source);
    Refactor().AddUsedUnit("Kit,Toolbox");
    EXPECT_EQ(Source(), c.Expected);
  }
}

// The old directive is found in lower case too and is rewritten whole on its own row, so the
// comment above it stays first. A new one becomes the first row, with no blank line after it.
TEST_F(RefactorTest, TheFormDirectiveIsReplacedInPlaceOrPutFirst) {
  SetSource({"// main form", "{$form TOld, old.xfm}", "begin", "end."});
  Refactor().UpdateFormHeader("TMain", "main.xfm");
  EXPECT_EQ(Source(), (QStringList{"// main form", "{$FORM TMain, main.xfm}", "begin", "end."}));
  SetSource({"begin", "end."});
  Refactor().UpdateFormHeader("TMain", "main.xfm");
  EXPECT_EQ(Source(), (QStringList{"{$FORM TMain, main.xfm}", "begin", "end."}));
}

TEST_F(RefactorTest, RoutineHeadersGroupArgumentsOfOneTypeAndModifier) {
  SetSource({"function F(a, b: Integer; var c: string): Integer;", "begin", "end;",
             "procedure G(a: Integer; var b: Integer; c);", "begin", "end;", "procedure H;",
             "begin", "end;", "begin", "end."});
  // The routine information read below comes from compiling this source.
  Unit->Compile();
  TvxScriptInfo* info = Unit->ScriptInfo();
  EXPECT_EQ(PascalRefactor().BuildRoutineHeader(info->RoutineByName("F")),
            "function F(a, b: Integer; var c: string): Integer;");
  // Here a and b share a type but not a modifier, so they stay apart. The untyped c is written as
  // a bare name.
  EXPECT_EQ(PascalRefactor().BuildRoutineHeader(info->RoutineByName("G")),
            "procedure G(a: Integer; var b: Integer; c);");
  EXPECT_EQ(PascalRefactor().BuildRoutineHeader(info->RoutineByName("H")), "procedure H;");
  // Unlike the header, the argument list does not group: a and b each repeat their type.
  EXPECT_EQ(Refactor().BuildRoutineArgs(info->RoutineByName("F")),
            "a: Integer; b: Integer; var c: string");
}

TEST_F(RefactorTest, HostMemberDeclarations) {
  // The text names three of the four arguments, so the last one gets a name made from its
  // zero-based index, Param3.
  TvxMethod* save = Scripter.DefineMethod("Save", 4, TvxTypeKind::tkInteger, nullptr, {}, false, 1,
                                          "FileName: string; Count: Integer; Mode = 2");
  // Index 1 is the second argument, Count, which is why var appears in front of it.
  save->SetVarArgs({1});
  EXPECT_EQ(Refactor().BuildMethodHeader(save),
            "function Save(FileName: string; var Count: Integer; Mode = 2; Param3)");
  // With tkNone as the result type the header says procedure, and without arguments it has no
  // parentheses.
  TvxMethod* reset = Scripter.DefineMethod("Reset", 0, TvxTypeKind::tkNone, nullptr, {});
  EXPECT_EQ(Refactor().BuildMethodHeader(reset), "procedure Reset");

  struct Case {
    int IndexCount;
    const char* Declaration;
  };
  for (const Case& c : {Case{0, "property Items"}, Case{1, "property Items[Index]"},
                        Case{2, "property Items[Index0;Index1]"}}) {
    // Each property is defined under its own name, Items0 to Items2, so that the three do not
    // clash in the host. Renaming it afterwards gives the expected texts a common name.
    TvxProperty* items =
        Scripter.DefineProp(QStringLiteral("Items%1").arg(c.IndexCount), TvxTypeKind::tkInteger, {},
                            {}, nullptr, false, c.IndexCount);
    items->Name = "Items";
    // A single index is called plain Index; with two, each gets its number, starting at 0.
    EXPECT_EQ(Refactor().BuildPropertyDeclaration(items), c.Declaration);
  }
  EXPECT_TRUE(Refactor().IsStatementSeparator(u';'));
  EXPECT_FALSE(Refactor().IsStatementSeparator(u'\n'));
}

class VxoRefactorTest : public RefactorTest {
 protected:
  VxoRefactorTest() : RefactorTest("vxo") {}
};

TEST_F(VxoRefactorTest, DeclaredRoutinesAreWrittenInVXObject) {
  SetSource({"var x;", "void Shown(Sender)", "{", "}", "{", "  x = 1;", "}"});
  // An opening brace takes the place of begin, so the result is again the header row plus 2.
  EXPECT_EQ(Scripter.DeclareEventHandler("Shown"), 3);
  EXPECT_EQ(Scripter.DeclareEventHandler("Button1Click"), 7);
  EXPECT_EQ(Source(), (QStringList{"var x;", "void Shown(Sender)", "{", "}", "",
                                   "void Button1Click", "{", "", "}", "", "{", "  x = 1;", "}"}));
  Refactor().AddUsedUnit("Kit");
  // The unit has no directive, so the clause takes the first two rows and pushes the declarations
  // down.
  EXPECT_EQ(Source().first(2), (QStringList{"uses", "  Kit;"}));
  Unit->Compile();
  SetSource({"function Sum(a, b: Integer): Integer", "{", "}", "{", "}"});
  Unit->Compile();
  // The VXObject header has no closing semicolon, unlike the Pascal one.
  EXPECT_EQ(PascalRefactor().BuildRoutineHeader(Unit->ScriptInfo()->RoutineByName("Sum")),
            "function Sum(a, b: Integer): Integer");
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

class BasicRefactorTest : public RefactorTest {
 protected:
  BasicRefactorTest() : RefactorTest("basic") {}
};

TEST_F(BasicRefactorTest, RoutinesAreSubAndFunctionBlocksBeforeTheMainCode) {
  SetSource({"dim x", "sub Shown(Sender)", "end sub", "x = 1"});
  // Basic has no line that opens the body, so the body starts one row below the header, not two.
  EXPECT_EQ(Scripter.DeclareEventHandler("SHOWN"), 2) << "an existing routine: its header row + 1";
  // The header goes to row 4 and the empty body line to row 5, which is the result.
  EXPECT_EQ(Scripter.DeclareEventHandler("Button1Click"), 5);
  EXPECT_EQ(Source(), (QStringList{"dim x", "sub Shown(Sender)", "end sub", "", "SUB Button1Click",
                                   "", "END SUB", "", "x = 1"}));
  Unit->Compile();

  SetSource({"function Twice(byref a as Integer, b) as Integer", "end function",
             "function Plain(a)", "end function", "x = 1"});
  Unit->Compile();
  TvxScriptInfo* info = Unit->ScriptInfo();
  // BuildRoutineHeader is called on the class here, so this needs no cast of the unit's refactor
  // object.
  const auto header = [&](const char* name) {
    return TvxBasicRefactor::BuildRoutineHeader(info->RoutineByName(name));
  };
  EXPECT_EQ(header("Twice"), "FUNCTION Twice(BYREF a AS Integer, b) AS Integer");
  EXPECT_EQ(header("Plain"), "FUNCTION Plain(a)");
  // The argument list writes ByRef where the header writes BYREF. Arguments are separated by
  // commas, and the untyped b gets no AS part.
  EXPECT_EQ(Refactor().BuildRoutineArgs(info->RoutineByName("Twice")), "ByRef a AS Integer, b");
  // A routine described by hand, not taken from a compiled unit. IsFunction makes the block
  // FUNCTION and END FUNCTION instead of SUB.
  TvxRoutineInfo plain(nullptr);
  plain.SetName("Fresh");
  plain.IsFunction = true;
  // The four source rows of the two functions are followed by a blank row 4 and the header on row
  // 5, so the body is row 6.
  EXPECT_EQ(Refactor().DeclareRoutine(&plain), 6);
  EXPECT_EQ(Source().mid(4, 4), (QStringList{"", "FUNCTION Fresh", "", "END FUNCTION"}));
  Unit->Compile();
}

// Basic clauses end with the line and take no semicolon. Unlike Pascal, a unit with neither a
// clause nor a directive is left unchanged, while a missing form directive is still added at the
// top.
TEST_F(BasicRefactorTest, UsesClausesAndTheFormDirective) {
  SetSource({"uses Kit", "x = 1"});
  Refactor().AddUsedUnit("Toolbox");
  EXPECT_EQ(Source(), (QStringList{"uses Kit, Toolbox", "x = 1"}));
  SetSource({"#FORM TForm1, Form1.xfm", "x = 1"});
  Refactor().AddUsedUnit("Kit");
  EXPECT_EQ(Source(), (QStringList{"#FORM TForm1, Form1.xfm", "", "uses", "  Kit", "x = 1"}));
  SetSource({"x = 1"});
  Refactor().AddUsedUnit("Kit");
  EXPECT_EQ(Source(), QStringList{"x = 1"}) << "no directive, no clause: nothing to follow";

  SetSource({"' main", "#form TOld, old.xfm", "x = 1"});
  Refactor().UpdateFormHeader("TMain", "main.xfm");
  EXPECT_EQ(Source(), (QStringList{"' main", "#FORM TMain, main.xfm", "x = 1"}));
  SetSource({"x = 1"});
  Refactor().UpdateFormHeader("TMain", "main.xfm");
  EXPECT_EQ(Source(), (QStringList{"#FORM TMain, main.xfm", "x = 1"}));
}

TEST_F(BasicRefactorTest, HostMemberTextsUseBasicArgumentsAndNoHeaders) {
  TvxMethod* save = Scripter.DefineMethod("Save", 3, TvxTypeKind::tkInteger, nullptr, {}, false, 1,
                                          "FileName: string; Count: Integer; Mode = 2");
  save->SetVarArgs({1});
  // The text given to DefineMethod uses Pascal notation; the Basic refactor turns its colons into
  // AS and its semicolons into commas.
  EXPECT_EQ(Refactor().BuildMethodArgs(save),
            "FileName AS string, ByRef Count AS Integer, Mode = 2");
  // Basic builds only the argument list of a host method, so asking for the whole header raises an
  // error.
  EXPECT_THROW(Refactor().BuildMethodHeader(save), EAbstractError);
  // In Basic a statement ends at a line break or a colon, while the semicolon that ends one in
  // Pascal does not count.
  for (QChar c : QStringLiteral("\n\r:")) EXPECT_TRUE(Refactor().IsStatementSeparator(c));
  EXPECT_FALSE(Refactor().IsStatementSeparator(u';'));
}

}  // namespace
}  // namespace zt::test
