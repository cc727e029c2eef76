/*
 * Checks the memo's change events and the combo box's popup, selection, border and Tab handling.
 * SetUp shows the form and activates its window, because the tests give controls focus and type
 * into them. Click and KeyDown are called directly on the combo, while typed text goes through the
 * form harness. Choosing a popup row takes effect only once the event loop runs, so that case
 * pumps events before it checks the result.
 */
#include "components/ProComboBox.h"
#include "components/ProEdit.h"
#include "components/ProMemo.h"
#include "components/ProTestSupport.h"

#include "platform/ui/Edit.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "support/PumpEvents.h"

#include <QApplication>
#include <QGraphicsView>

namespace zt::protest {
namespace {

class ProMemoComboTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Form->Show();
    QApplication::setActiveWindow(Form->View());
  }
  TZTProComboBox* MakeCombo(int items) {
    auto* combo = Make<TZTProComboBox>();
    combo->SetBounds(10, 10, 180, 34);
    for (int i = 0; i < items; ++i) combo->AddItem(QString("Öğe %1").arg(i), QString("v%1").arg(i));
    return combo;
  }
  // Built together with the fixture, before SetUp runs, so the base class must already have
  // created Form in its constructor.
  TFormHarness Ui{*Form};
};

TEST_F(ProMemoComboTest, MemoFiresOnChangeAfterEveryTrackedEdit) {
  auto* memo = Make<TZTProMemo>();
  memo->SetBounds(10, 10, 200, 100);
  EXPECT_EQ(memo->Memo()->Margins()->Rect(), (TRectF{10, 8, 10, 8}));
  memo->ProSettings()->SetFontColor(0xFF224466);
  EXPECT_EQ(memo->Memo()->FontColor(), 0xFF224466u);
  QStringList log;
  memo->OnChangeTracking = [&](TObject* s) { log << (s == memo ? "track" : "wrong"); };
  memo->OnChange = [&](TObject* s) { log << (s == memo ? "change" : "wrong"); };
  // Typing goes to the focused control. Two characters must give two track-then-change pairs, with
  // the outer memo as sender rather than the inner one.
  memo->Memo()->SetFocus();
  Ui.Type("ab");
  EXPECT_EQ(memo->Text().trimmed(), "ab") << "the memo's text ends its last line";
  EXPECT_EQ(log, QStringList({"track", "change", "track", "change"}));
  memo->SetztTextSettings(nullptr);
  memo->SetTextPrompt("Not");
  EXPECT_EQ(memo->TextPrompt(), "Not");
}

TEST_F(ProMemoComboTest, ComboPopupHoldsAtMostEightRows) {
  auto* none = MakeCombo(0);
  none->Click();
  EXPECT_FALSE(none->Popup()->IsOpen()) << "nothing to choose, nothing opens";
  // The height is 36 per row plus 4: 3 * 36 + 4 = 112 and, capped at eight rows, 8 * 36 + 4 = 292.
  // The panel still holds all 20 rows.
  for (const auto& [items, height] : {std::pair{3, 112.0f}, std::pair{20, 292.0f}}) {
    auto* combo = MakeCombo(items);
    combo->Click();
    ASSERT_TRUE(combo->Popup()->IsOpen()) << items;
    EXPECT_EQ(combo->Popup()->Height(), height) << items;
    EXPECT_EQ(combo->Popup()->Width(), 180) << items;
    EXPECT_EQ(combo->ListPanel()->ChildrenCount(), items) << items;
    combo->Click();
    EXPECT_FALSE(combo->Popup()->IsOpen()) << items;
  }
}

