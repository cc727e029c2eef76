/*
 * Checks how a Variant converts to numbers, booleans, dates and text, and which error each refused
 * conversion raises. Most tests run a table of values through one cast method and compare the
 * result, while the error tests also pin the exact message text. Two pieces of shared state affect
 * the results: the decimal separator in FormatSettings() and the floating-point rounding mode. A
 * test that changes either one puts it back, so the others do not depend on the order they run in.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

namespace zt {
namespace {

// Changes the process-wide decimal separator for one test.
class DecimalSeparatorScope {
 public:
  // The member initialiser reads the old separator before the body overwrites it. Setting it first
  // would save the new value and make the destructor restore nothing.
  explicit DecimalSeparatorScope(QChar separator) : FSaved(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = separator;
  }
  // Runs on every way out of the enclosing block, including an exception, and nested scopes unwind
  // in reverse order.
  ~DecimalSeparatorScope() { FormatSettings().DecimalSeparator = FSaved; }

 private:
  QChar FSaved;
};

TEST(VariantCastTest, IntegerCastsTable) {
  struct Row {
    Variant Value;
    std::int64_t Expected;
  };
  // True counts as -1, all bits set. Fractions round to the nearest integer with halves going to
  // the even neighbour, whatever kind they come from: Currency{25000} is 25000 / 10000 = 2.5 and
  // gives 2, Currency{35000} is 3.5 and gives 4, and the text "2.5" also gives 2. Text may carry
  // surrounding spaces, a sign, an exponent, or a $ or 0x prefix for hexadecimal.
  const Row rows[] = {
      {Variant(), 0},
      {Variant(true), -1},
      {Variant(false), 0},
      {Variant::FromByte(255), 255},
      {Variant::FromLongWord(4000000000u), 4000000000LL},
      {Variant(2.5), 2},  // halves to even
      {Variant(3.5), 4},
      {Variant(-2.5), -2},
      {Variant::FromSingle(7.6f), 8},
      {Variant::FromCurrency(Currency{25000}), 2},  // 2.5
      {Variant::FromCurrency(Currency{35000}), 4},
      {Variant::FromDate(1.75), 2},
      {Variant(" 42 "), 42},
      {Variant("-17"), -17},
      {Variant("$FF"), 255},
      {Variant("0x10"), 16},
      {Variant("2.5"), 2},
      {Variant("1e3"), 1000},
      {Variant::FromAnsiString("12"), 12},
      {Variant::FromError(5), 5},
  };
  for (const auto& row : rows) {
    // Prints the value with a failure, since all rows share one EXPECT line.
    SCOPED_TRACE(::testing::PrintToString(row.Value));
    EXPECT_EQ(row.Value.AsInt64(), row.Expected);
  }
}

TEST(VariantCastTest, RangeChecksRaiseOverflowWithTheClassicText) {
  try {
    // 1 << 40 is 1099511627776, far above the Integer limit of 2147483647. The message names the
    // source kind first, then the target.
    Variant::FromInt64(1LL << 40).AsInteger();
    FAIL() << "no overflow";
  } catch (const EVariantOverflowError& e) {
    EXPECT_EQ(e.Message(), "Overflow while converting variant of type (Int64) into type (Integer)");
  }
  EXPECT_THROW(Variant(300).AsByte(), EVariantOverflowError);
  EXPECT_THROW(Variant(-1).AsUInt64(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e30).AsInt64(), EVariantOverflowError);
  // NaN has no integer value and is reported as an overflow, not as a failed type cast.
  EXPECT_THROW(Variant(std::numeric_limits<double>::quiet_NaN()).AsInteger(),
               EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsSingle(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantOverflowError);
  // Currency keeps ten-thousandths in 64 bits, so the largest Int64 no longer fits once multiplied
  // by 10000.
  EXPECT_THROW(Variant::FromInt64(std::numeric_limits<std::int64_t>::max()).AsCurrency(),
               EVariantOverflowError);
  // The largest UInt64 must pass through unchanged; a detour through Int64 or double would lose
  // it.
  EXPECT_EQ(Variant::FromUInt64(~0ULL).AsUInt64(), ~0ULL);
  // A boolean is exempt from the range check that rejects 300 above: its -1 becomes the byte 255.
  EXPECT_EQ(Variant(true).AsByte(), 255);  // true is all ones
}

TEST(VariantCastTest, TextThatIsNoNumberFailsWithTheClassicText) {
  try {
    Variant("12abc").AsDouble();
    FAIL() << "no error";
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (UnicodeString) into type (Double)");
  }
  // The whole text has to be one number, so an unfinished exponent, a doubled sign or an inner
  // space is refused. "True" fails here although AsBoolean accepts that word.
  for (const char* text : {"", " ", "abc", "1,2,3", "1e", "--1", "1 2", ".", "True"})
    EXPECT_THROW(Variant(text).AsInteger(), EVariantTypeCastError) << text;
  EXPECT_THROW(Variant::FromOleStr("x").AsCurrency(), EVariantTypeCastError);
}

TEST(VariantCastTest, NullRaisesInStrictCastsAndEmptyActsAsZero) {
  const Variant null = Variant::Null();
  EXPECT_THROW(null.AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(null.AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(null.AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(null.ToString(), EVariantTypeCastError);
  // No FAIL() is needed here, as the first check above already proves that this call throws; the
  // block only looks at the message.
  try {
    null.AsInteger();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Integer)");
  }
  const Variant empty;
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.AsDouble(), 0.0);
  EXPECT_EQ(empty.ToString(), "");
  EXPECT_FALSE(empty.AsBoolean());
  // VarToStr is the lenient counterpart of ToString: it turns Null into an empty text where
  // ToString raises.
  EXPECT_EQ(VarToStr(null), "");
}

TEST(VariantCastTest, FloatTextUsesTheCurrentSeparatorOrAPoint) {
  EXPECT_EQ(Variant("2.25").AsDouble(), 2.25);
  EXPECT_EQ(Variant("-1.5e2").AsDouble(), -150.0);
  // Too small a number quietly becomes zero, while one too large for a double, as in the next
  // line, is an error.
  EXPECT_EQ(Variant("1e-400").AsDouble(), 0.0);
  EXPECT_THROW(Variant("1e400").AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(Variant("2,25").AsDouble(), EVariantTypeCastError);
  // Lasts until the end of the test, so the checks above see the original separator and those
  // below see the comma. Reading then accepts both the comma and the point, but writing uses only
  // the comma.
  DecimalSeparatorScope comma(u',');
  EXPECT_EQ(Variant("2,25").AsDouble(), 2.25);
  EXPECT_EQ(Variant("2.25").AsDouble(), 2.25);
  EXPECT_EQ(Variant(2.25).ToString(), "2,25");
}

TEST(VariantCastTest, BooleanCastsTable) {
  struct Row {
    Variant Value;
    bool Expected;
  };
  // Numbers are tested against zero without rounding first: 0.1 and Currency{1}, which is 0.0001,
  // are both true. Text may be true or false in either case, or a number.
  const Row rows[] = {
      {Variant(true), true},
      {Variant(0), false},
      {Variant(-3), true},
      {Variant(0.0), false},
      {Variant(0.1), true},
      {Variant("TRUE"), true},
      {Variant("false"), false},
      {Variant("0"), false},
      {Variant("2.5"), true},
      {Variant(), false},
      {Variant::FromCurrency(Currency{1}), true},
  };
  for (const auto& row : rows) EXPECT_EQ(row.Value.AsBoolean(), row.Expected);
  EXPECT_THROW(Variant("yes").AsBoolean(), EVariantTypeCastError);
}

TEST(VariantCastTest, TextFormsTable) {
  struct Row {
    Variant Value;
    const char* Expected;
  };
  // A date's whole part counts days from 30.12.1899 and its fraction is the time of day, so 0.25
  // is 06:00:00; the time is left out when the fraction is zero. The single 0.1f must print as
  // "0.1" without the extra digits it shows when widened to double.
  const Row rows[] = {
      {Variant(), ""},
      {Variant(-12), "-12"},
      {Variant::FromUInt64(~0ULL), "18446744073709551615"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(0.1), "0.1"},
      {Variant::FromSingle(0.1f), "0.1"},
      {Variant(1.5), "1.5"},
      {Variant::FromCurrency(Currency{12345}), "1.2345"},
      {Variant::FromDate(0.0), "30.12.1899"},
      {Variant::FromDate(45000.5), "15.03.2023 12:00:00"},
      {Variant::FromDate(0.25), "30.12.1899 06:00:00"},
      {Variant::FromAnsiString("\xc3\xa4"), "\xc3\xa4"},
      {Variant::FromError(7), "7"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.Value.ToString(), QString::fromUtf8(row.Expected));
}

TEST(VariantCastTest, AnArrayHasNoTextForm) {
  try {
    VarArrayOf({1, 2}).ToString();
    FAIL() << "no error";
  } catch (const EVariantTypeCastError& e) {
    // The message names the element kind as well, and VarArrayOf builds arrays of Variants.
    EXPECT_EQ(e.Message(),
              "Could not convert variant of type (Array Variant) into type (UnicodeString)");
  }
  EXPECT_THROW(VarArrayOf({1}).AsInteger(), EVariantTypeCastError);
}

TEST(VariantCastTest, DatesReadBackFromTheirText) {
  EXPECT_EQ(Variant("15.03.2023").AsDate(), 45000.0);
  EXPECT_EQ(Variant("15.03.2023 12:00:00").AsDate(), 45000.5);
  // Text that is a plain number is taken as the day count itself. In contrast, 31.02.2023 has the
  // right form but names no real day, so it raises.
  EXPECT_EQ(Variant("45000.25").AsDate(), 45000.25);
  EXPECT_THROW(Variant("31.02.2023").AsDate(), EVariantTypeCastError);
  EXPECT_THROW(Variant("someday").AsDate(), EVariantTypeCastError);
}

TEST(VariantCastTest, AsTypeConvertsToEveryKind) {
  EXPECT_EQ(Variant("12").AsType(varInteger), Variant::FromInteger(12));
  EXPECT_EQ(Variant(12).AsType(varUString), Variant("12"));
  EXPECT_EQ(Variant(12).AsType(varOleStr), Variant::FromOleStr("12"));
  EXPECT_EQ(Variant(1.5).AsType(varCurrency), Variant::FromCurrency(Currency{15000}));
  EXPECT_EQ(Variant(200).AsType(varByte), Variant::FromByte(200));
  EXPECT_EQ(Variant(2).AsType(varBoolean), Variant(true));
  // varVariant keeps the value as it is, whereas varNull below drops it and yields Null.
  EXPECT_EQ(Variant(7).AsType(varVariant), Variant(7));
  EXPECT_EQ(Variant(7).AsType(varNull), Variant::Null());
  EXPECT_THROW(Variant(7).AsType(varArray | varInteger), EVariantTypeCastError);
  EXPECT_THROW(Variant(7).AsType(varError), EVariantTypeCastError);
}

TEST(VariantCastTest, CastsFollowReferences) {
  Variant target("5");
  const Variant ref = Variant::Reference(&target);
  EXPECT_EQ(ref.AsInteger(), 5);
  EXPECT_EQ(ref.ToString(), "5");
  // Asking for varVariant through a reference gives the value it points at.
  EXPECT_EQ(ref.AsType(varVariant), Variant("5"));
}

TEST(VariantCastTest, FloatToIntegerFollowsTheRoundingMode) {
  // The rounding mode belongs to the thread and outlives the test, so it is saved here and put
  // back before the last check. That check expects 3 and so relies on the saved mode being round
  // to nearest.
  const int saved = std::fegetround();
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(Variant(2.7).AsInteger(), 2);
  std::fesetround(saved);
  EXPECT_EQ(Variant(2.7).AsInteger(), 3);
}

}  // namespace
}  // namespace zt
