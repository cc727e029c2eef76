/*
 * Implements the arithmetic, logic, shift and comparison operators on Variants. An operator looks
 * through references, handles frequent pairs of kinds directly, and otherwise reads both operands
 * into a TNum, computes in 128-bit integers or doubles, and lets helpers such as IntResult and
 * CurrencyResult choose the kind of the result. Null has to be settled before ToNum, which has no
 * case for it: arithmetic passes it on, Logic lets a deciding Boolean win, and VarCompare finds it
 * equal only to another Null. Operands are left unchanged except for the target of VarAddInPlace.
 */
#include "platform/rtl/VariantOps.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringLimits.h"
#include "platform/rtl/VariantNumber.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zt {

using detail::Int128;

namespace {

// An operand of arithmetic, read as a number.
enum class TNumKind { Int, Currency, Float, Date };

struct TNum {
  TNumKind Kind = TNumKind::Int;
  bool Wide = false;  // from a 64-bit operand: the result is at least an Int64
  Int128 I = 0;       // Int: the value; Currency: the scaled value
  double D = 0;       // Float, Date

  double AsDouble() const {
    switch (Kind) {
      case TNumKind::Int:
        // Integers above 2^53 may be rounded here, so mixing a large one with a float is not
        // exact.
        return static_cast<double>(I);
      case TNumKind::Currency:
        return static_cast<double>(I) / 10000.0;
      default:
        return D;
    }
  }
};

TNum IntNum(Int128 value, bool wide) {
  return TNum{TNumKind::Int, wide, value, 0};
}
TNum FloatNum(double value, TNumKind kind = TNumKind::Float) {
  return TNum{kind, true, 0, value};
}

// Reads a dereferenced, non-Null operand as a number.
TNum ToNum(const Variant& v) {
  const TVarType type = v.VType();
  // Only the Int64 kind counts as wide here; results from the smaller signed kinds stay Integer as
  // long as they fit.
  if (v.HasSignedIntPayload()) return IntNum(v.AsInt64Unchecked(), type == varInt64);
  switch (type) {
    case varEmpty:
      return IntNum(0, false);
    case varUInt64:
      return IntNum(v.AsUInt64Unchecked(), true);
    case varBoolean:
      return IntNum(v.AsBooleanUnchecked() ? -1 : 0, false);
    case varSingle:
      return FloatNum(v.AsSingleUnchecked());
    case varDouble:
      return FloatNum(v.AsDoubleUnchecked());
    case varDate:
      return FloatNum(v.AsDoubleUnchecked(), TNumKind::Date);
    case varCurrency:
      return TNum{TNumKind::Currency, true, v.AsCurrencyUnchecked().Scaled, 0};
    case varUString:
    case varOleStr:
    case varString: {
      // The content of a text decides its kind: "12" is a narrow integer, "3000000000" a wide one
      // and "1.5" a float.
      const QString text = v.ToString();
      if (auto exact = detail::TryTextToInteger(text))
        return IntNum(*exact, !detail::FitsInt32(*exact));
      if (auto number = detail::TryTextToFloat(text)) return FloatNum(*number);
      RaiseVarCastError(type, varDouble);
    }
    default:
      RaiseVarInvalidOp();
  }
}

// An operand of the integer operators: floats and currency rounded.
TNum ToIntNum(const Variant& v) {
  // A rounded operand counts as wide, so 7.6 mod 3 is computed as 8 mod 3 and gives 2 as an Int64.
  TNum n = ToNum(v);
  if (n.Kind == TNumKind::Currency)
    return IntNum(detail::RoundCurrency(static_cast<std::int64_t>(n.I)), true);
  if (n.Kind != TNumKind::Int) {
    auto rounded = detail::RoundFloat(n.D);
    if (!rounded) RaiseVarOverflowError(v.VType(), varInt64);
    return IntNum(*rounded, true);
  }
  return n;
}

// The narrowest kind that holds an integer result: Integer (for narrow operands), Int64,
// UInt64, else Double.
Variant IntResult(Int128 r, bool wide) {
  // Narrow operands widen only when they must: 2147483647 + 1 gives the Int64 2147483648. Below
  // the Int64 range or above the UInt64 range the result becomes a Double and may lose low digits.
  if (!wide && detail::FitsInt32(r)) return Variant::FromInteger(static_cast<std::int32_t>(r));
  if (detail::FitsInt64(r)) return Variant::FromInt64(static_cast<std::int64_t>(r));
  if (detail::FitsUInt64(r)) return Variant::FromUInt64(static_cast<std::uint64_t>(r));
  return Variant::FromDouble(static_cast<double>(r));
}

// Takes a value already scaled by 10000. One that no longer fits the 64-bit Currency storage
// becomes a Double in whole units.
Variant CurrencyResult(Int128 scaled) {
  if (detail::FitsInt64(scaled))
    return Variant::FromCurrency(Currency{static_cast<std::int64_t>(scaled)});
  return Variant::FromDouble(static_cast<double>(scaled) / 10000.0);
}

// Needs a positive d, since the doubled remainder is compared with d as it stands. With d = 10000,
// n = 25000 gives 2 and n = 35000 gives 4. The sign comes from n because q may be 0: n = -6000 has
// to give -1.
Int128 DivRoundHalfEven(Int128 n, Int128 d) {
  Int128 q = n / d;
  const Int128 r = n % d;
  const Int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
  return q;
}

enum class TArith { Add, Sub, Mul };

double ApplyFloat(TArith op, double x, double y) {
  switch (op) {
    case TArith::Add:
      return x + y;
    case TArith::Sub:
      return x - y;
    default:
      return x * y;
  }
}

// Expects dereferenced operands. The kinds are tested in order of precedence: a Date on either
// side decides first, then a Float, then Currency, and only two integers reach the integer code at
// the end.
Variant Arithmetic(const Variant& a, const Variant& b, TArith op) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const TNum x = ToNum(a);
  const TNum y = ToNum(b);
  const bool xDate = x.Kind == TNumKind::Date, yDate = y.Kind == TNumKind::Date;
  if (xDate || yDate) {
    const double r = ApplyFloat(op, x.AsDouble(), y.AsDouble());
    // A date plus or minus a number is a date, while the difference of two dates is a plain number
    // of days, as is the result of a product a plain Double.
    const bool isDate = op == TArith::Add || (op == TArith::Sub && !(xDate && yDate));
    return isDate ? Variant::FromDate(r) : Variant::FromDouble(r);
  }
  if (x.Kind == TNumKind::Float || y.Kind == TNumKind::Float)
    return Variant::FromDouble(ApplyFloat(op, x.AsDouble(), y.AsDouble()));
  if (x.Kind == TNumKind::Currency || y.Kind == TNumKind::Currency) {
    if (op == TArith::Mul) {
      Int128 product;
      if (__builtin_mul_overflow(x.I, y.I, &product))
        return Variant::FromDouble(x.AsDouble() * y.AsDouble());
      // Two currencies carry the scale twice, so one factor of 10000 is divided out: 1.5 * 2 is
      // 15000 * 20000 = 300000000, which becomes 30000, or 3.0. With an integer on one side the
      // product already has the right scale.
      return CurrencyResult(x.Kind == y.Kind ? DivRoundHalfEven(product, 10000) : product);
    }
    // An integer is raised to the currency scale before adding. It comes from at most 64 bits, so
    // the factor of 10000 stays well inside Int128.
    const Int128 sx = x.Kind == TNumKind::Currency ? x.I : x.I * 10000;
    const Int128 sy = y.Kind == TNumKind::Currency ? y.I : y.I * 10000;
    return CurrencyResult(op == TArith::Add ? sx + sy : sx - sy);
  }
  const bool wide = x.Wide || y.Wide;
  switch (op) {
    case TArith::Add:
      return IntResult(x.I + y.I, wide);
    case TArith::Sub:
      return IntResult(x.I - y.I, wide);
    default: {
      Int128 r;
      if (__builtin_mul_overflow(x.I, y.I, &r))
        return Variant::FromDouble(x.AsDouble() * y.AsDouble());
      return IntResult(r, wide);
    }
  }
}