TEST_F(ProMemoComboTest, ChoosingARowIsQueuedAndIndexesAreNotRangeChecked) {
  auto* combo = MakeCombo(2);
  int changes = 0;
  combo->OnChange = [&](TObject* s) {
    EXPECT_EQ(s, combo);
    ++changes;
  };
  // Selected before the popup opens, so that row 0 is drawn as the chosen one. It is also the
  // first of the two changes counted below.
  combo->SetItemIndex(0);
  combo->Click();
  auto* chosen = dynamic_cast<TRectangle*>(combo->ListPanel()->Child(0));
  auto* other = dynamic_cast<TRectangle*>(combo->ListPanel()->Child(1));
  EXPECT_EQ(chosen->Fill()->Color(), 0xFFEFF3FFu);
  other->MouseEnter();
  EXPECT_EQ(other->Fill()->Color(), 0xFFF1F5F9u);
  other->MouseLeave();
  EXPECT_EQ(other->Fill()->Color(), TAlphaColors::White);
  other->Click();
  EXPECT_EQ(combo->ItemIndex(), 0) << "not inside the click";
  ASSERT_TRUE(test::PumpUntil([&] { return combo->ItemIndex() == 1; }));
  EXPECT_FALSE(combo->Popup()->IsOpen());
  EXPECT_EQ(combo->Text(), "Öğe 1");
  EXPECT_EQ(combo->ValueByIndex(1), "v1");
  EXPECT_EQ(changes, 2);

  // With two items, index 5 is still stored and counted as a change; the text lookups return an
  // empty string for it. Setting 5 again changes nothing, so it does not notify.
  combo->SetItemIndex(5);
  EXPECT_EQ(combo->ItemIndex(), 5);
  EXPECT_EQ(combo->ValueText()->Text(), "");
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(combo->ItemByIndex(-1), "");
  EXPECT_EQ(changes, 3);
  combo->SetItemIndex(5);
  EXPECT_EQ(changes, 3);
}

TEST_F(ProMemoComboTest, ComboBorderShowsErrorFocusAndHover) {
  auto* combo = MakeCombo(1);
  // Without animation a stroke colour is final when the call returns, so it can be read at once.
  combo->SetAnimationsEnabled(false);
  EXPECT_EQ(combo->Stroke()->Kind(), TBrushKind::None);
  combo->MouseEnter();
  EXPECT_EQ(combo->Stroke()->Color(), 0xFFC7D2FEu);
  combo->SetFocus();
  EXPECT_EQ(combo->Stroke()->Color(), 0xFF4C6FFFu);
  // The combo is still focused and hovered: error beats focus, just as focus beat hover above.
  combo->SetHasError(true);
  EXPECT_EQ(combo->Stroke()->Color(), 0xFFEF4444u);
  combo->SetHasError(false);
  Form->SetFocused(nullptr);
  combo->MouseLeave();
  EXPECT_EQ(combo->Stroke()->Kind(), TBrushKind::None);
}

TEST_F(ProMemoComboTest, TabWithoutShiftGoesToTheNextControl) {
  auto* combo = MakeCombo(1);
  auto* edit = Make<TZtProEdit>();
  edit->SetBounds(10, 60, 180, 30);
  combo->SetNextFocus(edit);
  std::uint16_t seen = 0;
  combo->OnKeyDown = [&](TObject*, std::uint16_t& key, QChar&, TShiftState) { seen = key; };
  std::uint16_t shiftTab = vk::Tab;
  QChar none;
  // The key is passed by reference: left at Tab it tells the caller that it was not used, while
  // the 0 below says that it was.
  combo->KeyDown(shiftTab, none, {TShiftStateItem::ssShift});
  EXPECT_EQ(seen, vk::Tab) << "Shift+Tab goes to the framework";
  EXPECT_EQ(shiftTab, vk::Tab);
  combo->SetFocus();
  std::uint16_t key = vk::Tab;
  QChar ch;
  combo->KeyDown(key, ch, {});
  EXPECT_EQ(key, 0);
  // Focus lands on the edit's inner control, not on the outer one passed to SetNextFocus.
  EXPECT_EQ(Form->Focused(), edit->InnerEdit());
}

}  // namespace
}  // namespace zt::protest
