// Scripts binding their routines to events of host objects by assigning routine names to event
// properties, in VXO-Pascal and VXObject.
#include "engine/compiler/Script.h"
#include "engine/events/EventAdapter.h"
#include "engine/events/EventBroker.h"
#include "engine/events/EventDispatcher.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/NotifyEventDispatcher.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt::test {
namespace {

// A small component with one property and one event, enough for a handler to show through
// Sender.Name which object fired.
class TScriptPad : public TComponent {
  ZT_CLASS(TScriptPad, TComponent)
 public:
  explicit TScriptPad(TComponent* owner = nullptr) : TComponent(owner) {}
  TNotifyEvent FOnClick;
};
ZT_DEFINE_CLASS(TScriptPad, TComponent)
ZT_RTTI_CLASS(TScriptPad) {
  // The strings registered here are the names the scripts use; renaming one means changing the
  // script sources below as well.
  b.Published();
  b.Property("Name", &TScriptPad::Name, &TScriptPad::SetName);
  b.Event("OnClick", &TScriptPad::FOnClick);
}

// The scripts differ in syntax but have to do the same things in the same order, because the
// parameterized tests compare them with one set of expected results.
struct TLanguageCase {
  const char* Language;
  // Binds Clicked, prints what the event reads, then binds it again on top of itself.
  const char* BindOnTop;
  // Assigns nil to the event.
  const char* Unbind;
};

class ScriptEventBindingTest : public testing::TestWithParam<TLanguageCase> {
 protected:
  // A null language means that the test parameter decides. Fixtures used with TEST_F have no
  // parameter, so they must pass a name; GetParam is not evaluated then.
  explicit ScriptEventBindingTest(const char* language = nullptr) {
    TTestNotifyDispatcher::Define();
    Scripter.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&ScriptEventBindingTest::Print>(this));
    Scripter.DefineClass(TScriptPad::StaticClass());
    Pad.SetName("Pad1");
    // The handler the host had before any script ran. Its "own" differs from what the scripts
    // print, so the output tells who was called.
    Pad.FOnClick = [this](TObject*) { Output << "own"; };
    Scripter.AddObject("Pad1", &Pad);
    Unit = Scripter.AddScript(
        CreateLanguageUnit(language ? language : GetParam().Language, &Scripter));
    Scripter.SetCurrentScript(Unit);
  }

  // Writes to the same list as the host's handler, which makes the order of script and host
  // handlers visible.
  void Print(TvxVirtualMachine* m) { Output << VariantToString(m->GetInputArg(0)); }

  // Returns what the main body printed. Errors are not caught here, so a script that fails to
  // compile or run fails the test.
  QStringList Run(const char* source) {
    Output.clear();
    Unit->SetSourceCode(QString::fromUtf8(source).split(u'\n'));
    Unit->Compile();
    Scripter.Execute();
    return Output;
  }
  // Fires the event as the host would, with the pad as sender. Clearing first keeps output of the
  // binding script out of the result.
  QStringList Click() {
    Output.clear();
    Pad.FOnClick(&Pad);
    return Output;
  }

  // Declared before Scripter and so destroyed after it: the scripter is given the address of this
  // pad and must not outlive it.
  TScriptPad Pad;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  QStringList Output;
};

class PascalEventBindingTest : public ScriptEventBindingTest {
 protected:
  PascalEventBindingTest() : ScriptEventBindingTest("pascal") {}
};

TEST_P(ScriptEventBindingTest, ARoutineNameAssignedToAnEventRunsWhenItFires) {
  // An event bound to a script routine reads as the unit's address in brackets followed by the
  // routine name, for example "[1234]Clicked" for a unit at address 1234.
  const QString prefix = QStringLiteral("[%1]").arg(reinterpret_cast<std::uintptr_t>(Unit));
  Scripter.SetEventSetMode(TEventSetMode::esAddEventOnTop);
  EXPECT_EQ(Run(GetParam().BindOnTop), QStringList{prefix + "Clicked"});
  // The script bound Clicked twice in on-top mode, so it runs twice and the host's handler
  // follows: two names, then "own".
  EXPECT_EQ(Click(), (QStringList{"Pad1", "Pad1", "own"}));
  EXPECT_EQ(Run(GetParam().Unbind), QStringList{});
  EXPECT_EQ(Click(), QStringList{}) << "nil replaces the event with a binding that calls nothing";
  // The mode decides what assigning nil means. With this one the same script brings back the
  // host's handler, and no dispatcher remains in the broker.
  Scripter.SetEventUnsetMode(TEventUnsetMode::euOriginalEvent);
  Run(GetParam().Unbind);
  EXPECT_EQ(Click(), QStringList{"own"});
  EXPECT_EQ(Scripter.EventBroker()->Dispatchers().Count(), 0);
}