// Empty joins as text only beside a text. Two Empties go on to arithmetic and give 0, and "1" + 2
// is a sum that gives 3.
bool IsConcatenation(const Variant& a, const Variant& b) {
  return (a.IsString() && (b.IsString() || b.IsEmpty())) || (a.IsEmpty() && b.IsString());
}

Variant JoinTexts(const QString& x, const QString& y) {
  // Written as a subtraction so that the check itself cannot overflow, as adding the two sizes
  // might.
  if (y.size() > kMaxStringLength - x.size()) RaiseStringTooLong();
  // An empty side gives the other text, shared; else the result is allocated once at its final
  // size (x + y would copy x first and then grow the copy to append y).
  if (x.isEmpty()) return Variant(y);
  if (y.isEmpty()) return Variant(x);
  // The buffer starts uninitialized, so the two copies below must together fill all of it.
  QString joined(x.size() + y.size(), Qt::Uninitialized);
  QChar* const out = joined.data();
  std::copy_n(x.constData(), x.size(), out);
  std::copy_n(y.constData(), y.size(), out + x.size());
  return Variant(std::move(joined));
}

Variant Concatenate(const Variant& a, const Variant& b) {
  // Two varString operands are joined as bytes and keep their kind; a mix with another text kind
  // is joined as QString.
  if (a.VType() == varString && b.VType() == varString) {
    const QByteArray& x = a.AsAnsiStringUnchecked();
    const QByteArray& y = b.AsAnsiStringUnchecked();
    if (y.size() > kMaxStringLength - x.size()) RaiseStringTooLong();
    return Variant::FromAnsiString(x + y);
  }
  // Texts are joined from where they lie: a copy of each would only count its buffer up and
  // down again.
  if (a.IsWideString() && b.IsWideString())
    return JoinTexts(a.AsWideStringUnchecked(), b.AsWideStringUnchecked());
  return JoinTexts(a.ToString(), b.ToString());
}

