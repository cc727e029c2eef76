/*
 * Tests how script units tied to a form text turn into live forms that a host can hold, click and
 * free. The fixture writes the form text into a temporary folder on the scripter's search path. A
 * test then adds a Pascal unit whose directive names that text and compiles it. A second unit,
 * Main, creates the form and passes it to Keep, and the test takes it from Kept to check its
 * properties, events and run unit. One test leaves forms aside and follows a script's dialogs to a
 * responder set by the host.
 */
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/fmx/ScriptForm.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/NotifyEventDispatcher.h"
#include "engine/values/ScriptValues.h"
#include "languages/ScriptInstanceHost.h"
#include "platform/rtl/TStrings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt::test {
namespace {

// The SaveEvents lines bind handlers by component, event and routine name. The odd casing of sElF
// checks that the form itself is matched without regard to case, and Nobody names a component that
// is not in the text.
const char* kOrdersForm = R"(object OrdersForm: TOrdersForm
  SaveEvents.Strings = (
    'sElF.OnHide=FormHide'
    'Nobody.OnClick=Button1Click')
  Caption = 'Orders'
  Left = 40
  Visible = True
  OnShow = FormShow
  object Button1: TButton
    Text = 'Save'
    Position.X = 10
    Position.Y = 10
    Width = 80
    Height = 30
    OnClick = Button1Click
  end
end
)";

// Clicks gets its 0 in the main block, so until that block has run ClickCount returns Null. Each
// handler writes a different Caption, which lets a test tell which one ran last.
const QString kOrdersUnit = QStringLiteral(
    "// {$FORM TOrdersForm, orders.xfm}\n"
    "var Clicks;\n"
    "procedure Button1Click(Sender);\n"
    "begin\n"
    "  Clicks := Clicks + 1;\n"
    "  Self.Caption := 'Saved';\n"
    "end;\n"
    "procedure FormShow(Sender);\n"
    "begin\n"
    "  Self.Caption := 'Shown';\n"
    "end;\n"
    "procedure FormHide(Sender);\n"
    "begin\n"
    "  Self.Caption := 'Hidden';\n"
    "end;\n"
    "function ClickCount;\n"
    "begin\n"
    "  Result := Clicks;\n"
    "end;\n"
    "begin\n"
    "  Clicks := 0;\n"
    "end.");

// A host whose library search path is a folder of the test's own, with the form file in it.
struct TFormHost : TScriptInstanceHost {
  // QTemporaryDir deletes the folder with the fixture, so form files are there for the whole test
  // body.
  QTemporaryDir Folder;

