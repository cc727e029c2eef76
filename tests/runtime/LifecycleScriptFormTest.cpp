#include "engine/fmx/ScripterInit.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/LifecycleScriptForm.h"
#include "runtime/ScriptApiHooks.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <memory>

namespace zt {
namespace {

class LifecycleScriptFormTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ScriptFormShownNavHook = nullptr;
    ScriptFormClosedNavHook = nullptr;
    ShowInputDialogHook = nullptr;
  }
};

TEST_F(LifecycleScriptFormTest, ShowingPutsControlsMadeInCodeOnTheForm) {
  TZtLifecycleScriptForm form;
  auto* orphan = new TButton(&form);
  orphan->SetVisible(false);
  orphan->SetOpacity(0);
  auto* placed = new TButton(&form);
  auto* panel = new TButton(&form);
  panel->SetParent(&form);
  placed->SetParent(panel);
  placed->SetOpacity(0.5f);
  int navigated = 0;
  ScriptFormShownNavHook = [&](TForm* shown) { navigated += shown == &form ? 1 : 100; };
  form.Show();
  EXPECT_EQ(orphan->Parent(), &form);
  EXPECT_TRUE(orphan->Visible());
  EXPECT_EQ(orphan->Opacity(), 1.0f);
  // A control that has a parent keeps it and its own opacity.
  EXPECT_EQ(placed->Parent(), panel);
  EXPECT_EQ(placed->Opacity(), 0.5f);
  EXPECT_EQ(navigated, 1);
}

TEST_F(LifecycleScriptFormTest, ClosingReportsEveryActionButFree) {
  auto form = std::make_unique<TZtLifecycleScriptForm>();
  std::vector<TCloseAction> reported;
  ScriptFormClosedNavHook = [&](TForm*, TCloseAction action) { reported.push_back(action); };
  form->Show();
  form->Close();
  form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caNone; };
  form->Close();
  form->OnClose = [](TObject*, TCloseAction&) { throw Exception(QStringLiteral("handler")); };
  EXPECT_THROW(form->Close(), Exception);
  form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  form->Show();
  form->Close();
  EXPECT_EQ(reported, std::vector<TCloseAction>(
                          {TCloseAction::caHide, TCloseAction::caNone, TCloseAction::caHide}));
  // Release frees it on a later turn of the event loop.
  const auto address = reinterpret_cast<std::uintptr_t>(form.release());
  EXPECT_TRUE(test::PumpUntil([&] { return !FindLiveObject(address); }));
}

TEST_F(LifecycleScriptFormTest, TheScriptsInputQueryUsesTheProgramsDialog) {
  InitializeScripterFramework();
  TZtScripterMachine machine(nullptr);
  ShowInputDialogHook = [](const QString& caption, const QString& prompt, QString& value) {
    value = caption + u'/' + prompt + u'/' + value;
    return true;
  };
  QString value = QStringLiteral("v");
  EXPECT_TRUE(machine.InputQuery(QStringLiteral("c"), QStringLiteral("p"), value));
  EXPECT_EQ(value, "c/p/v");
}

}  // namespace
}  // namespace zt
