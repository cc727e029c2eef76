/*
 * Checks the path from a QLocale to finished text. PatternFromLocaleFormat rewrites date and time
 * patterns, FormatSettingsFromLocale collects separators, patterns and names into a
 * TFormatSettings, and the formatting and parsing functions then take that object as an argument.
 * Turkish and US English are used as opposites: comma and point swap roles, and the day or the
 * month comes first. The expected names and patterns rest on the locale data that Qt supplies.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/LocaleFormatSettings.h"
#include "platform/rtl/StrConvert.h"

#include <gtest/gtest.h>
#include <QLocale>

namespace zt {
namespace {

TEST(FormatSettingsTest, LocalePatternsBecomeThisSystemsPatterns) {
  // Qt tells months from minutes by case, M against m, whereas the program's patterns use m for
  // months and n for minutes. Replacing M first and m afterwards would therefore turn months into
  // minutes. AP in either case becomes ampm, the time zone mark t goes together with the space
  // before it, and quoted text stays as it is.
  const struct {
    const char* Locale;
    const char* Program;
  } cases[] = {
      {"d.MM.yyyy", "d.mm.yyyy"},
      {"M/d/yy", "m/d/yy"},
      {"dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
      {"HH:mm:ss t", "hh:nn:ss"},
      {"h:mm AP", "h:nn ampm"},
      {"h:mm:ss ap t", "h:nn:ss ampm"},
      {"mm:ss", "nn:ss"},
      {"d 'de' MMMM", "d 'de' mmmm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PatternFromLocaleFormat(QString::fromUtf8(c.Locale)), QString::fromUtf8(c.Program))
        << c.Locale;
}

TEST(FormatSettingsTest, SettingsComeFromTheLocale) {
  const TFormatSettings tr = FormatSettingsFromLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
  EXPECT_EQ(tr.DecimalSeparator, u',');
  EXPECT_EQ(tr.ThousandSeparator, u'.');
  EXPECT_EQ(tr.DateSeparator, u'.');
  EXPECT_EQ(tr.TimeSeparator, u':');
  EXPECT_EQ(tr.ShortDateFormat, QStringLiteral("d.mm.yyyy"));
  EXPECT_EQ(tr.LongTimeFormat, QStringLiteral("hh:nn:ss"));
  // The lists start at index 0 with January and with Sunday, so value(1) is February and value(0)
  // of the days is Pazar. Qt numbers its weekdays from Monday as 1 to Sunday as 7, so Sunday has
  // to move to the front.
  EXPECT_EQ(tr.LongMonthNames.value(1), QString::fromUtf8("Şubat"));
  EXPECT_EQ(tr.ShortMonthNames.value(7), QString::fromUtf8("Ağu"));
  EXPECT_EQ(tr.LongDayNames.value(0), QStringLiteral("Pazar"));
  EXPECT_EQ(tr.LongDayNames.value(1), QStringLiteral("Pazartesi"));

  const TFormatSettings us =
      FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(us.DecimalSeparator, u'.');
  EXPECT_EQ(us.ThousandSeparator, u',');
  EXPECT_EQ(us.DateSeparator, u'/');
  EXPECT_EQ(us.ShortDateFormat, QStringLiteral("m/d/yy"));
  EXPECT_EQ(us.ShortTimeFormat, QStringLiteral("h:nn ampm"));
  EXPECT_EQ(us.LongMonthNames.value(11), QStringLiteral("December"));
  EXPECT_EQ(us.ShortDayNames.value(6), QStringLiteral("Sat"));

  // The C locale names no preference: the program's own settings stay.
  const TFormatSettings c = FormatSettingsFromLocale(QLocale::c());
  const TFormatSettings defaults = TFormatSettings::Default();
  EXPECT_EQ(c.DecimalSeparator, defaults.DecimalSeparator);
  EXPECT_EQ(c.ShortDateFormat, defaults.ShortDateFormat);
  EXPECT_EQ(c.LongMonthNames, defaults.LongMonthNames);
}

TEST(FormatSettingsTest, TextsUnderATurkishAndAnEnglishLocale) {
  const TFormatSettings tr = FormatSettingsFromLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
  const TFormatSettings us =
      FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  // Day 5 and month 2 are valid in either order, so a mix-up would not fail to parse but yield 2
  // May; comparing with the encoded date catches that. The afternoon hour shows the 12-hour clock,
  // with 14 written as 2 PM.
  const TDateTime monday = EncodeDate(2024, 2, 5) + EncodeTime(14, 7, 9, 0);

  // FloatToStr writes no thousand separators under any settings used here; they appear below
  // because the picture asks for them.
  EXPECT_EQ(FloatToStr(1234.5, tr), QStringLiteral("1234,5"));
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, tr), QStringLiteral("1.234,50"));
  EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("2,25"), tr), 2.25);
  // The pattern d.mm.yyyy pads the month but not the day.
  EXPECT_EQ(DateToStr(monday, tr), QStringLiteral("5.02.2024"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dddd d mmmm"), monday, tr),
            QString::fromUtf8("Pazartesi 5 Şubat"));
  EXPECT_DOUBLE_EQ(StrToDate(QStringLiteral("5.02.2024"), tr), EncodeDate(2024, 2, 5));

  EXPECT_EQ(FloatToStr(1234.5, us), QStringLiteral("1234.5"));
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, us), QStringLiteral("1,234.50"));
  EXPECT_EQ(DateToStr(monday, us), QStringLiteral("2/5/24"));
  EXPECT_EQ(TimeToStr(monday, us), QStringLiteral("2:07:09 PM"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dddd d mmmm"), monday, us),
            QStringLiteral("Monday 5 February"));
  // The text carries only two year digits, and 24 must be read back as 2024.
  EXPECT_DOUBLE_EQ(StrToDate(QStringLiteral("2/5/24"), us), EncodeDate(2024, 2, 5));
}

}  // namespace
}  // namespace zt
