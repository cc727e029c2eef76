/*
 * Checks rounding and truncation of doubles and currency values to integers, and rounding to a
 * power of ten, mostly by tables of input and expected result. The rounding mode is state that
 * outlives a call, so tests that change it keep the previous mode and put it back before checking
 * anything.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt {
namespace {

TEST(RoundingTest, RoundTakesHalvesToEven) {
  // A half goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 gives 4. A
  // double still holds 1e15 + 0.5 exactly, so the last row is a true half too.
  const struct {
    double Value;
    std::int64_t Expected;
  } rows[] = {{0.5, 0},
              {1.5, 2},
              {2.5, 2},
              {3.5, 4},
              {-0.5, 0},
              {-2.5, -2},
              {-3.5, -4},
              {2.7, 3},
              {-2.7, -3},
              {2.4999, 2},
              {1e15 + 0.5, 1000000000000000}};
  for (const auto& row : rows) EXPECT_EQ(Round(row.Value), row.Expected) << row.Value;
}

TEST(RoundingTest, RoundAndTruncRejectValuesWithoutAnInteger) {
  EXPECT_THROW(Round(std::nan("")), EInvalidOp);
  EXPECT_THROW(Round(1e19), EInvalidOp);
  EXPECT_THROW(Trunc(-HUGE_VAL), EInvalidOp);
  // The lowest 64-bit integer, -2^63, is exact as a double and still accepted, whereas 1e19 lies
  // above the highest.
  EXPECT_EQ(Round(-9223372036854775808.0), INT64_MIN);
}

TEST(RoundingTest, RoundFollowsTheCurrentRoundingMode) {
  EXPECT_EQ(GetRoundMode(), rmNearest);
  const struct {
    TRoundingMode Mode;
    double Value;
    std::int64_t Expected;
  } rows[] = {{rmTruncate, 2.9, 2}, {rmTruncate, -2.9, -2}, {rmDown, 2.9, 2},   {rmDown, -2.1, -3},
              {rmUp, 2.1, 3},       {rmUp, -2.9, -2},       {rmNearest, 2.5, 2}};
  for (const auto& row : rows) {
    TRoundingMode previous = SetRoundMode(row.Mode);
    std::int64_t rounded = Round(row.Value);
    // SetRoundMode returns the mode it replaces, so this one call both restores the old mode and
    // shows which one was in force during Round.
    TRoundingMode during = SetRoundMode(previous);
    EXPECT_EQ(during, row.Mode);
    EXPECT_EQ(rounded, row.Expected) << row.Mode << " " << row.Value;
  }
  EXPECT_EQ(GetRoundMode(), rmNearest);
}

TEST(RoundingTest, TruncIntAndFrac) {
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Int(2.7), 2.0);
  EXPECT_EQ(Int(-2.7), -2.0);
  EXPECT_EQ(Frac(-2.75), -0.75);
  EXPECT_EQ(Frac(2.75), 0.75);
}

TEST(RoundingTest, CurrencyRoundsOnItsScaledValue) {
  // The scaled value counts ten-thousandths: 25000 is 2.5 and goes to the even 2, 25001 is 2.5001
  // and goes to 3.
  const struct {
    std::int64_t Scaled;
    std::int64_t Expected;
  } rows[] = {{25000, 2}, {35000, 4}, {-25000, -2}, {-35000, -4}, {25001, 3}, {-24999, -2}};
  for (const auto& row : rows)
    EXPECT_EQ(Round(Currency::FromScaled(row.Scaled)), row.Expected) << row.Scaled;
  EXPECT_EQ(Trunc(Currency::FromScaled(-27000)), -2);
}

TEST(RoundingTest, RoundToTakesHalvesToEvenAndSimpleRoundToAwayFromZero) {
  EXPECT_EQ(RoundTo(2.5, 0), 2.0);
  EXPECT_EQ(RoundTo(3.5, 0), 4.0);
  EXPECT_EQ(RoundTo(1234.5678, -2), 1234.57);
  // A positive digit rounds to the left of the point: 1234.5678 / 100 is about 12.35, which gives
  // 12 and so 1200. The next rows are true halves, 12.5 going to 12 and 13.5 to 14.
  EXPECT_EQ(RoundTo(1234.5678, 2), 1200.0);
  EXPECT_EQ(RoundTo(1250.0, 2), 1200.0);
  EXPECT_EQ(RoundTo(1350.0, 2), 1400.0);
  EXPECT_EQ(RoundTo(1e300, -5), 1e300);
  EXPECT_THROW(RoundTo(1.0, 21), EArgumentOutOfRangeException);
  EXPECT_THROW(RoundTo(1.0, -21), EArgumentOutOfRangeException);
  EXPECT_EQ(SimpleRoundTo(2.5, 0), 3.0);
  EXPECT_EQ(SimpleRoundTo(-2.5, 0), -3.0);
  EXPECT_NEAR(SimpleRoundTo(1234.5678), 1234.57, 1e-9);
}

TEST(RoundingTest, RoundToLeavesTheRoundingModeAsItWas) {
  TRoundingMode previous = SetRoundMode(rmUp);
  // Under rmUp a plain Round would give 3; RoundTo still takes the half to even.
  double rounded = RoundTo(2.5, 0);
  TRoundingMode after = SetRoundMode(previous);
  EXPECT_EQ(rounded, 2.0);
  EXPECT_EQ(after, rmUp);
}

TEST(RoundingTest, IntPowerHandlesNegativeExponents) {
  EXPECT_EQ(IntPower(10.0, 3), 1000.0);
  EXPECT_EQ(IntPower(2.0, -2), 0.25);
  EXPECT_EQ(IntPower(5.0, 0), 1.0);
}

}  // namespace
}  // namespace zt
