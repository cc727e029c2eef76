#pragma once

// The machine's shortcuts for operators on plain numbers (Integer, Int64, Double): the results,
// kinds and refusals of the value system's operators, without its general conversions. Each
// answers "not mine" for anything else (other kinds, an overflow, a division by zero), and the
// caller then takes the general path, which computes the value or raises the proper error.
#include "engine/core/Opcodes.h"
#include "platform/rtl/Variant.h"

#include <cstdint>

namespace zt {

inline bool IsPlainInteger(TVarType type) {
  return type == varInteger || type == varInt64;
}

inline bool IsPlainNumber(TVarType type) {
  return IsPlainInteger(type) || type == varDouble;
}

inline double PlainNumberAsDouble(const Variant& v) {
  return v.VType() == varDouble ? v.AsDoubleUnchecked() : static_cast<double>(v.AsInt64Unchecked());
}

// The relation `op` (one of the six comparison opcodes) between x and y. A NaN is unordered and
// equal to nothing, so only "<>" holds for it.
template <class T>
inline bool Relation(TInstruction op, T x, T y) {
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

// 1 or 0 for the comparison `op` of two plain numbers; -1 when the operands are not both plain
// or `op` is no comparison.
[[gnu::always_inline]] inline int FastCompare(TInstruction op, const Variant& a, const Variant& b) {
  if (op < inOperNE || op > inOperLess) return -1;
  const TVarType ta = a.VType(), tb = b.VType();
  if (IsPlainInteger(ta) && IsPlainInteger(tb))
    return Relation(op, a.AsInt64Unchecked(), b.AsInt64Unchecked());
  if (IsPlainNumber(ta) && IsPlainNumber(tb))
    return Relation(op, PlainNumberAsDouble(a), PlainNumberAsDouble(b));
  return -1;
}

// The arithmetic opcode `op` (Add, Sub, Mul, Slash, Div, Mod) on two plain numbers into `out`;
// false when the general path must compute it. Integer results are Integer while both operands
// are Integers and the value fits, else Int64; Div and Mod keep the low 32 bits as the machine's
// integer division does.
[[gnu::always_inline]] inline bool FastArithmetic(TInstruction op, const Variant& a,
                                                  const Variant& b, Variant& out) {
  const TVarType ta = a.VType(), tb = b.VType();
  if (IsPlainInteger(ta) && IsPlainInteger(tb) && op != inOperSlash) {
    const std::int64_t x = a.AsInt64Unchecked(), y = b.AsInt64Unchecked();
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
        out.SetInteger(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(op == inOperDiv ? x / y : x % y)));
        return true;
      default:
        return false;
    }
    if (ta == varInteger && tb == varInteger && r >= INT32_MIN && r <= INT32_MAX)
      out.SetInteger(static_cast<std::int32_t>(r));
    else
      out.SetInt64(r);
    return true;
  }
  if (!IsPlainNumber(ta) || !IsPlainNumber(tb)) return false;
  const double x = PlainNumberAsDouble(a), y = PlainNumberAsDouble(b);
  switch (op) {
    case inOperAdd:
      out.SetDouble(x + y);
      return true;
    case inOperSub:
      out.SetDouble(x - y);
      return true;
    case inOperMul:
      out.SetDouble(x * y);
      return true;
    case inOperSlash:
      if (y == 0.0) return false;
      out.SetDouble(x / y);
      return true;
    default:
      return false;
  }
}

// Any binary opcode a fused step covers: comparisons give a Boolean.
[[gnu::always_inline]] inline bool FastBinary(TInstruction op, const Variant& a, const Variant& b,
                                              Variant& out) {
  if (op >= inOperNE && op <= inOperLess) {
    const int relation = FastCompare(op, a, b);
    if (relation < 0) return false;
    out.SetBoolean(relation != 0);
    return true;
  }
  return FastArithmetic(op, a, b, out);
}

}  // namespace zt
