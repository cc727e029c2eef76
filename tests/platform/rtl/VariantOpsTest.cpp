/*
 * Checks the Variant operators: arithmetic, logic, shifts, comparison and appending in place. The
 * binary operators run as tables through CheckRows, which calls each row's operator and compares
 * either the result or the class name of the error raised. The unary and comparison tests use row
 * types of their own. The small helpers Cur, I32, I64 and U64 build operands and expected values
 * of one definite kind, because the kind an operator picks for its result is a large part of what
 * the tables describe.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantOps.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zt {
namespace {

using BinaryOp = std::function<Variant(const Variant&, const Variant&)>;

// The edges of Int64, where results move on to UInt64 or to double.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// One operator case: the expected result, or the class name of the expected error.
struct BinaryRow {
  const char* Name;
  BinaryOp Op;
  Variant A;
  Variant B;
  // Left empty as {} in rows that expect an error.
  Variant Expected;
  // Null means that the operator must return normally, so ordinary rows simply stop after the
  // expected value.
  const char* Error = nullptr;
};

// Runs every row even after a failure, since it uses only EXPECT checks and catches Exception
// inside the loop.
void CheckRows(const std::vector<BinaryRow>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.Name << " " << ::testing::PrintToString(row.A) << ", "
                                      << ::testing::PrintToString(row.B));
    try {
      const Variant result = row.Op(row.A, row.B);
      // Reached only when nothing was thrown, so a row that names an error fails here.
      EXPECT_EQ(row.Error, nullptr) << "no error raised";
      EXPECT_EQ(result, row.Expected);
    } catch (const Exception& e) {
      // Compares the exact class name, so an error of a derived class does not count as a match.
      // An error in a row that expects none is compared with "(none)" and therefore fails with its
      // class name shown.
      EXPECT_EQ(e.ClassName().toStdString(), row.Error ? row.Error : "(none)");
    }
  }
}

// Takes ten-thousandths: Cur(15000) is 1.5 and Cur(1) is 0.0001.
Variant Cur(std::int64_t scaled) {
  return Variant::FromCurrency(Currency{scaled});
}
Variant I32(std::int32_t v) {
  return Variant::FromInteger(v);
}
Variant I64(std::int64_t v) {
  return Variant::FromInt64(v);
}
Variant U64(std::uint64_t v) {
  return Variant::FromUInt64(v);
}

// Two texts are joined, but a text beside a number is read as a number, so "1" + 2 is 3. Empty
// acts as an empty text beside a text and as zero beside a number. Null wins over both and makes
// the result Null, while arrays and interfaces are refused.
TEST(VariantOpsTest, AdditionRules) {
  const Variant null = Variant::Null();
  // An integer result that does not fit moves to the next wider kind: 2147483647 + 1 becomes
  // Int64, the largest Int64 plus 1 becomes UInt64 (2^63), and the largest UInt64 plus 1 becomes a
  // double. Kinds smaller than Integer widen at once, so the bytes 200 + 100 give 300 without
  // wrapping. Currency stays currency beside an integer (15000 + 10000 = 25000 scaled) but turns
  // into a double beside a float.
  CheckRows({
      {"int", VarAdd, 2, 3, I32(5)},
      {"int overflow promotes", VarAdd, I32(2147483647), 1, I64(2147483648LL)},
      {"int64 stays int64", VarAdd, I64(1), I64(2), I64(3)},
      {"int64 overflow promotes", VarAdd, I64(kInt64Max), 1, U64(1ULL << 63)},
      {"uint64 overflow promotes", VarAdd, U64(~0ULL), 1, Variant(18446744073709551616.0)},
      {"small kinds", VarAdd, Variant::FromByte(200), Variant::FromByte(100), I32(300)},
      {"float", VarAdd, 1.5, 1, Variant(2.5)},
      {"single is read as double", VarAdd, Variant::FromSingle(1.5f), 1, Variant(2.5)},
      {"texts concatenate", VarAdd, "ab", "cd", Variant("abcd")},
      {"ole and unicode", VarAdd, Variant::FromOleStr("a"), "b", Variant("ab")},
      {"8-bit texts", VarAdd, Variant::FromAnsiString("a"), Variant::FromAnsiString("b"),
       Variant::FromAnsiString("ab")},
      {"text and number", VarAdd, "1", 2, I32(3)},
      {"float text and number", VarAdd, "1.5", 1, Variant(2.5)},
      {"non-number text", VarAdd, "abc", 1, {}, "EVariantTypeCastError"},
      {"empty and text", VarAdd, Variant(), "x", Variant("x")},
      {"empty text and text", VarAdd, "", "xy", Variant("xy")},
      {"text and empty text", VarAdd, "xy", "", Variant("xy")},
      {"empty texts", VarAdd, "", "", Variant("")},
      {"text and empty", VarAdd, "x", Variant(), Variant("x")},
      {"long texts", VarAdd, QString(100, u'a'), QString(50, u'b'),
       Variant(QString(100, u'a') + QString(50, u'b'))},
      {"empty and number", VarAdd, Variant(), 5, I32(5)},
      {"empty and empty", VarAdd, Variant(), Variant(), I32(0)},
      {"null propagates", VarAdd, null, 1, null},
      {"null and text", VarAdd, "a", null, null},
      {"boolean is -1", VarAdd, true, 1, I32(0)},
      {"currency", VarAdd, Cur(15000), 1, Cur(25000)},
      {"currency and float", VarAdd, Cur(15000), 0.25, Variant(1.75)},
      {"date plus days", VarAdd, Variant::FromDate(45000), 1, Variant::FromDate(45001)},
      {"array", VarAdd, VarArrayOf({1}), 1, {}, "EVariantInvalidOpError"},
      {"interface", VarAdd, Variant::FromUnknown(nullptr), 1, {}, "EVariantInvalidOpError"},
  });
}

// Subtracting two dates gives a plain number of days, while a date minus a number is still a date.
TEST(VariantOpsTest, SubtractionAndMultiplicationRules) {
  // Currency products are scaled back by 10000: 1.5 * 2.5 is 15000 * 25000 / 10000 = 37500, or
  // 3.75. Cur(1) * Cur(5000) comes to 0.5 scaled units, a half that rounds to the even 0. Twice
  // the largest Int64 still fits UInt64, but four times does not and becomes a double. The
  // smallest Int64 minus 1 fits neither integer kind; as a double the 1 is lost in rounding, and
  // the expected expression loses it in the same way.
  CheckRows({
      {"sub", VarSub, 2, 5, I32(-3)},
      {"sub below int64", VarSub, I64(kInt64Min), 1, Variant(-9223372036854775808.0 - 1)},
      {"date minus date", VarSub, Variant::FromDate(45001), Variant::FromDate(45000), Variant(1.0)},
      {"date minus number", VarSub, Variant::FromDate(45001), 0.5, Variant::FromDate(45000.5)},
      {"text minus text", VarSub, "10", "4", I32(6)},
      {"mul", VarMul, 6, 7, I32(42)},
      {"mul promotes", VarMul, 65536, 65536, I64(4294967296LL)},
      {"mul int64 promotes", VarMul, I64(kInt64Max), 2, U64(18446744073709551614ULL)},
      {"mul beyond uint64", VarMul, I64(kInt64Max), 4, Variant(36893488147419103228.0)},
      {"currency times currency", VarMul, Cur(15000), Cur(25000), Cur(37500)},
      {"currency rounds halves to even", VarMul, Cur(1), Cur(5000), Cur(0)},
      {"currency times int", VarMul, Cur(15000), 2, Cur(30000)},
      {"texts", VarMul, "3", "4", I32(12)},
      {"currency times uint64 beyond range", VarMul, Cur(kInt64Max), U64(~0ULL),
       Variant(922337203685477.5807 * 18446744073709551615.0)},
      {"huge integer text is a float", VarMul, "100000000000000000000000", 2, Variant(2e23)},
      {"null", VarMul, Variant::Null(), 2, Variant::Null()},
  });
}

TEST(VariantOpsTest, DivisionRules) {
  // VarDiv yields a double even for integers. VarIntDiv first rounds its operands, 7.5 to 8, so 8
  // / 2 is 4, and then truncates toward zero: -7 / 2 is -3. The remainder matches that: -7 - 3 *
  // -2 = -1. Null is handled before the divisor is looked at, so Null / 0 is Null and raises
  // nothing. The smallest Int64 divided by -1 is 2^63, which only UInt64 can hold.
  CheckRows({
      {"div is float", VarDiv, 7, 2, Variant(3.5)},
      {"div by zero", VarDiv, 1, 0, {}, "EZeroDivide"},
      {"div by zero float", VarDiv, 1.0, 0.0, {}, "EZeroDivide"},
      {"div text", VarDiv, "9", 3, Variant(3.0)},
      {"div null", VarDiv, Variant::Null(), 0, Variant::Null()},
      {"intdiv", VarIntDiv, 7, 2, I32(3)},
      {"intdiv truncates", VarIntDiv, -7, 2, I32(-3)},
      {"intdiv rounds floats", VarIntDiv, 7.5, 2, I64(4)},
      {"intdiv by zero", VarIntDiv, 7, 0, {}, "EDivByZero"},
      {"intdiv min by -1", VarIntDiv, I64(kInt64Min), -1, U64(1ULL << 63)},
      {"mod", VarMod, 7, 3, I32(1)},
      {"mod takes the dividend's sign", VarMod, -7, 3, I32(-1)},
      {"mod by zero", VarMod, 7, 0, {}, "EDivByZero"},
      {"mod null", VarMod, 7, Variant::Null(), Variant::Null()},
  });
  // The table already proves that both divisions by zero throw, so these blocks only check the
  // messages, which differ between integer and floating-point division.
  try {
    VarIntDiv(1, 0);
  } catch (const EDivByZero& e) {
    EXPECT_EQ(e.Message(), "Division by zero");
  }
  try {
    VarDiv(1, 0);
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
  }
}

// Two booleans combine logically, as does a boolean with a text such as "false"; integers combine
// bit by bit.
TEST(VariantOpsTest, LogicAndBitRules) {
  const Variant null = Variant::Null();
  // Null stands for an unknown truth value: the result is Null unless the other boolean decides it
  // alone, as false does for and, and true does for or. The number 0 does not decide it, so Null
  // and 0 stays Null. A 32-bit shift uses only the low five bits of the count: 33 & 31 is 1, so 1
  // shl 33 is 2, whereas an Int64 really shifts by 33. Shifting right fills with zeros even for
  // negative values: -1 shr 28 leaves the top four bits, 15.
  CheckRows({
      {"and booleans", VarAnd, true, false, Variant(false)},
      {"or boolean and text", VarOr, true, "false", Variant(true)},
      {"xor booleans", VarXor, true, true, Variant(false)},
      {"and bits", VarAnd, 12, 10, I32(8)},
      {"or bits", VarOr, 12, 3, I32(15)},
      {"xor bits", VarXor, 6, 3, I32(5)},
      {"and wide", VarAnd, I64(0xFF00000000LL), -1, I64(0xFF00000000LL)},
      {"null and false", VarAnd, null, false, Variant(false)},
      {"false and null", VarAnd, false, null, Variant(false)},
      {"null and true", VarAnd, null, true, null},
      {"null or true", VarOr, null, true, Variant(true)},
      {"null or false", VarOr, null, false, null},
      {"null xor true", VarXor, null, true, null},
      {"null and number", VarAnd, null, 0, null},
      {"shl masks 32-bit counts", VarShl, 1, 33, I32(2)},
      {"shl int64", VarShl, I64(1), 33, I64(8589934592LL)},
      {"shr is logical", VarShr, -1, 28, I32(15)},
      {"shr int64", VarShr, I64(-1), 60, I64(15)},
      {"shr null", VarShr, null, 1, null},
  });
}

TEST(VariantOpsTest, UnaryRules) {
  struct Row {
    Variant A;
    Variant Not;
    Variant Neg;
  };
  // Not flips a boolean, or the text "true", logically and complements the bits of anything
  // numeric: 5 gives -6. Fractions are rounded first, so 1.5 becomes 2 and then -3. Negating true
  // gives 1, as true counts as -1. The negated minimum of a signed kind does not fit that kind and
  // moves to the next wider one.
  const Row rows[] = {
      {true, Variant(false), I32(1)},
      {0, I32(-1), I32(0)},
      {5, I32(-6), I32(-5)},
      {Variant::Null(), Variant::Null(), Variant::Null()},
      {Variant(), I32(-1), I32(0)},
      {"true", Variant(false), {}},
      {"2", I32(-3), I32(-2)},
      {U64(0), U64(~0ULL), I64(0)},
      {I32(std::numeric_limits<std::int32_t>::min()), I32(2147483647), I64(2147483648LL)},
      {I64(kInt64Min), I64(kInt64Max), U64(1ULL << 63)},
      {Cur(15000), I64(-3), Cur(-15000)},
      {1.5, I64(-3), Variant(-1.5)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.A));
    EXPECT_EQ(VarNot(row.A), row.Not);
    // An empty Neg marks a row whose negation has no result to compare. That is the text "true",
    // which is no number; the check after the loop shows that it raises.
    if (!row.Neg.IsEmpty()) {
      EXPECT_EQ(VarNeg(row.A), row.Neg);
    }
  }
  EXPECT_THROW(VarNeg("true"), EVariantTypeCastError);
}

TEST(VariantOpsTest, ComparisonRules) {
  using R = TVariantRelationship;
  // One null interface, used on both sides of a row below to show that an interface equals itself.
  Variant intf = Variant::FromDispatch(nullptr);
  struct Row {
    Variant A;
    Variant B;
    R Expected;
  };
  // Two texts compare by unsigned UTF-16 code unit, so U+1F600 sorts below U+FFFD because its
  // first unit is 0xD83D, and 0x8000 sorts above 0x7FFF. A text beside a number compares as a
  // number: "10" is greater than 9 but less than "9". Null beside another value, and NaN, give
  // vrNotEqual, which is neither less nor greater. UInt64 and Int64 compare by value, so the
  // largest UInt64 is above -1 although their bits are the same.
  const Row rows[] = {
      {1, 2, R::vrLessThan},
      {2, 1.5, R::vrGreaterThan},
      {"a", "b", R::vrLessThan},
      {"B", "a", R::vrLessThan},  // case-sensitive, by code unit
      {u"\uFFFD", u"\U0001F600", R::vrGreaterThan},
      {"ab", "abc", R::vrLessThan},
      {"abc", "ab", R::vrGreaterThan},
      {"abc", "abc", R::vrEqual},
      // Longer texts, which differ in the first, a middle or the last of a run of four units.
      {"key10005", "key10050", R::vrLessThan},
      {"key547892", "key54789", R::vrGreaterThan},
      {"abcdefghi", "abcdefghi", R::vrEqual},
      {"Xbcdefgh", "abcdefgh", R::vrLessThan},
      {"abcdefgz", "abcdefgh", R::vrGreaterThan},
      {"abcdeXgh", "abcdefgh", R::vrLessThan},
      {u"abc\u8000defg", u"abc\u7FFFdefg", R::vrGreaterThan},
      {u"abcd\U0001F600", u"abcd\uFFFD", R::vrLessThan},
      {Variant::FromOleStr("a"), "a", R::vrEqual},
      {Variant::FromAnsiString("b"), "a", R::vrGreaterThan},
      {"b", Variant::FromAnsiString("b"), R::vrEqual},
      {"", Variant(), R::vrEqual},
      {"a", Variant(), R::vrGreaterThan},
      {"10", 9, R::vrGreaterThan},
      {"10", "9", R::vrLessThan},
      {Variant::Null(), Variant::Null(), R::vrEqual},
      {Variant::Null(), 1, R::vrNotEqual},
      {"", Variant::Null(), R::vrNotEqual},
      {Variant(), 0, R::vrEqual},
      {Variant(), "", R::vrEqual},
      {Variant(), Variant(), R::vrEqual},
      {true, false, R::vrGreaterThan},
      {true, "TRUE", R::vrEqual},
      {true, -1, R::vrEqual},
      {Cur(15000), 1.5, R::vrEqual},
      {Cur(15000), 2, R::vrLessThan},
      {U64(~0ULL), I64(-1), R::vrGreaterThan},
      {I64(kInt64Max), Variant(9.3e18), R::vrLessThan},
      {std::numeric_limits<double>::quiet_NaN(), 1, R::vrNotEqual},
      {intf, intf, R::vrEqual},
      {Variant::FromDate(45000), 45000, R::vrEqual},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.A) + " vs " + ::testing::PrintToString(row.B));
    EXPECT_EQ(VarCompare(row.A, row.B), row.Expected);
  }
  // The text is far beyond the currency range and must still compare as the larger value without
  // raising an overflow.
  EXPECT_EQ(VarCompare("99999999999999999999999999999999999999", Cur(1)), R::vrGreaterThan);
  EXPECT_THROW(VarCompare("abc", 1), EVariantTypeCastError);
  // VarCompare refuses arrays even when their elements match, although the == operator of Variant
  // can compare them.
  EXPECT_THROW(VarCompare(VarArrayOf({1}), VarArrayOf({1})), EVariantInvalidOpError);
}

TEST(VariantOpsTest, ComparisonOperatorsWithNull) {
  using Op = TVarCompareOp;
  const Variant null = Variant::Null();
  struct Row {
    Variant A;
    Variant B;
    Op Operator;
    bool Expected;
  };
  // Beside a value that is not Null, Null satisfies only NotEqual; the four ordering operators are
  // false, not Null. Two Nulls are equal, so LessEqual holds for them while Less does not.
  const Row rows[] = {
      {null, 1, Op::Equal, false},   {null, 1, Op::NotEqual, true},
      {null, 1, Op::Less, false},    {null, 1, Op::LessEqual, false},
      {null, 1, Op::Greater, false}, {null, 1, Op::GreaterEqual, false},
      {null, null, Op::Equal, true}, {null, null, Op::LessEqual, true},
      {null, null, Op::Less, false}, {null, null, Op::NotEqual, false},
      {1, 2, Op::Less, true},        {2, 2, Op::GreaterEqual, true},
      {"b", "a", Op::Greater, true}, {3, 3.0, Op::Equal, true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(VarCompareOp(row.A, row.B, row.Operator), row.Expected)
        << ::testing::PrintToString(row.A) << " op " << static_cast<int>(row.Operator) << " "
        << ::testing::PrintToString(row.B);
  EXPECT_TRUE(VarEquals("5", 5));
}

// A condition needs a plain yes or no, so Null raises here instead of passing through as it does
// in the logical operators. Empty counts as false.
TEST(VariantOpsTest, BooleanTestRaisesForNull) {
  EXPECT_TRUE(VarIsTrue(true));
  EXPECT_TRUE(VarIsTrue("True"));
  EXPECT_FALSE(VarIsTrue(0));
  EXPECT_FALSE(VarIsTrue(Variant()));
  try {
    VarIsTrue(Variant::Null());
    FAIL() << "no error";
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Boolean)");
  }
}

TEST(VariantOpsTest, OperatorsLookThroughReferences) {
  Variant a = 4;
  Variant b = "3";
  // Once both references are followed, this is a number plus a text, so it adds to 7 and does not
  // join into "43".
  EXPECT_EQ(VarAdd(Variant::Reference(&a), Variant::Reference(&b)), I32(7));
  EXPECT_EQ(VarCompare(Variant::Reference(&a), 4), TVariantRelationship::vrEqual);
}

TEST(VariantOpsTest, InPlaceAppendKeepsSharedCopiesAndWritesThroughReferences) {
  Variant s = "a";
  // The second Variant may share the text with the first, so the append has to leave that shared
  // text alone.
  Variant shared = s;
  VarAddInPlace(s, "b");
  EXPECT_EQ(s.ToString(), "ab");
  EXPECT_EQ(shared.ToString(), "a");
  // Target and operand are the same Variant here, so the operand must still read as "ab" while the
  // target grows.
  VarAddInPlace(s, s);
  EXPECT_EQ(s.ToString(), "abab");
  Variant ref = Variant::Reference(&s);
  // The append goes into the Variant that is referred to; ref itself has to remain a reference and
  // not be replaced by the joined text.
  VarAddInPlace(ref, "!");
  EXPECT_EQ(s.ToString(), "abab!");
  EXPECT_TRUE(ref.IsRef());
  Variant n = 1;
  VarAddInPlace(n, 2);
  EXPECT_EQ(n, I32(3));
  // An Empty target takes on the kind of what is appended, as in Empty + "x".
  Variant empty;
  VarAddInPlace(empty, "x");
  EXPECT_EQ(empty, Variant("x"));
}

TEST(VariantOpsTest, RepeatedAppendsReuseTheBuffer) {
  Variant s = "";
  int reallocations = 0;
  // Only ever compared, never read through, because an append may already have released the buffer
  // it points to.
  const QChar* last = nullptr;
  for (int i = 0; i < 10000; ++i) {
    VarAddInPlace(s, "x");
    // A changed address means that the text moved to a new buffer. The first pass always counts,
    // since last starts as null.
    if (s.AsWideStringUnchecked().constData() != last) ++reallocations;
    last = s.AsWideStringUnchecked().constData();
  }
  EXPECT_EQ(s.ToString().size(), 10000);
  // Doubling from 1 to 10000 characters takes about 14 moves, whereas copying on each append could
  // come near 10000. The limit leaves room for other growth factors.
  EXPECT_LT(reallocations, 100);  // geometric growth, not one copy per append
}

}  // namespace
}  // namespace zt