enum class TIntOp { IntDiv, Mod };

// Truncates toward zero, and the remainder takes the sign of the dividend: -7 div 2 is -3 and -7
// mod 2 is -1. Working in 128 bits lets the lowest Int64 div -1 come out as the UInt64
// 9223372036854775808, where a 64-bit division would overflow.
Variant IntegerDivision(const Variant& a0, const Variant& b0, TIntOp op) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const TNum x = ToIntNum(a);
  const TNum y = ToIntNum(b);
  if (y.I == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  return IntResult(op == TIntOp::IntDiv ? x.I / y.I : x.I % y.I, x.Wide || y.Wide);
}

enum class TLogic { And, Or, Xor };

// Two texts are no Boolean pair: Logic reads them as integers, and VarCompare compares them as
// texts.
bool IsBooleanPair(const Variant& a, const Variant& b) {
  return (a.IsBoolean() && (b.IsBoolean() || b.IsString())) || (a.IsString() && b.IsBoolean());
}

Variant Logic(const Variant& a0, const Variant& b0, TLogic op) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  if (a.IsNull() || b.IsNull()) {
    // Null is an unknown value here, so the other operand decides only if the result is the same
    // either way: False and Null is False, True or Null is True. All other combinations, including
    // every Xor, give Null.
    const Variant& other = a.IsNull() ? b : a;
    if (other.IsBoolean()) {
      if (op == TLogic::And && !other.AsBooleanUnchecked()) return Variant(false);
      if (op == TLogic::Or && other.AsBooleanUnchecked()) return Variant(true);
    }
    return Variant::Null();
  }
  if (IsBooleanPair(a, b)) {
    const bool x = a.AsBoolean(), y = b.AsBoolean();
    switch (op) {
      case TLogic::And:
        return Variant(x && y);
      case TLogic::Or:
        return Variant(x || y);
      default:
        return Variant(x != y);
    }
  }
  const TNum x = ToIntNum(a);
  const TNum y = ToIntNum(b);
  // Negative operands are sign-extended to 128 bits, so -1 acts as all ones at the full width: -1
  // and 255 is 255.
  const Int128 r = op == TLogic::And ? (x.I & y.I) : op == TLogic::Or ? (x.I | y.I) : (x.I ^ y.I);
  return IntResult(r, x.Wide || y.Wide);
}

enum class TShift { Left, Right };

// The left operand alone sets the width and kind of the result; a wide count does not widen it.
Variant Shift(const Variant& a0, const Variant& b0, TShift dir) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const TNum x = ToIntNum(a);
  // Only the low bits of the count are used below, 5 for narrow and 6 for wide operands. On a
  // narrow operand a count of 33 shifts by 1 and a count of -1 by 31.
  const auto count = static_cast<unsigned>(static_cast<std::uint64_t>(ToIntNum(b).I));
  if (!x.Wide) {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x.I));
    // Shifting unsigned bits makes the right shift fill with zeros: -1 shr 1 is 2147483647. A left
    // shift does not widen, so 1 shl 31 gives -2147483648.
    const std::uint32_t r = dir == TShift::Left ? bits << (count & 31) : bits >> (count & 31);
    return Variant::FromInteger(static_cast<std::int32_t>(r));
  }
  const auto bits = static_cast<std::uint64_t>(x.I);
  const std::uint64_t r = dir == TShift::Left ? bits << (count & 63) : bits >> (count & 63);
  // A UInt64 operand keeps its kind; the other wide operands give an Int64 with the same 64 bits.
  if (a.VType() == varUInt64) return Variant::FromUInt64(r);
  return Variant::FromInt64(static_cast<std::int64_t>(r));
}

