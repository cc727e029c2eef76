/*
 * Checks a search box that filters a list view as the user types, and the border and icon colours
 * it shows for its state. The fixture puts three plain cards in the list, so the visible titles
 * tell which filter is applied. The form is shown and its window activated because the tests
 * depend on focus and keystrokes.
 */
#include "components/ProListCard.h"
#include "components/ProListView.h"
#include "components/ProSearchEdit.h"
#include "components/ProTestSupport.h"

#include "platform/ui/FormHarness.h"
#include "platform/ui/Text.h"

#include <QApplication>
#include <QGraphicsView>

namespace zt::protest {
namespace {

class ProSearchEditTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Search = Make<TZtProSearchEdit>();
    Search->SetBounds(10, 10, 200, 30);
    List = Make<TZtProListView>();
    List->SetBounds(0, 50, 400, 250);
    for (const char* c : {"Kalem", "Kitap", "Defter"}) List->AddItem(c, "", "", 0xFF3366CC);
    Form->Show();
    QApplication::setActiveWindow(Form->View());
  }
  // Returns the titles of the visible cards in card order. It reads List, so it must not be called
  // once a test has deleted the list.
  QStringList Shown() const {
    QStringList shown;
    for (auto* card : List->Cards())
      if (card->Visible()) shown << card->TitleText->Text();
    return shown;
  }
  TZtProSearchEdit* Search = nullptr;
  TZtProListView* List = nullptr;
};

TEST_F(ProSearchEditTest, TargetIsFilteredAtOnceAndOnEveryKeystroke) {
  EXPECT_EQ(Search->TextPrompt(), "Ara...");
  EXPECT_EQ(Search->InnerEdit()->Margins()->Left(), 4);
  EXPECT_EQ(Search->InnerEdit()->Margins()->Right(), 12);
  // Set before the target, so assigning the target has to run the filter itself: "k" keeps Kalem
  // and Kitap and drops Defter.
  Search->SetText("k");
  Search->SetTargetListView(List);
  EXPECT_EQ(Shown(), QStringList({"Kalem", "Kitap"}));

  QStringList tracked;
  Search->OnChangeTracking = [&](TObject* s) {
    EXPECT_EQ(s, Search);
    tracked << Shown().join(",");
  };
  Search->InnerEdit()->SetFocus();
  TFormHarness(*Form).Type("a");
  EXPECT_EQ(Search->Text(), "ka");
  EXPECT_EQ(Shown(), QStringList({"Kalem"}));
  EXPECT_EQ(tracked, QStringList({"Kalem,Kitap"})) << "the script's handler runs first";

  // The handler calls Shown, which would read the deleted list on the next keystroke.
  Search->OnChangeTracking = nullptr;
  delete List;
  EXPECT_EQ(Search->TargetListView(), nullptr) << "the edit hears when its list goes";
  TFormHarness(*Form).Type("x");
  EXPECT_EQ(Search->Text(), "kax");
}

TEST_F(ProSearchEditTest, HighlightShowsErrorFocusAndHover) {
  Search->SetAnimationsEnabled(false);
  EXPECT_EQ(Search->Stroke()->Kind(), TBrushKind::None);
  EXPECT_EQ(Search->SearchIcon()->Fill()->Color(), 0xFF64748Bu);

  Search->MouseEnter();
  EXPECT_EQ(Search->Stroke()->Kind(), TBrushKind::Solid);
  EXPECT_EQ(Search->Stroke()->Color(), 0xFFC7D2FEu);
  EXPECT_EQ(Search->SearchIcon()->Fill()->Color(), 0xFF4C6FFFu);

  QStringList log;
  Search->OnEnter = [&](TObject* s) { log << (s == Search ? "enter" : "wrong"); };
  Search->OnExit = [&](TObject* s) { log << (s == Search ? "exit" : "wrong"); };
  // The mouse is still over the control, so this shows that focus beats hover. The inner edit gets
  // the focus, yet the events name the outer control as sender.
  Search->InnerEdit()->SetFocus();
  EXPECT_EQ(Search->Stroke()->Color(), 0xFF4C6FFFu);
  Search->SetHasError(true);
  EXPECT_EQ(Search->Stroke()->Color(), 0xFFEF4444u) << "the error wins";
  EXPECT_EQ(Search->SearchIcon()->Fill()->Color(), 0xFFEF4444u);
  Search->SetHasError(false);
  Form->SetFocused(nullptr);
  // Hover alone also draws a border, so the mouse has to leave as well before the stroke is gone.
  Search->MouseLeave();
  EXPECT_EQ(Search->Stroke()->Kind(), TBrushKind::None);
  EXPECT_EQ(log, QStringList({"enter", "exit"}));

  // With no error, focus or hover left, the stroke comes from the style's own border.
  Search->ProSettings()->SetBorderColor(0xFF111111);
  Search->ProSettings()->SetBorderWidth(2);
  EXPECT_EQ(Search->Stroke()->Color(), 0xFF111111u);
  EXPECT_EQ(Search->Stroke()->Thickness(), 2);
}

}  // namespace
}  // namespace zt::protest