  TFormHost() {
    TTestNotifyDispatcher::Define();
    TvxHostLibraries::Of(Scripter).Options.SearchPath = {Folder.path()};
    // The form text names handlers such as FormShow. With this setting off, compiling the unit
    // ends in "Invalid property value".
    Scripter.SetLoadFormEvents(true);
    WriteFile(QStringLiteral("orders.xfm"), QString::fromUtf8(kOrdersForm));
  }
  // Returns void because a failed ASSERT_TRUE leaves the function with a plain return, which the
  // constructor calling it could not do. The QFile closes on return, so the text is on disk before
  // a unit is compiled.
  void WriteFile(const QString& name, const QString& text) {
    QFile file(Folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  // Runs a main unit that creates one form of the class; the form it handed out.
  TScriptForm* CreateForm(const QString& className) {
    // Main has no uses clause, so callers compile the unit that declares the class first.
    // Create(nil) gives the form no owner, and the callers take it over in a unique_ptr.
    TvxScript* main =
        AddUnit(QStringLiteral("Main"),
                QStringLiteral("begin\n  Keep(%1.Create(nil));\nend.").arg(className));
    // An EXPECT, since ASSERT macros do not compile in a function that returns a value.
    EXPECT_EQ(Run(main).toStdString(), "");
    return Kept.empty() ? nullptr : ObjectAs<TScriptForm>(Kept.back());
  }
};

TEST_F(TFormHost, AFormUnitsFormsCarryTheirControlsPropertiesAndBoundEvents) {
  TvxScript* declaring = AddUnit(QStringLiteral("Orders"), kOrdersUnit);
  declaring->Compile();
  ASSERT_EQ(declaring->ScriptInfo()->Behavior, sbForm);
  ASSERT_NE(declaring->ScriptForm(), nullptr);

  // This is a new form, separate from the one compiling made for the declaring unit. It brings its
  // own run unit, which points back to the declaring one through OriginalScript.
  std::unique_ptr<TScriptForm> form(CreateForm(QStringLiteral("TOrdersForm")));
  ASSERT_NE(form, nullptr);
  TvxScript* unit = form->GetRunScript();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->OriginalScript(), declaring);
  EXPECT_EQ(unit->ScriptInfo()->Behavior, sbForm);
  EXPECT_EQ(form->Caption(), QStringLiteral("Orders"));
  EXPECT_EQ(form->Left(), 40);
  // The Visible=False line that every script form starts with wins over the form text.
  EXPECT_FALSE(form->Visible());
  auto* button = ObjectAs<TButton>(form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Text(), QStringLiteral("Save"));
  // Bindings the text names stay listed; a component that does not exist is skipped.
  EXPECT_EQ(form->SaveEvents()->Text(),
            QStringLiteral("sElF.OnHide=FormHide\r\nNobody.OnClick=Button1Click\r\n"
                           "OrdersForm.OnShow=FormShow\r\nButton1.OnClick=Button1Click\r\n"));

  // Creating the form does not run its unit's main block; the host decides when it runs.
  TvxVirtualMachine* machine = unit->VirtualMachine();
  EXPECT_TRUE(machine->ExecuteSubroutine(QStringLiteral("ClickCount")).IsNull());
  // Sets Clicks to 0, so the two clicks below count up to exactly 2.
  machine->Execute();

  TFormHarness harness(*form);
  harness.Click(button);
  harness.Click(button);
  EXPECT_EQ(machine->ExecuteSubroutine(QStringLiteral("ClickCount")).AsInt64(), 2);
  EXPECT_EQ(form->Caption(), QStringLiteral("Saved"));
  // Show and Hide fire the handlers that replace Caption, so 'Saved' has to be checked before
  // them.
  form->Show();
  EXPECT_EQ(form->Caption(), QStringLiteral("Shown"));
  form->Hide();
  EXPECT_EQ(form->Caption(), QStringLiteral("Hidden"));

  // Two forms of one class keep separate fields.
  std::unique_ptr<TScriptForm> other(CreateForm(QStringLiteral("TOrdersForm")));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->GetRunScript(), unit);
  TvxVirtualMachine* otherMachine = other->GetRunScript()->VirtualMachine();
  otherMachine->Execute();
  EXPECT_EQ(otherMachine->ExecuteSubroutine(QStringLiteral("ClickCount")).AsInt64(), 0);

  // Counted after the second form exists, so the difference comes from freeing the first one
  // alone: its run unit leaves the scripter with it. The pointers taken from that form are not
  // used past the reset.
  const int units = Scripter.ScriptCount();
  form.reset();
  EXPECT_EQ(Scripter.ScriptCount(), units - 1);
}

TEST_F(TFormHost, ScriptsReachTheControlsAndRoutinesOfAFormOfAUsedFormUnit) {
  // Not compiled here: compiling Main brings the unit in through its uses clause.
  AddUnit(QStringLiteral("Orders"), kOrdersUnit);
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("uses Orders;\n"
                                                     "var f;\n"
                                                     "begin\n"
                                                     "  f := TOrdersForm.Create(nil);\n"
                                                     "  f.Button1.Text := 'Store';\n"
                                                     "  f.Button1Click(nil);\n"
                                                     "  Keep(f);\n"
                                                     "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  ASSERT_EQ(Kept.size(), 1u);
  std::unique_ptr<TScriptForm> form(ObjectAs<TScriptForm>(Kept[0]));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ObjectAs<TButton>(form->FindComponent(QStringLiteral("Button1")))->Text(),
            QStringLiteral("Store"));
  // The routine ran in the form's own unit, on the form.
  EXPECT_EQ(form->Caption(), QStringLiteral("Saved"));
}

TEST_F(TFormHost, WithoutLoadFormEventsAnUnknownHandlerStopsTheFormText) {
  // Undoes the fixture's setting, and has to come before Compile, which is when the form text is
  // read.
  Scripter.SetLoadFormEvents(false);
  const QString error = ErrorOf([&] { AddUnit(QStringLiteral("Orders"), kOrdersUnit)->Compile(); });
  EXPECT_TRUE(error.contains(QStringLiteral("Invalid property value"))) << error.toStdString();
}

