/*
 * Checks the shell's shared building blocks: the verification code row, the base view, the control
 * builders, the colour and layout sums, and the entry animations. The tests build controls on a
 * TAppView or TForm, drive them through text changes, direct focus calls and mouse handlers, and
 * compare the resulting colours, sizes and opacities. The code row is also tested for both orders
 * of destruction, since its controls belong to the view and not to the row. The animation tests
 * replace the animator's clock, so time moves only when a test steps it.
 */
#include "shell/AppUi.h"

#include "platform/ui/Animation.h"
#include "platform/ui/AnimationClock.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

struct TLook {
  TAlphaColor Border;
  float Thickness;
  TAlphaColor Fill;
};

TLook LookOf(TRectangle* box) {
  return {box->Stroke()->Color(), box->Stroke()->Thickness(), box->Fill()->Color()};
}

// These are the looks of a code box: empty, next to be typed, already holding a character, and in
// error. The input field frame shares the first two.
const TLook kRest{AppColors::FieldBorder, 1, AppColors::FieldFill};
const TLook kActive{AppColors::Primary, 1.5f, AppColors::FocusFill};
const TLook kFilled{AppColors::Primary, 1, AppColors::FieldFill};
const TLook kError{AppColors::Error, 1.5f, AppColors::FieldFill};

::testing::AssertionResult HasLook(TRectangle* box, const TLook& look) {
  // Thickness is compared exactly, which works because 1 and 1.5 have exact float values.
  const TLook actual = LookOf(box);
  if (actual.Border == look.Border && actual.Thickness == look.Thickness &&
      actual.Fill == look.Fill)
    return ::testing::AssertionSuccess();
  // Returning the actual values in the result lets EXPECT_TRUE print them at the caller's line, so
  // a failure in a loop shows what was drawn.
  return ::testing::AssertionFailure() << std::hex << "border " << actual.Border << " at "
                                       << actual.Thickness << ", fill " << actual.Fill;
}

class CodeRowTest : public ::testing::Test {
 protected:
  void SetUp() override { FRow.Build(&FView, &FView, TRectF::FromBounds(0, 190, 304, 54)); }

  QString Shown() const {
    QString shown;
    // Reads the labels and not the input, so a box that was not redrawn shows up even when the
    // text itself is right.
    for (int i = 0; i < TVerificationCodeRow::kLength; ++i) shown += FRow.BoxLabel(i)->Text();
    return shown;
  }

  // The view is declared first and so destroyed last: the row goes away while its controls still
  // exist. The lifetime tests below cover this order and the reverse.
  TAppView FView{nullptr};
  TVerificationCodeRow FRow{nullptr};
};

TEST_F(CodeRowTest, BuildsFiveBoxesOverOneNearlyInvisibleInput) {
  for (int i = 0; i < TVerificationCodeRow::kLength; ++i) {
    // Five boxes of 44 with gaps of 6 take 244 of the 304 units, which leaves 30 on either side.
    // The boxes therefore start at 30, 80, 130, 180 and 230.
    EXPECT_FLOAT_EQ(FRow.Box(i)->Position()->X(), 30.0f + 50.0f * i);
    EXPECT_FLOAT_EQ(FRow.Box(i)->Width(), 44);
    EXPECT_FLOAT_EQ(FRow.Box(i)->Height(), 52);
    // The boxes let touches through, so a tap on one can reach the single input that takes the
    // typing.
    EXPECT_FALSE(FRow.Box(i)->HitTest());
    EXPECT_TRUE(HasLook(FRow.Box(i), kRest));
  }
  TEdit* input = FRow.Input();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Owner(), &FView);
  EXPECT_FLOAT_EQ(input->Opacity(), 0.01f);
  EXPECT_FALSE(input->CaretVisible());
  EXPECT_EQ(input->ReturnKeyType(), TReturnKeyType::Done);
  EXPECT_TRUE(input->KillFocusByReturn());
  EXPECT_TRUE(FRow.EnteredCode().isEmpty());
}

