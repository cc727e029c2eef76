#pragma once

// The machine's shortcuts for operators on plain numbers (Integer, Int64, Double): the results,
// kinds and refusals of the value system's operators, without its general conversions. Each
// answers "not mine" for anything else (other kinds, an overflow, a division by zero), and the
// caller then takes the general path, which computes the value or raises the proper error.
#include "engine/machine/Opcodes.h"
#include "platform/rtl/Variant.h"

#include <bit>
#include <cstdint>

namespace zt {

// The kinds the shortcuts take, as bits, so that one OR of two operands tells which arithmetic
// applies: without kFastDouble both are integers, kFastInteger alone means two Integers.
enum : std::uint8_t {
  kFastNone = 0,
  kFastInteger = 1,
  kFastInt64 = 2,
  kFastDouble = 4,
};

// The shortcut kind of every kind code up to Int64 (the last plain number), so that telling a
// kind is one compare and one load instead of a test per kind.
inline constexpr std::uint8_t kFastClassOfType[varInt64 + 1] = {
    kFastNone, kFastNone, kFastNone, kFastInteger, kFastNone, kFastDouble, kFastNone,
    kFastNone, kFastNone, kFastNone, kFastNone,    kFastNone, kFastNone,   kFastNone,
    kFastNone, kFastNone, kFastNone, kFastNone,    kFastNone, kFastNone,   kFastInt64};

inline std::uint8_t FastClassOf(TVarType type) {
  return type <= varInt64 ? kFastClassOfType[type] : std::uint8_t{kFastNone};
}

// An operand as the shortcuts see it: its kind bit and its raw payload (the integer, or the bits
// of the double), small enough to stay in registers.
struct TFastNumber {
  std::uint8_t Class;
  std::int64_t Bits;

  // The payload is read as the integer slot whatever the kind: a Double's bits share that slot,
  // so no branch on the kind is needed to take them.
  static TFastNumber Of(const Variant& v) { return {FastClassOf(v.VType()), v.AsInt64Unchecked()}; }
  double AsDouble() const {
    return Class == kFastDouble ? std::bit_cast<double>(Bits) : static_cast<double>(Bits);
  }
};

// Writes a plain number into a Variant with the kind its class names.
inline void SetFastNumber(Variant& out, TFastNumber n) {
  if (n.Class == kFastDouble)
    out.SetDouble(std::bit_cast<double>(n.Bits));
  else if (n.Class == kFastInteger)
    out.SetInteger(static_cast<std::int32_t>(n.Bits));
  else
    out.SetInt64(n.Bits);
}

// The kind of a Variant that holds a number of each shortcut class.
inline constexpr TVarType kTypeOfFastClass[kFastDouble + 1] = {varEmpty, varInteger, varInt64,
                                                               varEmpty, varDouble};

// Writes a plain number into a Variant that holds a plain number already: nothing to release, so
// no test for it.
inline void ReplaceFastNumber(Variant& out, TFastNumber n) {
  out.ReplaceScalar(kTypeOfFastClass[n.Class], n.Bits);
}

// Writes a plain number into `out`, which holds one already when kOverNumber.
template <bool kOverNumber>
[[gnu::always_inline]] inline void PutFastNumber(Variant& out, TFastNumber n) {
  if constexpr (kOverNumber)
    ReplaceFastNumber(out, n);
  else
    SetFastNumber(out, n);
}

// The relation `op` (one of the six comparison opcodes) between x and y. A NaN is unordered and
// equal to nothing, so only "<>" holds for it.
template <class T>
[[gnu::always_inline]] inline bool Relation(TInstruction op, T x, T y) {
  switch (op) {
    case inOperNE:
      return !(x == y);
    case inOperGE:
      return x >= y;
    case inOperLE:
      return x <= y;
    case inOperEqual:
      return x == y;
    case inOperGreater:
      return x > y;
    default:
      return x < y;
  }
}

// The integer division or remainder (`op` Div or Mod) of x by y, as the low 32 bits the machine
// keeps; y is neither 0 nor -1. Operands that both fit 32 bits take the 32-bit division, which
// gives the same quotient and remainder in a fraction of the time of the 64-bit one.
[[gnu::always_inline]] inline std::int32_t IntegerDivision(TInstruction op, std::int64_t x,
                                                           std::int64_t y) {
  constexpr std::uint64_t kBias = std::uint64_t{1} << 31;
  if (((static_cast<std::uint64_t>(x) + kBias) | (static_cast<std::uint64_t>(y) + kBias)) >> 32 ==
      0) {
    const std::int32_t a = static_cast<std::int32_t>(x), b = static_cast<std::int32_t>(y);
    return op == inOperDiv ? a / b : a % b;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(op == inOperDiv ? x / y : x % y));
}

// Whether binding may leave out the tests of a division by this constant: it is neither 0 nor -1
// and fits 32 bits, so neither the general path nor the 64-bit division is ever needed for it.
inline bool IsSafeConstantDivisor(std::int64_t y) {
  return y != 0 && y != -1 && static_cast<std::int32_t>(y) == y;
}

// "div" (`op` Div) or "mod" of x by 2^shift (`divisor`), as IntegerDivision gives them, by a
// shift or a mask: a negative dividend is moved up by the divisor less one, so that the shift
// rounds toward zero; the same bias, taken off the masked sum, gives the remainder its sign.
[[gnu::always_inline]] inline std::int32_t IntegerDivisionByPowerOfTwo(TInstruction op,
                                                                       std::int64_t x,
                                                                       std::int64_t divisor,
                                                                       unsigned shift) {
  const std::int64_t mask = divisor - 1;
  const std::int64_t bias = (x >> 63) & mask;
  const std::int64_t r = op == inOperDiv ? (x + bias) >> shift : ((x + bias) & mask) - bias;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(r));
}

