/*
 * Builds the list of named values that the Math library publishes to scripts: enumeration members,
 * floating-point limits, special values and bit flags. MathConstants hands out one shared list,
 * built by BuildConstants on the first call, and TvxMathLibrary::Init adds its entries to the
 * library class in list order. Each value carries the Variant type chosen here, so the factory
 * used for an entry matters as well as its number.
 */
#include "languages/MathConstants.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace zt {

namespace {

// Holds 0 to 255; a larger number passed here would be narrowed to its low byte, which is why
// sePCLMULQDQ, 256, is made with FromWord.
Variant Small(std::uint8_t value) {
  return Variant::FromByte(value);
}

std::vector<TMathConstant> BuildConstants() {
  using Limits = std::numeric_limits<double>;
  const double infinity = Limits::infinity();
  // For floating types min() is the smallest positive normal value, not the most negative one;
  // denorm_min() goes lower still.
  const double minDouble = Limits::min();
  const double minDoubleDenormal = Limits::denorm_min();
  const double maxDouble = Limits::max();
  // Spelling out the bits fixes the sign (set) and the payload of the quiet NaN, which
  // numeric_limits leaves open.
  const double quietNaN = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
  // MinComp is made as -maxComp, one above the lowest 64-bit integer, so the two limits are
  // symmetric around zero.
  const std::int64_t maxComp = std::numeric_limits<std::int64_t>::max();
  return {
      {QStringLiteral("ptEndOfPeriod"), Small(0)},
      {QStringLiteral("ptStartOfPeriod"), Small(1)},
      {QStringLiteral("rmNearest"), Small(0)},
      {QStringLiteral("rmDown"), Small(1)},
      {QStringLiteral("rmUp"), Small(2)},
      {QStringLiteral("rmTruncate"), Small(3)},
      {QStringLiteral("pmSingle"), Small(0)},
      {QStringLiteral("pmReserved"), Small(1)},
      {QStringLiteral("pmDouble"), Small(2)},
      {QStringLiteral("pmExtended"), Small(3)},
      {QStringLiteral("exInvalidOp"), Small(0)},
      {QStringLiteral("exDenormalized"), Small(1)},
      {QStringLiteral("exZeroDivide"), Small(2)},
      {QStringLiteral("exOverflow"), Small(3)},
      {QStringLiteral("exUnderflow"), Small(4)},
      {QStringLiteral("exPrecision"), Small(5)},
      {QStringLiteral("MinSingle"), Variant::FromDouble(std::numeric_limits<float>::min())},
      {QStringLiteral("MinSingleDenormal"),
       Variant::FromDouble(std::numeric_limits<float>::denorm_min())},
      {QStringLiteral("MaxSingle"), Variant::FromDouble(std::numeric_limits<float>::max())},
      {QStringLiteral("MinDouble"), Variant::FromDouble(minDouble)},
      {QStringLiteral("MinDoubleDenormal"), Variant::FromDouble(minDoubleDenormal)},
      {QStringLiteral("MaxDouble"), Variant::FromDouble(maxDouble)},
      // The 80-bit limits do not fit a Double.
      {QStringLiteral("MinExtended80"), Variant::FromDouble(0.0)},
      {QStringLiteral("MinExtended80Denormal"), Variant::FromDouble(0.0)},
      {QStringLiteral("MaxExtended80"), Variant::FromDouble(infinity)},
      {QStringLiteral("MinExtended"), Variant::FromDouble(minDouble)},
      {QStringLiteral("MinExtendedDenormal"), Variant::FromDouble(minDoubleDenormal)},
      {QStringLiteral("MaxExtended"), Variant::FromDouble(maxDouble)},
      {QStringLiteral("MinComp"), Variant::FromInt64(-maxComp)},
      {QStringLiteral("MaxComp"), Variant::FromInt64(maxComp)},
      {QStringLiteral("NaN"), Variant::FromDouble(quietNaN)},
      {QStringLiteral("Infinity"), Variant::FromDouble(infinity)},
      {QStringLiteral("NegInfinity"), Variant::FromDouble(-infinity)},
      {QStringLiteral("NegativeValue"), Variant::FromShortInt(-1)},
      {QStringLiteral("ZeroValue"), Small(0)},
      {QStringLiteral("PositiveValue"), Small(1)},
      {QStringLiteral("exAllArithmeticExceptions"), Variant::FromInteger(63)},
      {QStringLiteral("DefaultExceptionFlags"), Variant::FromInteger(0)},
      {QStringLiteral("seSSE"), Small(1)},
      {QStringLiteral("seSSE2"), Small(2)},
      {QStringLiteral("seSSE3"), Small(4)},
      {QStringLiteral("seSSSE3"), Small(8)},
      {QStringLiteral("seSSE41"), Small(16)},
      {QStringLiteral("seSSE42"), Small(32)},
      {QStringLiteral("sePOPCNT"), Small(64)},
      {QStringLiteral("seAESNI"), Small(128)},
      {QStringLiteral("sePCLMULQDQ"), Variant::FromWord(256)},
  };
}

}  // namespace

const std::vector<TMathConstant>& MathConstants() {
  // A function-local static is initialised once, even with several threads calling, and the
  // returned reference stays valid until the program exits.
  static const std::vector<TMathConstant> constants = BuildConstants();
  return constants;
}

}  // namespace zt
