#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/ExpressionHostCalls.h"
#include "engine/machine/ExpressionHostCallsInLine.h"

#include "engine/machine/MachineFastOps.h"
#include "engine/machine/NestedElements.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/TextRelation.h"
#include "engine/machine/VirtualMachine.h"
#include "platform/rtl/VariantArray.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace zt {

namespace {

// A Boolean as the number shortcuts see a register: a class of its own beside the number classes,
// which no number shortcut takes.
constexpr std::uint8_t kExpressionBoolean = 8;

// ---- the general operators, for values of any kinds the registers hold ----

// A value as a register holds it: a plain number or a Boolean (1 or 0), also through one
// reference, as an operand push reads its variable; Empty for anything else. `value` is what an
// operation read of a variable as it lies, or a register.
TExpressionValue Registered(TExpressionValue value) {
  if (value.Type == (varByRef | varVariant)) {
    const Variant* target = std::bit_cast<const Variant*>(value.Bits);
    if (target->IsRef()) return {};
    value = {target->VType(), target->AsInt64Unchecked()};
  }
  if (value.Type == varBoolean) return {varBoolean, value.Bits != 0 ? 1 : 0};
  if (FastClassOf(static_cast<TVarType>(value.Type)) == kFastNone) return {};
  return value;
}

TFastNumber NumberOf(TExpressionValue value) {
  return {value.Type == varBoolean ? kExpressionBoolean
                                   : FastClassOf(static_cast<TVarType>(value.Type)),
          value.Bits};
}

TExpressionValue ValueOf(TFastNumber number) {
  switch (number.Class) {
    case kFastInteger:
      return {varInteger, number.Bits};
    case kFastInt64:
      return {varInt64, number.Bits};
    case kFastDouble:
      return {varDouble, number.Bits};
    default:
      return {varBoolean, number.Bits};
  }
}

// The integer "and", "or" and "xor" take of a register: a Boolean as -1 or 0, an integer as it is;
// false for a Double, whose rounding the general operator does.
bool LogicOperand(TFastNumber value, std::uint64_t& bits) {
  if (value.Class == kExpressionBoolean) {
    bits = value.Bits ? ~std::uint64_t{0} : 0;
    return true;
  }
  bits = static_cast<std::uint64_t>(value.Bits);
  return (value.Class & (kFastInteger | kFastInt64)) != 0;
}

// An operator on two registers: the number shortcuts, comparisons giving Booleans, and "and",
// "or" and "xor" on the low 32 bits of integers and Booleans (-1 for True), as the general
// operator gives them. False where the general operator must decide (other kinds, an overflow, a
// division by zero, a Boolean among numbers).
bool ExpressionBinary(TInstruction op, TFastNumber a, TFastNumber b, TFastNumber& out) {
  // Shifts of integers run in line (OnInt64s); the general operator rounds anything else.
  if (op == inOperShl || op == inOperShr) return false;
  if (op == inOperAnd || op == inOperOr || op == inOperXor) {
    std::uint64_t x, y;
    if (!LogicOperand(a, x) || !LogicOperand(b, y)) return false;
    const std::uint64_t r = op == inOperAnd ? (x & y) : op == inOperOr ? (x | y) : (x ^ y);
    out = {kFastInteger, static_cast<std::int32_t>(static_cast<std::uint32_t>(r))};
    return true;
  }
  if (((a.Class | b.Class) & kExpressionBoolean) != 0) return false;
  if (op >= inOperNE && op <= inOperLess) {
    const int relation = FastCompare(op, a, b);
    if (relation < 0) return false;
    out = {kExpressionBoolean, relation};
    return true;
  }
  return FastArithmeticNumber(op, a, b, out);
}

// The operator on values of any kinds, out of the handlers, which keep only the common kinds in
// line. Empty where the step must give way.
[[gnu::noinline]] TExpressionValue Operate(TInstruction op, TExpressionValue a,
                                           TExpressionValue b) {
  // An integer beside a Double ("qty * price"), the common pair of kinds that the handlers leave
  // here, is taken as a Double, as the number shortcuts take it.
  if ((a.Type == varDouble && (b.Type == varInt64 || b.Type == varInteger)) ||
      (b.Type == varDouble && (a.Type == varInt64 || a.Type == varInteger))) {
    const auto real = [](TExpressionValue v) {
      return v.Type == varDouble ? std::bit_cast<double>(v.Bits) : static_cast<double>(v.Bits);
    };
    const double x = real(a), y = real(b);
    if (op >= inOperNE && op <= inOperLess) return {varBoolean, Relation(op, x, y)};
    if (op == inOperAdd || op == inOperSub || op == inOperMul || (op == inOperSlash && y != 0.0))
      return {varDouble, std::bit_cast<std::int64_t>(DoubleArithmetic(op, x, y))};
  }
  a = Registered(a);
  b = Registered(b);
  TFastNumber result;
  if (a.Type == varEmpty || b.Type == varEmpty ||
      !ExpressionBinary(op, NumberOf(a), NumberOf(b), result))
    return {};
  return ValueOf(result);
}

// ---- the operators on Doubles and Int64s, in line ----

constexpr bool IsLogic(TInstruction op) {
  return op == inOperAnd || op == inOperOr || op == inOperXor;
}

constexpr bool IsRelation(TInstruction op) {
  return op >= inOperNE && op <= inOperLess;
}

constexpr bool IsShift(TInstruction op) {
  return op == inOperShl || op == inOperShr;
}

// The operator on two Doubles (or integers taken as Doubles, as the general operator takes them
// beside a Double). Integer division and the logic operators refuse Doubles, and so does a
// division by zero: the general operator decides those.
template <TInstruction kOp>
[[gnu::always_inline]] inline TExpressionValue OnDoubles(double x, double y) {
  if constexpr (IsRelation(kOp)) {
    return {varBoolean, Relation(kOp, x, y)};
  } else if constexpr (kOp == inOperAdd || kOp == inOperSub || kOp == inOperMul ||
                       kOp == inOperSlash) {
    if (kOp == inOperSlash && y == 0.0) return {};
    return {varDouble, std::bit_cast<std::int64_t>(DoubleArithmetic(kOp, x, y))};
  } else {
    return {};
  }
}

// The operator on two Int64s: the result the number shortcuts give (an Int64 sum, difference or
// product unless it overflows, a Double quotient, the Integer of an integer division), the
// Boolean of a comparison, or the Integer of "and", "or" and "xor" on their low 32 bits, and of
// "shl" and "shr" (of all 64 bits, by the count's low six bits, as the general operator shifts).
template <TInstruction kOp>
[[gnu::always_inline]] inline TExpressionValue OnInt64s(std::int64_t x, std::int64_t y) {
  std::int64_t r;
  if constexpr (IsRelation(kOp)) {
    return {varBoolean, Relation(kOp, x, y)};
  } else if constexpr (IsLogic(kOp)) {
    r = kOp == inOperAnd ? (x & y) : kOp == inOperOr ? (x | y) : (x ^ y);
    return {varInteger, static_cast<std::int32_t>(static_cast<std::uint32_t>(r))};
  } else if constexpr (IsShift(kOp)) {
    const auto bits = static_cast<std::uint64_t>(x);
    const auto places = static_cast<unsigned>(y & 63);
    const std::uint64_t shifted = kOp == inOperShl ? bits << places : bits >> places;
    return {varInteger, static_cast<std::int32_t>(static_cast<std::uint32_t>(shifted))};
  } else if constexpr (kOp == inOperAdd) {
    if (__builtin_add_overflow(x, y, &r)) return {};
  } else if constexpr (kOp == inOperSub) {
    if (__builtin_sub_overflow(x, y, &r)) return {};
  } else if constexpr (kOp == inOperMul) {
    if (__builtin_mul_overflow(x, y, &r)) return {};
  } else if constexpr (kOp == inOperSlash) {
    return OnDoubles<kOp>(static_cast<double>(x), static_cast<double>(y));
  } else {
    if (y == 0 || y == -1) return {};
    return {varInteger, IntegerDivision(kOp, x, y)};
  }
  return {varInt64, r};
}

constexpr bool IsIntegerKind(std::uint64_t type) {
  return type == varInt64 || type == varInteger;
}

// The operator on two integers of which one at least is an Integer: as on Int64s, but a sum,
// difference or product of two Integers that fits stays an Integer, as the general operator
// keeps it.
template <TInstruction kOp>
[[gnu::noinline]] TExpressionValue OnIntegers(TExpressionValue a, TExpressionValue b) {
  TExpressionValue r = OnInt64s<kOp>(a.Bits, b.Bits);
  if constexpr (kOp == inOperAdd || kOp == inOperSub || kOp == inOperMul) {
    if (a.Type == varInteger && b.Type == varInteger && r.Type == varInt64 &&
        static_cast<std::int32_t>(r.Bits) == r.Bits)
      r.Type = varInteger;
  }
  return r;
}

// Whether "and", "or" and "xor" take a register's kind in line: a Boolean, an Integer (what
// "and" leaves of two Booleans, which a condition joins again) or an Int64, told by one test of a
// bit.
constexpr std::uint64_t kLogicKinds = (std::uint64_t{1} << varBoolean) |
                                      (std::uint64_t{1} << varInteger) |
                                      (std::uint64_t{1} << varInt64);
[[gnu::always_inline]] inline bool IsLogicKind(std::uint64_t type) {
  return type < 64 && ((kLogicKinds >> type) & 1) != 0;
}

// A register as "and", "or" and "xor" take it: a Boolean as -1 or 0, an integer as it is.
[[gnu::always_inline]] inline std::int64_t LogicBits(TExpressionValue v) {
  return v.Type == varBoolean ? -std::int64_t{v.Bits != 0} : v.Bits;
}

// Two values of kinds told as they run: two Doubles or two Int64s in line (Booleans and integers
// in any pair for "and", "or" and "xor"), other integers apart, anything else out of line.
template <TInstruction kOp>
[[gnu::always_inline]] inline TExpressionValue OnValues(TExpressionValue a, TExpressionValue b) {
  if constexpr (IsLogic(kOp)) {
    if (a.Type == varBoolean && b.Type == varBoolean)
      return OnInt64s<kOp>(-std::int64_t{a.Bits != 0}, -std::int64_t{b.Bits != 0});
    if (IsLogicKind(a.Type) && IsLogicKind(b.Type)) [[likely]]
      return OnInt64s<kOp>(LogicBits(a), LogicBits(b));
    return Operate(kOp, a, b);
  } else {
    if (a.Type == varDouble && b.Type == varDouble)
      return OnDoubles<kOp>(std::bit_cast<double>(a.Bits), std::bit_cast<double>(b.Bits));
    // Beside an Int64, an Integer (an element of an array of them, what "mod" leaves) gives what
    // an Int64 gives, in line; two Integers, whose sum may stay an Integer, go out of line.
    if (a.Type == varInt64 ? IsIntegerKind(b.Type) : b.Type == varInt64 && a.Type == varInteger)
      return OnInt64s<kOp>(a.Bits, b.Bits);
    if (IsIntegerKind(a.Type) && IsIntegerKind(b.Type)) return OnIntegers<kOp>(a, b);
    return Operate(kOp, a, b);
  }
}

// A value and a Double constant (`bits`), on its left when kConstantLeft. Beside a Double, an
// Int64 is taken as a Double.
template <TInstruction kOp, bool kConstantLeft>
[[gnu::always_inline]] inline TExpressionValue WithDouble(TExpressionValue v, std::int64_t bits) {
  double x;
  // An Int64 (what a loop's counter holds) is asked for first: free to order the two tests, the
  // compiler may put the Integer's first, a test more for every counter.
  if (v.Type == varDouble)
    x = std::bit_cast<double>(v.Bits);
  else if (v.Type == varInt64) [[likely]]
    x = static_cast<double>(v.Bits);
  else if (v.Type == varInteger)
    x = static_cast<double>(v.Bits);
  else if (kConstantLeft)
    return Operate(kOp, {varDouble, bits}, v);
  else
    return Operate(kOp, v, {varDouble, bits});
  const double y = std::bit_cast<double>(bits);
  return kConstantLeft ? OnDoubles<kOp>(y, x) : OnDoubles<kOp>(x, y);
}

// A value and an Int64 constant, on its left when kConstantLeft.
template <TInstruction kOp, bool kConstantLeft>
[[gnu::always_inline]] inline TExpressionValue WithInt64(TExpressionValue v, std::int64_t y) {
  if (v.Type == varInt64)
    return kConstantLeft ? OnInt64s<kOp>(y, v.Bits) : OnInt64s<kOp>(v.Bits, y);
  if (!IsLogic(kOp) && v.Type == varDouble) {
    const double x = std::bit_cast<double>(v.Bits);
    return kConstantLeft ? OnDoubles<kOp>(static_cast<double>(y), x)
                         : OnDoubles<kOp>(x, static_cast<double>(y));
  }
  // Beside an Int64, an Integer gives what an Int64 gives.
  if (v.Type == varInteger)
    return kConstantLeft ? OnInt64s<kOp>(y, v.Bits) : OnInt64s<kOp>(v.Bits, y);
  return kConstantLeft ? Operate(kOp, {varInt64, y}, v) : Operate(kOp, v, {varInt64, y});
}

// "div" or "mod" of a value by the Int64 constant of `o`, a power of two (2^SkipTo): of an integer,
// the quotient rounded toward zero or the remainder of the dividend's sign, as the division
// gives them for any Int64, by a shift or a mask; of anything else what the form with the
// constant gives.
template <TInstruction kOp>
[[gnu::always_inline]] inline TExpressionValue ByPowerOfTwo(TExpressionValue v,
                                                            const TExpressionOperation& o) {
  if (!IsIntegerKind(v.Type)) [[unlikely]]
    return WithInt64<kOp, false>(v, o.Bits);
  const std::int64_t x = v.Bits, mask = o.Bits - 1;
  // A negative dividend is moved up by the divisor less one, so that the shift rounds toward
  // zero; the same bias, taken off the masked sum, gives the remainder its sign.
  const std::int64_t bias = (x >> 63) & mask;
  const std::int64_t r = kOp == inOperDiv ? (x + bias) >> o.SkipTo : ((x + bias) & mask) - bias;
  return {varInteger, static_cast<std::int32_t>(static_cast<std::uint32_t>(r))};
}

// ---- operands ----

// A variable as it lies, at `offset` bytes from `base`: its kind and payload, a reference's
// target address among them.
[[gnu::always_inline]] inline TExpressionValue Slot(const char* base, std::int32_t offset) {
  const Variant& v = *reinterpret_cast<const Variant*>(base + offset);
  return {v.VType(), v.AsInt64Unchecked()};
}

// A variable read into a register; Empty when it holds no plain number or Boolean.
[[gnu::always_inline]] inline TExpressionValue Load(const char* base, std::int32_t offset) {
  const TExpressionValue v = Slot(base, offset);
  if (v.Type == varDouble || v.Type == varInt64 || v.Type == varInteger) [[likely]]
    return v;
  // A Boolean flag ("while not done do") is read in line too: only a reference or another kind
  // goes out of line.
  if (v.Type == varBoolean) return {varBoolean, v.Bits != 0};
  return Registered(v);
}

// A variable read into a register as a move copies it: as Load, but Empty also for an object
// reference, an Int64 with a tag that a register would drop.
[[gnu::always_inline]] inline TExpressionValue Copied(const char* base, std::int32_t offset) {
  const Variant* v = reinterpret_cast<const Variant*>(base + offset);
  if (v->IsRef()) [[unlikely]]
    v = v->RefTargetUnchecked();
  if (v->ObjectSerial() != 0) return {};
  return Registered({v->VType(), v->AsInt64Unchecked()});
}

// An element read where it lies, as a register holds it: Empty unless a plain number or a
// Boolean. The kinds are told here rather than by FastClassOf, which a function this large
// would call rather than take in line.
[[gnu::always_inline]] inline TExpressionValue Peeked(TVarType type, std::int64_t payload) {
  if (type == varInt64 || type == varInteger || type == varDouble) [[likely]]
    return {type, payload};
  if (type == varBoolean) return {varBoolean, payload != 0 ? 1 : 0};
  return {};
}

// The variable that "v := v + e" adds to, read into a register: Empty unless it holds a plain
// number or a Boolean itself (no reference, no object reference).
[[gnu::always_inline]] inline TExpressionValue Own(const char* base, std::int32_t offset) {
  const Variant& v = *reinterpret_cast<const Variant*>(base + offset);
  if (v.ObjectSerial() != 0) return {};
  return Peeked(v.VType(), v.AsInt64Unchecked());
}

// The element at `index` of the array in `slot` (also through one reference), a one-index read;
// Empty when the index is no integer or lies outside the bounds, or the element is no plain
// number or Boolean, which the general read takes.
[[gnu::always_inline]] inline TExpressionValue Element(const Variant& slot,
                                                       TExpressionValue index) {
  if (index.Type != varInt64 && index.Type != varInteger) return {};
  const Variant* array = &slot;
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  TVarType type;
  std::int64_t payload;
  if (!array->IsArray() || !VarArrayPeekElementInLine(*array, index.Bits, type, payload)) return {};
  return Peeked(type, payload);
}

// The place of the element at two indexes of an array of two dimensions (`bounds`, its two):
// false for an index outside its bounds.
[[gnu::always_inline]] inline bool PlaceOfTwo(std::span<const TVarArrayBound> bounds,
                                              std::int64_t first, std::int64_t second,
                                              std::size_t& offset) {
  const std::uint64_t rows = static_cast<std::uint64_t>(bounds[0].ElementCount());
  const std::uint64_t columns = static_cast<std::uint64_t>(bounds[1].ElementCount());
  const std::uint64_t row =
      static_cast<std::uint64_t>(first) - static_cast<std::uint64_t>(bounds[0].LowBound);
  const std::uint64_t column =
      static_cast<std::uint64_t>(second) - static_cast<std::uint64_t>(bounds[1].LowBound);
  offset = static_cast<std::size_t>(row * columns + column);
  return row < rows && column < columns;
}

// The kind and payload of the element at two indexes of `array` (an array, not a reference), as
// VarArrayPeekElementAt gives them, its walk laid out for the two shapes two indexes read: an
// array of two dimensions, and one of one dimension holding arrays of one dimension, a table of
// records ("items[i][F]"), read one index in each.
[[gnu::always_inline]] inline bool PeekElementOfTwo(const Variant& array, std::int64_t first,
                                                    std::int64_t second, TVarType& type,
                                                    std::int64_t& payload) {
  const TVarArrayData& data = detail::VariantAccess::Data(array);
  const std::span<const TVarArrayBound> bounds = data.Bounds();
  if (bounds.size() == 2) {
    std::size_t offset;
    return PlaceOfTwo(bounds, first, second, offset) && data.PeekAtInLine(offset, type, payload);
  }
  const Variant* inner = bounds.size() == 1 ? data.WholeOne(first) : nullptr;
  return inner && inner->IsArray() && VarArrayPeekElementInLine(*inner, second, type, payload);
}

// The same with two indexes, of an array of two dimensions or of an array of arrays ("g[i][j]").
[[gnu::always_inline]] inline TExpressionValue ElementOfTwo(const Variant& slot,
                                                            TExpressionValue first,
                                                            TExpressionValue second) {
  if ((first.Type != varInt64 && first.Type != varInteger) ||
      (second.Type != varInt64 && second.Type != varInteger))
    return {};
  const Variant* array = &slot;
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  TVarType type;
  std::int64_t payload;
  if (!array->IsArray() || !PeekElementOfTwo(*array, first.Bits, second.Bits, type, payload))
    return {};
  return Peeked(type, payload);
}

// A comparison of the variable in `slot` with a text constant (kExpressionTextLocal): its Boolean
// while the variable holds a text, also through one reference; Empty otherwise.
[[gnu::always_inline]] inline TExpressionValue TextComparison(const Variant& slot,
                                                              const TExpressionOperation& o) {
  const Variant* v = &slot;
  if (v->IsRef()) [[unlikely]]
    v = v->RefTargetUnchecked();
  if (!v->IsWideString()) return {};
  return {varBoolean, TextRelation(o.SkipTo, v->AsWideStringUnchecked(),
                                   *std::bit_cast<const QString*>(o.Bits))};
}

// "not" of a register: a Boolean's opposite, whether an integer is 0; Empty for anything else.
[[gnu::always_inline]] inline TExpressionValue Not(TExpressionValue value) {
  if (value.Type != varBoolean && !IsIntegerKind(value.Type)) return {};
  return {varBoolean, value.Bits == 0};
}

// "-x" of a register: a Double's sign changed, an Integer's or an Int64's negation of the same
// kind; Empty for the least of either (whose negation the general operator widens) and anything
// else.
[[gnu::always_inline]] inline TExpressionValue Negated(TExpressionValue value) {
  switch (value.Type) {
    case varDouble:
      return {varDouble, static_cast<std::int64_t>(static_cast<std::uint64_t>(value.Bits) ^
                                                   (std::uint64_t{1} << 63))};
    case varInteger:
      if (value.Bits == INT32_MIN) return {};
      return {varInteger, -value.Bits};
    case varInt64:
      if (value.Bits == INT64_MIN) return {};
      return {varInt64, -value.Bits};
    default:
      return {};
  }
}

// ---- values moved as they are ----

// Whether a kind is a scalar's, which owns no payload (no text, interface or array) and is no
// reference: its kind and payload are the whole value, but for an Int64's object serial number.
constexpr bool IsScalarKind(TVarType type) {
  return (type & (varArray | varByRef)) == 0 && type != varOleStr && type != varString &&
         type != varUString && type != varDispatch && type != varUnknown;
}

// A value where it lies, as a move takes it (see kExpressionMovedScalar): the plain numbers and
// Booleans as scalars, anything else whole; Empty for a reference, which the instructions one by
// one copy as it is (an element) or follow to the end of its chain (a variable).
[[gnu::always_inline]] inline TExpressionValue Moved(const Variant& v) {
  const TVarType type = v.VType();
  if (type == varInteger || type == varDouble || type == varBoolean ||
      (type == varInt64 && v.ObjectSerial() == 0)) [[likely]]
    return {type | kExpressionMovedScalar, v.AsInt64Unchecked()};
  if (v.IsRef()) return {};
  return {kExpressionMovedWhole, std::bit_cast<std::int64_t>(&v)};
}

// A variable as a move takes it: through one reference, as its push reads it.
[[gnu::always_inline]] inline TExpressionValue MovedVariable(const char* base,
                                                             std::int32_t offset) {
  const Variant* v = reinterpret_cast<const Variant*>(base + offset);
  if (v->IsRef()) [[unlikely]]
    v = v->RefTargetUnchecked();
  return Moved(*v);
}

// The element at `index` of the array in `slot` (also through one reference) as a move takes it:
// where the array keeps whole Variants, the element itself, else its cell's kind and payload (a
// cell holds a scalar). Empty when the index is no integer or lies outside the bounds, which the
// general read takes.
[[gnu::always_inline]] inline TExpressionValue MovedElement(const Variant& slot,
                                                            TExpressionValue index) {
  if (index.Type != varInt64 && index.Type != varInteger) return {};
  const Variant* array = &slot;
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  if (!array->IsArray()) return {};
  if (const Variant* whole = VarArrayPeekWholeElement(*array, index.Bits)) [[unlikely]]
    return Moved(*whole);
  TVarType type;
  std::int64_t payload;
  if (!VarArrayPeekElementInLine(*array, index.Bits, type, payload)) return {};
  return {type | kExpressionMovedScalar, payload};
}

// The same with two indexes, as ElementOfTwo reads them, for a scalar; Empty for anything else
// (a text), which the instructions one by one move.
[[gnu::always_inline]] inline TExpressionValue MovedElementOfTwo(const Variant& slot,
                                                                 TExpressionValue first,
                                                                 TExpressionValue second) {
  if ((first.Type != varInt64 && first.Type != varInteger) ||
      (second.Type != varInt64 && second.Type != varInteger))
    return {};
  const Variant* array = &slot;
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  TVarType type;
  std::int64_t payload;
  if (!array->IsArray() || !PeekElementOfTwo(*array, first.Bits, second.Bits, type, payload) ||
      !IsScalarKind(type))
    return {};
  return {type | kExpressionMovedScalar, payload};
}

// The Variant a moved whole value lies in.
inline const Variant& WholeOf(TExpressionValue value) {
  return *std::bit_cast<const Variant*>(value.Bits);
}

// A whole value copied over a variable, out of line: texts and arrays are the rarer moves. The
// copy is made before the variable lets go of what it held, which may hold the value.
[[gnu::noinline]] void CopyWhole(Variant& target, const Variant& value) {
  target = value;
}

// A moved value (or a number) stored into a variable, as the store of its push does.
[[gnu::always_inline]] inline void MoveInto(Variant& target, TExpressionValue value) {
  if (value.Type == kExpressionMovedWhole) [[unlikely]]
    return CopyWhole(target, WholeOf(value));
  PutExpressionValue(target, value);
}

// The comparison opcode that holds for the orders `outcomes` (RelationOutcomes).
constexpr TInstruction ComparisonOf(std::uint8_t outcomes) {
  switch (outcomes) {
    case 0b101:
      return inOperNE;
    case 0b110:
      return inOperGE;
    case 0b011:
      return inOperLE;
    case 0b010:
      return inOperEqual;
    case 0b100:
      return inOperGreater;
    default:
      return inOperLess;
  }
}

// Two moved scalars of kinds the comparison in line leaves (an Integer beside a Double, Booleans,
// Null...), out of line: what the operator's own forms give of them, or Empty.
[[gnu::noinline]] TExpressionValue CompareOtherScalars(TExpressionValue a, TExpressionValue b,
                                                       std::uint8_t outcomes) {
  return Operate(ComparisonOf(outcomes), a, b);
}

// The comparison of two moved values (kExpressionCompareMoved), `a` first: of two texts, the
// Boolean of their order as the general comparison gives it; of two plain numbers, that of the
// operator's own forms (a Double not ordered beside another, a NaN, makes only "<>" hold); Empty
// for anything else.
[[gnu::always_inline]] inline TExpressionValue CompareMoved(TExpressionValue a, TExpressionValue b,
                                                            std::uint8_t outcomes) {
  if (a.Type == kExpressionMovedWhole) {
    if (b.Type != kExpressionMovedWhole) return {};
    const Variant &x = WholeOf(a), &y = WholeOf(b);
    if (!x.IsWideString() || !y.IsWideString()) return {};
    return {varBoolean,
            TextRelation(outcomes, x.AsWideStringUnchecked(), y.AsWideStringUnchecked())};
  }
  a.Type &= ~kExpressionMovedScalar;
  b.Type &= ~kExpressionMovedScalar;
  unsigned order;  // 0 less, 1 equal, 2 greater
  if (IsIntegerKind(a.Type) && IsIntegerKind(b.Type)) {
    order = unsigned{a.Bits > b.Bits} + unsigned{a.Bits >= b.Bits};
  } else if (a.Type == varDouble && b.Type == varDouble) {
    const double x = std::bit_cast<double>(a.Bits), y = std::bit_cast<double>(b.Bits);
    if (!(x < y) && !(x >= y)) return {varBoolean, outcomes == 0b101};
    order = unsigned{x > y} + unsigned{x >= y};
  } else {
    return CompareOtherScalars(a, b, outcomes);
  }
  return {varBoolean, (outcomes >> order) & 1u};
}

// Whether a conditional jump tells the truth of a register: a Boolean, or an integer (what "and"
// and "or" leave), true when not 0.
[[gnu::always_inline]] inline bool HasTruth(TExpressionValue value) {
  return IsLogicKind(value.Type);
}

// The variable a store writes, through the reference it holds when `throughReference`; nullptr
// for a reference to a reference, which only the general store untangles.
[[gnu::always_inline]] inline Variant* StoreTarget(char* base, std::int32_t offset,
                                                   bool throughReference) {
  Variant* target = reinterpret_cast<Variant*>(base + offset);
  if (!throughReference || !target->IsRef()) return target;
  target = target->RefTargetUnchecked();
  return target->IsRef() ? nullptr : target;
}

}  // namespace

