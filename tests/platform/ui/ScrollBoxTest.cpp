/*
 * Exercises a vertical scroll box, the dialog functions and the clipboard without a person at the
 * screen. The scroll tests share a form with a 100 by 100 box holding five stacked rows, and send
 * it wheel and mouse input in form coordinates. The dialog test installs a responder that answers
 * in the user's place, and removes it when done.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class ScrollBoxTest : public testing::Test {
 protected:
  // Must be declared before Box, whose initializer takes its address as owner.
  TForm Form{nullptr};
  TVertScrollBox* Box = new TVertScrollBox(&Form);
  std::vector<TRectangle*> Rows;

  void SetUp() override {
    Form.SetClientSize(200, 200);
    Box->SetParent(&Form);
    Box->SetBounds(0, 0, 100, 100);
    Box->Padding()->SetRect({5, 5, 5, 5});
    for (int i = 0; i < 5; ++i) {
      auto* row = new TRectangle(&Form);
      row->SetParent(Box);  // goes into the content
      row->SetAlign(TAlignLayout::Top);
      // Five rows of 40 plus the padding of 5 above and below make the content 210 high.
      row->SetHeight(40);
      Rows.push_back(row);
    }
  }
};

TEST_F(ScrollBoxTest, ChildrenGoIntoTheContentWhichCoversThem) {
  EXPECT_EQ(Rows[0]->Parent(), Box->Content());
  EXPECT_EQ(Box->ChildrenCount(), 1);
  // Row 4 starts at 5 + 4 * 40 = 165, and the side padding leaves it 5 to 95.
  EXPECT_EQ(Rows[4]->BoundsRect(), (TRectF{5, 165, 95, 205}));
  EXPECT_FLOAT_EQ(Box->Content()->Height(), 210);
  EXPECT_FLOAT_EQ(Box->Content()->Width(), 100);  // a vertical box never scrolls sideways
  EXPECT_EQ(Box->ContentBounds(), (TRectF{0, 0, 100, 210}));
  Rows[4]->SetVisible(false);
  EXPECT_FLOAT_EQ(Box->Content()->Height(), 170);
  // Deleting a row shrinks the content like hiding one does. Rows[3] dangles from here on and must
  // not be used again.
  delete Rows[3];
  EXPECT_FLOAT_EQ(Box->Content()->Height(), 130);
}

TEST_F(ScrollBoxTest, ViewportStaysInsideTheContent) {
  int changes = 0;
  Box->OnViewportPositionChange = [&](TObject*) { ++changes; };
  Box->SetViewportPosition({30, 500});
  // The furthest offset is content height minus box height, 210 - 100 = 110. The sideways 30 is
  // dropped.
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 110}));
  EXPECT_FLOAT_EQ(Box->Content()->Position()->Y(), -110);
  // A positive delta moves the content down, so the viewport goes back from 110 to 60.
  Box->ScrollBy(0, 50);
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 60}));
  Box->SetViewportPosition({0, -5});
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 0}));
  EXPECT_EQ(changes, 3);
}

TEST_F(ScrollBoxTest, WheelScrollsAndHitsFollowTheViewport) {
  int clicks = 0;
  Rows[3]->OnClick = [&](TObject*) { ++clicks; };
  TFormHarness ui(Form);
  Form.MouseWheel({}, -120, 50, 50);  // one notch down
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 48}));
  // Row 3 spans 125..165 in the content, 77..117 on the form: its top part is visible.
  ui.Click(50, 90);
  EXPECT_EQ(clicks, 1);
  // Row 3 reaches down to 117 on the form, but the box ends at 100.
  ui.Click(50, 110);  // below the box: clipped away
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollBoxTest, DraggingScrollsAndTheDraggedChildGetsNoClick) {
  int clicks = 0;
  Rows[1]->OnClick = [&](TObject*) { ++clicks; };
  const TShiftState left{TShiftStateItem::ssLeft};
  // With nothing scrolled yet, y 60 falls on row 1, which spans 45 to 85.
  Form.MouseDown(TMouseButton::mbLeft, left, 50, 60);
  Form.MouseMove(left, 50, 55);  // within the threshold: nothing yet
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 0}));
  // The offset is measured from the press, 60 - 30 = 30, so the distance covered inside the
  // threshold counts too.
  Form.MouseMove(left, 50, 30);
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 30}));
  Form.MouseMove(left, 50, -200);  // past the end: clamped
  EXPECT_EQ(Box->ViewportPosition(), (TPointF{0, 110}));
  Form.MouseUp(TMouseButton::mbLeft, left, 50, -200);
  EXPECT_EQ(clicks, 0);
  // At offset 110, y 20 on the form is 130 in the content, within row 3. This first click finds no
  // handler there and leaves the count at 0; only the second one counts.
  TFormHarness(Form).Click(50, 20);  // a plain click still clicks (row 3 is there now)
  Rows[3]->OnClick = [&](TObject*) { ++clicks; };
  TFormHarness(Form).Click(50, 20);
  EXPECT_EQ(clicks, 1);
}

TEST(DialogTest, TheResponderAnswersHeadlessDialogs) {
  QList<TDialogRequest> asked;
  SetDialogResponder([&](const TDialogRequest& r) {
    asked << r;
    if (r.Kind == TDialogRequest::TKind::Input) return TDialogAnswer{mrOk, r.Value + "!"};
    // On cancel the caller's variable must keep its old value, whatever text the answer holds.
    if (r.Kind == TDialogRequest::TKind::OpenFile) return TDialogAnswer{mrCancel, {}};
    return TDialogAnswer{mrYes, {}};
  });
  ShowMessage("hello");
  EXPECT_TRUE(AskYesNo("Question", "Leave?"));
  QString value = "abc";
  EXPECT_TRUE(InputQuery("Caption", "Name", value));
  EXPECT_EQ(value, "abc!");
  QString file = "unchanged";
  EXPECT_FALSE(OpenFileDialog("Open", "Images (*.png)", file));
  EXPECT_EQ(file, "unchanged");
  EXPECT_EQ(MessageDlg("Sure?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
            mrYes);
  // The responder holds a reference to the local list, so it has to go before the test returns.
  SetDialogResponder(nullptr);
  // Requests arrive in call order: index 1 is the yes/no question and index 2 the input query.
  ASSERT_EQ(asked.size(), 5);
  EXPECT_EQ(asked[1].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
  EXPECT_EQ(asked[2].Text, "Name");
}

TEST(ClipboardTest, TextRoundTrips) {
  IClipboardService* clipboard = ClipboardService();
  ASSERT_NE(clipboard, nullptr);
  clipboard->SetClipboard("copied ş text");
  EXPECT_EQ(clipboard->GetClipboard(), "copied ş text");
}

}  // namespace
}  // namespace zt