TEST_F(CodeRowTest, TypingAndPastingAreNormalised) {
  const struct {
    const char* Typed;
    const char* Kept;
  } cases[] = {
      {"xy-12 zw", "XY12Z"},  // the w is dropped: five characters are already taken
      {"ABCDEF", "ABCDE"},   {"aş1.b", "A1B"}, {"12345", "12345"}, {"", ""},
  };
  for (const auto& c : cases) {
    // Setting the text runs the same change handling as typing. Filtering has to come before the
    // cut to five: cutting "xy-12 zw" first would leave "xy-12" and then only XY12. The last case
    // follows a full row, so it also shows that the labels are emptied.
    FRow.Input()->SetText(QString::fromUtf8(c.Typed));
    EXPECT_EQ(FRow.Input()->Text(), c.Kept) << c.Typed;
    EXPECT_EQ(Shown(), c.Kept) << c.Typed;
    EXPECT_EQ(FRow.EnteredCode(), c.Kept) << c.Typed;
    // The handler replaces the text while it is being edited, so the caret has to end up behind
    // the last kept character or the next one would be inserted in the wrong place.
    EXPECT_EQ(FRow.Input()->CaretPosition(), QString(c.Kept).size()) << c.Typed;
  }
}

TEST_F(CodeRowTest, BoxLooksFollowFocusTextAndError) {
  FRow.Input()->SetText("12");
  FRow.FocusInput();
  EXPECT_TRUE(FRow.HasFocus());
  EXPECT_TRUE(HasLook(FRow.Box(0), kFilled));
  EXPECT_TRUE(HasLook(FRow.Box(1), kFilled));
  EXPECT_TRUE(HasLook(FRow.Box(2), kActive));  // where the next character goes
  EXPECT_TRUE(HasLook(FRow.Box(3), kRest));

  FRow.Input()->SetText("12345");
  // With five characters the next index would be 5, past the end, so the active box is held at
  // index 4.
  EXPECT_TRUE(HasLook(FRow.Box(4), kActive));  // a full row keeps its last box active

  FRow.SetError(true);
  // The error look wins over both the filled and the active look, although the row still has the
  // focus here.
  for (int i = 0; i < TVerificationCodeRow::kLength; ++i) EXPECT_TRUE(HasLook(FRow.Box(i), kError));
  FRow.Input()->SetText("1234");  // the next keystroke leaves the error state
  EXPECT_FALSE(FRow.HasError());
  EXPECT_TRUE(HasLook(FRow.Box(4), kActive));

  // The exit hook is called directly, so no second control is needed to take the focus. Without
  // focus no box is active, and the looks depend on the text alone.
  static_cast<TControl*>(FRow.Input())->DoExit();
  EXPECT_FALSE(FRow.HasFocus());
  EXPECT_TRUE(HasLook(FRow.Box(3), kFilled));
  EXPECT_TRUE(HasLook(FRow.Box(4), kRest));
}

TEST_F(CodeRowTest, ClearEmptiesAndKeepsTheNormalisation) {
  FRow.Input()->SetText("ab12");
  FRow.SetError(true);
  FRow.Clear();
  EXPECT_FALSE(FRow.HasError());
  EXPECT_TRUE(FRow.EnteredCode().isEmpty());
  EXPECT_EQ(Shown(), "");
  // Lower case and a dash go in again to show that Clear leaves the change handler attached.
  FRow.Input()->SetText("q-9");
  EXPECT_EQ(FRow.EnteredCode(), "Q9");
}

TEST(CodeRowLifetimeTest, InputOutlivingTheRowDoesNotCallIt) {
  TAppView view(nullptr);
  TEdit* input = nullptr;
  {
    TVerificationCodeRow row(nullptr);
    row.Build(&view, &view, TRectF::FromBounds(0, 0, 304, 52));
    input = row.Input();
  }
  input->SetText("abc");  // would reach the freed row
  // The text stays in lower case, which shows that the row took its normalising handler off the
  // input when it was destroyed.
  EXPECT_EQ(input->Text(), "abc");
  // The focus handler has to be detached as well as the one for text changes.
  static_cast<TControl*>(input)->DoEnter();
}

