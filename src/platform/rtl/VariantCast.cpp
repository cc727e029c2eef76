// The strict casts of the value system between kinds.
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantDate.h"
#include "platform/rtl/VariantNumber.h"

#include <cmath>
#include <limits>

namespace zt {

using detail::Int128;

namespace {

// Every integer target goes through Int128, which holds the ranges of both Int64 and UInt64, so
// one range check serves signed and unsigned targets alike. 300 cast to Byte exceeds 255 and
// raises the overflow error, while Boolean true gives 65535 as a Word.
template <class T>
T IntegerCast(const Variant& value, TVarType target) {
  const Int128 v = detail::VariantToInt128(value, target);
  // Taken from the dereferenced value, so that a reference to a Boolean still meets the test below
  // and an error names the target's kind, not the reference.
  const TVarType from = value.Deref().VType();
  // Boolean true is -1: in an unsigned kind it is the pattern of all ones, as in the original.
  if (from == varBoolean && v == -1) return static_cast<T>(-1);
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    RaiseVarOverflowError(from, target);
  return static_cast<T>(v);
}

// The value as a float, or nullopt for kinds with no number (the caller raises).
std::optional<double> NumberOf(const Variant& v) {
  // Expects a dereferenced value, as FloatCast and AsBoolean pass it. A large Int64 rounds to the
  // nearest double: 9007199254740993 becomes 9007199254740992.
  if (v.HasSignedIntPayload() || v.VType() == varError)
    return static_cast<double>(v.AsInt64Unchecked());
  switch (v.VType()) {
    case varEmpty:
      return 0.0;
    // Kept apart from the signed kinds because a value from 2^63 upwards would come out negative
    // if read through the signed slot.
    case varUInt64:
      return static_cast<double>(v.AsUInt64Unchecked());
    case varBoolean:
      return v.AsBooleanUnchecked() ? -1.0 : 0.0;
    case varSingle:
      return v.AsSingleUnchecked();
    case varDouble:
    case varDate:
      return v.AsDoubleUnchecked();
    case varCurrency:
      return v.AsCurrencyUnchecked().ToDouble();
    case varUString:
    case varOleStr:
    case varString:
      // Text that is no number gives nullopt as well, so it ends in the same cast error as a kind
      // without a number.
      return detail::TryTextToFloat(v.ToString());
    default:
      return std::nullopt;
  }
}

// `target` only names the wanted kind in the error. The result stays a double, so narrowing and
// range checks are left to AsSingle and AsCurrency.
double FloatCast(const Variant& value, TVarType target) {
  const Variant& v = value.Deref();
  if (auto number = NumberOf(v)) return *number;
  RaiseVarCastError(v.VType(), target);
}

// Single keeps 7 significant digits: show those, not the binary expansion of the float.
QString SingleToStr(float value) {
  // 0.1 held as a Single widens to 0.10000000149011612; the trip through seven-digit text brings
  // it back to the double 0.1 before formatting.
  return FloatToStr(QString::number(static_cast<double>(value), 'g', 7).toDouble());
}

QString InterfaceText(const Variant& v) {
  // A null interface and one that offers no text both fall through to the cast error.
  if (IVariantInterface* intf = v.AsInterfaceUnchecked())
    if (auto text = intf->TextValue()) return *text;
  RaiseVarCastError(v.VType(), varUString);
}

}  // namespace

std::int16_t Variant::AsSmallint() const {
  return IntegerCast<std::int16_t>(*this, varSmallint);
}
std::int32_t Variant::AsInteger() const {
  const Variant& v = Deref();
  // An Integer needs no range check, so it skips the Int128 route.
  if (v.FType == varInteger) return static_cast<std::int32_t>(v.FInt);
  return IntegerCast<std::int32_t>(v, varInteger);
}
std::int8_t Variant::AsShortInt() const {
  return IntegerCast<std::int8_t>(*this, varShortInt);
}
std::uint8_t Variant::AsByte() const {
  return IntegerCast<std::uint8_t>(*this, varByte);
}
std::uint16_t Variant::AsWord() const {
  return IntegerCast<std::uint16_t>(*this, varWord);
}
std::uint32_t Variant::AsLongWord() const {
  return IntegerCast<std::uint32_t>(*this, varLongWord);
}
std::int64_t Variant::AsInt64() const {
  const Variant& v = Deref();
  // Any signed kind already fits Int64; UInt64, Boolean, floats and text take the checked route.
  if (v.HasSignedIntPayload()) return v.FInt;
  return IntegerCast<std::int64_t>(v, varInt64);
}
std::uint64_t Variant::AsUInt64() const {
  return IntegerCast<std::uint64_t>(*this, varUInt64);
}

double Variant::AsDouble() const {
  const Variant& v = Deref();
  if (v.FType == varDouble) return v.FDouble;
  return FloatCast(v, varDouble);
}

float Variant::AsSingle() const {
  const double d = FloatCast(*this, varSingle);
  // Only a finite value can overflow here: 1e39 raises, while infinity and NaN carry over to
  // Single. Without the check, narrowing an out-of-range double would be undefined behaviour.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    RaiseVarOverflowError(Deref().VType(), varSingle);
  return static_cast<float>(d);
}

Currency Variant::AsCurrency() const {
  const Variant& v = Deref();
  if (v.FType == varCurrency) return Currency{v.FInt};
  if (v.HasSignedIntPayload() || v.FType == varUInt64 || v.FType == varBoolean ||
      v.FType == varEmpty || v.FType == varError) {
    // A Currency counts ten-thousandths in an Int64, so 5 becomes 50000. Whole numbers are scaled
    // in Int128 to stay exact where a double would round, and to be checked before they are
    // narrowed: 922337203685477 still fits, 922337203685478 raises.
    const Int128 scaled = detail::VariantToInt128(v, varCurrency) * 10000;
    if (!detail::FitsInt64(scaled)) RaiseVarOverflowError(v.FType, varCurrency);
    return Currency{static_cast<std::int64_t>(scaled)};
  }
  // Floats, dates and text come this way, and kinds without a number raise inside FloatCast. NaN
  // and infinity have no Currency form and raise the overflow error below.
  const double d = FloatCast(v, varCurrency);
  // The largest magnitude a Currency holds is 922337203685477.5807.
  if (!std::isfinite(d) || std::fabs(d) >= 922337203685477.0)
    RaiseVarOverflowError(v.FType, varCurrency);
  return Currency::FromDouble(d);
}

double Variant::AsDate() const {
  const Variant& v = Deref();
  if (v.IsString()) {
    const QString text = v.ToString();
    // The date reading comes first, so text that could be read both ways counts as a date; only
    // then is it tried as a plain number.
    if (auto date = VarStrToDate(text)) return *date;
    if (auto number = detail::TryTextToFloat(text)) return *number;
    RaiseVarCastError(v.FType, varDate);
  }
  return FloatCast(v, varDate);
}

bool Variant::AsBoolean() const {
  const Variant& v = Deref();
  switch (v.FType) {
    case varBoolean:
      return v.FInt != 0;
    case varEmpty:
      return false;
    case varUString:
    case varOleStr:
    case varString: {
      // Surrounding blanks and letter case do not matter: " TRUE " is true. Other text counts by
      // its number, so "2" is true and "0.0" false, and text that is neither raises.
      const QString text = v.ToString().trimmed();
      if (text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
      if (text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
      if (auto number = detail::TryTextToFloat(text)) return *number != 0.0;
      break;
    }
    default:
      // Only zero or not matters, so the raw slot answers for these kinds without conversion: a
      // Currency of 0.0001 holds 1 and is true, and a UInt64 needs no unsigned read.
      if (v.HasSignedIntPayload() || v.FType == varUInt64 || v.FType == varCurrency ||
          v.FType == varError)
        return v.FInt != 0;
      if (auto number = NumberOf(v)) return *number != 0.0;
      break;
  }
  RaiseVarCastError(v.FType, varBoolean);
}

std::int32_t Variant::AsError() const {
  const Variant& v = Deref();
  // Strict in one direction: an error code converts to a number or text, but no other kind
  // converts to an error code.
  if (v.FType != varError) RaiseVarCastError(v.FType, varError);
  return static_cast<std::int32_t>(v.FInt);
}

QString Variant::ToString() const {
  const Variant& v = Deref();
  if (v.IsWideString()) return v.AsWideStringUnchecked();
  if (v.HasSignedIntPayload() || v.FType == varError) return IntToStr(v.FInt);
  switch (v.FType) {
    case varEmpty:
      return QString();
    case varString:
      // Narrow strings are read as UTF-8, matching the encoding AsAnsiString writes.
      return QString::fromUtf8(v.AsAnsiStringUnchecked());
    case varUInt64:
      return UIntToStr(v.AsUInt64Unchecked());
    case varBoolean:
      return v.FInt ? QStringLiteral("True") : QStringLiteral("False");
    case varSingle:
      return SingleToStr(v.FSingle);
    case varDouble:
      return FloatToStr(v.FDouble);
    case varCurrency:
      return CurrToStr(Currency{v.FInt});
    case varDate:
      return VarDateToStr(v.FDouble);
    case varDispatch:
    case varUnknown:
      return InterfaceText(v);
    default:
      RaiseVarCastError(v.FType, varUString);
  }
}

QByteArray Variant::AsAnsiString() const {
  const Variant& v = Deref();
  // The bytes are returned as stored; going through ToString would replace any that are not valid
  // UTF-8.
  if (v.FType == varString) return v.AsAnsiStringUnchecked();
  return ToString().toUtf8();
}

TIntfPtr<IVariantInterface> Variant::AsInterface() const {
  const Variant& v = Deref();
  // The pointer held may itself be null, and Empty gives a null one too, so a caller must test the
  // result before using it.
  if (v.IsInterface()) return TIntfPtr<IVariantInterface>(v.FIntf);
  if (v.FType == varEmpty) return {};
  RaiseVarCastError(v.FType, varUnknown);
}

Variant Variant::AsType(TVarType type) const {
  const Variant& v = Deref();
  // The result is a copy of the dereferenced value, so asking for the kind it already has, or for
  // varVariant, also strips a reference.
  if (v.FType == type || type == varVariant) return v;
  switch (type) {
    // Empty and Null as targets discard the value and cannot fail; the other cases follow the
    // range and error rules of the matching As method.
    case varEmpty:
      return Variant();
    case varNull:
      return Null();
    case varSmallint:
      return FromSmallint(AsSmallint());
    case varInteger:
      return FromInteger(AsInteger());
    case varSingle:
      return FromSingle(AsSingle());
    case varDouble:
      return FromDouble(AsDouble());
    case varCurrency:
      return FromCurrency(AsCurrency());
    case varDate:
      return FromDate(AsDate());
    case varOleStr:
      return FromOleStr(ToString());
    case varUString:
      return FromUString(ToString());
    case varString:
      return FromAnsiString(AsAnsiString());
    case varDispatch:
      return FromDispatch(AsInterface());
    case varUnknown:
      return FromUnknown(AsInterface());
    case varError:
      return FromError(AsError());
    case varBoolean:
      return FromBoolean(AsBoolean());
    case varShortInt:
      return FromShortInt(AsShortInt());
    case varByte:
      return FromByte(AsByte());
    case varWord:
      return FromWord(AsWord());
    case varLongWord:
      return FromLongWord(AsLongWord());
    case varInt64:
      return FromInt64(AsInt64());
    case varUInt64:
      return FromUInt64(AsUInt64());
    default:
      RaiseVarCastError(v.FType, type);
  }
}

}  // namespace zt