// The operators an expression step takes, and the handler addresses of a form in opcode order,
// OperNE to OperShr, the one no step takes (OperConcat) giving way.
#define ZT_VX_EXPRESSION_OPERATORS(X, form) \
  X(form, OperNE)                           \
  X(form, OperGE)                           \
  X(form, OperLE)                           \
  X(form, OperEqual)                        \
  X(form, OperGreater)                      \
  X(form, OperLess)                         \
  X(form, OperAdd)                          \
  X(form, OperSub)                          \
  X(form, OperOr)                           \
  X(form, OperXor)                          \
  X(form, OperMul)                          \
  X(form, OperSlash)                        \
  X(form, OperDiv)                          \
  X(form, OperMod)                          \
  X(form, OperAnd)                          \
  X(form, OperShl)                          \
  X(form, OperShr)
#define ZT_VX_EXPRESSION_FORM_ADDRESSES(form)                                                   \
  &&L_##form##_OperNE, &&L_##form##_OperGE, &&L_##form##_OperLE, &&L_##form##_OperEqual,        \
      &&L_##form##_OperGreater, &&L_##form##_OperLess, &&L_##form##_OperAdd, &&give_way,        \
      &&L_##form##_OperSub, &&L_##form##_OperOr, &&L_##form##_OperXor, &&L_##form##_OperMul,    \
      &&L_##form##_OperSlash, &&L_##form##_OperDiv, &&L_##form##_OperMod, &&L_##form##_OperAnd, \
      &&L_##form##_OperShl, &&L_##form##_OperShr,