TEST(CodeRowLifetimeTest, RowForgetsControlsItsHostFreed) {
  TVerificationCodeRow row(nullptr);
  {
    TAppView view(nullptr);
    row.Build(&view, &view, TRectF::FromBounds(0, 0, 304, 52));
  }
  // The view freed the controls it owned, so the row must have dropped its pointers to them. The
  // three calls at the end have no expectation: they only have to return without touching a freed
  // control.
  EXPECT_EQ(row.Input(), nullptr);
  EXPECT_TRUE(row.EnteredCode().isEmpty());
  row.Clear();
  row.SetError(true);
  row.FocusInput();
}

TEST(AppViewTest, SizeFocusAndStatus) {
  TAppView view(nullptr);
  EXPECT_FLOAT_EQ(view.Width(), 304);
  EXPECT_FLOAT_EQ(view.Height(), 560);
  EXPECT_TRUE(view.CanFocus());
  EXPECT_EQ(view.Align(), TAlignLayout::None);
  // Without a handler the report is simply dropped, so views can report before a host listens.
  view.ReportStatus("nobody listens", true);
  QString text;
  bool isError = false;
  TObject* sender = nullptr;
  view.OnStatus = [&](TObject* s, const QString& t, bool e) {
    sender = s;
    text = t;
    isError = e;
  };
  view.ReportStatus("Geçerli bir e-posta adresi girin.", true);
  EXPECT_EQ(sender, &view);
  EXPECT_EQ(text, "Geçerli bir e-posta adresi girin.");
  EXPECT_TRUE(isError);
}

TEST(AppUiBuildersTest, InputFieldFocusLooks) {
  TAppView view(nullptr);
  TRectangle* frame = nullptr;
  // The edit is returned and its frame comes back through the reference. The edit itself is styled
  // transparent, so border and fill are the frame's, and those are what focus and error change.
  TEdit* edit = CreateInputField(&view, &view, "E-posta adresi", {0, 166, 304, 214}, frame, false);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(edit->Parent(), frame);
  EXPECT_EQ(edit->TextPrompt(), "E-posta adresi");
  EXPECT_EQ(edit->StyleLookup(), "transparentedit");
  EXPECT_FLOAT_EQ(edit->Margins()->Left(), 12);
  EXPECT_FLOAT_EQ(frame->XRadius(), 12);
  EXPECT_TRUE(HasLook(frame, kRest));
  static_cast<TControl*>(edit)->DoEnter();
  EXPECT_TRUE(HasLook(frame, kActive));
  static_cast<TControl*>(edit)->DoExit();
  // A frame that once had the focus stays white.
  EXPECT_TRUE(HasLook(frame, (TLook{AppColors::FieldBorder, 1, AppColors::White})));
  // Error styling changes only the border. The fill stays white in both directions, so clearing an
  // error does not bring back the resting fill.
  SetFieldErrorStyle(frame, true);
  EXPECT_TRUE(HasLook(frame, (TLook{AppColors::Error, 1.5f, AppColors::White})));
  SetFieldErrorStyle(frame, false);
  EXPECT_TRUE(HasLook(frame, (TLook{AppColors::FieldBorder, 1, AppColors::White})));

  TRectangle* passwordFrame = nullptr;
  EXPECT_TRUE(
      CreateInputField(&view, &view, "Şifre", {0, 0, 10, 10}, passwordFrame, true)->Password());
}