TEST_F(TFormHost, TheFormFileIsLookedUpOnTheSearchPathUnlessTheHostDesignsTheForm) {
  const QString missing = ErrorOf([&] {
    AddUnit(QStringLiteral("Other"), QStringLiteral("// {$FORM TOther, other.xfm}\nbegin\nend."))
        ->Compile();
  });
  EXPECT_TRUE(missing.contains(QStringLiteral("Cannot find form file \"other.xfm\".")))
      << missing.toStdString();
  // A name with a path is never looked up.
  const QString outside = ErrorOf([&] {
    // The folder does hold an orders.xfm, so a lookup that dropped the path would find it and this
    // message would not appear.
    AddUnit(QStringLiteral("Up"), QStringLiteral("// {$FORM TUp, ../orders.xfm}\nbegin\nend."))
        ->Compile();
  });
  EXPECT_TRUE(outside.contains(QStringLiteral("Cannot find form file \"../orders.xfm\".")));

  // The host's design text wins over the file, which does not even need to exist.
  TvxScript* designed = AddUnit(QStringLiteral("Designed"),
                                QStringLiteral("// {$FORM TDesigned, none.xfm}\nbegin\nend."));
  // Set before Compile, which would otherwise look for none.xfm.
  designed->SetDesignFormResource(
      QStringLiteral("object Designed: TDesigned\n  Caption = 'From the host'\nend\n"));
  designed->Compile();
  std::unique_ptr<TScriptForm> form(CreateForm(QStringLiteral("TDesigned")));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), QStringLiteral("From the host"));

  // A form the host supplies is the unit's form; none is made for it.
  TScriptForm supplied;
  TvxScript* withForm = AddUnit(QStringLiteral("Supplied"),
                                QStringLiteral("// {$FORM TSupplied, orders.xfm}\nbegin\nend."));
  // The file orders.xfm exists here, so the null ScriptForm below comes from the supplied form and
  // not from a failed lookup.
  withForm->SetDesignScriptForm(&supplied);
  withForm->Compile();
  EXPECT_EQ(withForm->ScriptForm(), nullptr);
}

TEST_F(TFormHost, ScriptDialogsReachTheMachinesDialogs) {
  std::vector<TDialogRequest> requests;
  SetDialogResponder([&](const TDialogRequest& request) {
    requests.push_back(request);
    // The typed text goes back into the script's variable v: InputQuery shows 'old' from it, and
    // the last ShowMessage shows 'typed'.
    return TDialogAnswer{mrOk, QStringLiteral("typed")};
  });
  TvxScript* main =
      AddUnit(QStringLiteral("Main"),
              QStringLiteral("var v, ok;\nbegin\n  ShowMessage('Hello');\n"
                             "  v := 'old';\n  ok := InputQuery('Title', 'Name', v);\n"
                             "  Keep(nil);\n  ShowMessage(v);\nend."));
  const QString error = Run(main);
  // The responder refers to the local requests, so it is removed before an ASSERT can leave the
  // test.
  SetDialogResponder(nullptr);
  EXPECT_EQ(error, QString());
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Kind, TDialogRequest::TKind::Message);
  EXPECT_EQ(requests[0].Text, QStringLiteral("Hello"));
  EXPECT_EQ(requests[1].Kind, TDialogRequest::TKind::Input);
  EXPECT_EQ(requests[1].Caption, QStringLiteral("Title"));
  EXPECT_EQ(requests[1].Text, QStringLiteral("Name"));
  EXPECT_EQ(requests[1].Value, QStringLiteral("old"));
  EXPECT_EQ(requests[2].Text, QStringLiteral("typed"));
}

// A form unit named in a uses entry gives its form class the unit's routines; a call on a form
// runs in that form's own unit.
TEST_F(TFormHost, AFormUnitUsedAsALibraryRunsRoutinesOnTheFormsUnit) {
  AddUnit(QStringLiteral("Orders"), kOrdersUnit);
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("uses Orders;\nvar f;\nbegin\n"
                                                     "  f := TOrdersForm.Create(nil);\n  Keep(f);\n"
                                                     "  f.FormShow(nil);\nend."));
  // Takes the same steps as Run: compile, make the unit current, execute.
  const QString error = ErrorOf([&] {
    main->Compile();
    Scripter.SetCurrentScript(main);
    Scripter.Execute();
  });
  ASSERT_EQ(error.toStdString(), "");
  ASSERT_EQ(Kept.size(), 1u);
  std::unique_ptr<TScriptForm> form(ObjectAs<TScriptForm>(Kept[0]));
  ASSERT_NE(form, nullptr);
  // The form was never shown, so 'Shown' comes from the script's direct call of FormShow and not
  // from the OnShow event. Keep took the form before that call, and the change is seen through the
  // same object.
  EXPECT_EQ(form->Caption(), QStringLiteral("Shown"));
}

}  // namespace
}  // namespace zt::test
