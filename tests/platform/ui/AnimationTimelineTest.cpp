/*
 * Checks the timing arithmetic of animations without any objects or clock: the easing curves on
 * their own, then the timeline that turns elapsed seconds into progress. A timeline is set up
 * through its fields, started, and moved on by Advance, which reports whether that step finished
 * the run. LinearProgress shows the position before easing and Progress the value after it, so the
 * timing tests read the first and stay independent of the curves.
 */
#include "platform/ui/AnimationTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt {
namespace {

using I = TInterpolationType;
using T = TAnimationType;

// Values of the classic easing equations at a quarter, half and three quarters of the time.
TEST(InterpolationTest, EachKindAtSteppedTimes) {
  struct Case {
    I Kind;
    T Type;
    double At25, At50, At75;
  };
  const double pi = 3.14159265358979;
  // Out mirrors In as 1 - In(1 - t): Quadratic Out at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InOut
  // squeezes In into the first half: 2 * 0.25 * 0.25 = 0.125. Back and Elastic may leave the range
  // 0 to 1.
  const Case cases[] = {
      {I::Linear, T::In, 0.25, 0.5, 0.75},
      {I::Linear, T::InOut, 0.25, 0.5, 0.75},
      {I::Quadratic, T::In, 0.0625, 0.25, 0.5625},
      {I::Quadratic, T::Out, 0.4375, 0.75, 0.9375},
      {I::Quadratic, T::InOut, 0.125, 0.5, 0.875},
      {I::Cubic, T::In, 0.015625, 0.125, 0.421875},
      {I::Cubic, T::Out, 0.578125, 0.875, 0.984375},
      {I::Quartic, T::In, std::pow(0.25, 4), 0.0625, std::pow(0.75, 4)},
      {I::Quintic, T::In, std::pow(0.25, 5), 0.03125, std::pow(0.75, 5)},
      {I::Sinusoidal, T::In, 1 - std::cos(pi / 8), 1 - std::cos(pi / 4), 1 - std::cos(3 * pi / 8)},
      {I::Sinusoidal, T::Out, std::sin(pi / 8), std::sin(pi / 4), std::sin(3 * pi / 8)},
      {I::Exponential, T::In, std::pow(2, -7.5), std::pow(2, -5), std::pow(2, -2.5)},
      {I::Circular, T::In, 1 - std::sqrt(1 - 0.0625), 1 - std::sqrt(0.75),
       1 - std::sqrt(1 - 0.5625)},
      {I::Back, T::In, 0.0625 * (2.70158 * 0.25 - 1.70158), 0.25 * (2.70158 * 0.5 - 1.70158),
       0.5625 * (2.70158 * 0.75 - 1.70158)},
      {I::Bounce, T::Out, 0.47265625, 0.765625, 0.97265625},
      {I::Elastic, T::In, -std::pow(2, -7.5) * std::sin((-0.75 - 0.075) * 2 * pi / 0.3),
       -std::pow(2, -5) * std::sin((-0.5 - 0.075) * 2 * pi / 0.3),
       -std::pow(2, -2.5) * std::sin((-0.25 - 0.075) * 2 * pi / 0.3)},
  };
  for (const auto& c : cases) {
    // Prints the kind and type as numbers, which are the enumerators' ordinals.
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " type " << int(c.Type));
    // Exponential curves are offset by a thousandth in the common implementations.
    const double tolerance = c.Kind == I::Exponential ? 2e-3 : 1e-4;
    EXPECT_NEAR(InterpolateProgress(0.25, c.Kind, c.Type), c.At25, tolerance);
    EXPECT_NEAR(InterpolateProgress(0.5, c.Kind, c.Type), c.At50, tolerance);
    EXPECT_NEAR(InterpolateProgress(0.75, c.Kind, c.Type), c.At75, tolerance);
  }
}

TEST(InterpolationTest, EveryKindStartsAtZeroAndEndsAtOne) {
  // The loop ends at Bounce and InOut, so an enumerator added after either of them is not reached
  // until the bound is changed.
  for (int k = 0; k <= int(I::Bounce); ++k)
    for (int t = 0; t <= int(T::InOut); ++t) {
      // The comparison is exact: the small offset tolerated above for Exponential must not show at
      // the ends, or an animation would miss its start or stop value.
      EXPECT_EQ(InterpolateProgress(0, I(k), T(t)), 0);
      EXPECT_EQ(InterpolateProgress(1, I(k), T(t)), 1);
    }
}

// Seconds is the time added by this step, not the time since the start, and Finishes is the result
// expected from Advance.
struct Step {
  double Seconds;
  double Expected;
  bool Finishes;
};

// The timeline must already be started. State carries over from step to step, so one wrong step
// usually makes the later ones fail too; the step number in the trace shows the first.
void RunSteps(TAnimationTimeline& line, std::initializer_list<Step> steps) {
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++);
    EXPECT_EQ(line.Advance(s.Seconds), s.Finishes);
    EXPECT_NEAR(line.LinearProgress(), s.Expected, 1e-9);
  }
}

