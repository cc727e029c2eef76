/*
 * Runs short Pascal scripts against the math library and compares the text they print. The
 * parameterized suite wraps each table expression in a one-line program, so a new case needs only
 * a table row. The tests after it run whole scripts for what a single expression cannot show:
 * by-reference outputs, caught errors, and the rounding mode or exception state that one statement
 * leaves for the next. The last test runs no script and inspects the registered class itself.
 */
#include "engine/libraries/LibraryResolver.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/ClassRegistry.h"
#include "languages/GeneralTestSupport.h"
#include "languages/MathLibrary.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

// Source is one Pascal expression. Printed is its exact printed text, or "error: " followed by a
// piece of the expected message.
struct TMathCase {
  const char* Source;
  const char* Printed;
};

class MathExpressionTest : public ::testing::TestWithParam<TMathCase> {};

// An expected error names only the message; the runtime error around it adds the position.
TEST_P(MathExpressionTest, Prints) {
  const QString printed =
      Printed(QStringLiteral("begin Print(%1); end.").arg(QString::fromUtf8(GetParam().Source)));
  const QString expected = QString::fromUtf8(GetParam().Printed);
  // The prefix is seven characters long, so mid(7) leaves just the message. A bare "error: "
  // leaves nothing to search for and accepts whatever error the expression raises, as for
  // RoundTo(1, 21).
  if (expected.startsWith(QLatin1String("error: ")))
    EXPECT_TRUE(printed.startsWith(QLatin1String("error: ")) && printed.contains(expected.mid(7)))
        << GetParam().Source << " printed " << printed.toStdString();
  else
    EXPECT_EQ(printed, expected) << GetParam().Source;
}

// Irrational results are scaled and rounded so that the last digits do not matter: ArcTan2(1, 1)
// is about 0.785398, times 4000 gives 3141.59, which prints 3142. The poles of ArcTanh at 1 and -1
// must print infinities, not errors.
INSTANTIATE_TEST_SUITE_P(
    Trigonometry, MathExpressionTest,
    ::testing::Values(TMathCase{"ArcCos(1)", "0"}, TMathCase{"Round(ArcTan2(1, 1) * 4000)", "3142"},
                      TMathCase{"Hypot(3, 4)", "5"}, TMathCase{"DegNormalize(-30)", "330"},
                      TMathCase{"DegNormalize(720)", "0"},
                      TMathCase{"RadToDeg(3.141592653589793)", "180"},
                      TMathCase{"GradToDeg(100)", "90"}, TMathCase{"CycleToDeg(0.5)", "180"},
                      TMathCase{"ArcCot(0) * 2 = ArcCos(-1)", "True"},
                      TMathCase{"ArcSec(0)", "INF"}, TMathCase{"ArcTanh(1)", "INF"},
                      TMathCase{"ArcTanh(-1)", "-INF"}, TMathCase{"ArcSecH(1)", "0"},
                      TMathCase{"Round(ArcSinh(1) * 1000)", "881"}));

// Several rows pin tie and tolerance rules. RoundTo(2.5, 0) goes to the even 2, while
// SimpleRoundTo goes up to 3. CompareValue takes a gap of 1e-13 as equal by default, but an
// explicit tolerance of 1e-20 makes the first value the smaller one.
INSTANTIATE_TEST_SUITE_P(
    Numbers, MathExpressionTest,
    ::testing::Values(
        TMathCase{"Log10(1000)", "3"}, TMathCase{"Log2(8)", "3"}, TMathCase{"LogN(3, 81)", "4"},
        TMathCase{"IntPower(2, -2)", "0.25"}, TMathCase{"Power(2, 10)", "1024"},
        TMathCase{"Power(0, 3)", "0"}, TMathCase{"Power(5, 0)", "1"},
        TMathCase{"IsNan(Power(-8, 0.5))", "True"}, TMathCase{"Ldexp(3, 2)", "12"},
        TMathCase{"Ceil(2.1)", "3"}, TMathCase{"Floor(-2.1)", "-3"}, TMathCase{"Max(2.7, 2)", "3"},
        TMathCase{"Min(-1, 4)", "-1"}, TMathCase{"Sign(0.5)", "0"}, TMathCase{"Sign(-2.5)", "-1"},
        TMathCase{"CompareValue(1, 1 + 1e-13)", "0"},
        TMathCase{"CompareValue(1, 1 + 1e-13, 1e-20)", "-1"}, TMathCase{"CompareValue(3, 2)", "1"},
        TMathCase{"SameValue(1, 1.0000001)", "False"}, TMathCase{"IsZero(1e-13)", "True"},
        TMathCase{"IsZero(0.1, 0.2)", "True"}, TMathCase{"IfThen(True, 4)", "4"},
        TMathCase{"IfThen(False, 4)", "0"}, TMathCase{"IfThen(False, 4, 7)", "7"},
        TMathCase{"FMod(7.5, 2)", "1.5"}, TMathCase{"RandomRange(5, 5)", "5"},
        TMathCase{"InRange(3, 1, 3)", "True"}, TMathCase{"EnsureRange(9, 1, 3)", "3"},
        TMathCase{"SimpleRoundTo(2.5, 0)", "3"}, TMathCase{"RoundTo(2.5, 0)", "2"},
        TMathCase{"RoundTo(1234.5678, -2)", "1234.57"}, TMathCase{"SimpleRoundTo(1.235)", "1.24"},
        TMathCase{"RoundTo(1, 21)", "error: "}, TMathCase{"Power(Null, 2)", "error: "},
        TMathCase{"IsInfinite(NegInfinity)", "True"}, TMathCase{"IsNan(NaN)", "True"},
        TMathCase{"MaxExtended80", "INF"}, TMathCase{"MinExtended80", "0"},
        TMathCase{"exAllArithmeticExceptions", "63"}, TMathCase{"sePCLMULQDQ", "256"},
        TMathCase{"MaxComp", "9223372036854775807"}));

