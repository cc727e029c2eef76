/*
 * Checks number formatting driven by a pattern, in which 0 forces a digit, # shows one only where
 * needed, and semicolons separate sections for positive, negative and zero values. The double and
 * Currency versions take the same kind of pattern, and the settings supply the separators that are
 * written.
 */
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt {
namespace {

struct TPictureRow {
  const char* Pattern;
  double Value;
  const char* Text;
};

TEST(FormatFloatTest, Pictures) {
  // Whole digits beyond the picture are still written, as with 5.25 under .00, but # leaves a lone
  // zero out. In scientific pictures the places before the point set the exponent: 1 under
  // 00.0e+000 is 10.0e-001. 1.255 gives 1.25 because its binary value lies just below the half.
  const TPictureRow rows[] = {
      {"0.00", 1234.567, "1234.57"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0", -1234, "-1,234"},
      {"#,##0", 999.6, "1,000"},
      {"#.##", 0.5, ".5"},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1.5"},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.255, "1.25"},
      {"000", 7, "007"},
      {"#", 0, ""},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.00", -0.001, "0.00"},
      {"0", 1e20, "100000000000000000000"},
      {".00", 5.25, "5.25"},
      {"000-0000", 5551234, "555-1234"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"'Total: '0", 42, "Total: 42"},
      {"0%", 50, "50%"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.0E+0", 0, "0.0E+0"},
      {"00.0e+000", 1, "10.0e-001"},
      {".00E+00", 1234, ".12E+04"},
      {"", 1.5, "1.5"},
      {"", 1.0 / 3.0, "0.333333333333333"},
      {"0.00", HUGE_VAL, "INF"},
      {"0.00", std::nan(""), "NAN"},
  };
  for (const TPictureRow& row : rows)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(row.Pattern), row.Value),
              QString::fromLatin1(row.Text))
        << row.Pattern << " " << row.Value;
}

TEST(FormatFloatTest, Sections) {
  // The section is settled by the rounded value: 0.01 under 0.0 rounds to zero and takes the third
  // section, and -0.4 under 0;(0) gives a bare 0. An empty negative section falls back to the
  // first one with a minus sign. A quoted semicolon is text and does not split the pattern.
  const TPictureRow rows[] = {
      {"0.00;(0.00)", -12.3, "(12.30)"},
      {"0.00;(0.00)", 12.3, "12.30"},
      {"0.00;(0.00);\"zero\"", 0, "zero"},
      {"0.0;-0.0;\"nil\"", 0.01, "nil"},
      {"0.0;-0.0;\"nil\"", -0.01, "nil"},
      {"0.00;;\"z\"", -1.5, "-1.50"},
      {"0.00;;\"z\"", 0, "z"},
      {"0;(0)", -0.4, "0"},
      {"0.00;\";\"0", -1, ";1"},
  };
  for (const TPictureRow& row : rows)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(row.Pattern), row.Value),
              QString::fromLatin1(row.Text))
        << row.Pattern << " " << row.Value;
}

TEST(FormatFloatTest, SeparatorsComeFromTheSettings) {
  TFormatSettings fs = TFormatSettings::Default();
  // The pattern itself keeps its comma and point; only the characters written out change.
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, fs), "1.234,50");
}

TEST(FormatFloatTest, CurrencyIsExact) {
  // All 19 digits must survive, which a detour through double would not allow.
  EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.0000"), Currency::FromScaled(INT64_MAX)),
            "922,337,203,685,477.5807");
  EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), Currency::FromScaled(-12345)), "-1.23");
  // An empty pattern gives the plain text of the amount, here 15 ten-thousandths.
  EXPECT_EQ(FormatCurr(QString(), Currency::FromScaled(15)), "0.0015");
}

}  // namespace
}  // namespace zt