TEST(AnimationTimelineTest, DelayThenRunToTheEnd) {
  TAnimationTimeline line;
  line.Duration = 1;
  line.Delay = 0.5;
  // Start returns true only when the run is over at once, as with a zero duration; here it still
  // has a delay to wait out.
  EXPECT_FALSE(line.Start());
  // The total times are 0.25, 0.75, 1.25 and 1.75 seconds. Less the delay of 0.5 that gives 0,
  // 0.25, 0.75 and 1.25, the last held at 1.
  RunSteps(line, {{0.25, 0, false}, {0.5, 0.25, false}, {0.5, 0.75, false}, {0.5, 1, true}});
  EXPECT_FALSE(line.Running());
  // The end is reported by one Advance only; further calls on a stopped timeline return false.
  EXPECT_FALSE(line.Advance(0.5));
}

TEST(AnimationTimelineTest, InverseRunsFromTheEndBackwards) {
  TAnimationTimeline line;
  line.Duration = 2;
  line.Inverse = true;
  line.Start();
  // 0.5 of 2 seconds is a quarter, so progress is 1 - 0.25 = 0.75; after 1.5 seconds it is 0.25,
  // and the last step is held at 0.
  RunSteps(line, {{0.5, 0.75, false}, {1, 0.25, false}, {1, 0, true}});
}

TEST(AnimationTimelineTest, AutoReverseWithoutLoopGoesThereAndBackOnce) {
  TAnimationTimeline line;
  line.Duration = 1;
  line.AutoReverse = true;
  line.Start();
  // The second step reaches 1.25 seconds but stops at the turn, so the way back starts at 1 and
  // the next 0.25 gives 0.75. Reaching the far end does not finish the run; only the return to 0
  // does.
  RunSteps(line, {{0.5, 0.5, false}, {0.75, 1, false}, {0.25, 0.75, false}, {1, 0, true}});
}

TEST(AnimationTimelineTest, LoopWrapsAndAutoReverseLoopPingPongs) {
  TAnimationTimeline wrap;
  wrap.Duration = 1;
  wrap.Loop = true;
  wrap.Start();
  // 0.5 + 0.6 passes the end, yet the new round starts at 0 and not at 0.1: time beyond the end is
  // dropped, so a loop drifts by up to one step per round.
  RunSteps(wrap, {{0.5, 0.5, false}, {0.6, 0, false}, {0.3, 0.3, false}});
  EXPECT_TRUE(wrap.Running());

  TAnimationTimeline pingPong;
  pingPong.Duration = 1;
  pingPong.Loop = true;
  pingPong.AutoReverse = true;
  pingPong.Start();
  // Both ends are shown exactly once each before the direction changes, and neither reports a
  // finish.
  RunSteps(pingPong, {{1, 1, false}, {0.5, 0.5, false}, {0.5, 0, false}, {0.25, 0.25, false}});
}

TEST(AnimationTimelineTest, ZeroDurationCompletesAtOnce) {
  TAnimationTimeline line;
  line.Duration = 0;
  // The delay is ignored when the duration is zero, so Start completes the run without a single
  // Advance.
  line.Delay = 3;
  EXPECT_TRUE(line.Start());
  EXPECT_FALSE(line.Running());
  EXPECT_EQ(line.Progress(), 1);
  line.Inverse = true;
  EXPECT_TRUE(line.Start());
  EXPECT_EQ(line.Progress(), 0);
}

TEST(AnimationTimelineTest, ProgressIsEased) {
  TAnimationTimeline line;
  line.Duration = 1;
  line.Interpolation = I::Quadratic;
  line.AnimationType = T::Out;
  line.Start();
  line.Advance(0.5);
  // Linear progress is 0.5 here; Quadratic Out turns it into 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(line.Progress(), 0.75, 1e-9);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(AnimationTimelineTest, JumpToEndLandsWhereAFullRunEnds) {
  struct Case {
    bool AutoReverse, Inverse, Loop;
    double Expected;
  };
  // AutoReverse and Inverse each swap the final end, so one alone gives 0 and both together give
  // 1. A loop has no end of its own and lands where a single pass would.
  const Case cases[] = {{false, false, false, 1},
                        {true, false, false, 0},
                        {false, true, false, 0},
                        {true, true, false, 1},
                        {false, false, true, 1}};
  for (const auto& c : cases) {
    TAnimationTimeline line;
    line.Duration = 1;
    line.AutoReverse = c.AutoReverse;
    line.Inverse = c.Inverse;
    line.Loop = c.Loop;
    line.Start();
    // Leaves the timeline in the middle of its first pass, so the jump also has to account for a
    // return leg that has not begun.
    line.Advance(0.3);
    line.JumpToEnd();
    EXPECT_FALSE(line.Running());
    EXPECT_EQ(line.LinearProgress(), c.Expected);
  }
}

}  // namespace
}  // namespace zt