// IntegerDivision by such a divisor: only the width of x decides which division runs.
[[gnu::always_inline]] inline std::int32_t IntegerDivisionByConstant(TInstruction op,
                                                                     std::int64_t x,
                                                                     std::int32_t y) {
  if (static_cast<std::int32_t>(x) == x) {
    const std::int32_t a = static_cast<std::int32_t>(x);
    return op == inOperDiv ? a / y : a % y;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(op == inOperDiv ? x / y : x % y));
}

// `op` is one of add, subtract, multiply and divide ("/"); the caller has ruled out the others.
[[gnu::always_inline]] inline double DoubleArithmetic(TInstruction op, double x, double y) {
  switch (op) {
    case inOperAdd:
      return x + y;
    case inOperSub:
      return x - y;
    case inOperMul:
      return x * y;
    default:
      return x / y;
  }
}

// 1 or 0 for the comparison `op` of two plain numbers; -1 when the operands are not both plain
// or `op` is no comparison.
[[gnu::always_inline]] inline int FastCompare(TInstruction op, TFastNumber a, TFastNumber b) {
  if (op < inOperNE || op > inOperLess || a.Class == kFastNone || b.Class == kFastNone) return -1;
  if (((a.Class | b.Class) & kFastDouble) == 0) return Relation(op, a.Bits, b.Bits);
  return Relation(op, a.AsDouble(), b.AsDouble());
}

// The arithmetic opcode `op` (Add, Sub, Mul, Slash, Div, Mod) on two plain numbers into `out`;
// false when the general path must compute it. Integer results are Integer while both operands
// are Integers and the value fits, else Int64; Div and Mod keep the low 32 bits as the machine's
// integer division does.
[[gnu::always_inline, gnu::flatten]] inline bool FastArithmeticNumber(TInstruction op,
                                                                      TFastNumber a, TFastNumber b,
                                                                      TFastNumber& out) {
  if (a.Class == kFastNone || b.Class == kFastNone) return false;
  const unsigned kinds = a.Class | b.Class;
  if ((kinds & kFastDouble) == 0 && op != inOperSlash) {
    const std::int64_t x = a.Bits, y = b.Bits;
    std::int64_t r;
    switch (op) {
      case inOperAdd:
        if (__builtin_add_overflow(x, y, &r)) return false;
        break;
      case inOperSub:
        if (__builtin_sub_overflow(x, y, &r)) return false;
        break;
      case inOperMul:
        if (__builtin_mul_overflow(x, y, &r)) return false;
        break;
      case inOperDiv:
      case inOperMod:
        if (y == 0 || y == -1) return false;
        out = {kFastInteger, IntegerDivision(op, x, y)};
        return true;
      default:
        return false;
    }
    // Most integer arithmetic in loops is on Int64s (the constants are), so the range of the
    // result is looked at only for two Integers.
    out = {kFastInt64, r};
    if (kinds == kFastInteger && static_cast<std::int32_t>(r) == r) out.Class = kFastInteger;
    return true;
  }
  const double x = a.AsDouble(), y = b.AsDouble();
  switch (op) {
    case inOperAdd:
    case inOperSub:
    case inOperMul:
      break;
    case inOperSlash:
      if (y == 0.0) return false;
      break;
    default:
      return false;
  }
  out = {kFastDouble, std::bit_cast<std::int64_t>(DoubleArithmetic(op, x, y))};
  return true;
}

