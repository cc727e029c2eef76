/*
 * Checks how text becomes dates and times, with the default settings and with others. Each
 * conversion comes in two kinds: one raises an error that quotes the text, the other returns
 * false. The fixture replaces the clock that the whole program shares for the length of each test,
 * because missing or shortened years are completed from it.
 */
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt {
namespace {

// Pins "today" to 2026-12-14 so that two-number dates and two-digit years are predictable.
class DateTimeParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting a clock hands back the one before, which is kept so that TearDown can restore it for
    // later tests.
    FPrevious = SetDateTimeClock([] { return EncodeDateTime(2026, 12, 14, 8, 0, 0, 0); });
  }
  void TearDown() override { SetDateTimeClock(std::move(FPrevious)); }

 private:
  TDateTimeClock FPrevious;
};

struct TDateRow {
  const char* Text;
  int Year, Month, Day;
};

TEST_F(DateTimeParseTest, DatesInTheShortDateOrder) {
  // A missing year is the pinned one, 2026. Two digits are placed in a century around it: 75
  // becomes 2075, 49 years ahead, while 80 falls back to 1980. The number of digits decides, not
  // the value, so 0024 is the year 24.
  const TDateRow rows[] = {
      {"05.03.2024", 2024, 3, 5},    {" 5 . 3 . 2024 ", 2024, 3, 5}, {"5.3", 2026, 3, 5},
      {"31.12.2024.", 2024, 12, 31}, {"5.3.24", 2024, 3, 5},         {"5.3.80", 1980, 3, 5},
      {"5.3.75", 2075, 3, 5},        {"5.3.0024", 24, 3, 5},         {"29.2.2024", 2024, 2, 29},
  };
  for (const TDateRow& row : rows)
    EXPECT_EQ(StrToDate(QString::fromLatin1(row.Text)), EncodeDate(row.Year, row.Month, row.Day))
        << row.Text;
}

TEST_F(DateTimeParseTest, BadDateTextRaisesTheClassicError) {
  // A closing separator is accepted after a full date, as in the rows above, but not after day and
  // month alone. A day that its month lacks is an error and does not roll over into the next
  // month.
  const char* rows[] = {"31.02.2024", "29.2.2023", "abc",       "",   "5-3-2024", "05.03.2024x",
                        "31.12.",     "1.2.3.4",   "12345.1.1", "5.", "0.1.2024"};
  for (const char* text : rows) {
    TDateTime value = 42;
    EXPECT_FALSE(TryStrToDate(QString::fromLatin1(text), value)) << text;
    EXPECT_EQ(value, 42) << text;
  }
  try {
    StrToDate(QStringLiteral("31.02.2024"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31.02.2024' is not a valid date");
  }
}

TEST_F(DateTimeParseTest, OtherOrdersAndSeparators) {
  TFormatSettings fs = TFormatSettings::Default();
  // The pattern gives the order of the parts and DateSeparator the character between them, so both
  // are changed together.
  fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  fs.DateSeparator = u'-';
  EXPECT_EQ(StrToDate(QStringLiteral("2024-03-05"), fs), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime(QStringLiteral("2024-03-05 14:07:00"), fs),
            EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
  fs.ShortDateFormat = QStringLiteral("m/d/yyyy");
  fs.DateSeparator = u'/';
  // The pattern puts the month first, so this is 5 March; read day first it would be 3 May.
  EXPECT_EQ(StrToDate(QStringLiteral("3/5/2024"), fs), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate(QStringLiteral("3/5"), fs), EncodeDate(2026, 3, 5));
}

struct TTimeRow {
  const char* Text;
  int Hour, Minute, Second, MilliSecond;
};

TEST_F(DateTimeParseTest, Times) {
  // A number alone is the hour. The marker may stand before or after the time, and 12 AM is hour 0
  // while 12 pm stays 12.
  const TTimeRow rows[] = {
      {"14:07:09", 14, 7, 9, 0},  {"14:07", 14, 7, 0, 0},          {"14", 14, 0, 0, 0},
      {"2:07 PM", 14, 7, 0, 0},   {"PM 2:07", 14, 7, 0, 0},        {"12:00 AM", 0, 0, 0, 0},
      {"12:30 pm", 12, 30, 0, 0}, {" 9:05:01.250 ", 9, 5, 1, 250},
  };
  for (const TTimeRow& row : rows)
    EXPECT_EQ(StrToTime(QString::fromLatin1(row.Text)),
              EncodeTime(row.Hour, row.Minute, row.Second, row.MilliSecond))
        << row.Text;
  // With a marker the hour must lie between 1 and 12, which rules out both 13:00 PM and 0:00 AM.
  const char* bad[] = {"25:00", "13:00 PM", "0:00 AM", "14:60", "ab", "", "14:", "14:07:09x"};
  for (const char* text : bad) {
    TDateTime value = 42;
    EXPECT_FALSE(TryStrToTime(QString::fromLatin1(text), value)) << text;
  }
  // The inner catch checks the message and throws the error on, so the outer check still sees its
  // type and also fails if nothing is thrown.
  EXPECT_THROW(
      {
        try {
          StrToTime(QStringLiteral("25:00"));
        } catch (const EConvertError& e) {
          EXPECT_EQ(e.Message(), "'25:00' is not a valid time");
          throw;
        }
      },
      EConvertError);
}

TEST_F(DateTimeParseTest, DateAndTimeOrEitherAlone) {
  EXPECT_EQ(StrToDateTime(QStringLiteral("05.03.2024 14:07:09")),
            EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(StrToDateTime(QStringLiteral("05.03.2024")), EncodeDate(2024, 3, 5));
  // A time alone has no day part: the result is just the fraction, not that time today.
  EXPECT_EQ(StrToDateTime(QStringLiteral("14:07")), EncodeTime(14, 7, 0, 0));
  EXPECT_EQ(StrToDateTime(QStringLiteral("29.12.1899 06:00")), -1.25);
  // Either part may be absent, but what is there must be valid to the end: a good date does not
  // excuse a bad time or leftover text.
  const char* bad[] = {"05.03.2024 25:00", "x", "05.03.2024 14:07 x", ""};
  for (const char* text : bad) {
    TDateTime value = 42;
    EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(text), value)) << text;
  }
  try {
    StrToDateTime(QStringLiteral("x"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x' is not a valid date and time");
  }
}

}  // namespace
}  // namespace zt
