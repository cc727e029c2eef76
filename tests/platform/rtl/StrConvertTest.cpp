/*
 * Pins down how texts become integers, floats, currency and booleans, and how numbers become text.
 * Most tests run a table of inputs with their expected values, including the limits of each type.
 * The conversions come in three forms that must agree on what is valid: one throws EConvertError,
 * one returns false, and one returns a given default.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/QtTestPrinters.h"
#include "platform/rtl/StrConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zt {
namespace {

TEST(StrConvertTest, IntegerTexts) {
  // Leading blanks and a sign are allowed, and "$", "0x" or "x" starts a hexadecimal number.
  // Hexadecimal digits may fill all 32 bits, so $FFFFFFFF reads as -1, while a decimal number must
  // stay within the signed range.
  const struct {
    const char* Text;
    std::int32_t Value;
  } rows[] = {{"123", 123},
              {"  42", 42},
              {"-17", -17},
              {"+5", 5},
              {"$FF", 255},
              {"$ff", 255},
              {"0x1A", 26},
              {"x10", 16},
              {"$FFFFFFFF", -1},
              {"-$10", -16},
              {"2147483647", INT32_MAX},
              {"-2147483648", INT32_MIN},
              {"007", 7}};
  for (const auto& row : rows)
    EXPECT_EQ(StrToInt(QString::fromLatin1(row.Text)), row.Value) << row.Text;
}

TEST(StrConvertTest, BadIntegerTextRaisesTheClassicError) {
  // Trailing blanks are refused although leading ones are not. The long numbers lie just outside
  // the range: one past either decimal limit, and a hexadecimal number that needs 33 bits.
  const char* rows[] = {"",    " ", "12a", "1.5", "2147483648", "-2147483649", "$100000000",
                        "12 ", "-", "$",   "0x",  "1e3",        "$G"};
  for (const char* text : rows) {
    // The 99 shows that a failed conversion leaves the output as it was.
    std::int32_t value = 99;
    EXPECT_FALSE(TryStrToInt(QString::fromLatin1(text), value)) << text;
    EXPECT_EQ(value, 99);
    EXPECT_EQ(StrToIntDef(QString::fromLatin1(text), -7), -7);
  }
  try {
    StrToInt(QStringLiteral("12a"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
  }
}

TEST(StrConvertTest, Int64Texts) {
  EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN);
  // Sixteen hexadecimal digits fill 64 bits and read as -1; the seventeen digits below do not fit.
  EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
  EXPECT_EQ(StrToInt64(QStringLiteral("4294967296")), 4294967296LL);
  EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
  EXPECT_THROW(StrToInt64(QStringLiteral("$1FFFFFFFFFFFFFFFF")), EConvertError);
  EXPECT_THROW(StrToInt64(QStringLiteral("-9223372036854775809")), EConvertError);
  // This is two to the power of 64, which would wrap round to 0 if only the low 64 bits were kept.
  EXPECT_THROW(StrToInt64(QStringLiteral("18446744073709551616")), EConvertError);
  EXPECT_THROW(StrToInt64(QStringLiteral("99999999999999999999999")), EConvertError);
  EXPECT_EQ(StrToInt64Def(QStringLiteral("x"), 5), 5);
}

// The digits are written by hand; they must match the general number formatting everywhere,
// the edges of the ranges and each change in the number of digits included.
TEST(StrConvertTest, IntegerToTextMatchesTheGeneralFormatting) {
  std::vector<std::int64_t> values = {0, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  // The limit is INT64_MAX / 10 so that the last multiplication cannot overflow. For a power of
  // 100 the values are 99, 100, 101 and their negatives, which covers the step from two digits to
  // three.
  for (std::int64_t power = 1; power <= INT64_MAX / 10; power *= 10)
    for (std::int64_t v : {power - 1, power, power + 1, -power + 1, -power, -power - 1})
      values.push_back(v);
  for (std::int64_t v : values) {
    EXPECT_EQ(IntToStr(v), QString::number(v));
    // The cast turns negative values into very large unsigned ones, -1 into UINT64_MAX, so the
    // same list also tests numbers of 20 digits.
    EXPECT_EQ(UIntToStr(static_cast<std::uint64_t>(v)),
              QString::number(static_cast<std::uint64_t>(v)));
  }
}

TEST(StrConvertTest, IntegerToText) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), "18446744073709551615");
  // The second argument is a minimum number of digits: short numbers are padded with zeros, and
  // longer ones are never cut.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The width of the argument type decides the digits of a negative number: eight for a 32-bit -1,
  // sixteen for the 64-bit one below.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(std::int64_t{-1}, 1), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(qint64{0x1F}, 4), "001F");
  EXPECT_EQ(IntToHex(0x1234ABCD, 0), "1234ABCD");
}

TEST(StrConvertTest, FloatTexts) {
  // Blanks are allowed on both sides here, unlike for integers. A number too small for a double,
  // such as 1e-400, becomes 0 and is no error.
  const struct {
    const char* Text;
    double Value;
  } rows[] = {{"1.5", 1.5},  {" -2.5e3 ", -2500}, {".5", 0.5},
              {"5.", 5},     {"1E-5", 1e-5},      {"+7", 7},
              {"1e-400", 0}, {"0.1", 0.1},        {"123456789012345678", 123456789012345678.0}};
  for (const auto& row : rows)
    EXPECT_EQ(StrToFloat(QString::fromLatin1(row.Text)), row.Value) << row.Text;
  EXPECT_EQ(StrToFloat(QStringLiteral("INF")), HUGE_VAL);
  EXPECT_EQ(StrToFloat(QStringLiteral("-inf")), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(StrToFloat(QStringLiteral("NAN"))));
}

TEST(StrConvertTest, BadFloatTextRaisesTheClassicError) {
  // A number too large for a double is refused, although the text INF is accepted as infinity.
  const char* rows[] = {"1,5", "", "abc", "1e", "1.5x", "1e400", ".", "-", "1 000", "--1", "e5"};
  for (const char* text : rows) {
    double value = 99;
    EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(text), value)) << text;
    EXPECT_EQ(value, 99);
  }
  try {
    StrToFloat(QStringLiteral("1,5"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 2.5), 2.5);
}

TEST(StrConvertTest, FloatTextUsesTheSettingsSeparator) {
  TFormatSettings fs = TFormatSettings::Default();
  // The separator from the settings replaces the point and is not added to it, so "1.5" is now
  // invalid.
  fs.DecimalSeparator = u',';
  EXPECT_EQ(StrToFloat(QStringLiteral("1,5"), fs), 1.5);
  EXPECT_THROW(StrToFloat(QStringLiteral("1.5"), fs), EConvertError);
}

TEST(StrConvertTest, FloatTextRoundTrips) {
  const double values[] = {0.1, 1.0 / 3.0, 1e15, 1.5e-7, -123.456, 1e300, 6.02214076e23};
  for (double value : values) {
    double back = StrToFloat(FloatToStr(value));
    // The tolerance is relative to the value, because the values run from 1.5e-7 to 1e300 and the
    // text need not carry every digit of the double.
    EXPECT_NEAR(back, value, std::fabs(value) * 1e-14) << value;
  }
}

TEST(StrConvertTest, CurrencyTextIsReadExactly) {
  // Currency is held as an integer scaled by 10000, and a tie goes to the even neighbour. 1.00005
  // scales to 10000.5 and gives 10000, 1.00015 scales to 10001.5 and gives 10002, but 1.000051 is
  // past the tie and gives 10001.
  const struct {
    const char* Text;
    std::int64_t Scaled;
  } rows[] = {{"1.23456", 12346},
              {"1.00005", 10000},
              {"1.00015", 10002},
              {"1.000051", 10001},
              {"-2.5", -25000},
              {"1e2", 1000000},
              {"922337203685477.5807", INT64_MAX},
              {"-922337203685477.5808", INT64_MIN}};
  for (const auto& row : rows)
    EXPECT_EQ(StrToCurr(QString::fromLatin1(row.Text)).Scaled, row.Scaled) << row.Text;
  // One unit of the last decimal above the largest value.
  EXPECT_THROW(StrToCurr(QStringLiteral("922337203685477.5808")), EConvertError);
  // Valid as a float, but currency has no infinity.
  EXPECT_THROW(StrToCurr(QStringLiteral("INF")), EConvertError);
  EXPECT_THROW(StrToCurr(QStringLiteral("1e30")), EConvertError);
}

TEST(StrConvertTest, BooleanTexts) {
  EXPECT_TRUE(StrToBool(QStringLiteral("true")));
  EXPECT_FALSE(StrToBool(QStringLiteral("FALSE")));
  EXPECT_FALSE(StrToBool(QStringLiteral("0")));
  // Numeric text is true for whatever is not zero, fractions included, so 2.5 counts as true.
  EXPECT_TRUE(StrToBool(QStringLiteral("-1")));
  EXPECT_TRUE(StrToBool(QStringLiteral("2.5")));
  try {
    StrToBool(QStringLiteral("yes"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'yes' is not a valid boolean value");
  }
  // Without the second argument the text is a number, and true is written as -1 and not as 1;
  // StrToBool reads it back as true.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
}

}  // namespace
}  // namespace zt