// Money paid out is negative. Two payments of -100 at 10% grow to 100 * 1.1 + 100 = 210, or to 231
// when each is made at the start of its period. Double declining over two periods would take 1000
// * 2 / 2 = 1000, but stops at 900 to keep the salvage value of 100. Sum-of-years gives 900 * 3 /
// 6 = 450 in the first of three periods and 0 after the last.
INSTANTIATE_TEST_SUITE_P(
    Finance, MathExpressionTest,
    ::testing::Values(
        TMathCase{"SLNDepreciation(1000, 100, 9)", "100"},
        TMathCase{"SLNDepreciation(1000, 100, 0)", "error: SLNDepreciation"},
        TMathCase{"SYDDepreciation(1000, 100, 3, 1)", "450"},
        TMathCase{"SYDDepreciation(1000, 100, 3, 4)", "0"},
        TMathCase{"DoubleDecliningBalance(1000, 100, 5, 1)", "400"},
        TMathCase{"DoubleDecliningBalance(1000, 100, 2, 1)", "900"},
        TMathCase{"FutureValue(0, 10, -100, 0, ptEndOfPeriod)", "1000"},
        TMathCase{"Round(FutureValue(0.1, 2, -100, 0, ptEndOfPeriod) * 100)", "21000"},
        TMathCase{"Round(FutureValue(0.1, 2, -100, 0, ptStartOfPeriod) * 100)", "23100"},
        TMathCase{"FutureValue(-1, 2, -100, 0, 0)", "error: FutureValue"},
        TMathCase{"Round(PresentValue(0.1, 2, -100, 0, 0) * 100)", "17355"},
        TMathCase{"Round(Payment(0.1, 2, 1000, 0, 0) * 100)", "-57619"},
        TMathCase{"Round(NumberOfPeriods(0.1, -576.19047619, 1000, 0, 0) * 1000)", "2000"},
        TMathCase{"NumberOfPeriods(0.1, 0, 0, 0, 0)", "error: NumberOfPeriods"},
        TMathCase{"Round(InterestRate(2, -576.19047619, 1000, 0, 0) * 10000)", "1000"},
        TMathCase{"InterestRate(2, 100, 1000, 0, 0)", "error: InterestRate"},
        TMathCase{"InterestPayment(0.1, 0, 2, 1000, 0, 0)", "error: InterestPayment"},
        TMathCase{"PeriodPayment(0.1, 3, 2, 1000, 0, 0)", "error: PeriodPayment"}));

// The variables start unassigned, so the values can only come from the routines: 17 is 3 * 5 + 2,
// and 12 is 0.75 * 2^4.
TEST(MathLibraryTest, ByReferenceOutputsAreWrittenBack) {
  EXPECT_EQ(Printed(QStringLiteral("var q, r, m, e, s, c; begin DivMod(17, 5, q, r); Print(q); "
                                   "Print(r); Frexp(12, m, e); Print(m); Print(e); "
                                   "SinCos(0, s, c); Print(s); Print(c); end.")),
            QStringLiteral("3|2|0.75|4|0|1"));
}

// A single-precision sine differs from the result of Sin in its later digits, so equality must
// fail while the gap stays under 1e-6.
TEST(MathLibraryTest, SinCosComputesInSinglePrecision) {
  EXPECT_EQ(Printed(QStringLiteral("var s, c; begin SinCos(1, s, c); Print(s = Sin(1)); "
                                   "Print(Abs(s - Sin(1)) < 1e-6); end.")),
            QStringLiteral("False|True"));
}

