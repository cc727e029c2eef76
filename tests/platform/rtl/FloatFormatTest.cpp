/*
 * Pins down the exact text produced for doubles and Currency values, and the conversion of a
 * double to Currency. FloatToStr picks plain or scientific notation by itself, while FloatToStrF
 * is told the format, precision and digits. Table rows run through one loop that prints the
 * expected text on failure, so the failing row can be found. Tests of other separators or currency
 * layouts change a local copy of the default settings and pass it as the last argument.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zt {
namespace {

struct TFloatRow {
  double Value;
  const char* Text;
};

TEST(FloatFormatTest, FloatToStrWritesTheGeneralForm) {
  const double inf = std::numeric_limits<double>::infinity();
  // At most 15 significant digits are written and trailing zeros dropped, so 0.1 + 0.2 shows as
  // 0.3. Scientific notation starts at 1E15 and again below 0.0001. The choice is made after
  // rounding: 999999999999999.9 becomes 1E15, not a 16-digit number.
  const TFloatRow rows[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {-1.5, "-1.5"},
      {100.0, "100"},
      {123.456, "123.456"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {1e16, "1E16"},
      {999999999999999.9, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {1e-5, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {-2.5e-10, "-2.5E-10"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {5e-324, "4.94065645841247E-324"},
      {inf, "INF"},
      {-inf, "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const TFloatRow& row : rows)
    EXPECT_EQ(FloatToStr(row.Value), QString::fromLatin1(row.Text)) << row.Text;
}

TEST(FloatFormatTest, FloatToStrUsesTheSettingsDecimalSeparator) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = u',';
  EXPECT_EQ(FloatToStr(0.5, fs), "0,5");
  EXPECT_EQ(FloatToStr(1.5e-7, fs), "1,5E-7");
}

// Digits changes meaning with Format. It is the number of decimals for ffFixed, ffNumber and
// ffCurrency, but the least number of exponent digits for ffExponent and ffGeneral: 0.00012 with
// Precision 4 and Digits 2 gives 1.200E-04.
struct TFloatFRow {
  double Value;
  TFloatFormat Format;
  int Precision;
  int Digits;
  const char* Text;
};

TEST(FloatFormatTest, FloatToStrFFormats) {
  using enum TFloatFormat;
  // A value with more whole digits than Precision falls back to scientific notation, even in
  // ffFixed: 1e20 at 15 digits is 1E20, and 123456 at 4 digits is 1.235E05.
  const TFloatFRow rows[] = {
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {1234.5678, ffNumber, 15, 2, "1,234.57"},
      {-1234567.891, ffNumber, 15, 1, "-1,234,567.9"},
      {123.0, ffNumber, 15, 0, "123"},
      {1234.5, ffExponent, 15, 3, "1.23450000000000E+003"},
      {0.00012, ffExponent, 4, 2, "1.200E-04"},
      {0.0, ffExponent, 3, 2, "0.00E+00"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "-$1,234.50"},
      // Halves go away from zero in the decimal digits...
      {2.5, ffFixed, 15, 0, "3"},
      {0.5, ffFixed, 15, 0, "1"},
      {0.125, ffFixed, 15, 2, "0.13"},
      // ...but a binary value just below the half stays below.
      {2.675, ffFixed, 15, 2, "2.67"},
      {1.005, ffFixed, 15, 2, "1.00"},
      // A zero never carries a sign.
      {-0.001, ffFixed, 15, 2, "0.00"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {123.456, ffGeneral, 4, 0, "123.5"},
      {123456.0, ffGeneral, 4, 2, "1.235E05"},
      {1e-10, ffGeneral, 15, 3, "1E-010"},
      {std::numeric_limits<double>::infinity(), ffFixed, 15, 2, "INF"},
  };
  for (const TFloatFRow& row : rows)
    EXPECT_EQ(FloatToStrF(row.Value, row.Format, row.Precision, row.Digits),
              QString::fromLatin1(row.Text))
        << row.Text;
}

TEST(FloatFormatTest, CurrencyPlacementsFollowTheSettings) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.CurrencyString = QStringLiteral("TL");
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  // Layout 3 puts the symbol after the amount with a space between; negative layout 8 does the
  // same behind a leading minus.
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffCurrency, 15, 2, fs), "1.234,50 TL");
  EXPECT_EQ(FloatToStrF(-1234.5, TFloatFormat::ffCurrency, 15, 2, fs), "-1.234,50 TL");
  // Negative layout 0 shows the sign as parentheses, and zero decimals also drop the decimal
  // separator.
  fs.NegCurrFormat = 0;
  fs.CurrencyFormat = 0;
  EXPECT_EQ(FloatToStrF(-2.0, TFloatFormat::ffCurrency, 15, 0, fs), "(TL2)");
}

TEST(FloatFormatTest, CurrencyTextIsExact) {
  // Scaled counts ten-thousandths, so 15000 is 1.5. The extreme values have 19 digits, more than a
  // double can hold, so the text must come from the integer. INT64_MIN also has no positive 64-bit
  // counterpart, so simply negating it would overflow.
  EXPECT_EQ(CurrToStr(Currency::FromScaled(15000)), "1.5");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-1)), "-0.0001");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MAX)), "922337203685477.5807");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MIN)), "-922337203685477.5808");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345678), TFloatFormat::ffCurrency, 2), "$1,234.57");
}

TEST(FloatFormatTest, CurrencyFromDoubleRoundsAndRejectsOverflow) {
  // Rounding goes to the nearest ten-thousandth: -1.23456 is -12345.6 units and becomes -12346,
  // while 0.00001 is a tenth of a unit and becomes 0.
  EXPECT_EQ(Currency::FromDouble(1.5).Scaled, 15000);
  EXPECT_EQ(Currency::FromDouble(0.00001).Scaled, 0);
  EXPECT_EQ(Currency::FromDouble(-1.23456).Scaled, -12346);
  // 1e15 would need 1e19 units, above the 64-bit limit of about 9.22e18, and a NaN has no integer
  // value at all.
  EXPECT_THROW(Currency::FromDouble(1e15), EInvalidOp);
  EXPECT_THROW(Currency::FromDouble(std::nan("")), EInvalidOp);
}

}  // namespace
}  // namespace zt
