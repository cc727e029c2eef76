#pragma once

#include <cstdint>
#include <functional>

namespace zt {

// Days since 1899-12-30 00:00; the fraction is the time of day. Before 1899-12-30 the integral
// part counts days backwards but the fraction still counts forward from midnight: -1.25 is
// 1899-12-29 06:00.
using TDateTime = double;

constexpr std::int64_t MSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr std::int64_t DateDelta = 693594;
// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t UnixDateDelta = 25569;

// The unambiguous split of a date-time: Date counts days from 0001-01-01 (= 1), Time the
// milliseconds since midnight.
struct TTimeStamp {
  std::int32_t Time = 0;
  std::int32_t Date = 0;
};

struct TDateTimeParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  int DayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
};

// The value rounded to whole milliseconds; NaN and out-of-range values raise EInvalidOp.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
// Milliseconds since 0001-01-01 00:00, linear in real time also before 1899.
std::int64_t DateTimeToMilliseconds(TDateTime value);
TDateTime MillisecondsToDateTime(std::int64_t milliseconds);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& result);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int milliSecond, TDateTime& result);
// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int milliSecond);
// A date plus a time of day under the classic sign rule (the time counts forward from
// midnight also for negative dates).
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Dates before 0001-01-01 decode to year, month and day 0.
TDateTimeParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
void DecodeTime(TDateTime value, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                std::uint16_t& milliSecond);
// Returns whether the year is a leap year.
bool DecodeDateFully(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
                     std::uint16_t& dayOfWeek);
int DayOfWeek(TDateTime value);

// The date part and the time-of-day part of a date-time.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Moves by whole months; the day is clamped to the target month's length, the time is kept.
TDateTime IncMonth(TDateTime value, int numberOfMonths = 1);
// Moves by exact milliseconds (days of 24 hours).
TDateTime IncMilliSecond(TDateTime value, std::int64_t count);
TDateTime IncSecond(TDateTime value, std::int64_t count);
TDateTime IncMinute(TDateTime value, std::int64_t count);
TDateTime IncHour(TDateTime value, std::int64_t count);
TDateTime IncDay(TDateTime value, std::int64_t count);
// Whole units between two date-times, absolute, truncated.
std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b);
std::int64_t SecondsBetween(TDateTime a, TDateTime b);
std::int64_t MinutesBetween(TDateTime a, TDateTime b);
std::int64_t HoursBetween(TDateTime a, TDateTime b);
std::int64_t DaysBetween(TDateTime a, TDateTime b);

int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);

// Seconds since 1970-01-01 00:00, the date-time taken as UTC.
std::int64_t DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(std::int64_t seconds);

// The current local date-time from the clock (the system clock unless a test replaced it).
TDateTime Now();
TDateTime Date();
TDateTime Time();
int CurrentYear();

using TDateTimeClock = std::function<TDateTime()>;
// Replaces the clock (an empty function restores the system clock); returns the previous one.
TDateTimeClock SetDateTimeClock(TDateTimeClock clock);

}  // namespace zt