// The operation linking adds after the operators in every form (see kExpressionSearch).
#define ZT_VX_SEARCH_ADDRESSES &&L_kExpressionSearch,
static_assert(inOperGE == inOperNE + 1 && inOperLE == inOperNE + 2 && inOperEqual == inOperNE + 3 &&
                  inOperGreater == inOperNE + 4 && inOperLess == inOperNE + 5 &&
                  inOperAdd == inOperNE + 6 && inOperConcat == inOperNE + 7 &&
                  inOperSub == inOperNE + 8 && inOperOr == inOperNE + 9 &&
                  inOperXor == inOperNE + 10 && inOperMul == inOperNE + 11 &&
                  inOperSlash == inOperNE + 12 && inOperDiv == inOperNE + 13 &&
                  inOperMod == inOperNE + 14 && inOperAnd == inOperNE + 15 &&
                  inOperShl == inOperNE + 16 && inOperShr == inOperNE + 17,
              "the handler table lists the operators in opcode order");

// What each form computes of the operator `op`.
#define ZT_VX_FORM_RegisterTop(op) OnValues<op>(r[o->Register], top)
#define ZT_VX_FORM_TopDouble(op) WithDouble<op, false>(top, o->Bits)
#define ZT_VX_FORM_TopInt64(op) WithInt64<op, false>(top, o->Bits)
#define ZT_VX_FORM_TopLocal(op) OnValues<op>(top, Slot(locals, o->Right()))
#define ZT_VX_FORM_TopGlobal(op) OnValues<op>(top, Slot(globals, o->Right()))
#define ZT_VX_FORM_DoubleTop(op) WithDouble<op, true>(top, o->Bits)
#define ZT_VX_FORM_Int64Top(op) WithInt64<op, true>(top, o->Bits)
#define ZT_VX_FORM_LocalTop(op) OnValues<op>(Slot(locals, o->Left), top)
#define ZT_VX_FORM_GlobalTop(op) OnValues<op>(Slot(globals, o->Left), top)
#define ZT_VX_FORM_LocalDouble(op) WithDouble<op, false>(Slot(locals, o->Left), o->Bits)
#define ZT_VX_FORM_LocalInt64(op) WithInt64<op, false>(Slot(locals, o->Left), o->Bits)
#define ZT_VX_FORM_GlobalDouble(op) WithDouble<op, false>(Slot(globals, o->Left), o->Bits)
#define ZT_VX_FORM_GlobalInt64(op) WithInt64<op, false>(Slot(globals, o->Left), o->Bits)
#define ZT_VX_FORM_LocalLocal(op) OnValues<op>(Slot(locals, o->Left), Slot(locals, o->Right()))
#define ZT_VX_FORM_LocalGlobal(op) OnValues<op>(Slot(locals, o->Left), Slot(globals, o->Right()))
#define ZT_VX_FORM_GlobalLocal(op) OnValues<op>(Slot(globals, o->Left), Slot(locals, o->Right()))
#define ZT_VX_FORM_GlobalGlobal(op) OnValues<op>(Slot(globals, o->Left), Slot(globals, o->Right()))

