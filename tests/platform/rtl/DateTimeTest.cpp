/*
 * Checks the conversion between calendar fields and a TDateTime, a floating-point day count whose
 * whole part is the date and whose fraction is the time of day. Most tests build a value with
 * EncodeDate or EncodeDateTime, then take it apart or shift it, and compare with exact equality,
 * so both routes must land on the same double. Only the clock test changes state that outlives it:
 * it swaps the clock behind Now and has to put the old one back before it ends.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(DateTimeTest, EncodeDateCountsDaysFromTheEpoch) {
  // Day 0 is 1899-12-30, so 1900-01-01 is 2 and the day before day 0 is -1. The rows for years 1
  // and 9999 are the two ends of the accepted range.
  const struct {
    int Year, Month, Day;
    double Expected;
  } rows[] = {{1899, 12, 30, 0},       {1900, 1, 1, 2},      {1970, 1, 1, 25569},
              {2000, 1, 1, 36526},     {2000, 2, 29, 36585}, {1, 1, 1, -693593},
              {9999, 12, 31, 2958465}, {1899, 12, 29, -1}};
  for (const auto& row : rows) {
    EXPECT_EQ(EncodeDate(row.Year, row.Month, row.Day), row.Expected) << row.Year;
    // The same row is decoded again, which proves the two directions are inverses at both ends of
    // the range.
    TDateTimeParts parts = DecodeDateTime(row.Expected);
    EXPECT_EQ(parts.Year, row.Year);
    EXPECT_EQ(parts.Month, row.Month);
    EXPECT_EQ(parts.Day, row.Day);
  }
}

TEST(DateTimeTest, InvalidDatesAndTimesRaise) {
  // Each row breaks one limit: months 0 and 13, April 31, the years 0 and 10000 just outside the
  // range, and February 29 in 2023 and 1900, which are not leap years.
  const int dates[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31},
                          {0, 1, 1},     {10000, 1, 1}, {1900, 2, 29}};
  for (const auto& d : dates) {
    TDateTime unused = 0;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], unused)) << d[0] << "-" << d[1] << "-" << d[2];
    // A try block stands here instead of EXPECT_THROW because the message text is part of what is
    // checked.
    try {
      EncodeDate(d[0], d[1], d[2]);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
  }
  // 24, 60 and 1000 are each one past the last valid hour, minute and millisecond.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

TEST(DateTimeTest, DateTimesRoundTripToTheMillisecond) {
  // This time of day has no exact binary fraction, so decoding must round to the nearest
  // millisecond; plain truncation could lose one.
  TDateTime value = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  TDateTimeParts parts = DecodeDateTime(value);
  EXPECT_EQ(parts.Year, 2024);
  EXPECT_EQ(parts.Month, 3);
  EXPECT_EQ(parts.Day, 5);
  EXPECT_EQ(parts.Hour, 14);
  EXPECT_EQ(parts.Minute, 7);
  EXPECT_EQ(parts.Second, 9);
  EXPECT_EQ(parts.MilliSecond, 45);
  EXPECT_EQ(parts.DayOfWeek, 3);  // a Tuesday
  // Just below midnight rounds up into the next day rather than to 24:00.
  parts = DecodeDateTime(EncodeDate(2024, 3, 5) + 0.9999999999);
  // The gap to midnight is 1e-10 of a day, about 0.009 ms, so the nearest millisecond is midnight
  // itself.
  EXPECT_EQ(parts.Day, 6);
  EXPECT_EQ(parts.Hour, 0);
}

TEST(DateTimeTest, NegativeDatesKeepTheTimeOfDayForward) {
  // Below zero the whole part counts days backwards, but the fraction still runs forward from
  // midnight. So -1.25 is day -1 plus a quarter day, 1899-12-29 06:00, and not the point a quarter
  // day before it.
  TDateTimeParts parts = DecodeDateTime(-1.25);
  EXPECT_EQ(parts.Year, 1899);
  EXPECT_EQ(parts.Month, 12);
  EXPECT_EQ(parts.Day, 29);
  EXPECT_EQ(parts.Hour, 6);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // For a negative day the fraction is subtracted: -1 and 0.25 give -1.25, where plain addition
  // would give -0.75. TimeOf and DateOf undo this and return a positive time.
  EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(DateOf(-1.25), -1.0);
  // Six hours later is 12:00 of the same day, whose value lies nearer zero.
  EXPECT_EQ(IncHour(-1.25, 6), -1.5);
}

TEST(DateTimeTest, DecodeHelpers) {
  std::uint16_t y = 0, m = 0, d = 0, dow = 0, h = 0, n = 0, s = 0, ms = 0;
  // One millisecond before midnight on a leap day: rounding up here would change the date as well
  // as every time field.
  TDateTime value = EncodeDateTime(2024, 2, 29, 23, 59, 58, 999);
  EXPECT_TRUE(DecodeDateFully(value, y, m, d, dow));
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(dow, 5);  // a Thursday
  DecodeTime(value, h, n, s, ms);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(n, 59);
  EXPECT_EQ(s, 58);
  EXPECT_EQ(ms, 999);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30 was a Saturday
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  // 2000 is a leap year because 400 divides it; 1900 is divisible by 100 but not by 400.
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
}

TEST(DateTimeTest, IncMonthClampsTheDayAndKeepsTheTime) {
  const double quarter = 0.25;
  // February has no 31st, so the day drops to the last one of the target month, 29 in 2024 and 28
  // in 2023, while the quarter day is carried over.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31) + quarter), EncodeDate(2024, 2, 29) + quarter);
  EXPECT_EQ(IncMonth(EncodeDate(2023, 1, 31)), EncodeDate(2023, 2, 28));
  // Going back three months from March passes January, so the year must drop by one as well.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 15), -3), EncodeDate(2023, 12, 15));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 15), 24), EncodeDate(2026, 3, 15));
  // The result would fall in year 10000, which is out of range.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DateTimeTest, ArithmeticInWholeMilliseconds) {
  TDateTime start = EncodeDateTime(2024, 3, 5, 14, 0, 0, 0);
  EXPECT_EQ(IncDay(start, 2), EncodeDateTime(2024, 3, 7, 14, 0, 0, 0));
  EXPECT_EQ(IncHour(start, -15), EncodeDateTime(2024, 3, 4, 23, 0, 0, 0));
  EXPECT_EQ(IncMinute(start, 90), EncodeDateTime(2024, 3, 5, 15, 30, 0, 0));
  EXPECT_EQ(IncSecond(start, 61), EncodeDateTime(2024, 3, 5, 14, 1, 1, 0));
  // One millisecond short of two full days after start. The Between functions count completed
  // units, so the span of 47:59:59.999 is 1 day and 47 hours, and swapping the arguments gives the
  // same day count.
  TDateTime later = EncodeDateTime(2024, 3, 7, 13, 59, 59, 999);
  EXPECT_EQ(DaysBetween(start, later), 1);
  EXPECT_EQ(DaysBetween(later, start), 1);
  EXPECT_EQ(HoursBetween(start, later), 47);
  EXPECT_EQ(MinutesBetween(start, later), 47 * 60 + 59);
  EXPECT_EQ(SecondsBetween(start, later), (47 * 60 + 59) * 60 + 59);
  EXPECT_EQ(YearOf(later), 2024);
  EXPECT_EQ(MonthOf(later), 3);
  EXPECT_EQ(DayOf(later), 7);
  EXPECT_EQ(HourOf(later), 13);
  EXPECT_EQ(MinuteOf(later), 59);
  EXPECT_EQ(SecondOf(later), 59);
  EXPECT_EQ(MilliSecondOf(later), 999);
}

TEST(DateTimeTest, UnixSeconds) {
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 1)), 0);
  // No time zone is applied: 19787 days of 86400 seconds plus 50829 seconds for 14:07:09 make
  // 1709647629.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), 1709647629);
  EXPECT_EQ(UnixToDateTime(1709647629), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(UnixToDateTime(-86400), EncodeDate(1969, 12, 31));
}

TEST(DateTimeTest, TheClockCanBeReplaced) {
  TDateTime fixed = EncodeDateTime(2026, 12, 14, 8, 30, 0, 0);
  // The setter hands back the clock it replaces, which is kept for the restore below. The lambda
  // holds its own copy of the fixed time.
  TDateTimeClock previous = SetDateTimeClock([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 14));
  EXPECT_EQ(Time(), EncodeTime(8, 30, 0, 0));
  EXPECT_EQ(CurrentYear(), 2026);
  // Without this, later tests in the same run would still see the fixed time. A failed EXPECT
  // above does not end the test, so the restore is still reached.
  SetDateTimeClock(std::move(previous));
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
}  // namespace zt