// Calls two values equal when neither is less, which would also hold for a NaN, so callers must
// rule NaN out first.
template <class T>
TVariantRelationship Order(const T& x, const T& y) {
  if (x < y) return TVariantRelationship::vrLessThan;
  if (y < x) return TVariantRelationship::vrGreaterThan;
  return TVariantRelationship::vrEqual;
}

bool IsTextOrEmpty(const Variant& v) {
  return v.IsString() || v.IsEmpty();
}

// By UTF-16 code unit, a text that is the beginning of the other first. Keys differ early as a
// rule: a loop here is cheaper than the call to the library's search for the first difference.
TVariantRelationship CompareTexts(QStringView a, QStringView b) {
  const qsizetype common = std::min(a.size(), b.size());
  const char16_t* const x = a.utf16();
  const char16_t* const y = b.utf16();
  qsizetype i = 0;
  // The block step relies on little-endian order, where the first code unit lies in the lowest
  // bits of the loaded word.
  if constexpr (std::endian::native == std::endian::little) {
    // Four code units at a time: texts that are sorted often share a start ("key1042",
    // "key1310"), and one unit at a time costs a test and a branch for each.
    for (; i + 4 <= common; i += 4) {
      std::uint64_t p, q;
      std::memcpy(&p, x + i, sizeof p);
      std::memcpy(&q, y + i, sizeof q);
      if (p != q) {
        // The lowest differing bit names the first differing unit: bit 37 gives 37 / 16 = 2, the
        // third unit of the block.
        i += std::countr_zero(p ^ q) / 16;
        break;
      }
    }
  }
  // After a break above, i already stands on the difference and the first pass returns. Otherwise
  // this covers the last units, at most three when blocks were used.
  for (; i < common; ++i)
    if (x[i] != y[i])
      return x[i] < y[i] ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
  return Order(a.size(), b.size());
}

// Compares identity only, so the answer is equal or not equal and never an order. An Empty counts
// as a null pointer, and a kind other than these two raises.
TVariantRelationship CompareInterfaces(const Variant& a, const Variant& b) {
  const auto intfOf = [](const Variant& v) -> IVariantInterface* {
    if (v.IsInterface()) return v.AsInterfaceUnchecked();
    if (v.IsEmpty()) return nullptr;
    RaiseVarInvalidOp();
  };
  return intfOf(a) == intfOf(b) ? TVariantRelationship::vrEqual : TVariantRelationship::vrNotEqual;
}

TVariantRelationship CompareNumbers(const Variant& a, const Variant& b) {
  const TNum x = ToNum(a);
  const TNum y = ToNum(b);
  const bool xExact = x.Kind == TNumKind::Int || x.Kind == TNumKind::Currency;
  const bool yExact = y.Kind == TNumKind::Int || y.Kind == TNumKind::Currency;
  if (xExact && yExact) {
    // Exact kinds are compared at the currency scale without going through a double: 2 against a
    // Currency of 1.5 is 20000 against 15000.
    const Int128 sx = x.Kind == TNumKind::Currency ? x.I : x.I * 10000;
    const Int128 sy = y.Kind == TNumKind::Currency ? y.I : y.I * 10000;
    return Order(sx, sy);
  }
  const double dx = x.AsDouble(), dy = y.AsDouble();
  // Without this test Order would report a NaN as equal to anything.
  if (std::isnan(dx) || std::isnan(dy)) return TVariantRelationship::vrNotEqual;
  return Order(dx, dy);
}

// Both operands Integer (the common script integers): the exact result in 64 bits.
bool BothInteger(const Variant& a, const Variant& b) {
  return a.IsInteger() && b.IsInteger();
}

}  // namespace

Variant VarAdd(const Variant& a0, const Variant& b0) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  // On overflow this falls through to Arithmetic, which repeats the sum in 128 bits and returns a
  // UInt64 or a Double.
  if (a.IsInt64() && b.IsInt64()) {
    std::int64_t r;
    if (!__builtin_add_overflow(a.AsInt64Unchecked(), b.AsInt64Unchecked(), &r))
      return Variant::FromInt64(r);
  }
  if (BothInteger(a, b)) return IntResult(a.AsInt64Unchecked() + b.AsInt64Unchecked(), false);
  if (a.IsDouble() && b.IsDouble()) return Variant(a.AsDoubleUnchecked() + b.AsDoubleUnchecked());
  // Has to come before Arithmetic, which would read "1" + "2" as numbers and give 3 where the
  // result is "12".
  if (IsConcatenation(a, b)) return Concatenate(a, b);
  return Arithmetic(a, b, TArith::Add);
}

