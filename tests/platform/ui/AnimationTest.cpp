/*
 * Runs property animations on a rectangle under a hand-driven clock and reads the properties back
 * after each step. The animator is one shared instance, so the fixture swaps in its own clock,
 * turns automatic ticks off and undoes both afterwards. Time moves only when a test calls Step,
 * which makes every expected value exact. The tests cover animations built by hand as well as the
 * AnimateFloat and AnimateColor helpers, whose animations free themselves when done or replaced.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class AnimationTest : public testing::Test {
 protected:
  TManualClock Clock;
  // Has no owner, so it lives and dies with the fixture; animations created on the heap with it as
  // owner are not deleted by the tests.
  TRectangle Card{nullptr};

  void SetUp() override {
    TAnimator::Instance().SetClock(&Clock);
    TAnimator::Instance().SetAutoTick(false);
  }
  void TearDown() override {
    // The animator outlives the fixture, so its pointer to Clock must be cleared before the member
    // is destroyed.
    TAnimator::Instance().SetClock(nullptr);
    TAnimator::Instance().SetAutoTick(true);
  }
  void Step(double seconds) {
    // The clock moves first, because the tick reads the new time from it.
    Clock.Advance(seconds);
    TAnimator::Instance().Tick();
  }
  TFloatAnimation* Float(const QString& path, double from, double to, double duration = 1) {
    auto* a = new TFloatAnimation(&Card);
    a->SetParent(&Card);
    a->SetPropertyName(path);
    a->SetStartValue(from);
    a->SetStopValue(to);
    a->SetDuration(duration);
    return a;
  }
};

TEST_F(AnimationTest, FloatByPropertyPathAtSteppedTimes) {
  struct Case {
    const char* Path;
    float (*Read)(TRectangle&);
  };
  // The paths cover plain properties, properties of sub-objects after a dot, and a lower-case
  // spelling, since names match without regard to case.
  const Case cases[] = {
      {"Opacity", [](TRectangle& c) { return c.Opacity(); }},
      {"position.x", [](TRectangle& c) { return c.Position()->X(); }},
      {"Scale.Y", [](TRectangle& c) { return c.Scale()->Y(); }},
      {"Width", [](TRectangle& c) { return c.Width(); }},
      {"Stroke.Thickness", [](TRectangle& c) { return c.Stroke()->Thickness(); }},
      {"XRadius", [](TRectangle& c) { return c.XRadius(); }},
      {"Margins.Left", [](TRectangle& c) { return c.Margins()->Left(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    auto* a = Float(c.Path, 0, 1);
    a->Start();
    EXPECT_FLOAT_EQ(c.Read(Card), 0);
    Step(0.25);
    EXPECT_FLOAT_EQ(c.Read(Card), 0.25f);
    Step(0.5);
    EXPECT_FLOAT_EQ(c.Read(Card), 0.75f);
    // The steps add up to 1.25 seconds for a duration of 1, so the value must stop at the end and
    // not run past it.
    Step(0.5);
    EXPECT_FLOAT_EQ(c.Read(Card), 1);
    EXPECT_FALSE(a->Running());
  }
}

TEST_F(AnimationTest, InterpolationShapesTheValues) {
  auto* a = Float("Position.Y", 100, 200, 2);
  a->SetInterpolation(TInterpolationType::Cubic);
  a->SetAnimationType(TAnimationType::Out);
  a->Start();
  Step(1);
  // Cubic Out at half time is 1 - 0.5 * 0.5 * 0.5 = 0.875, which lies at 187.5 between 100 and
  // 200.
  EXPECT_FLOAT_EQ(Card.Position()->Y(), 187.5f);
  a->SetInterpolation(TInterpolationType::Back);
  a->SetAnimationType(TAnimationType::In);
  // Starting again while still running begins from time zero; otherwise the next step would reach
  // the end at 200.
  a->Start();
  Step(1);
  // The factor is about -0.088, giving about 91.2: Back leaves the range between start and stop,
  // so values must not be clamped to it.
  EXPECT_NEAR(Card.Position()->Y(), 100 + 100 * 0.25 * (2.70158 * 0.5 - 1.70158),
              1e-3);  // below 100
}

TEST_F(AnimationTest, ColourByPropertyPath) {
  auto* a = new TColorAnimation(&Card);
  a->SetParent(&Card);
  a->SetPropertyName("Fill.Color");
  a->SetStartValue(0xFF000000);
  a->SetStopValue(0xFFFFFFFF);
  a->SetDuration(1);
  a->Start();
  Step(0.5);
  // Each channel is blended on its own: halfway from 0 to 255 is 127.5, rounded to 128 or 0x80,
  // while alpha stays at 0xFF.
  EXPECT_EQ(Card.Fill()->Color(), 0xFF808080u);
  Step(0.5);
  EXPECT_EQ(Card.Fill()->Color(), 0xFFFFFFFFu);
}

TEST_F(AnimationTest, DelayLoopAutoReverseInverseAndFinish) {
  auto* a = Float("Opacity", 0, 1);
  int finished = 0, processed = 0;
  a->OnFinish = [&](TObject* sender) {
    EXPECT_EQ(sender, a);
    ++finished;
  };
  a->OnProcess = [&](TObject*) { ++processed; };
  a->SetDelay(0.5);
  Card.SetOpacity(0.3f);
  a->Start();
  Step(0.25);
  EXPECT_FLOAT_EQ(Card.Opacity(), 0.3f);  // still waiting
  Step(0.5);
  // 0.75 seconds have passed and the delay took 0.5 of them, leaving 0.25 of the run.
  EXPECT_FLOAT_EQ(Card.Opacity(), 0.25f);
  Step(1);
  EXPECT_EQ(finished, 1);
  // The tick spent inside the delay does not call OnProcess; only the two that set a value do.
  EXPECT_EQ(processed, 2);

  a->SetDelay(0);
  a->SetInverse(true);
  a->SetAutoReverse(true);
  a->Start();
  EXPECT_FLOAT_EQ(Card.Opacity(), 1);
  Step(0.75);
  EXPECT_FLOAT_EQ(Card.Opacity(), 0.25f);
  Step(0.5);
  // The run is 1.25 seconds old, but a step that crosses the turning point stops there and drops
  // the extra 0.25, so the way back starts from 0.
  EXPECT_FLOAT_EQ(Card.Opacity(), 0);
  Step(0.5);
  EXPECT_FLOAT_EQ(Card.Opacity(), 0.5f);
  Step(1);
  EXPECT_FLOAT_EQ(Card.Opacity(), 1);
  EXPECT_EQ(finished, 2);

  a->SetInverse(false);
  a->SetAutoReverse(false);
  a->SetLoop(true);
  a->Start();
  Step(1.5);
  EXPECT_TRUE(a->Running());
  a->Stop();  // a loop stops at its end value
  EXPECT_FLOAT_EQ(Card.Opacity(), 1);
  // Stop reports OnFinish too, so a handler cannot tell a stopped loop from a run that ended by
  // itself.
  EXPECT_EQ(finished, 3);
}

TEST_F(AnimationTest, ANewerAnimationTakesThePropertyOver) {
  auto* first = TAnimator::AnimateFloat(&Card, "Position.X", 100, 1);
  ASSERT_NE(first, nullptr);
  Step(0.5);
  EXPECT_FLOAT_EQ(Card.Position()->X(), 50);
  auto* second = TAnimator::AnimateFloat(&Card, "position.x", 0, 1);
  // The second path differs only in case and still counts as the same property, so the first
  // animation is dropped and two never write to one value.
  EXPECT_EQ(TAnimator::Instance().RunningCount(), 1);
  Step(0.5);
  EXPECT_FLOAT_EQ(Card.Position()->X(), 25);  // from where the first left it
  Step(0.5);
  EXPECT_FLOAT_EQ(Card.Position()->X(), 0);
  EXPECT_FALSE(IsLiveObject(first));  // helpers free themselves
  EXPECT_FALSE(IsLiveObject(second));
  EXPECT_EQ(Card.ChildrenCount(), 0);
}

TEST_F(AnimationTest, ZeroDurationAndUnknownPropertiesAreImmediateAndQuiet) {
  // Nothing is left to run, so the value is set at once and no animation is returned. Unknown or
  // unsuitable properties give nullptr as well, so a caller cannot tell the cases apart by the
  // result.
  EXPECT_EQ(TAnimator::AnimateColor(&Card, "Stroke.Color", 0xFFEF4444, 0), nullptr);
  EXPECT_EQ(Card.Stroke()->Color(), 0xFFEF4444u);
  EXPECT_EQ(Card.ChildrenCount(), 0);
  EXPECT_EQ(TAnimator::AnimateFloat(&Card, "NoSuchThing", 3, 1), nullptr);
  EXPECT_EQ(TAnimator::AnimateColor(&Card, "Opacity", 0xFF000000, 1), nullptr);  // not a colour
  EXPECT_EQ(TAnimator::Instance().RunningCount(), 0);
}

TEST_F(AnimationTest, FreeingTheTargetFreesItsAnimations) {
  auto* card = new TRectangle(nullptr);
  auto* shadow = new TShadowEffect(card);
  shadow->SetParent(card);
  TAnimator::AnimateFloat(shadow, "Opacity", 0, 1);
  TAnimator::AnimateFloat(card, "RotationAngle", 360, 1);
  EXPECT_EQ(TAnimator::Instance().RunningCount(), 2);
  // The effect belongs to the card, so its animation must go as well, not just the one placed
  // directly on the card.
  delete card;
  EXPECT_EQ(TAnimator::Instance().RunningCount(), 0);
  // A tick after the deletion would reach freed objects if the animator still held one of them.
  Step(0.5);
}

TEST_F(AnimationTest, BitmapListShowsFramesInTurn) {
  TBitmapListAnimation anim(nullptr);
  anim.AnimationBitmap()->SetSize(40, 10);
  anim.AnimationBitmap()->Canvas()->BeginScene();
  for (int i = 0; i < 4; ++i) {
    // Each 10-pixel frame gets its own red value, 0, 60, 120 or 180, so a single pixel tells which
    // frame was drawn.
    anim.AnimationBitmap()->Canvas()->Fill()->SetColor(MakeColor(255, std::uint8_t(i * 60), 0, 0));
    anim.AnimationBitmap()->Canvas()->FillRect(TRectF::FromBounds(i * 10.0f, 0, 10, 10), 0, 0,
                                               kAllCorners, 1);
  }
  anim.AnimationBitmap()->Canvas()->EndScene();
  auto* image = new TImage(&Card);
  image->SetParent(&Card);
  anim.SetParent(image);
  TBitmap& target = *image->Bitmap();
  anim.SetAnimationCount(4);
  anim.SetDuration(1);
  anim.Start();
  Step(0.6);
  // 0.6 of the run times 4 frames is 2.4, rounded down to frame 2, whose red is 2 * 60 = 120. The
  // image's bitmap takes the size of one frame, not of the whole strip.
  EXPECT_EQ(anim.CurrentFrame(), 2);
  EXPECT_EQ(target.Width(), 10);
  EXPECT_EQ(RedOf(target.Pixel(5, 5)), 120);
}

}  // namespace
}  // namespace zt