// Whether binding may hand the arithmetic opcode `op` with this constant (class `constant`, payload
// `bits`) as its second operand to FastArithmeticByConstant: an Int64 or a Double that is no
// divisor the shortcuts refuse. Div and Mod by a Double always take the general path.
inline bool IsShortcutConstant(TInstruction op, std::uint8_t constant, std::int64_t bits) {
  if (constant != kFastInt64 && constant != kFastDouble) return false;
  switch (op) {
    case inOperAdd:
    case inOperSub:
    case inOperMul:
      return true;
    case inOperSlash:
      return constant == kFastInt64 ? bits != 0 : std::bit_cast<double>(bits) != 0.0;
    case inOperDiv:
    case inOperMod:
      return constant == kFastInt64 && IsSafeConstantDivisor(bits);
    default:
      return false;
  }
}

// FastArithmeticNumber on `a` and a constant that IsShortcutConstant accepted for `op`: the same
// result of the same kind, with the tests the constant's kind and value answer left out. With an
// Int64 constant an integer result is an Int64 whatever a is, and Div and Mod never divide by 0
// or -1.
[[gnu::always_inline]] inline bool FastArithmeticByConstant(TInstruction op, TFastNumber a,
                                                            std::uint8_t constant,
                                                            std::int64_t bits, TFastNumber& out) {
  if (op != inOperSlash && constant == kFastInt64 && (a.Class & (kFastInteger | kFastInt64))) {
    std::int64_t r;
    switch (op) {
      case inOperAdd:
        if (__builtin_add_overflow(a.Bits, bits, &r)) return false;
        break;
      case inOperSub:
        if (__builtin_sub_overflow(a.Bits, bits, &r)) return false;
        break;
      case inOperMul:
        if (__builtin_mul_overflow(a.Bits, bits, &r)) return false;
        break;
      default:
        out = {kFastInteger,
               IntegerDivisionByConstant(op, a.Bits, static_cast<std::int32_t>(bits))};
        return true;
    }
    out = {kFastInt64, r};
    return true;
  }
  if (a.Class == kFastNone || op == inOperDiv || op == inOperMod) return false;
  const double y =
      constant == kFastDouble ? std::bit_cast<double>(bits) : static_cast<double>(bits);
  out = {kFastDouble, std::bit_cast<std::int64_t>(DoubleArithmetic(op, a.AsDouble(), y))};
  return true;
}

// Add, Sub and Mul of an integer `a` (an Integer's or an Int64's payload) and an Int64 constant,
// whose result is an Int64 as FastArithmeticByConstant's is; false for any other operator and on
// an overflow, which the general path promotes.
[[gnu::always_inline]] inline bool Int64ByConstant(TInstruction op, std::int64_t a,
                                                   std::int64_t bits, std::int64_t& out) {
  switch (op) {
    case inOperAdd:
      return !__builtin_add_overflow(a, bits, &out);
    case inOperSub:
      return !__builtin_sub_overflow(a, bits, &out);
    case inOperMul:
      return !__builtin_mul_overflow(a, bits, &out);
    default:
      return false;
  }
}

// kOverNumber: `out` holds a plain number already (one of the operands, say), which the result
// replaces with no release to test for.
template <bool kOverNumber = false>
[[gnu::always_inline, gnu::flatten]] inline bool FastArithmetic(TInstruction op, TFastNumber a,
                                                                TFastNumber b, Variant& out) {
  TFastNumber r;
  if (!FastArithmeticNumber(op, a, b, r)) return false;
  PutFastNumber<kOverNumber>(out, r);
  return true;
}

// Any binary opcode a fused step covers: comparisons give a Boolean.
template <bool kOverNumber = false>
[[gnu::always_inline, gnu::flatten]] inline bool FastBinary(TInstruction op, TFastNumber a,
                                                            TFastNumber b, Variant& out) {
  if (op >= inOperNE && op <= inOperLess) {
    const int relation = FastCompare(op, a, b);
    if (relation < 0) return false;
    if constexpr (kOverNumber)
      out.ReplaceScalar(varBoolean, relation);
    else
      out.SetBoolean(relation != 0);
    return true;
  }
  return FastArithmetic<kOverNumber>(op, a, b, out);
}

}  // namespace zt