TEST(AppUiBuildersTest, ButtonsGiveFeedbackWhenPressed) {
  TAppView view(nullptr);
  int clicks = 0;
  TRectangle* button = CreatePrimaryButton(&view, &view, "Devam Et", {0, 240, 304, 294},
                                           [&](TObject*) { ++clicks; });
  EXPECT_EQ(button->Fill()->Color(), AppColors::Primary);
  EXPECT_EQ(button->Stroke()->Kind(), TBrushKind::None);
  EXPECT_EQ(button->Cursor(), crHandPoint);
  ASSERT_EQ(button->ControlsCount(), 1);
  auto* caption = dynamic_cast<TLabel*>(button->Controls(0));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->Text(), "Devam Et");
  EXPECT_EQ(caption->Color(), AppColors::White);
  EXPECT_FLOAT_EQ(caption->Width(), 304);
  button->Click();
  EXPECT_EQ(clicks, 1);

  // Opacity is 1 at rest, 0.94 under the pointer and 0.78 while pressed. Releasing goes back to
  // 0.94 or 1 depending on whether the pointer is still over the button, so hover has to be
  // remembered through the press.
  button->MouseEnter();
  EXPECT_FLOAT_EQ(button->Opacity(), 0.94f);
  button->OnMouseDown(button, TMouseButton::mbLeft, {}, 1, 1);
  EXPECT_FLOAT_EQ(button->Opacity(), 0.78f);
  button->OnMouseUp(button, TMouseButton::mbLeft, {}, 1, 1);
  EXPECT_FLOAT_EQ(button->Opacity(), 0.94f);
  button->MouseLeave();
  EXPECT_FLOAT_EQ(button->Opacity(), 1);
  button->OnMouseDown(button, TMouseButton::mbLeft, {}, 1, 1);
  button->OnMouseUp(button, TMouseButton::mbLeft, {}, 1, 1);  // released outside
  EXPECT_FLOAT_EQ(button->Opacity(), 1);
}

TEST(AppUiBuildersTest, TickBoxCardScrollBoxGradientShadow) {
  TAppView view(nullptr);
  TPath* check = nullptr;
  TRectangle* tick = CreateTickBox(&view, &view, {0, 0, 22, 22}, check);
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(check->Visible());
  EXPECT_FALSE(check->HitTest());
  // The mark is 16 wide in a box of 22, so (22 - 16) / 2 = 3 centres it.
  EXPECT_FLOAT_EQ(check->Position()->X(), 3);
  EXPECT_FLOAT_EQ(check->Width(), 16);
  EXPECT_EQ(tick->Stroke()->Color(), AppColors::TickBorder);

  TRectangle* card = CreateCard(&view, &view, {0, 0, 100, 50}, 18);
  EXPECT_FLOAT_EQ(card->XRadius(), 18);
  EXPECT_EQ(card->Stroke()->Color(), AppColors::CardBorder);

  TVertScrollBox* scroll = CreateVertScrollBox(&view, &view);
  EXPECT_EQ(scroll->Align(), TAlignLayout::Client);
  EXPECT_FALSE(scroll->ShowScrollBars());

  ApplyGradientFill(card, 0xFF000000, 0xFFFFFFFF, false);
  EXPECT_EQ(card->Fill()->Kind(), TBrushKind::Gradient);
  // The second colour passed in becomes Color1 of the gradient.
  EXPECT_EQ(card->Fill()->Gradient()->Color1(), 0xFFFFFFFFu);
  // The last argument chooses the direction: false ends the gradient at X = 1, so it runs across,
  // and true ends it at X = 0, Y = 1, so it runs down.
  EXPECT_FLOAT_EQ(card->Fill()->Gradient()->StopPosition().X, 1);
  ApplyGradientFill(card, 0xFF000000, 0xFFFFFFFF, true);
  EXPECT_FLOAT_EQ(card->Fill()->Gradient()->StopPosition().X, 0);
  EXPECT_FLOAT_EQ(card->Fill()->Gradient()->StopPosition().Y, 1);

  TShadowEffect* shadow = AddShadow(card, 0xFF000000, 0.2f, 4, 90, 0.3f);
  EXPECT_EQ(shadow->Parent(), card);
  EXPECT_FLOAT_EQ(shadow->Distance(), 4);
}

