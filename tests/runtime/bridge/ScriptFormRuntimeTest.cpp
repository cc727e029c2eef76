// Script forms: creation with their chrome, showing, the navigation stack and closing.
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "runtime/bridge/BridgeFixture.h"

namespace zt::test {
namespace {

// Fixture for the life of a script form: built with its top bar, shown and pushed on the
// navigation stack, then closed and later freed. Forms come from a real script run, while many
// later steps call the bridge functions directly. Closing takes a form off the stack at once but
// frees it through the event queue, so tests compare Stack() right away and wait with PumpUntil
// for IsFreed.
class ScriptFormRuntimeTest : public BridgeFixture {
 protected:
  // A form made the way scripts make them, without showing it.
  TForm* NewForm(TComponent* owner = nullptr) {
    Run(QStringLiteral("var F: TForm; begin F := TForm.Create(nil); end."));
    TForm* form = CreatedForm(static_cast<int>(Created.size()) - 1);
    if (owner) owner->InsertComponent(form);
    return form;
  }
  static std::vector<TForm*> Stack() { return ScriptFormNavStack().Forms(); }
  static bool IsFreed(TObject* o) {
    // Asks the registry of live objects about the address and does not dereference it, so the
    // pointer may already dangle.
    return !FindLiveObject(reinterpret_cast<std::uintptr_t>(o), TObject::StaticClass());
  }
};

TEST_F(ScriptFormRuntimeTest, CreateBuildsTheChromeAndShowPushesAndReportsTheForm) {
  Run(
      QStringLiteral("var F: TForm;\n"
                     "begin\n"
                     "  F := TForm.Create(nil);\n"
                     "  F.Caption := 'Orders';\n"
                     "  F.Show;\n"
                     "  Print(F.BtnGoBack.Name);\n"
                     "end."));
  TForm* form = CreatedForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Output, QStringList{"BtnGoBack"});
  EXPECT_EQ(form->ClientWidth(), 707);
  EXPECT_EQ(form->ClientHeight(), 760);
  EXPECT_EQ(form->Position(), TFormPosition::ScreenCenter);
  EXPECT_FALSE(form->IsUpdating()) << "showing ends the update the creation began";
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(Stack(), std::vector<TForm*>{form});
  EXPECT_EQ(ShownCount, 1);