// Dispatch from handler to handler, kept to these macros so that the jumps to computed addresses
// (GCC and Clang) can become a switch in a loop for other compilers. EX_CASE names a handler by
// its label and by its code.
#if defined(__GNUC__)
#define EX_CASE(label, code) L_##label:
#define EX_GO goto* kHandlers[o->Code]
#define EX_BEGIN EX_GO;
#define EX_END
#else
#define EX_CASE(label, code) case code:
#define EX_GO goto dispatch
#define EX_BEGIN \
  dispatch:      \
  switch (o->Code) {
#define EX_END     \
  default:         \
    goto give_way; \
    }
#endif
#define EX_NEXT \
  ++o;          \
  EX_GO
#define EX_OWN_CASE(name) EX_CASE(name, name)
// The step has ended; the loop would run `next` now. It runs here when it begins an expression
// step that ends in here too, as long as the loop would run it as such. Each end goes on from a
// jump of its own rather than from one they share: the statement a loop's store or branch leads
// to is then the one that jump always takes, which the processor foresees.
#define EX_GO_ON                                                                        \
  if (e->Failures != 0) [[unlikely]]                                                    \
    e->Failures = 0;                                                                    \
  if (next == nullptr || next->Chain == nullptr || Waits(machine)) return {next, true}; \
  e = next->Chain;                                                                      \
  if (!Fits(*e, room)) return {next, true};                                             \
  c = next;                                                                             \
  o = e->Operations;                                                                    \
  EX_GO
