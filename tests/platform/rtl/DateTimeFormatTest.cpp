/*
 * Compares formatted dates and times with fixed texts, first token by token with the default
 * settings, then with changed settings, and last through the shortcuts that take no pattern. Tests
 * that change settings work on their own copy and pass it along, so they do not affect one
 * another.
 */
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

struct TPatternRow {
  const char* Pattern;
  const char* Text;
};

TEST(DateTimeFormatTest, PatternTokens) {
  // Single-digit day, month, minute and second show the padding: d gives 5 and dd gives 05. The
  // hour 14 tells the 24-hour clock from the 12-hour one, and 45 milliseconds give 045 or 45.
  TDateTime value = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // The meaning of mm depends on what precedes it: in dd.mm.yyyy hh:mm:ss the first is the month,
  // 03, and the one after the hour is the minute, 07. An empty pattern works like c, and an
  // unclosed quote runs to the end of the text.
  const TPatternRow rows[] = {
      {"dd.mm.yyyy hh:nn:ss", "05.03.2024 14:07:09"},
      {"dd.mm.yyyy hh:mm:ss", "05.03.2024 14:07:09"},
      {"YYYY-MM-DD hh:nn:ss", "2024-03-05 14:07:09"},
      {"d/m/yy", "5.3.24"},
      {"y yyy", "24 2024"},
      {"dddd, d mmmm yyyy", "Tuesday, 5 March 2024"},
      {"ddd mmm", "Tue Mar"},
      {"hh:mm", "14:07"},
      {"h:n:s", "14:7:9"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"hh ampm", "02 PM"},
      {"zzz z", "045 45"},
      {"c", "05.03.2024 14:07:09"},
      {"", "05.03.2024 14:07:09"},
      {"ddddd", "05.03.2024"},
      {"dddddd", "Tuesday, 5 March 2024"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"yyyymmddhhnnsszzz", "20240305140709045"},
      {"yyyymmdd_hhnnsszzz", "20240305_140709045"},
      {"'Date:' dd \"at\" hh", "Date: 05 at 14"},
      {"'unclosed", "unclosed"},
      {"[x]", "[x]"},
  };
  for (const TPatternRow& row : rows)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(row.Pattern), value),
              QString::fromLatin1(row.Text))
        << row.Pattern;
}

TEST(DateTimeFormatTest, TwelveHourClockAroundMidnightAndNoon) {
  // Hour 0 becomes 12 only with an am/pm marker in the pattern; without one it stays 0.
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn am/pm"), EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(FormatDateTime(QStringLiteral("h AM/PM"), EncodeTime(12, 0, 0, 0)), "12 PM");
  EXPECT_EQ(FormatDateTime(QStringLiteral("h"), EncodeTime(0, 0, 0, 0)), "0");
}

TEST(DateTimeFormatTest, SettingsSupplyNamesAndSeparators) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u'.';
  fs.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
  // The names count from zero, so index 2 is March.
  fs.LongMonthNames[2] = QStringLiteral("Mart");
  TDateTime value = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  // The time pattern was left at its default, yet the time prints with dots: a colon in a pattern
  // stands for the separator of the settings.
  EXPECT_EQ(FormatDateTime(QStringLiteral("c"), value, fs), "03/05/2024 14.07.09");
  EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm"), value, fs), "Mart");
}

TEST(DateTimeFormatTest, SelfReferringSettingsPatternsStop) {
  TFormatSettings fs = TFormatSettings::Default();
  // The token ddddd expands to this very pattern, which would never end. The expected text shows
  // the limit: two levels add their exclamation mark and the token inside the second yields
  // nothing.
  fs.ShortDateFormat = QStringLiteral("ddddd!");
  EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), 0, fs), "!!");
}

TEST(DateTimeFormatTest, DateTimeToStrLeavesMidnightOut) {
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05.03.2024");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "05.03.2024 14:07:09");
  // The whole part, -1, is the day before 30.12.1899. The fraction counts forward from midnight
  // despite the sign, so .25 is 06:00.
  EXPECT_EQ(DateTimeToStr(-1.25), "29.12.1899 06:00:00");
  EXPECT_EQ(DateTimeToStr(0), "30.12.1899");
  EXPECT_EQ(DateToStr(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "05.03.2024");
  EXPECT_EQ(TimeToStr(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "14:07:09");
  // Unlike DateTimeToStr, the time alone prints midnight in full.
  EXPECT_EQ(TimeToStr(0), "00:00:00");
}

}  // namespace
}  // namespace zt