// Alpha is kept and the other channels are scaled on their own. 0x80 is 128, so a factor of 2
// gives 256, held at 255; a factor of -1 gives -255, held at 0.
TEST(AppUiMathsTest, ScaleColorClampsAndRoundsHalfToEven) {
  const struct {
    TAlphaColor Color;
    double Factor;
    TAlphaColor Expected;
  } cases[] = {
      {0xFF808080, 2, 0xFFFFFFFF},   {0x80123456, 0, 0x80000000},
      {0xFF818385, 0.5, 0xFF404242},  // 64.5 -> 64, 65.5 -> 66, 66.5 -> 66
      {0xFF1D4ED8, 1, 0xFF1D4ED8},   {0x00FFFFFF, -1, 0x00000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleColor(c.Color, c.Factor), c.Expected) << std::hex << c.Color << " " << c.Factor;
}

// A limit belongs to the wider layout: 599.9 still gives one column and 600 gives two. Columns and
// margins switch at different widths, so a page of 720 has the wider margin but still two columns.
TEST(AppUiMathsTest, Breakpoints) {
  const struct {
    float Width;
    int Columns;
  } columns[] = {{0, 1}, {599.9f, 1}, {600, 2}, {879, 2}, {880, 3}, {1159.9f, 3}, {1160, 4}};
  for (const auto& c : columns) EXPECT_EQ(GridColumnsForWidth(c.Width), c.Columns) << c.Width;
  const struct {
    float Width;
    float Margin;
  } margins[] = {{0, 16}, {719, 16}, {720, 24}, {1023, 24}, {1024, 32}};
  for (const auto& m : margins) EXPECT_FLOAT_EQ(PageMarginForWidth(m.Width), m.Margin) << m.Width;
}

class AppUiMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The animator is shared by the whole process. With its own ticking off, animations advance
    // only in Step and the timings below are exact.
    TAnimator::Instance().SetClock(&FClock);
    TAnimator::Instance().SetAutoTick(false);
  }
  void TearDown() override {
    // The clock is a member of the fixture, so the animator must let go of it before the fixture
    // is destroyed.
    TAnimator::Instance().SetClock(nullptr);
    TAnimator::Instance().SetAutoTick(true);
  }
  void Step(double seconds) {
    // The clock moves first, because Tick works out the progress from the time it finds.
    FClock.Advance(seconds);
    TAnimator::Instance().Tick();
  }
  TManualClock FClock;
};

TEST_F(AppUiMotionTest, SlideInAndFadeIn) {
  TForm form(nullptr);
  auto* other = new TLayout(&form);
  other->SetParent(&form);
  auto* view = new TAppView(&form);
  view->SetParent(&form);
  view->SetVisible(false);
  // Puts the other control on top so that SlideIn has something to do: the last child is the front
  // one, and the view must end up there.
  other->BringToFront();
  SlideIn(view, 40);
  EXPECT_TRUE(view->Visible());
  EXPECT_EQ(form.Child(form.ChildrenCount() - 1), view);
  // The start values apply at once, before any tick, so the view does not flash at its final
  // place.
  EXPECT_FLOAT_EQ(view->Opacity(), 0);
  EXPECT_FLOAT_EQ(view->Position()->X(), 40);
  Step(0.07);  // half the opacity time: cubic in-out is at one half
  EXPECT_NEAR(view->Opacity(), 0.5, 0.01);
  EXPECT_GT(view->Position()->X(), 0);
  // 0.14 s have passed, which completes the opacity but not the movement; the next step of 0.02
  // brings it to 0.16.
  Step(0.07);
  EXPECT_FLOAT_EQ(view->Opacity(), 1);
  EXPECT_GT(view->Position()->X(), 0);  // the position takes 0.16 s
  Step(0.02);
  EXPECT_FLOAT_EQ(view->Position()->X(), 0);

  other->SetVisible(false);
  FadeIn(other, 0.3);
  EXPECT_TRUE(other->Visible());
  EXPECT_FLOAT_EQ(other->Opacity(), 0);
  Step(0.3);
  EXPECT_FLOAT_EQ(other->Opacity(), 1);
}

}  // namespace
}  // namespace zt