  // Chrome parts are found by component name, which makes names such as LytTopBar part of the
  // contract between the bridge and the form.
  auto* topBar = ObjectAs<TRectangle>(form->FindComponent("LytTopBar"));
  ASSERT_NE(topBar, nullptr);
  EXPECT_EQ(topBar->Align(), TAlignLayout::MostTop);
  EXPECT_EQ(topBar->Height(), 52);
  EXPECT_EQ(topBar->Position()->Y(), 0) << "a spacer of height 0 is hidden";
  auto* back = ObjectAs<TButton>(form->FindComponent("BtnGoBack"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Parent(), topBar);
  EXPECT_EQ(back->Align(), TAlignLayout::MostLeft);
  EXPECT_EQ(back->Width(), 52);
  EXPECT_NE(back->FindComponent("ChromeIcon"), nullptr);
  EXPECT_NE(back->FindComponent("ChromePlate"), nullptr);
  auto* menu = ObjectAs<TButton>(form->FindComponent("BtnFormMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->Visible());
  EXPECT_EQ(menu->Margins()->Right(), 5);
  EXPECT_EQ(ObjectAs<TText>(form->FindComponent("LblFormTitle"))->Text(), "Orders");
  EXPECT_FALSE(ObjectAs<TControl>(form->FindComponent("BtnFormPictureShare"))->Visible());
  auto* waiting = ObjectAs<TAniIndicator>(form->FindComponent("FormWaiting"));
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->Visible());
  EXPECT_FALSE(waiting->Enabled());
  auto* spacer = ObjectAs<TRectangle>(form->FindComponent("ZtSafeAreaTopSpacer"));
  ASSERT_NE(spacer, nullptr);
  EXPECT_FALSE(spacer->Visible());
}

TEST_F(ScriptFormRuntimeTest, TheTopBarButtonsShowNoFaceOfTheirOwn) {
  TForm* form = NewForm();
  // One solid white fill makes the two pixels comparable: (2, 10) lies in the 52 wide back button
  // in the bar, (300, 400) in the form's body below it. A face drawn by the button would make them
  // differ.
  form->Fill()->SetKind(TBrushKind::Solid);
  form->Fill()->SetColor(0xFFFFFFFF);
  B::ShowScriptForm(form, false);
  const QImage image = form->RenderToImage();
  // Inside the back button, beside its round plate: the form's own fill shows through.
  EXPECT_EQ(image.pixel(2, 10), image.pixel(300, 400));
}

// The bar already on the form is reused: its height goes from 90 to 52 and its fill becomes fully
// transparent. The other three arguments of the chrome step may be null.
TEST_F(ScriptFormRuntimeTest, ADesignedTopBarIsKeptAndStyled) {
  TForm designed;
  auto* bar = new TRectangle(&designed);
  bar->SetName("LytTopBar");
  bar->SetParent(&designed);
  bar->SetHeight(90);
  // The constructor of the form class of the call builds on the designed form's parts: the
  // chrome step is what runs here.
  B::ApplyFormTopBarChrome(bar, nullptr, nullptr, nullptr);
  B::PinFormChromeToTop(&designed);
  EXPECT_EQ(designed.FindComponent("LytTopBar"), bar);
  EXPECT_EQ(bar->Height(), 52);
  EXPECT_EQ(bar->Fill()->Color(), 0x00000000u);
}

// A part is looked up by name and then cast to its class, so a button named LytTopBar raises
// instead of being replaced or skipped.
TEST_F(ScriptFormRuntimeTest, AComponentOfAChromeNameAndAnotherClassIsAnInvalidCast) {
  TForm form;
  auto* wrong = new TButton(&form);
  wrong->SetName("LytTopBar");
  EXPECT_THROW(B::PinFormChromeToTop(&form), EInvalidCast);
}

TEST_F(ScriptFormRuntimeTest, SafeAreaInsetsBelowZeroCountAsZero) {
  TForm* form = NewForm();
  // The order is left, top, right, bottom: -5, 30, 8, -2 becomes 0, 30, 8, 0. The 30 goes to the
  // spacer's height and pushes the bar to y = 30; the rest becomes padding. The later call with
  // zeros moves the bar back.
  B::ApplyScriptFormSafeAreaInsets(form, TRectF{-5, 30, 8, -2});
  auto* spacer = ObjectAs<TRectangle>(form->FindComponent("ZtSafeAreaTopSpacer"));
  EXPECT_TRUE(spacer->Visible());
  EXPECT_EQ(spacer->Height(), 30);
  EXPECT_EQ(form->Padding()->Rect().Left, 0);
  EXPECT_EQ(form->Padding()->Rect().Top, 0) << "the top inset belongs to the spacer";
  EXPECT_EQ(form->Padding()->Rect().Right, 8);
  EXPECT_EQ(form->Padding()->Rect().Bottom, 0);
  EXPECT_EQ(ObjectAs<TControl>(form->FindComponent("LytTopBar"))->Position()->Y(), 30);
  B::ApplyScriptFormSafeAreaInsets(form, TRectF{0, 0, 0, 0});
  EXPECT_FALSE(spacer->Visible());
  EXPECT_EQ(ObjectAs<TControl>(form->FindComponent("LytTopBar"))->Position()->Y(), 0);
}

TEST_F(ScriptFormRuntimeTest, ShowingTwiceInARowPushesOnceAndClosingRemovesEveryEntry) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  B::ShowScriptForm(a, false);
  B::ShowScriptForm(a, false);
  EXPECT_EQ(Stack(), (std::vector<TForm*>{a}));
  EXPECT_FALSE(B::ScriptFormCanGoBack(a)) << "the only form has nowhere to go back to";
  B::ShowScriptForm(b, false);
  EXPECT_TRUE(B::ScriptFormCanGoBack(b));
  EXPECT_FALSE(B::ScriptFormCanGoBack(a)) << "only the top form goes back";
  B::ShowScriptForm(a, false);
  // The stack may hold a form twice, just not in adjacent entries. Closing a removes both of its
  // entries and leaves b.
  EXPECT_EQ(Stack(), (std::vector<TForm*>{a, b, a}));
  a->Close();
  EXPECT_EQ(Stack(), (std::vector<TForm*>{b}));
  EXPECT_EQ(LastClosedCount, 0) << "b is still visible";
  EXPECT_TRUE(PumpUntil([a] { return IsFreed(a); })) << "closing frees the form";
}

TEST_F(ScriptFormRuntimeTest, BackOnAFormBelowTheTopShowsTheTopAndClosesTheForm) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  B::ShowScriptForm(a, false);
  B::ShowScriptForm(b, false);
  b->Hide();
  B::HandleBackNavigation(a);
  EXPECT_EQ(Stack(), (std::vector<TForm*>{b}));
  EXPECT_TRUE(b->Visible()) << "the top form is shown again";
  // The form a is closed but can still be read, because freeing waits until events are pumped.
  EXPECT_FALSE(a->Visible());
}

TEST_F(ScriptFormRuntimeTest, BackOnTheOnlyFormClosesItAndEndsTheProject) {
  std::vector<TObject*> closed;
  OnScriptFormClosed = [&closed](TObject* f) { closed.push_back(f); };
  TForm* a = NewForm();
  B::ShowScriptForm(a, false);
  // The handler gets the button as sender and has to find the form from it. This form is the only
  // entry, so going back means closing, and the project's end is counted once.
  B::DefaultBtnGoBackClickProc(a->FindComponent("BtnGoBack"));
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(closed, std::vector<TObject*>{a});
  EXPECT_EQ(LastClosedCount, 1);
  EXPECT_FALSE(B::HasOpenScriptForm());
}

TEST_F(ScriptFormRuntimeTest, AHiddenStackedFormDoesNotKeepTheProjectOpen) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  B::ShowScriptForm(a, false);
  B::ShowScriptForm(b, false);
  // This form stays on the stack but hidden. The end of the project depends on visible forms, so
  // closing b brings it about here.
  a->Hide();
  b->Close();
  EXPECT_EQ(LastClosedCount, 1);
}