Variant VarSub(const Variant& a0, const Variant& b0) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  if (a.IsInt64() && b.IsInt64()) {
    std::int64_t r;
    if (!__builtin_sub_overflow(a.AsInt64Unchecked(), b.AsInt64Unchecked(), &r))
      return Variant::FromInt64(r);
  }
  if (BothInteger(a, b)) return IntResult(a.AsInt64Unchecked() - b.AsInt64Unchecked(), false);
  if (a.IsDouble() && b.IsDouble()) return Variant(a.AsDoubleUnchecked() - b.AsDoubleUnchecked());
  return Arithmetic(a, b, TArith::Sub);
}

Variant VarMul(const Variant& a0, const Variant& b0) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  // There is no shortcut for Int64 pairs as in VarAdd; they are multiplied in 128 bits by
  // Arithmetic.
  if (BothInteger(a, b)) return IntResult(a.AsInt64Unchecked() * b.AsInt64Unchecked(), false);
  if (a.IsDouble() && b.IsDouble()) return Variant(a.AsDoubleUnchecked() * b.AsDoubleUnchecked());
  return Arithmetic(a, b, TArith::Mul);
}

Variant VarDiv(const Variant& a0, const Variant& b0) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  // Null is tested before the divisor, so Null / 0 is Null and not an error.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const double y = ToNum(b).AsDouble();
  const double x = ToNum(a).AsDouble();
  if (y == 0.0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  // The quotient is a Double whatever the operands were: 6 / 2 gives 3.0, and Currency or Date
  // operands lose their kind.
  return Variant(x / y);
}

Variant VarIntDiv(const Variant& a, const Variant& b) {
  return IntegerDivision(a, b, TIntOp::IntDiv);
}

Variant VarMod(const Variant& a, const Variant& b) {
  return IntegerDivision(a, b, TIntOp::Mod);
}

Variant VarNeg(const Variant& a0) {
  const Variant& a = a0.Deref();
  if (a.IsNull()) return Variant::Null();
  const TNum x = ToNum(a);
  switch (x.Kind) {
    case TNumKind::Int:
      // Negating the lowest Integer does not wrap: -2147483648 becomes the Int64 2147483648.
      return IntResult(-x.I, x.Wide);
    case TNumKind::Currency:
      return CurrencyResult(-x.I);
    case TNumKind::Date:
      return Variant::FromDate(-x.D);
    default:
      return Variant(-x.D);
  }
}

void VarAddInPlace(Variant& target, const Variant& value) {
  Variant& t = target.Deref();
  const Variant& v = value.Deref();
  // A wide text target is extended in place, which spares building a new text for each append.
  // Other targets, varString included, take the general path below and may change kind.
  if (t.IsWideString() && (v.IsString() || v.IsEmpty())) {
    // For s += s the source is the text being changed, so a separate QString keeps the old content
    // for the duration of the append.
    if (&t == &v) {
      const QString copy = v.AsWideStringUnchecked();
      t.AppendString(copy);
    } else if (v.IsWideString()) {
      t.AppendString(v.AsWideStringUnchecked());
    } else {
      t.AppendString(v.ToString());
    }
    return;
  }
  t = VarAdd(t, v);
}

Variant VarAnd(const Variant& a, const Variant& b) {
  return Logic(a, b, TLogic::And);
}
Variant VarOr(const Variant& a, const Variant& b) {
  return Logic(a, b, TLogic::Or);
}
Variant VarXor(const Variant& a, const Variant& b) {
  return Logic(a, b, TLogic::Xor);
}

Variant VarNot(const Variant& a0) {
  const Variant& a = a0.Deref();
  if (a.IsNull()) return Variant::Null();
  if (a.IsBoolean()) return Variant(!a.AsBooleanUnchecked());
  // Handled apart because a complement in 128 bits would turn negative: not 0 would come out as
  // the Int64 -1 and not as the highest UInt64.
  if (a.VType() == varUInt64) return Variant::FromUInt64(~a.AsUInt64Unchecked());
  // The words "true" and "false" are negated as Booleans, in any case and with blanks around them.
  // Any other text has to read as a number: not "5" is -6.
  if (a.IsString()) {
    const QString text = a.ToString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0 ||
        text.compare(u"false", Qt::CaseInsensitive) == 0)
      return Variant(!a.AsBoolean());
  }
  const TNum x = ToIntNum(a);
  return IntResult(~x.I, x.Wide);
}