TEST(MathLibraryTest, DivModFailsOnAZeroDivisorOrAWideQuotient) {
  // The low 16 bits of 65536 are all zero, so as a 16-bit divisor it counts as zero.
  EXPECT_TRUE(Printed(QStringLiteral("var q, r; begin DivMod(17, 65536, q, r); end."))
                  .contains(QStringLiteral("Division by zero")));
  // The quotient 100000 exceeds 65535, the largest 16-bit value, and is reported with the same
  // message as a zero divisor.
  EXPECT_TRUE(Printed(QStringLiteral("var q, r; begin DivMod(200000, 2, q, r); end."))
                  .contains(QStringLiteral("Division by zero")));
}

TEST(MathLibraryTest, FinanceErrorsCanBeCaughtByClassName) {
  EXPECT_EQ(Printed(QStringLiteral("begin try SLNDepreciation(1, 0, 0); except "
                                   "Print(LastExceptionClassName + ':' + LastExceptionMessage); "
                                   "end; end.")),
            QStringLiteral("EInvalidArgument:SLNDepreciation"));
}

TEST(MathLibraryTest, RoundingModeChangesLaterConversionsAndReturnsThePreviousMode) {
  EXPECT_EQ(Printed(QStringLiteral("var old; begin old := SetRoundMode(rmTruncate); "
                                   "Print(Round(2.9)); Print(SetRoundMode(old)); "
                                   "Print(Round(2.9)); end.")),
            QStringLiteral("2|3|3"));
}

// With mask 0 the invalid operation raises instead of giving NaN. Restoring the mask prints 0, the
// value it replaces, and the same Power call gives NaN again. The script ends unmasked so that the
// second run can show a new host starting from 63.
TEST(MathLibraryTest, UnmaskedExceptionsRaiseInMathRoutinesOfThatHostOnly) {
  EXPECT_EQ(Printed(QStringLiteral("var old; begin old := SetExceptionMask(0); "
                                   "try Power(-8, 0.5); except Print('invalid'); end; "
                                   "Print(SetExceptionMask(old)); Print(IsNan(Power(-8, 0.5))); "
                                   "SetExceptionMask(0); end.")),
            QStringLiteral("invalid|0|True"));
  // The mask left unmasked above belonged to that host component's library.
  EXPECT_EQ(Printed(QStringLiteral("begin Print(GetExceptionMask); end.")), QStringLiteral("63"));
}

TEST(MathLibraryTest, ExceptionFlagsCanBeSetReadAndCleared) {
  EXPECT_EQ(Printed(QStringLiteral("begin ClearExceptions; SetExceptions(5); "
                                   "Print(GetExceptions); ClearExceptions(False); "
                                   "Print(GetExceptions); end.")),
            QStringLiteral("5|0"));
}

TEST(MathLibraryTest, RegistersEveryRoutineAndConstantWithItsMetadata) {
  TvxCustomScripter scripter;
  TvxScripterLibrary* library =
      TvxHostLibraries::Of(scripter).AddLibrary(TvxMathLibrary::StaticClass(), false);
  ASSERT_NE(library, nullptr);
  TvxClass* entry = scripter.ClassByName(QStringLiteral("TvxMathLibrary"));
  ASSERT_NE(entry, nullptr);
  // These are exact totals, so adding or removing a routine or constant means updating them.
  EXPECT_EQ(entry->Methods.Count(), 97);
  EXPECT_EQ(entry->Properties.Count(), 47);
  TvxMethod* divMod = entry->MethodByName(QStringLiteral("DivMod"));
  ASSERT_NE(divMod, nullptr);
  // Argument indexes start at 0, so the outputs of DivMod are 2 and 3.
  EXPECT_TRUE(divMod->IsByRefArg(2));
  EXPECT_TRUE(divMod->IsByRefArg(3));
  EXPECT_FALSE(divMod->IsByRefArg(1));
  TvxMethod* clear = entry->MethodByName(QStringLiteral("ClearExceptions"));
  ASSERT_NE(clear, nullptr);
  // Both arguments have defaults, which lets the scripts above call ClearExceptions with no
  // argument or with one.
  EXPECT_EQ(clear->DefArgCount, 2);
  EXPECT_EQ(clear->ArgCount(), 2);
  EXPECT_NE(scripter.ClassByName(QStringLiteral("EInvalidArgument")), nullptr);
  EXPECT_EQ(library->LibraryName(), QStringLiteral("Math"));
}

}  // namespace
}  // namespace zt::test