// The same at a way out known when the code was bound (`way` Continue, IfTrue or IfFalse): the
// step linked there (TExpressionStep::ContinueChain...) shares the needs of the one that ends,
// which the room fits.
#define EX_GO_ON_TO(way)                                               \
  next = e->way;                                                       \
  if (e->Failures != 0) [[unlikely]]                                   \
    e->Failures = 0;                                                   \
  if (e->way##Chain == nullptr || Waits(machine)) return {next, true}; \
  e = e->way##Chain;                                                   \
  c = next;                                                            \
  o = e->Operations;                                                   \
  EX_GO

// Whether something waits between instructions in the machine of a chain of steps, which then
// leaves the next step to the dispatch loop.
[[gnu::always_inline]] inline bool Waits(const TvxVirtualMachine& machine) {
  return TExpressionHostCalls::AttentionInLine(machine);
}

// Whether a step's variables lie below the stack top and the slots its pushes would fill fit the
// stack (the pushes one by one would raise the overflow), `room` being what the running frame and
// stack top give (TExpressionNeeds::Room).
[[gnu::always_inline]] inline bool Fits(const TExpressionStep& e, std::uint64_t room) {
  return TExpressionNeeds::Fit(e.Needs, room);
}
static_assert(TvxVirtualMachine::kStackSize < TExpressionNeeds::kLocalBias,
              "every slot count of the stack fits a field of an expression step's needs");

// `value` stored as a Variant into the element `index` of `array`, where it keeps whole Variants,
// or a moved whole value (a text, an array) anywhere: out of line, as the cells of an array of
// numbers are the common case.
[[gnu::noinline]] bool StoreWholeElement(Variant& array, std::int64_t index,
                                         TExpressionValue value) {
  if (value.Type == kExpressionMovedWhole)
    return VarArrayStoreElement(array, index, WholeOf(value)) ||
           VarArrayStoreArrayElement(array, index, WholeOf(value));
  Variant element;
  PutExpressionValue(element, value);
  return VarArrayStoreElement(array, index, element);
}

// The element store of a step's end: `value` (a number, a Boolean or a moved value) into the
// element `index` of the array in `slot` (also through one reference), as the general store does
// when that needs neither a copy nor a conversion; false otherwise, changing nothing. A moved
// whole value is no cell's kind, which sends it to the whole store.
[[gnu::always_inline]] inline bool StoreElement(Variant& slot, TExpressionValue index,
                                                TExpressionValue value) {
  if (value.Type == varEmpty || (index.Type != varInt64 && index.Type != varInteger)) return false;
  Variant* array = &slot;
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  if (!array->IsArray()) return false;
  return (value.Type != kExpressionMovedWhole &&
          VarArrayStoreCellElement(*array, index.Bits, static_cast<TVarType>(value.Type),
                                   value.Bits)) ||
         StoreWholeElement(*array, index.Bits, value);
}

// The value an operation takes from where its SkipTo tells (a TElementValue): `inRegister`, a
// variable at the offset Bits or the constant Bits. A value kStored as it is, rather than
// computed with, is read as a move takes it.
template <bool kStored = false>
[[gnu::always_inline]] inline TExpressionValue Fetched(const TExpressionOperation& o,
                                                       TExpressionValue inRegister,
                                                       const char* locals, const char* globals) {
  switch (static_cast<TElementValue>(o.SkipTo)) {
    case TElementValue::Register:
      return inRegister;
    case TElementValue::Local:
      return kStored ? MovedVariable(locals, o.Right()) : Load(locals, o.Right());
    case TElementValue::Global:
      return kStored ? MovedVariable(globals, o.Right()) : Load(globals, o.Right());
    case TElementValue::Int64:
      return {varInt64, o.Bits};
    case TElementValue::Double:
      return {varDouble, o.Bits};
  }
  return {};
}

// The same with an index into an array held in an array ("items[i][F] := v"), stored where the
// element lies when neither array is shared. Out of line: arrays of two dimensions take the
// path of StoreElementOfTwo alone.
[[gnu::noinline]] bool StoreElementOfInnerArray(Variant& array, const std::int64_t (&indexes)[2],
                                                TExpressionValue value) {
  std::size_t offset;
  TVarArrayData* holder = OwnedHolderOfElement(array, indexes, offset);
  if (!holder) return false;
  if (value.Type == kExpressionMovedWhole) return holder->StoreInPlace(offset, WholeOf(value));
  if (holder->StoreCellInPlace(offset, static_cast<TVarType>(value.Type), value.Bits)) return true;
  Variant element;
  PutExpressionValue(element, value);
  return holder->StoreInPlace(offset, element);
}

// The same with two indexes, into an array of two dimensions or an array held in an array.
bool StoreElementOfTwo(Variant& slot, TExpressionValue first, TExpressionValue second,
                       TExpressionValue value) {
  if (value.Type == varEmpty || (first.Type != varInt64 && first.Type != varInteger) ||
      (second.Type != varInt64 && second.Type != varInteger))
    return false;
  Variant* array = &slot;
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  if (!array->IsArray()) return false;
  TVarArrayData& data = detail::VariantAccess::SharedData(*array);
  const std::span<const TVarArrayBound> bounds = data.Bounds();
  // A number into an array of two dimensions that keeps cells ("g[i, j] := x"), the common
  // store, is written at its place with no walk over the general path's list of indexes.
  std::size_t offset;
  if (bounds.size() == 2 && value.Type != kExpressionMovedWhole &&
      PlaceOfTwo(bounds, first.Bits, second.Bits, offset) &&
      data.StoreCellInPlace(offset, static_cast<TVarType>(value.Type), value.Bits))
    return true;
  const std::int64_t indexes[] = {first.Bits, second.Bits};
  if (bounds.size() == 1) {
    if (value.Type != kExpressionMovedWhole &&
        StoreScalarInHeldArray(*array, first.Bits, second.Bits, static_cast<TVarType>(value.Type),
                               value.Bits))
      return true;
    return StoreElementOfInnerArray(*array, indexes, value);
  }
  if (value.Type == kExpressionMovedWhole)
    return VarArrayStoreElementAt(*array, indexes, WholeOf(value));
  if (VarArrayStoreCellElementAt(*array, indexes, static_cast<TVarType>(value.Type), value.Bits))
    return true;
  Variant element;
  PutExpressionValue(element, value);
  return VarArrayStoreElementAt(*array, indexes, element);
}

// The count of a for loop's step (kExpressionCountUp): the counter's next value, stored, and the
// limit, when both hold an Integer or an Int64 and the sum fits, as the loop's own step counts;
// false, with nothing changed, otherwise.
[[gnu::always_inline]] inline bool Count(const TExpressionOperation* o, char* locals, char* globals,
                                         std::int64_t& count, std::int64_t& limit) {
  Variant& counter = *reinterpret_cast<Variant*>((o->Register & 1 ? globals : locals) + o->Left);
  const Variant& last =
      *reinterpret_cast<const Variant*>((o->Register & 2 ? globals : locals) + o[1].Left);
  if (!IsIntegerKind(counter.VType()) || !IsIntegerKind(last.VType()) ||
      __builtin_add_overflow(o->Bits, counter.AsInt64Unchecked(), &count))
    return false;
  counter.ReplaceScalar(varInt64, count);
  limit = last.AsInt64Unchecked();
  return true;
}

// Whether a Variant holds a text, told in line: the evaluator is too large for the compiler to
// take Variant's own test in line.
[[gnu::always_inline]] inline bool IsText(const Variant& v) {
  return v.VType() == varUString || v.VType() == varOleStr;
}

// Whether a search's passes may take their fast form (see SearchPassesOf): the count (the
// operation `o`) reads and writes Integers or Int64s, the index of the element read is the
// counter itself, the variable the elements are compared with holds a text (also through one
// reference) and is not the counter, and `array` holds an array (also through one reference).
[[gnu::always_inline]] inline bool SearchesTexts(const TExpressionOperation* o, char* locals,
                                                 char* globals, const char* index,
                                                 const char* other, const Variant& array) {
  const char* const counter = (o->Register & 1 ? globals : locals) + o->Left;
  const Variant& last =
      *reinterpret_cast<const Variant*>((o->Register & 2 ? globals : locals) + o[1].Left);
  if (index != counter || other == counter ||
      !IsIntegerKind(reinterpret_cast<const Variant*>(counter)->VType()) ||
      !IsIntegerKind(last.VType()))
    return false;
  const Variant* v = reinterpret_cast<const Variant*>(other);
  if (v->IsRef()) v = v->RefTargetUnchecked();
  const Variant* a = &array;
  if (a->IsRef()) a = a->RefTargetUnchecked();
  return IsText(*v) && a->IsArray();
}

// How the passes of a search end: at an element that passes the test, at the end of the loop,
// where something waits between instructions, at an element the fast form does not take or the
// test gives way on (the pass counted, its test left to do), or at a count that overflows or
// gives way (the pass not counted).
enum class TSearchEnd : std::uint8_t { Found, Ended, Waiting, Counted, Uncounted };

// The fast passes of a search (SearchesTexts holds): the count and the comparison of the element
// at the counter with the text, whether `holds` of the two, in a function of its own, whose few
// values stay in the processor's registers. Only the counter changes from pass to pass: the
// limit, the array and the text are read once.
template <bool kUp, typename THolds>
[[gnu::always_inline]] inline TSearchEnd SearchPasses(Variant& counter, std::int64_t step,
                                                      std::int64_t limit, const Variant& elements,
                                                      const std::atomic<bool>& attention,
                                                      THolds holds) {
  std::int64_t count = counter.AsInt64Unchecked();
  for (;;) {
    if (__builtin_add_overflow(step, count, &count)) return TSearchEnd::Uncounted;
    counter.ReplaceScalar(varInt64, count);
    if (kUp ? count > limit : count < limit) return TSearchEnd::Ended;
    if (attention.load(std::memory_order_relaxed)) return TSearchEnd::Waiting;
    const Variant* element = VarArrayPeekWholeElement(elements, count);
    if (!element || !IsText(*element)) return TSearchEnd::Counted;
    if (holds(element->AsWideStringUnchecked())) return TSearchEnd::Found;
  }
}

// Whether two texts of one length hold the same code units, four at a time: a search compares
// names and keys, mostly short, and a call of the general order costs more than their
// comparison. Only the search's passes, out of the evaluator, take it.
[[gnu::always_inline]] inline bool SameCodeUnits(const QString& a, const QString& b) {
  const auto* x = reinterpret_cast<const char16_t*>(a.constData());
  const auto* y = reinterpret_cast<const char16_t*>(b.constData());
  const qsizetype count = a.size();
  qsizetype i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t p, q;
    std::memcpy(&p, x + i, sizeof p);
    std::memcpy(&q, y + i, sizeof q);
    if (p != q) return false;
  }
  for (; i < count; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// The same for the search's count `o`, its array, the variable at `other` its elements are
// compared with, and the orders `outcomes` of the comparison (RelationOutcomes): "=" and "<>"
// tell texts of other lengths apart at once.
[[gnu::noinline]] TSearchEnd SearchTexts(const TExpressionOperation* o, char* locals, char* globals,
                                         const Variant& array, const char* other,
                                         std::uint8_t outcomes, bool up,
                                         const std::atomic<bool>& attention) {
  Variant& counter = *reinterpret_cast<Variant*>((o->Register & 1 ? globals : locals) + o->Left);
  const std::int64_t limit =
      reinterpret_cast<const Variant*>((o->Register & 2 ? globals : locals) + o[1].Left)
          ->AsInt64Unchecked();
  const Variant* key = reinterpret_cast<const Variant*>(other);
  if (key->IsRef()) key = key->RefTargetUnchecked();
  const QString& text = key->AsWideStringUnchecked();
  const Variant& elements = array.IsRef() ? *array.RefTargetUnchecked() : array;
  const auto passes = [&](auto holds) {
    return up ? SearchPasses<true>(counter, o->Bits, limit, elements, attention, holds)
              : SearchPasses<false>(counter, o->Bits, limit, elements, attention, holds);
  };
  const qsizetype size = text.size();
  if (outcomes == 0b010)
    return passes([&](const QString& element) {
      return element.size() == size && SameCodeUnits(element, text);
    });
  if (outcomes == 0b101)
    return passes([&](const QString& element) {
      return element.size() != size || !SameCodeUnits(element, text);
    });
  return passes([&](const QString& element) { return TextRelation(outcomes, element, text); });
}

// The passes of a search (see kExpressionSearch), out of the evaluator: the count `o` of the
// step `count`, then the test of the body's step (count.IfTrueChain: a moved element read at a
// variable's index, its comparison with a variable and the branch), each as its own operation
// would run it, without going from step to step. Found and Ended leave the counter as the steps
// would at their ways out, the test's failures cleared; Uncounted changes nothing of its pass.
template <bool kUp>
[[gnu::always_inline]] inline TSearchEnd SearchPassesOf(const TExpressionStep& count,
                                                        const TExpressionOperation* o, char* locals,
                                                        char* globals,
                                                        const std::atomic<bool>& attention) {
  const TExpressionStep& test = *count.IfTrueChain;
  const TExpressionOperation& read = test.Operations[0];
  const TExpressionOperation& comparison = test.Operations[1];
  const bool arrayLocal = read.Code == kExpressionMoveElementLocalAtLocal ||
                          read.Code == kExpressionMoveElementLocalAtGlobal;
  const bool indexLocal = read.Code == kExpressionMoveElementLocalAtLocal ||
                          read.Code == kExpressionMoveElementGlobalAtLocal;
  const Variant& array =
      *reinterpret_cast<const Variant*>((arrayLocal ? locals : globals) + read.Left);
  const char* const indexes = indexLocal ? locals : globals;
  const char* const others = comparison.Code == kExpressionCompareMovedLocal ? locals : globals;
  if (count.Failures != 0) [[unlikely]]
    count.Failures = 0;
  TSearchEnd end = TSearchEnd::Uncounted;
  if (SearchesTexts(o, locals, globals, indexes + read.Right(), others + comparison.Left, array))
    end = SearchTexts(o, locals, globals, array, others + comparison.Left, comparison.SkipTo, kUp,
                      attention);
  std::int64_t counted, limit;
  for (;;) {
    if (end == TSearchEnd::Uncounted) {
      if (!Count(o, locals, globals, counted, limit)) return TSearchEnd::Uncounted;
      if (kUp ? counted > limit : counted < limit) {
        end = TSearchEnd::Ended;
        break;
      }
      if (attention.load(std::memory_order_relaxed)) return TSearchEnd::Waiting;
    } else if (end != TSearchEnd::Counted) {
      break;
    }
    // The element's test, this pass counted.
    TExpressionValue value = MovedElement(array, Load(indexes, read.Right()));
    if (value.Type != varEmpty)
      value = CompareMoved(value, MovedVariable(others, comparison.Left), comparison.SkipTo);
    if (value.Type == varEmpty) return TSearchEnd::Counted;
    end = value.Bits != 0 ? TSearchEnd::Found : TSearchEnd::Uncounted;
  }
  if (test.Failures != 0) [[unlikely]]
    test.Failures = 0;
  return end;
}

// Where a search goes on (see SearchPassesOf): at the way out of the test that holds, past the
// loop, or at the test's own instruction, where its step gives way or something waits; nullptr
// where the count gives way.
[[gnu::noinline]] TSimplifiedCode* Search(const TExpressionStep& count,
                                          const TExpressionOperation* o, char* locals,
                                          char* globals, const std::atomic<bool>& attention) {
  switch (o->SkipTo != 0 ? SearchPassesOf<true>(count, o, locals, globals, attention)
                         : SearchPassesOf<false>(count, o, locals, globals, attention)) {
    case TSearchEnd::Found:
      return count.IfTrueChain->IfTrue;
    case TSearchEnd::Ended:
      return count.IfFalse;
    case TSearchEnd::Uncounted:
      return nullptr;
    default:
      return count.IfTrue;
  }
}

// A step that leaves the rest to the instructions one by one after a call of a stored object's
// member: where the call left the machine.
[[gnu::cold, gnu::noinline]] TExpressionOutcome LeftByCall(const TvxVirtualMachine& machine) {
  return {machine.NextInstruction(), true};
}

// Where a step that gives way at the operation `at` goes on when a read that called a member ran
// before it in this pass of the step `e`: at the push of the last such read's result, which lies
// where the read left it, above the values it wrote, with the stack top past them. The reads
// before `at` all ran, as no short-circuit test skips one (see TakeStoredRead); those that found
// a field changed nothing. Out of line; Done false where no read called.
[[gnu::cold, gnu::noinline]] TExpressionOutcome GiveWayAfterRead(TvxVirtualMachine& machine,
                                                                 const TExpressionStep& e,
                                                                 const TExpressionOperation* at,
                                                                 const TExpressionValue* r,
                                                                 int top) {
  for (const TExpressionOperation* read = at; read-- != e.Operations;) {
    const bool stored =
        read->Code == kExpressionStoredRead || read->Code == kExpressionStoredReadKeepingBelow;
    if (!stored && read->Code != kExpressionLateRead) continue;
    if (!TExpressionHostCalls::CalledAt(*read)) continue;
    // The registers below a read that keeps them hold what it found there: no operation since
    // has written one of them.
    if (read->Code == kExpressionStoredReadKeepingBelow)
      TExpressionHostCalls::WriteKeptBelow(machine, *read, r, top);
    TExpressionHostCalls::GiveWayAt(machine, top + read->Register);
    // "call s; push output; call m; push output" or "push v; call m; push output".
    const TSimplifiedCode* call = std::bit_cast<const TSimplifiedCode*>(read->Bits);
    const int resultPush = stored ? 3 : 2;
    return {const_cast<TSimplifiedCode*>(call + resultPush), true};
  }
  return {};
}

// Label addresses are a GNU extension, which the pedantic warnings name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
TExpressionOutcome EvaluateExpression(const TSimplifiedCode& first, Variant* stack, int frame,
                                      int stackTop, TExpressionValue* r,
                                      TvxVirtualMachine& machine) {
  const TSimplifiedCode* c = &first;
  const TExpressionStep* e = c->Expression;
  const std::uint64_t room = TExpressionNeeds::Room(frame, stackTop, TvxVirtualMachine::kStackSize);
  if (!Fits(*e, room)) return {};
  char* const locals = reinterpret_cast<char*>(stack + frame);
  char* const globals = reinterpret_cast<char*>(stack);
  // The values pushed before a step that takes them lie from the stack top it is given on.
  const char* const stacked = reinterpret_cast<const char*>(stack + stackTop);
  const TExpressionOperation* o = e->Operations;
  // The top register, kept out of memory as the handlers follow one another.
  TExpressionValue top = {varEmpty, 0};
  TExpressionValue value;
  Variant* target;
  TSimplifiedCode* next;
  std::int64_t count, limit;
#if defined(__GNUC__)
  static const void* const kHandlers[kExpressionAllCodeCount] = {
      &&L_kExpressionLoadLocal,
      &&L_kExpressionLoadGlobal,
      &&L_kExpressionLoadDouble,
      &&L_kExpressionLoadInt64,
      &&L_kExpressionCopyLocal,
      &&L_kExpressionCopyGlobal,
      &&L_kExpressionLoadOwnLocal,
      &&L_kExpressionLoadOwnGlobal,
      &&L_kExpressionElementLocal,
      &&L_kExpressionElementGlobal,
      &&L_kExpressionElementOfTwoLocal,
      &&L_kExpressionElementOfTwoGlobal,
      &&L_kExpressionSpill,
      &&L_kExpressionPlace,
      &&L_kExpressionSkipIfFalse,
      &&L_kExpressionSkipIfTrue,
      &&L_kExpressionStoreLocal,
      &&L_kExpressionStoreLocalRef,
      &&L_kExpressionStoreGlobal,
      &&L_kExpressionBranch,
      &&L_kExpressionStoreElementLocal,
      &&L_kExpressionStoreElementGlobal,
      &&L_kExpressionStoreElementOfTwoLocal,
      &&L_kExpressionStoreElementOfTwoGlobal,
      &&L_kExpressionFinish,
      &&L_kExpressionCountUp,
      &&L_kExpressionCountDown,
      &&L_kExpressionCase,
      &&L_kExpressionDivByPowerTop,
      &&L_kExpressionDivByPowerLocal,
      &&L_kExpressionDivByPowerGlobal,
      &&L_kExpressionModByPowerTop,
      &&L_kExpressionModByPowerLocal,
      &&L_kExpressionModByPowerGlobal,
      &&L_kExpressionTextLocal,
      &&L_kExpressionTextGlobal,
      &&L_kExpressionNot,
      &&L_kExpressionLoadStacked,
      &&L_kExpressionLoadResult,
      &&L_kExpressionMoveElementLocal,
      &&L_kExpressionMoveElementGlobal,
      &&L_kExpressionMoveElementOfTwoLocal,
      &&L_kExpressionMoveElementOfTwoGlobal,
      &&L_kExpressionMoveLocal,
      &&L_kExpressionMoveGlobal,
      &&L_kExpressionMoveToLocal,
      &&L_kExpressionMoveToLocalRef,
      &&L_kExpressionMoveToGlobal,
      &&L_kExpressionElementLocalAtLocal,
      &&L_kExpressionElementLocalAtGlobal,
      &&L_kExpressionElementGlobalAtLocal,
      &&L_kExpressionElementGlobalAtGlobal,
      &&L_kExpressionMoveElementLocalAtLocal,
      &&L_kExpressionMoveElementLocalAtGlobal,
      &&L_kExpressionMoveElementGlobalAtLocal,
      &&L_kExpressionMoveElementGlobalAtGlobal,
      &&L_kExpressionStoreElementLocalAtLocal,
      &&L_kExpressionStoreElementLocalAtGlobal,
      &&L_kExpressionStoreElementGlobalAtLocal,
      &&L_kExpressionStoreElementGlobalAtGlobal,
      &&L_kExpressionCompareMoved,
      &&L_kExpressionCompareMovedLocal,
      &&L_kExpressionCompareMovedGlobal,
      &&L_kExpressionPutLocal,
      &&L_kExpressionPutGlobal,
      &&L_kExpressionSetLocalInt64,
      &&L_kExpressionSetLocalDouble,
      &&L_kExpressionRegister,
      ZT_VX_EXPRESSION_FORMS(ZT_VX_EXPRESSION_FORM_ADDRESSES) ZT_VX_SEARCH_ADDRESSES &&
          L_kExpressionNegate,
      &&L_kExpressionStoredRead,
      &&L_kExpressionStoredWrite,
      &&L_kExpressionLateRead,
      &&L_kExpressionLateWrite,
      &&L_kExpressionStoredReadKeepingBelow};
#endif
  EX_BEGIN
  EX_OWN_CASE(kExpressionLoadLocal) {
    top = Load(locals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadGlobal) {
    top = Load(globals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadDouble) {
    top = {varDouble, o->Bits};
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadInt64) {
    top = {varInt64, o->Bits};
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionCopyLocal) {
    top = Copied(locals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionCopyGlobal) {
    top = Copied(globals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadOwnLocal) {
    top = Own(locals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadOwnGlobal) {
    top = Own(globals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadStacked) {
    top = Own(stacked, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLoadResult) {
    // Read only where it lies inside the stack: Bits is the slot's offset from the result slot.
    const std::int64_t index = r[kResultSlotRegister].Bits + o->Bits;
    if (static_cast<std::uint64_t>(index) >= std::uint64_t{TvxVirtualMachine::kStackSize})
      goto give_way;
    top = Own(reinterpret_cast<const char*>(stack + index), 0);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionElementLocal) {
    top = Element(*reinterpret_cast<const Variant*>(locals + o->Left), top);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionElementGlobal) {
    top = Element(*reinterpret_cast<const Variant*>(globals + o->Left), top);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionElementOfTwoLocal) {
    target = reinterpret_cast<Variant*>(locals + o->Left);
    goto element_of_two;
  }
  EX_OWN_CASE(kExpressionElementOfTwoGlobal) {
    target = reinterpret_cast<Variant*>(globals + o->Left);
    goto element_of_two;
  }
  EX_OWN_CASE(kExpressionSpill) {
    r[o->Register] = top;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionPlace) {
    r[o->Register] = Fetched(*o, {}, locals, globals);
    if (r[o->Register].Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionSkipIfFalse) {
    if (!HasTruth(top)) goto give_way;
    if (top.Bits == 0) {
      o = e->Operations + o->SkipTo;
      EX_GO;
    }
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionSkipIfTrue) {
    if (!HasTruth(top)) goto give_way;
    if (top.Bits != 0) {
      o = e->Operations + o->SkipTo;
      EX_GO;
    }
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionStoreLocal) {
    PutExpressionValue(*StoreTarget(locals, o->Left, false), top);
    EX_GO_ON_TO(Continue);
  }
  EX_OWN_CASE(kExpressionStoreLocalRef) {
    target = StoreTarget(locals, o->Left, true);
    if (!target) goto give_way;
    PutExpressionValue(*target, top);
    EX_GO_ON_TO(Continue);
  }
  EX_OWN_CASE(kExpressionStoreGlobal) {
    PutExpressionValue(*StoreTarget(globals, o->Left, false), top);
    EX_GO_ON_TO(Continue);
  }
  EX_OWN_CASE(kExpressionBranch) {
    if (!HasTruth(top)) goto give_way;
    if (top.Bits != 0) {
      EX_GO_ON_TO(IfTrue);
    }
    EX_GO_ON_TO(IfFalse);
  }
#define ZT_VX_STORE_ELEMENT_HANDLER(code, base)                                                \
  EX_OWN_CASE(code) {                                                                          \
    value = Fetched<true>(*o, r[0], locals, globals);                                          \
    if (!StoreElement(*reinterpret_cast<Variant*>(base + o->Left), top, value)) goto give_way; \
    EX_GO_ON_TO(Continue);                                                                     \
  }
  ZT_VX_STORE_ELEMENT_HANDLER(kExpressionStoreElementLocal, locals)
  ZT_VX_STORE_ELEMENT_HANDLER(kExpressionStoreElementGlobal, globals)
#undef ZT_VX_STORE_ELEMENT_HANDLER
#define ZT_VX_STORE_ELEMENT_OF_TWO_HANDLER(code, base)                                     \
  EX_OWN_CASE(code) {                                                                      \
    value = Fetched<true>(*o, r[0], locals, globals);                                      \
    if (!StoreElementOfTwo(*reinterpret_cast<Variant*>(base + o->Left), r[1], top, value)) \
      goto give_way;                                                                       \
    EX_GO_ON_TO(Continue);                                                                 \
  }
  ZT_VX_STORE_ELEMENT_OF_TWO_HANDLER(kExpressionStoreElementOfTwoLocal, locals)
  ZT_VX_STORE_ELEMENT_OF_TWO_HANDLER(kExpressionStoreElementOfTwoGlobal, globals)
#undef ZT_VX_STORE_ELEMENT_OF_TWO_HANDLER
  EX_OWN_CASE(kExpressionFinish) {
    r[o->Register] = top;
    return {e->Continue, true};
  }
  EX_OWN_CASE(kExpressionCountUp) {
    if (!Count(o, locals, globals, count, limit)) goto give_way;
    if (count <= limit) {
      EX_GO_ON_TO(IfTrue);
    }
    EX_GO_ON_TO(IfFalse);
  }
  EX_OWN_CASE(kExpressionCountDown) {
    if (!Count(o, locals, globals, count, limit)) goto give_way;
    if (count >= limit) {
      EX_GO_ON_TO(IfTrue);
    }
    EX_GO_ON_TO(IfFalse);
  }
  EX_OWN_CASE(kExpressionSearch) {
    next = Search(*e, o, locals, globals, TExpressionHostCalls::AttentionOf(machine));
    if (!next) goto give_way;
    EX_GO_ON;
  }
  EX_OWN_CASE(kExpressionCase) {
    next = CaseBranchInChain(*std::bit_cast<const TCaseTable*>(o->Bits), stack,
                             TExpressionNeeds::FrameOf(room), TExpressionNeeds::TopOf(room));
    if (!next) goto give_way;
    EX_GO_ON;
  }
  EX_OWN_CASE(kExpressionMoveElementLocal) {
    top = MovedElement(*reinterpret_cast<const Variant*>(locals + o->Left), top);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionMoveElementGlobal) {
    top = MovedElement(*reinterpret_cast<const Variant*>(globals + o->Left), top);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionMoveElementOfTwoLocal) {
    target = reinterpret_cast<Variant*>(locals + o->Left);
    goto move_element_of_two;
  }
  EX_OWN_CASE(kExpressionMoveElementOfTwoGlobal) {
    target = reinterpret_cast<Variant*>(globals + o->Left);
    goto move_element_of_two;
  }
  EX_OWN_CASE(kExpressionMoveLocal) {
    top = MovedVariable(locals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionMoveGlobal) {
    top = MovedVariable(globals, o->Left);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionMoveToLocal) {
    MoveInto(*StoreTarget(locals, o->Left, false), top);
    EX_GO_ON_TO(Continue);
  }
  EX_OWN_CASE(kExpressionMoveToLocalRef) {
    target = StoreTarget(locals, o->Left, true);
    if (!target) goto give_way;
    MoveInto(*target, top);
    EX_GO_ON_TO(Continue);
  }
  EX_OWN_CASE(kExpressionMoveToGlobal) {
    MoveInto(*StoreTarget(globals, o->Left, false), top);
    EX_GO_ON_TO(Continue);
  }
#define ZT_VX_ELEMENT_AT_HANDLER(code, read, arrays, indexes)                                   \
  EX_OWN_CASE(code) {                                                                           \
    top = read(*reinterpret_cast<const Variant*>(arrays + o->Left), Load(indexes, o->Right())); \
    if (top.Type == varEmpty) goto give_way;                                                    \
    EX_NEXT;                                                                                    \
  }
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionElementLocalAtLocal, Element, locals, locals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionElementLocalAtGlobal, Element, locals, globals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionElementGlobalAtLocal, Element, globals, locals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionElementGlobalAtGlobal, Element, globals, globals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionMoveElementLocalAtLocal, MovedElement, locals, locals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionMoveElementLocalAtGlobal, MovedElement, locals, globals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionMoveElementGlobalAtLocal, MovedElement, globals, locals)
  ZT_VX_ELEMENT_AT_HANDLER(kExpressionMoveElementGlobalAtGlobal, MovedElement, globals, globals)
#undef ZT_VX_ELEMENT_AT_HANDLER
#define ZT_VX_STORE_ELEMENT_AT_HANDLER(code, arrays, indexes)                          \
  EX_OWN_CASE(code) {                                                                  \
    value = Fetched<true>(*o, top, locals, globals);                                   \
    if (!StoreElement(*reinterpret_cast<Variant*>(arrays + o->Left),                   \
                      Load(indexes, static_cast<std::int32_t>(o->Bits >> 32)), value)) \
      goto give_way;                                                                   \
    EX_GO_ON_TO(Continue);                                                             \
  }
  ZT_VX_STORE_ELEMENT_AT_HANDLER(kExpressionStoreElementLocalAtLocal, locals, locals)
  ZT_VX_STORE_ELEMENT_AT_HANDLER(kExpressionStoreElementLocalAtGlobal, locals, globals)
  ZT_VX_STORE_ELEMENT_AT_HANDLER(kExpressionStoreElementGlobalAtLocal, globals, locals)
  ZT_VX_STORE_ELEMENT_AT_HANDLER(kExpressionStoreElementGlobalAtGlobal, globals, globals)
#undef ZT_VX_STORE_ELEMENT_AT_HANDLER
#define ZT_VX_BY_POWER_HANDLER(code, op, value) \
  EX_OWN_CASE(code) {                           \
    top = ByPowerOfTwo<op>(value, *o);          \
    if (top.Type == varEmpty) goto give_way;    \
    EX_NEXT;                                    \
  }
  ZT_VX_BY_POWER_HANDLER(kExpressionDivByPowerTop, inOperDiv, top)
  ZT_VX_BY_POWER_HANDLER(kExpressionDivByPowerLocal, inOperDiv, Slot(locals, o->Left))
  ZT_VX_BY_POWER_HANDLER(kExpressionDivByPowerGlobal, inOperDiv, Slot(globals, o->Left))
  ZT_VX_BY_POWER_HANDLER(kExpressionModByPowerTop, inOperMod, top)
  ZT_VX_BY_POWER_HANDLER(kExpressionModByPowerLocal, inOperMod, Slot(locals, o->Left))
  ZT_VX_BY_POWER_HANDLER(kExpressionModByPowerGlobal, inOperMod, Slot(globals, o->Left))
#undef ZT_VX_BY_POWER_HANDLER
  EX_OWN_CASE(kExpressionTextLocal) {
    top = TextComparison(*reinterpret_cast<const Variant*>(locals + o->Left), *o);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionTextGlobal) {
    top = TextComparison(*reinterpret_cast<const Variant*>(globals + o->Left), *o);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionNot) {
    top = Not(top);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionCompareMoved) {
    top = CompareMoved(top, r[o->Register], o->SkipTo);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionCompareMovedLocal) {
    top = CompareMoved(top, MovedVariable(locals, o->Left), o->SkipTo);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionCompareMovedGlobal) {
    top = CompareMoved(top, MovedVariable(globals, o->Left), o->SkipTo);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionPutLocal) {
    PutExpressionValue(*reinterpret_cast<Variant*>(locals + o->Left), r[o->Register]);
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionPutGlobal) {
    PutExpressionValue(*reinterpret_cast<Variant*>(globals + o->Left), r[o->Register]);
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionSetLocalInt64) {
    PutExpressionValue(*reinterpret_cast<Variant*>(locals + o->Left), {varInt64, o->Bits});
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionSetLocalDouble) {
    PutExpressionValue(*reinterpret_cast<Variant*>(locals + o->Left), {varDouble, o->Bits});
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionRegister) {
    top = r[o->Register];
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionNegate) {
    top = Negated(top);
    if (top.Type == varEmpty) goto give_way;
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionStoredRead) {
    top = TExpressionHostCalls::ReadInLine<false>(machine, *o, r, TExpressionNeeds::TopOf(room));
    if (top.Type == varEmpty) return LeftByCall(machine);
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionStoredReadKeepingBelow) {
    top = TExpressionHostCalls::ReadInLine<true>(machine, *o, r, TExpressionNeeds::TopOf(room));
    if (top.Type == varEmpty) return LeftByCall(machine);
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionStoredWrite) {
    if (!TExpressionHostCalls::WriteInLine(machine, *o, top, TExpressionNeeds::TopOf(room)))
      return LeftByCall(machine);
    EX_GO_ON_TO(Continue);
  }
  EX_OWN_CASE(kExpressionLateRead) {
    top = TExpressionHostCalls::ReadLateField(machine, *o);
    if (top.Type == varEmpty) [[unlikely]] {
      top = TExpressionHostCalls::ReadLate(machine, *o, r, TExpressionNeeds::TopOf(room));
      if (top.Type == varEmpty) return LeftByCall(machine);
    }
    EX_NEXT;
  }
  EX_OWN_CASE(kExpressionLateWrite) {
    if (!TExpressionHostCalls::WriteLateField(machine, *o, top) &&
        !TExpressionHostCalls::WriteLate(machine, *o, top, TExpressionNeeds::TopOf(room)))
      return LeftByCall(machine);
    EX_GO_ON_TO(Continue);
  }
#define ZT_VX_EXPRESSION_HANDLER(form, op)                                      \
  EX_CASE(form##_##op, ExpressionOperatorCode(TExpressionForm::form, in##op)) { \
    top = ZT_VX_FORM_##form(in##op);                                            \
    if (top.Type == varEmpty) goto give_way;                                    \
    EX_NEXT;                                                                    \
  }
#define ZT_VX_EXPRESSION_FORM_HANDLERS(form) \
  ZT_VX_EXPRESSION_OPERATORS(ZT_VX_EXPRESSION_HANDLER, form)
  ZT_VX_EXPRESSION_FORMS(ZT_VX_EXPRESSION_FORM_HANDLERS)
  EX_END
element_of_two:
  top = ElementOfTwo(*target, Fetched(*o, r[o->Register], locals, globals), top);
  if (top.Type == varEmpty) goto give_way;
  EX_NEXT;
move_element_of_two:
  top = MovedElementOfTwo(*target, Fetched(*o, r[o->Register], locals, globals), top);
  if (top.Type == varEmpty) goto give_way;
  EX_NEXT;
give_way:
  // A step that has called a member to read it goes on after the last such read.
  if (const TExpressionOutcome after =
          GiveWayAfterRead(machine, *e, o, r, TExpressionNeeds::TopOf(room));
      after.Done)
    return after;
  // A step after the first gives way at the loop, where it runs again and gives way there.
  if (c != &first) return {const_cast<TSimplifiedCode*>(c), true};
  return {};
}
#pragma GCC diagnostic pop

}  // namespace zt
