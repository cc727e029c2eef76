#pragma once

#include "platform/rtl/Variant.h"

namespace zt {

// Operators of the value system. Every operand is dereferenced first.
//
// Arithmetic (Add, Sub, Mul, IntDiv, Mod, Neg):
// - Null in either operand gives Null. Empty acts as the Integer 0, Boolean as -1 (true) or 0.
// - A text operand is read as a number (strictly: EVariantTypeCastError when it is none); only
//   Add of two texts (or a text and Empty) concatenates.
// - Integer kinds compute exactly; the result is an Integer when both operands are of 32 bits or
//   less and it fits, else the narrowest of Int64, UInt64 and Double that holds it (overflow
//   promotes, it never wraps or raises).
// - Currency with integers or Currency stays Currency (promoting to Double on overflow); any
//   Single or Double operand makes the result a Double.
// - Date plus or minus a number is a Date, Date minus Date a Double.
// - Div is float division and always gives a Double; IntDiv and Mod round float operands to
//   integers. A zero divisor raises EZeroDivide "Floating point division by zero" (Div) or
//   EDivByZero "Division by zero" (IntDiv, Mod).
// - Arrays and interfaces raise EVariantInvalidOpError "Invalid variant operation".
Variant VarAdd(const Variant& a, const Variant& b);
Variant VarSub(const Variant& a, const Variant& b);
Variant VarMul(const Variant& a, const Variant& b);
Variant VarDiv(const Variant& a, const Variant& b);
Variant VarIntDiv(const Variant& a, const Variant& b);
Variant VarMod(const Variant& a, const Variant& b);
Variant VarNeg(const Variant& a);

// `target := target + value` for the variable `target` denotes (through a reference). When the
// target holds a text of one owner and `value` is a text, the text grows in place, so a loop of
// appends stays linear.
void VarAddInPlace(Variant& target, const Variant& value);

// Logic and bits. Two Booleans give a Boolean (a text next to a Boolean is read as a Boolean);
// anything else is read as integers and combined bit by bit (Integer result for 32-bit operands,
// Int64 or UInt64 for 64-bit ones). Null follows three-valued logic: Null and False is False,
// Null or True is True, every other combination with Null is Null.
Variant VarAnd(const Variant& a, const Variant& b);
Variant VarOr(const Variant& a, const Variant& b);
Variant VarXor(const Variant& a, const Variant& b);
Variant VarNot(const Variant& a);
// Shifts of 32-bit operands use the low 5 bits of the count, of 64-bit ones the low 6; Shr is a
// logical shift.
Variant VarShl(const Variant& a, const Variant& b);
Variant VarShr(const Variant& a, const Variant& b);

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// Comparison rules: Null equals Null and is "not equal" to anything else; Empty acts as 0 next to
// numbers and "" next to texts; two texts compare by UTF-16 code units (case-sensitive); a text
// next to a number compares as a number (raising when it is none) and next to a Boolean as a
// Boolean; Booleans order False before True; interfaces are equal only when identical. NaN is
// "not equal" to everything. Arrays raise EVariantInvalidOpError.
TVariantRelationship VarCompare(const Variant& a, const Variant& b);
// Two texts as VarCompare orders them: by their UTF-16 code units, a text before any longer one
// that begins with it.
TVariantRelationship VarCompareTexts(QStringView a, QStringView b);

enum class TVarCompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
// The script's comparison operators on VarCompare: with Null on either side only Equal,
// LessEqual and GreaterEqual of two Nulls and NotEqual of Null and a value are true.
bool VarCompareOp(const Variant& a, const Variant& b, TVarCompareOp op);
bool VarEquals(const Variant& a, const Variant& b);

// The Boolean test of a condition: AsBoolean, raising EVariantTypeCastError for Null.
bool VarIsTrue(const Variant& value);

}  // namespace zt