Variant VarShl(const Variant& a, const Variant& b) {
  return Shift(a, b, TShift::Left);
}
Variant VarShr(const Variant& a, const Variant& b) {
  return Shift(a, b, TShift::Right);
}

TVariantRelationship VarCompareTexts(QStringView a, QStringView b) {
  return CompareTexts(a, b);
}

TVariantRelationship VarCompare(const Variant& a0, const Variant& b0) {
  const Variant& a = a0.Deref();
  const Variant& b = b0.Deref();
  if (a.HasSignedIntPayload() && b.HasSignedIntPayload())
    return Order(a.AsInt64Unchecked(), b.AsInt64Unchecked());
  // Texts are compared where they lie: a sort compares them by the million, and a copy of each
  // costs more than the comparison.
  if (a.IsWideString() && b.IsWideString())
    return CompareTexts(a.AsWideStringUnchecked(), b.AsWideStringUnchecked());
  // Tested before arrays and interfaces, so that comparing one of them with Null answers not equal
  // and does not raise.
  if (a.IsNull() || b.IsNull())
    return a.IsNull() && b.IsNull() ? TVariantRelationship::vrEqual
                                    : TVariantRelationship::vrNotEqual;
  if (a.IsArray() || b.IsArray()) RaiseVarInvalidOp();
  if (a.IsInterface() || b.IsInterface()) return CompareInterfaces(a, b);
  if (IsTextOrEmpty(a) && IsTextOrEmpty(b)) return CompareTexts(a.ToString(), b.ToString());
  // As a Boolean pair False is less than True. Against a number a Boolean goes on to
  // CompareNumbers, where True counts as -1 and is therefore less than 0.
  if ((a.IsBoolean() && b.IsBoolean()) || IsBooleanPair(a, b))
    return Order(a.AsBoolean(), b.AsBoolean());
  return CompareNumbers(a, b);
}

bool VarCompareOp(const Variant& a, const Variant& b, TVarCompareOp op) {
  using R = TVariantRelationship;
  // Texts of different lengths are unequal without a look at their characters (a scan for a
  // delimiter compares a character with a few others, each time).
  if (op == TVarCompareOp::Equal || op == TVarCompareOp::NotEqual) {
    const Variant& x = a.Deref();
    const Variant& y = b.Deref();
    if (x.IsWideString() && y.IsWideString()) {
      const QString& p = x.AsWideStringUnchecked();
      const QString& q = y.AsWideStringUnchecked();
      // One character against another (a scan's test) is read at once.
      const bool equal = p.size() == q.size() && (p.size() == 1 ? p.front() == q.front()
                                                                : CompareTexts(p, q) == R::vrEqual);
      // Flips the answer for NotEqual, the only other operator that gets here.
      return equal == (op == TVarCompareOp::Equal);
    }
  }
  // A pair without an order, such as Null and 1 or anything with a NaN, comes back as vrNotEqual:
  // NotEqual is then true and the other five operators are false.
  const R rel = VarCompare(a, b);
  switch (op) {
    case TVarCompareOp::Equal:
      return rel == R::vrEqual;
    case TVarCompareOp::NotEqual:
      return rel != R::vrEqual;
    case TVarCompareOp::Less:
      return rel == R::vrLessThan;
    case TVarCompareOp::LessEqual:
      return rel == R::vrLessThan || rel == R::vrEqual;
    case TVarCompareOp::Greater:
      return rel == R::vrGreaterThan;
    case TVarCompareOp::GreaterEqual:
      return rel == R::vrGreaterThan || rel == R::vrEqual;
  }
  return false;
}

// Passes on the errors of VarCompare: an array against a value other than Null raises and does not
// return false.
bool VarEquals(const Variant& a, const Variant& b) {
  return VarCompare(a, b) == TVariantRelationship::vrEqual;
}

bool VarIsTrue(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.IsBoolean()) return v.AsBooleanUnchecked();
  // Null is not taken as False. Since Logic can return Null, a condition built with And, Or or Xor
  // can raise here.
  if (v.IsNull()) RaiseVarCastError(varNull, varBoolean);
  return v.AsBoolean();
}

}  // namespace zt
