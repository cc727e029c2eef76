/*
 * Checks what a script form does when it is shown and when it closes, and that a script's input
 * query goes through the program's dialog hook. The hooks are process-wide variables, so a test
 * fills the ones it needs and the fixture empties them afterwards. A close frees the form only on
 * a later turn of the event loop, so the close test pumps events before it looks at the outcome.
 */
#include "engine/fmx/ScripterInit.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/BridgeHooks.h"
#include "runtime/LifecycleScriptForm.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/ZentavoRttiBridge.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <memory>

namespace zt {
namespace {

class LifecycleScriptFormTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The close test's hook captures a local vector by reference, so leaving it set would let a
    // later close write to a dead object.
    OnScriptFormClosed = nullptr;
    ShowInputDialogHook = nullptr;
  }
};

TEST_F(LifecycleScriptFormTest, ShowingPutsControlsMadeInCodeOnTheForm) {
  TZtLifecycleScriptForm form;
  auto* orphan = new TButton(&form);
  orphan->SetVisible(false);
  orphan->SetOpacity(0);
  auto* holder = new TButton(&form);
  holder->SetParent(&form);
  auto* placed = new TButton(&form);
  placed->SetParent(holder);
  placed->SetOpacity(0.5f);
  form.Show();
  EXPECT_EQ(orphan->Parent(), &form);
  EXPECT_TRUE(orphan->Visible());
  EXPECT_EQ(orphan->Opacity(), 1.0f);
  // A control that has a parent keeps it and its own opacity.
  EXPECT_EQ(placed->Parent(), holder);
  EXPECT_EQ(placed->Opacity(), 0.5f);
  EXPECT_TRUE(TZentavoRttiBridge::HasOpenScriptForm());
}

TEST_F(LifecycleScriptFormTest, ClosingHandsTheFormToTheScriptFormRuntimeUnlessItIsFreedAnyway) {
  std::vector<TObject*> closed;
  OnScriptFormClosed = [&](TObject* form) { closed.push_back(form); };
  const auto closeAndWait = [](TZtLifecycleScriptForm* form) {
    // The address is taken as a number while the form lives, because the lookup after the free
    // must not go through a dangling pointer.
    const auto address = reinterpret_cast<std::uintptr_t>(form);
    form->Show();
    form->Close();
    // The close frees the form on a later turn of the event loop.
    return test::PumpUntil([&] { return !FindLiveObject(address); });
  };

  auto* plain = new TZtLifecycleScriptForm();
  EXPECT_TRUE(closeAndWait(plain));
  EXPECT_EQ(closed, std::vector<TObject*>{plain});
  EXPECT_FALSE(TZentavoRttiBridge::HasOpenScriptForm());

  // A handler that already frees the form leaves the runtime out.
  auto* freeing = new TZtLifecycleScriptForm();
  freeing->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  EXPECT_TRUE(closeAndWait(freeing));
  // Still the one entry from plain: choosing caFree kept the hook from being called again.
  EXPECT_EQ(closed.size(), 1u);

  // A failing handler still hands the form over.
  auto* failing = new TZtLifecycleScriptForm();
  failing->OnClose = [](TObject*, TCloseAction&) { throw Exception(QStringLiteral("handler")); };
  failing->Show();
  // The exception leaves Close after the hook has run, and the test deletes the form itself.
  EXPECT_THROW(failing->Close(), Exception);
  EXPECT_EQ(closed.size(), 2u);
  EXPECT_FALSE(TZentavoRttiBridge::HasOpenScriptForm());
  delete failing;
}

TEST_F(LifecycleScriptFormTest, TheScriptsInputQueryUsesTheProgramsDialog) {
  InitializeScripterFramework();
  TZtScripterMachine machine(nullptr);
  ShowInputDialogHook = [](const QString& caption, const QString& prompt, QString& value) {
    // Joining all three inputs shows that each arrives in its place and that the new value travels
    // back through the reference.
    value = caption + u'/' + prompt + u'/' + value;
    return true;
  };
  QString value = QStringLiteral("v");
  EXPECT_TRUE(machine.InputQuery(QStringLiteral("c"), QStringLiteral("p"), value));
  EXPECT_EQ(value, "c/p/v");
}

}  // namespace
}  // namespace zt