TEST_P(ScriptEventBindingTest, ClearingTheUnitGivesTheObjectItsHandlerBack) {
  // The set mode is left at its default here, and Clear is called without unbinding first, so the
  // restoring must come from Clear itself.
  Run(GetParam().BindOnTop);
  Scripter.Clear();
  EXPECT_EQ(Click(), QStringList{"own"});
  EXPECT_EQ(Scripter.EventBroker()->Dispatchers().Count(), 0);
}

// The variable p has no declared type, so the event has to be found by name at run time.
TEST_F(PascalEventBindingTest, AnUntypedVariableReachesTheEventLateBound) {
  EXPECT_EQ(Run("procedure Clicked(Sender);\n"
                "begin\n"
                "  Print('late');\n"
                "end;\n"
                "var p;\n"
                "begin\n"
                "  p := Pad1;\n"
                "  p.OnClick := 'Clicked';\n"
                "end."),
            QStringList{});
  // The host's "own" is missing because the default mode replaces the existing handler instead of
  // adding to it.
  EXPECT_EQ(Click(), QStringList{"late"});
}

TEST_P(ScriptEventBindingTest, WithoutEventSupportEventsReadAsNullAndIgnoreWrites) {
  // Switched off before the script is compiled. The switch removes the getter hook and takes
  // methods out of the type filter, which the next two checks confirm.
  Scripter.SetEventSupport(false);
  EXPECT_FALSE(Scripter.OnTranslateMethodGetter.Assigned());
  EXPECT_FALSE(Scripter.TypeInfoFilterHas(TvxTypeKind::tkMethod));
  // The null that the event reads as prints as an empty string, so Print still runs once and the
  // list has one empty entry, not none.
  EXPECT_EQ(Run(GetParam().BindOnTop), QStringList{""});
  EXPECT_EQ(Click(), QStringList{"own"});
  Scripter.SetEventSupport(true);
  EXPECT_TRUE(Scripter.TypeInfoFilterHas(TvxTypeKind::tkMethod));
}

// A new language needs a routine named Clicked, one print of the event between two bindings, and a
// script that assigns the language's nil.
INSTANTIATE_TEST_SUITE_P(Languages, ScriptEventBindingTest,
                         testing::Values(TLanguageCase{"pascal",
                                                       "procedure Clicked(Sender);\n"
                                                       "begin\n"
                                                       "  Print(Sender.Name);\n"
                                                       "end;\n"
                                                       "begin\n"
                                                       "  Pad1.OnClick := 'Clicked';\n"
                                                       "  Print(Pad1.OnClick);\n"
                                                       "  Pad1.OnClick := 'Clicked';\n"
                                                       "end.",
                                                       "begin\n  Pad1.OnClick := nil;\nend."},
                                         TLanguageCase{"vxo",
                                                       "void Clicked(Sender)\n"
                                                       "{\n"
                                                       "  Print(Sender.Name);\n"
                                                       "}\n"
                                                       "{\n"
                                                       "  Pad1.OnClick = 'Clicked';\n"
                                                       "  Print(Pad1.OnClick);\n"
                                                       "  Pad1.OnClick = 'Clicked';\n"
                                                       "}",
                                                       "{\n  Pad1.OnClick = nil;\n}"},
                                         TLanguageCase{"basic",
                                                       "sub Clicked(Sender)\n"
                                                       "  Print(Sender.Name)\n"
                                                       "end sub\n"
                                                       "Pad1.OnClick = \"Clicked\"\n"
                                                       "Print(Pad1.OnClick)\n"
                                                       "Pad1.OnClick = \"Clicked\"",
                                                       "Pad1.OnClick = Nothing"}),
                         [](const testing::TestParamInfo<TLanguageCase>& info) {
                           // The language becomes part of the test name, so it may hold only
                           // letters, digits and underscores and must be unique in the list.
                           return std::string(info.param.Language);
                         });

}  // namespace
}  // namespace zt::test