TEST_F(ScriptFormRuntimeTest, ClosingAFormThatOwnsAnotherRemovesBoth) {
  TForm* parent = NewForm();
  TForm* child = NewForm(parent);
  B::ShowScriptForm(parent, false);
  B::ShowScriptForm(child, false);
  parent->Close();
  EXPECT_TRUE(Stack().empty());
  EXPECT_TRUE(PumpUntil([child] { return IsFreed(child); }));
}

TEST_F(ScriptFormRuntimeTest, AClosedFormIsTakenFromItsOwnerSoItIsFreedOnce) {
  TComponent owner(nullptr);
  TForm* form = NewForm(&owner);
  form->Close();
  // Checked before any events are pumped: the form leaves its owner during Close. Otherwise both
  // the delayed free and the owner's destructor would delete it.
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_TRUE(PumpUntil([form] { return IsFreed(form); }));
}

TEST_F(ScriptFormRuntimeTest, AFormFreedWithoutClosingLeavesTheStack) {
  TForm* a = NewForm();
  B::ShowScriptForm(a, false);
  // Deleted directly, without Close and without pumping events, so the stack entry has to go
  // during destruction.
  delete a;
  EXPECT_TRUE(Stack().empty());
}

TEST_F(ScriptFormRuntimeTest, HardwareBackKeyNavigatesBack) {
  TForm* a = NewForm();
  B::ShowScriptForm(a, false);
  std::uint16_t key = 137;
  QChar keyChar;
  a->KeyDown(key, keyChar, {});
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(ScriptFormRuntimeTest, RunModalShowsWithoutAModalLoop) {
  Run(QStringLiteral(
      "var F: TForm; begin F := TForm.Create(nil); F.RunModal; Print('back'); end."));
  // A modal loop would hold the script at RunModal; here Print runs while the form is still
  // visible.
  EXPECT_EQ(Output, QStringList{"back"});
  EXPECT_TRUE(CreatedForm()->Visible());
}

TEST_F(ScriptFormRuntimeTest, MenuButtonReachesTheMenuHook) {
  TForm* seen = nullptr;
  OnFormMenuClick = [&seen](TForm* f) { seen = f; };
  TForm* a = NewForm();
  ObjectAs<TButton>(a->FindComponent("BtnFormMenu"))->Click();
  EXPECT_EQ(seen, a);
}

TEST_F(ScriptFormRuntimeTest, ProfilePanelShowsOneOverlayAndItsDismissFreesIt) {
  TForm* a = NewForm();
  B::ShowUserProfilePanel(a, "   ", "guid-1");
  // The second call replaces the first panel at once: one backdrop is counted below, and it shows
  // the second user's data. The name is trimmed to ayse, and its first letter in upper case, A,
  // appears as a text of its own. A blank name is replaced by a default further down.
  B::ShowUserProfilePanel(a, "  ayse  ", "guid-2");
  auto* backdrop = ObjectAs<TRectangle>(a->FindComponent("ZtUserProfilePanelBackdrop"));
  ASSERT_NE(backdrop, nullptr);
  int backdrops = 0;
  for (int i = 0; i < a->ComponentCount(); ++i)
    backdrops += a->Components(i)->Name() == "ZtUserProfilePanelBackdrop";
  EXPECT_EQ(backdrops, 1);
  QStringList texts;
  std::function<void(TFmxObject*)> collect = [&](TFmxObject* o) {
    if (auto* t = ObjectAs<TText>(o)) texts << t->Text();
    for (TFmxObject* c : o->Children()) collect(c);
  };
  collect(backdrop);
  EXPECT_TRUE(texts.contains("A")) << texts.join(",").toStdString();
  EXPECT_TRUE(texts.contains("ayse"));
  EXPECT_TRUE(texts.contains("guid-2"));

  B::ShowUserProfilePanel(a, "   ", "g");
  texts.clear();
  collect(ObjectAs<TFmxObject>(a->FindComponent("ZtUserProfilePanelBackdrop")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Kullanıcı")));
  EXPECT_TRUE(texts.contains("K"));

  auto* current = ObjectAs<TRectangle>(a->FindComponent("ZtUserProfilePanelBackdrop"));
  TFmxObject* deepChild = current->Child(0)->Child(0);
  // The sender is a descendant two levels down, so the procedure has to climb from it to the
  // backdrop. The overlay goes away later, through the event queue, which is why the test pumps
  // events.
  B::UserProfilePanelDismissProc(deepChild);
  EXPECT_TRUE(PumpUntil([a] { return a->FindComponent("ZtUserProfilePanelBackdrop") == nullptr; }));
}

TEST_F(ScriptFormRuntimeTest, ComponentsAreReportedOnceWhenFreed) {
  std::vector<TObject*> freed;
  OnScriptObjectFreed = [&freed](TObject* o) { freed.push_back(o); };
  auto* component = new TComponent(nullptr);
  B::RegisterForFreeNotification(component);
  // A second registration does not double the report, and nil is accepted.
  B::RegisterForFreeNotification(component);
  B::RegisterForFreeNotification(nullptr);
  delete component;
  EXPECT_EQ(freed, std::vector<TObject*>{component});

  OnScriptObjectFreed = nullptr;
  auto* later = new TComponent(nullptr);
  B::RegisterForFreeNotification(later);
  EXPECT_NO_THROW(delete later) << "after the project closed nothing is reported";
}

TEST_F(ScriptFormRuntimeTest, SetComponentNameSkipsNilAndEmptyNames) {
  TComponent component(nullptr);
  component.SetName("Kept");
  B::SetComponentName(&component, "");
  EXPECT_EQ(component.Name(), "Kept");
  EXPECT_NO_THROW(B::SetComponentName(nullptr, "X"));
  B::SetComponentName(&component, "Renamed");
  EXPECT_EQ(component.Name(), "Renamed");
  // A non-empty name that is not a valid identifier is not skipped: the error from setting it
  // reaches the caller.
  EXPECT_THROW(B::SetComponentName(&component, "1 bad"), Exception);
}

}  // namespace
}  // namespace zt::test
