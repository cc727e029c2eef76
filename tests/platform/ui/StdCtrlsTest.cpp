/*
 * Checks buttons, the busy indicator and label defaults. Buttons are clicked through the form, by
 * mouse or key, as a user would do it. The indicator runs on a hand-driven clock in the shared
 * animator, which the test has to put back to its usual state.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>
#include <QTimer>

namespace zt {
namespace {

TEST(ButtonTest, ModalResultClosesTheModalForm) {
  TForm form(nullptr);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetBounds(10, 10, 80, 30);
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  // ShowModal does not return until the form closes, so the click is queued first and runs inside
  // the modal loop.
  QTimer::singleShot(0, [&] { TFormHarness(form).Click(ok); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
}

TEST(ButtonTest, ReturnClicksTheFocusedButtonAndPressingShades) {
  TForm form(nullptr);
  auto* b = new TButton(&form);
  b->SetParent(&form);
  b->SetBounds(0, 0, 80, 30);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->SetFocus();
  TFormHarness(form).Press(vk::Return);
  EXPECT_EQ(clicks, 1);
  form.MouseDown(TMouseButton::mbLeft, {}, 5, 5);
  EXPECT_TRUE(b->IsPressed());
  form.MouseUp(TMouseButton::mbLeft, {}, 5, 5);
  EXPECT_FALSE(b->IsPressed());
  // The Return key gave the first click, the mouse press and release the second.
  EXPECT_EQ(clicks, 2);
}

TEST(AniIndicatorTest, SpinsOnlyWhileEnabled) {
  TManualClock clock;
  TAnimator::Instance().SetClock(&clock);
  // Without automatic ticks the angle changes only at the Tick call below.
  TAnimator::Instance().SetAutoTick(false);
  TAniIndicator spinner(nullptr);
  spinner.SetEnabled(true);
  clock.Advance(0.25);
  TAnimator::Instance().Tick();
  // A quarter of a second gives a quarter turn, so one turn takes a second.
  EXPECT_FLOAT_EQ(spinner.RotationAngle(), 90);
  spinner.SetEnabled(false);
  EXPECT_EQ(TAnimator::Instance().RunningCount(), 0);
  EXPECT_FLOAT_EQ(spinner.RotationAngle(), 0);
  // The animator outlives this test and the clock does not, so the pointer must be taken back.
  TAnimator::Instance().SetClock(nullptr);
  TAnimator::Instance().SetAutoTick(true);
}

TEST(LabelTest, DefaultsAreTheLabels) {
  TLabel label(nullptr);
  EXPECT_EQ(label.HorzTextAlign(), TTextAlign::Leading);
  EXPECT_TRUE(label.WordWrap());
  label.SetStyledSettings({});
  EXPECT_TRUE(label.StyledSettings().Empty());
}

}  // namespace
}  // namespace zt
