/*
 * Checks the conversion between date values and ISO 8601 text in both directions. The writer has
 * one form, in UTC with milliseconds, while the reader takes several and turns an offset into UTC.
 */
#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(DateTimeIsoTest, WritesUtcWithMilliseconds) {
  EXPECT_EQ(DateToISO8601(EncodeDateTime(2024, 3, 5, 14, 7, 9, 45)), "2024-03-05T14:07:09.045Z");
  EXPECT_EQ(DateToISO8601(0), "1899-12-30T00:00:00.000Z");
}

TEST(DateTimeIsoTest, ReadsTheCommonForms) {
  // An offset is subtracted: 14:07 at +03:00 is 11:07, 01:00 at -0130 is 02:30, and 01:00 at +02
  // falls on the day before, at 23:00. Text without a zone is taken as UTC, and digits past the
  // milliseconds are cut off, so .1234567 gives 123.
  const struct {
    const char* Text;
    TDateTime Expected;
  } rows[] = {
      {"2024-03-05T14:07:09.045Z", EncodeDateTime(2024, 3, 5, 14, 7, 9, 45)},
      {"2024-03-05T14:07:09Z", EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {"2024-03-05T14:07:09", EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {"2024-03-05T14:07", EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
      {"2024-03-05", EncodeDate(2024, 3, 5)},
      {"20240305T140709Z", EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {"2024-03-05T14:07:09.1234567+03:00", EncodeDateTime(2024, 3, 5, 11, 7, 9, 123)},
      {"2024-03-05T01:00:00-0130", EncodeDateTime(2024, 3, 5, 2, 30, 0, 0)},
      {"2024-03-05T01:00:00+02", EncodeDateTime(2024, 3, 4, 23, 0, 0, 0)},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ISO8601ToDate(QString::fromLatin1(row.Text)), row.Expected) << row.Text;
}

TEST(DateTimeIsoTest, BadTextRaises) {
  // Dashes must be used throughout or not at all, a T needs a time after it, and the hours of an
  // offset need two digits.
  const char* rows[] = {"",
                        "2024-3-5",
                        "2024-02-30",
                        "05.03.2024",
                        "2024-03-05T",
                        "2024-03-05T25:00",
                        "2024-03-05T10:00+5",
                        "2024-03-05x",
                        "2024-0305"};
  for (const char* text : rows) {
    // A marker value: a failed attempt must leave the caller's variable as it was.
    TDateTime value = 42;
    EXPECT_FALSE(TryISO8601ToDate(QString::fromLatin1(text), value)) << text;
    EXPECT_EQ(value, 42);
  }
  EXPECT_THROW(ISO8601ToDate(QStringLiteral("x")), EConvertError);
}

}  // namespace
}  // namespace zt
