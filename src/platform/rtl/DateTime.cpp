/*
 * Converts between date-time values, calendar parts and millisecond counts. A value is a double:
 * its whole part counts days and its fraction is the time of day, which runs forward even on
 * negative days, so -1.25 is 06:00 on day -1. Reading a value goes through DateTimeToTimeStamp,
 * which rounds to whole milliseconds; decoding, arithmetic and differences build on it and so
 * agree on where a day ends. Encoding checks the parts, then joins date and time with
 * ComposeDateTime. The current time comes from a replaceable clock, or from the system when none
 * is set.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Rounding.h"

#include <QDateTime>
#include <cmath>

namespace zt {

namespace {

// Days from 0001-01-01 (day 1) for a proleptic Gregorian date; valid input assumed.
std::int64_t DayNumber(int year, int month, int day) {
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::int64_t y = year - 1;
  // The full years before this one give 365 days each plus their leap days. For 2000-03-01: 1999 *
  // 365 + 499 - 19 + 4 + 59 + 1 = 730179, and the leap day of 2000 itself makes it 730180.
  std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[month - 1] + day;
  if (month > 2 && IsLeapYear(year)) ++days;
  return days;
}

void SplitDayNumber(std::int64_t dayNumber, int& year, int& month, int& day) {
  // Days before 0001-01-01 have no calendar date here; all three parts become 0.
  if (dayNumber <= 0) {
    year = month = day = 0;
    return;
  }
  // Whole 400-, 100-, 4- and 1-year cycles, then the months of the last year.
  std::int64_t d = dayNumber - 1;
  std::int64_t y = 1 + 400 * (d / 146097);
  d %= 146097;
  // The last day of a 400-year cycle has d = 146096, and 146096 / 36524 is 4. The limit of 3 keeps
  // that day in the fourth century, as December 31 of year 400, not in a fifth.
  std::int64_t centuries = std::min<std::int64_t>(d / 36524, 3);
  y += 100 * centuries;
  d -= centuries * 36524;
  y += 4 * (d / 1461);
  d %= 1461;
  // The same limit for the last day of a leap year: 1460 / 365 is 4, but the day belongs to the
  // fourth year.
  std::int64_t years = std::min<std::int64_t>(d / 365, 3);
  y += years;
  d -= years * 365;
  year = static_cast<int>(y);
  month = 1;
  while (d >= DaysInAMonth(year, month)) {
    d -= DaysInAMonth(year, month);
    ++month;
  }
  day = static_cast<int>(d) + 1;
}

TDateTimeClock& ClockSlot() {
  static TDateTimeClock clock;
  return clock;
}

TDateTime SystemNow() {
  // Date and time come from one reading, so midnight cannot fall between them.
  QDateTime now = QDateTime::currentDateTime();
  QDate date = now.date();
  QTime time = now.time();
  return ComposeDateTime(EncodeDate(date.year(), date.month(), date.day()),
                         EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}

}  // namespace

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  std::int64_t ms = Round(value * static_cast<double>(MSecsPerDay));
  // Division truncates toward zero and the time is taken from the absolute value, which matches
  // the forward-running fraction: -1.25 is -108000000 ms, giving day -1 and 21600000 ms, or 06:00.
  std::int64_t days = ms / MSecsPerDay;
  std::int64_t time = (ms < 0 ? -ms : ms) % MSecsPerDay;
  std::int64_t date = DateDelta + days;
  // Checked in 64 bits before the narrowing below.
  if (date < INT32_MIN || date > INT32_MAX)
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return TTimeStamp{static_cast<std::int32_t>(time), static_cast<std::int32_t>(date)};
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
  double days = static_cast<double>(stamp.Date - DateDelta);
  double time = static_cast<double>(stamp.Time) / static_cast<double>(MSecsPerDay);
  // Undoes the split above: day -1 with 06:00 gives -1 - 0.25 = -1.25.
  return days >= 0 ? days + time : days - time;
}

// Gives an even count of milliseconds from day number 0, without the turn in direction that
// negative values have. Sums and differences must be made on this count, not on the doubles.
std::int64_t DateTimeToMilliseconds(TDateTime value) {
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  return static_cast<std::int64_t>(stamp.Date) * MSecsPerDay + stamp.Time;
}

TDateTime MillisecondsToDateTime(std::int64_t milliseconds) {
  std::int64_t days = milliseconds / MSecsPerDay;
  std::int64_t time = milliseconds % MSecsPerDay;
  // The time must lie within its day, so a negative remainder borrows one day: -1 ms becomes day
  // -1 with 86399999 ms.
  if (time < 0) {
    time += MSecsPerDay;
    --days;
  }
  double offset = static_cast<double>(days - DateDelta);
  double fraction = static_cast<double>(time) / static_cast<double>(MSecsPerDay);
  return offset >= 0 ? offset + fraction : offset - fraction;
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index; a month outside 1..12 has no days.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// On failure the result is left as it was, and so it is in the two Try routines below.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInAMonth(year, month))
    return false;
  result = static_cast<double>(DayNumber(year, month, day) - DateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& result) {
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 ||
      milliSecond < 0 || milliSecond >= 1000)
    return false;
  // For 18:00 this is 64800000 ms, which gives the fraction 0.75.
  std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + milliSecond;
  result = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int milliSecond, TDateTime& result) {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(year, month, day, date) ||
      !TryEncodeTime(hour, minute, second, milliSecond, time))
    return false;
  result = ComposeDateTime(date, time);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result = 0;
  if (!TryEncodeDate(year, month, day, result))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
  TDateTime result = 0;
  if (!TryEncodeTime(hour, minute, second, milliSecond, result))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int milliSecond) {
  return ComposeDateTime(EncodeDate(year, month, day),
                         EncodeTime(hour, minute, second, milliSecond));
}

// Expects a whole number of days and a time that is not negative. Plain addition would be wrong
// before day zero: day -1 at 06:00 is -1.25, not -0.75.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  return date >= 0 ? date + time : date - time;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  TDateTimeParts parts;
  SplitDayNumber(stamp.Date, parts.Year, parts.Month, parts.Day);
  // Sunday is 1: day number 1, a Monday, gives 1 % 7 + 1 = 2. Without a calendar date the field
  // keeps its initial value.
  if (stamp.Date > 0) parts.DayOfWeek = stamp.Date % 7 + 1;
  int ms = stamp.Time;
  parts.MilliSecond = ms % 1000;
  ms /= 1000;
  parts.Second = ms % 60;
  ms /= 60;
  parts.Minute = ms % 60;
  parts.Hour = ms / 60;
  return parts;
}

void DecodeDate(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
  TDateTimeParts parts = DecodeDateTime(value);
  year = static_cast<std::uint16_t>(parts.Year);
  month = static_cast<std::uint16_t>(parts.Month);
  day = static_cast<std::uint16_t>(parts.Day);
}

void DecodeTime(TDateTime value, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                std::uint16_t& milliSecond) {
  TDateTimeParts parts = DecodeDateTime(value);
  hour = static_cast<std::uint16_t>(parts.Hour);
  minute = static_cast<std::uint16_t>(parts.Minute);
  second = static_cast<std::uint16_t>(parts.Second);
  milliSecond = static_cast<std::uint16_t>(parts.MilliSecond);
}

bool DecodeDateFully(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
                     std::uint16_t& dayOfWeek) {
  TDateTimeParts parts = DecodeDateTime(value);
  year = static_cast<std::uint16_t>(parts.Year);
  month = static_cast<std::uint16_t>(parts.Month);
  day = static_cast<std::uint16_t>(parts.Day);
  dayOfWeek = static_cast<std::uint16_t>(parts.DayOfWeek);
  // The year test comes first because IsLeapYear(0) is true, and year 0 here means no date.
  return parts.Year > 0 && IsLeapYear(parts.Year);
}

int DayOfWeek(TDateTime value) {
  return DateTimeToTimeStamp(value).Date % 7 + 1;
}

TDateTime DateOf(TDateTime value) {
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  stamp.Time = 0;
  return TimeStampToDateTime(stamp);
}

// Not negative even for a negative value: -1.25 gives 0.25, ready for ComposeDateTime.
TDateTime TimeOf(TDateTime value) {
  return static_cast<double>(DateTimeToTimeStamp(value).Time) / static_cast<double>(MSecsPerDay);
}

TDateTime IncMonth(TDateTime value, int numberOfMonths) {
  TDateTimeParts parts = DecodeDateTime(value);
  // Counts months from year 0 with January as 0, so that a carry over the year end needs no case
  // of its own. November 2023 plus 3 is 2023 * 12 + 10 + 3 = 24289, which is year 2024, month 2.
  std::int64_t months =
      static_cast<std::int64_t>(parts.Year) * 12 + (parts.Month - 1) + numberOfMonths;
  // Rounds down for negative counts as well, which keeps the month within 1..12.
  std::int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
  int month = static_cast<int>(months - year * 12) + 1;
  if (year < 1 || year > 9999)
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  // A day the new month lacks becomes its last day: January 31, 2024 plus one month is February
  // 29.
  int day = std::min(parts.Day, DaysInAMonth(static_cast<int>(year), month));
  return ComposeDateTime(EncodeDate(static_cast<int>(year), month, day), TimeOf(value));
}

// The other Inc routines for fixed units end here. Going through the even count lets a step cross
// day zero in either direction.
TDateTime IncMilliSecond(TDateTime value, std::int64_t count) {
  return MillisecondsToDateTime(DateTimeToMilliseconds(value) + count);
}
TDateTime IncSecond(TDateTime value, std::int64_t count) {
  return IncMilliSecond(value, count * 1000);
}
TDateTime IncMinute(TDateTime value, std::int64_t count) {
  return IncMilliSecond(value, count * 60000);
}
TDateTime IncHour(TDateTime value, std::int64_t count) {
  return IncMilliSecond(value, count * 3600000);
}
TDateTime IncDay(TDateTime value, std::int64_t count) {
  return IncMilliSecond(value, count * MSecsPerDay);
}

// The order of the arguments does not matter. The routines below divide this and drop the
// remainder: 90 seconds apart is 1 minute.
std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
  std::int64_t difference = DateTimeToMilliseconds(a) - DateTimeToMilliseconds(b);
  return difference < 0 ? -difference : difference;
}
std::int64_t SecondsBetween(TDateTime a, TDateTime b) {
  return MilliSecondsBetween(a, b) / 1000;
}
std::int64_t MinutesBetween(TDateTime a, TDateTime b) {
  return MilliSecondsBetween(a, b) / 60000;
}
std::int64_t HoursBetween(TDateTime a, TDateTime b) {
  return MilliSecondsBetween(a, b) / 3600000;
}
std::int64_t DaysBetween(TDateTime a, TDateTime b) {
  return MilliSecondsBetween(a, b) / MSecsPerDay;
}

int YearOf(TDateTime value) {
  return DecodeDateTime(value).Year;
}
int MonthOf(TDateTime value) {
  return DecodeDateTime(value).Month;
}
int DayOf(TDateTime value) {
  return DecodeDateTime(value).Day;
}
int HourOf(TDateTime value) {
  return DecodeDateTime(value).Hour;
}
int MinuteOf(TDateTime value) {
  return DecodeDateTime(value).Minute;
}
int SecondOf(TDateTime value) {
  return DecodeDateTime(value).Second;
}
int MilliSecondOf(TDateTime value) {
  return DecodeDateTime(value).MilliSecond;
}

// No time zone is applied: the value is counted as it stands, so the caller must pass UTC to get
// true Unix time.
std::int64_t DateTimeToUnix(TDateTime value) {
  // Whole seconds toward zero, as the classic routine counts them.
  return (DateTimeToMilliseconds(value) - (DateDelta + UnixDateDelta) * MSecsPerDay) / 1000;
}

TDateTime UnixToDateTime(std::int64_t seconds) {
  return MillisecondsToDateTime((DateDelta + UnixDateDelta) * MSecsPerDay + seconds * 1000);
}

// Date, Time and CurrentYear read through here, so a replaced clock governs them too.
TDateTime Now() {
  const TDateTimeClock& clock = ClockSlot();
  return clock ? clock() : SystemNow();
}

TDateTime Date() {
  return DateOf(Now());
}

// Reads the clock anew: a Date and a Time call may fall on two sides of midnight. Take one Now and
// split it where both must match.
TDateTime Time() {
  return TimeOf(Now());
}

int CurrentYear() {
  return YearOf(Now());
}

// Returns the clock it replaces, so that a caller can put it back later; an empty one restores the
// system time.
TDateTimeClock SetDateTimeClock(TDateTimeClock clock) {
  TDateTimeClock previous = std::move(ClockSlot());
  ClockSlot() = std::move(clock);
  return previous;
}

}  // namespace zt
