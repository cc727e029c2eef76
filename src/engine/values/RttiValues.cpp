/*
 * Converts values between the Variant that scripts hold and the TValue that host code takes.
 * ScrPrepareValue leads towards the host: it follows a reference, refuses object references for
 * plain targets, then lets the target type's kind choose between building the value directly and
 * the general route through ByVariantKind and a typed cast. ScriptResultOf and ScriptArgumentOf
 * lead back and share OrdinalResult and OwnKind for what they do not treat themselves. Arrays
 * recurse in both directions, with ScriptArgumentOf handling the elements on the way back.
 */
#include "engine/values/RttiValues.h"

#include "engine/values/ClassRegistry.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/VariantArray.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zt {

TvxTypeKind ScrTypeKind(const TRttiType* type) {
  if (!type) return TvxTypeKind::tkNone;
  const TTypeKind kind = type->TypeKind();
  // Tested ahead of the range below, so that a record never reaches the cast under its own kind.
  if (kind == TTypeKind::tkRecord) return TvxTypeKind::tkClass;
  // The cast keeps the ordinal number, so both enumerations must agree from tkInteger to
  // tkUString. A kind inserted in just one of them would shift the meaning of those after it.
  if (kind >= TTypeKind::tkInteger && kind <= TTypeKind::tkUString)
    return static_cast<TvxTypeKind>(kind);
  return TvxTypeKind::tkNone;
}

TClass ClassOfRttiType(const TRttiType* type) {
  if (!type) return nullptr;
  if (type->IsRecord()) return TGenericRecordWrapper::StaticClass();
  if (const TRttiInstanceType* instance = type->AsInstance()) return instance->MetaclassType();
  return GetClass(type->Name());
}

QString RecordNameOfRttiType(const TRttiType* type) {
  return type && type->IsRecord() ? type->Name() : QString();
}

namespace {

// The script languages read a literal such as $FF00FF00 as a 32-bit Integer, negative above
// $7FFFFFFF, while colours and other unsigned 32-bit values are Cardinals: a negative Integer
// meant for such a target is taken by its bits instead of failing the cast.
bool IsCardinal(const TRttiType* type) {
  const TRttiOrdinalType* ordinal = type->AsOrdinal();
  // The bounds decide, not the name: an ordinal type running from 0 to 4294967295 counts, whatever
  // it is called.
  return ordinal && ordinal->MinValue() == 0 && ordinal->MaxValue() == 0xFFFFFFFFll;
}

bool IsNegativeInteger32(const Variant& v) {
  if (!v.HasSignedIntPayload()) return false;
  const std::int64_t n = v.AsInt64Unchecked();
  // Numbers from -2147483648 to -1 qualify. A lower one is no 32-bit pattern and is left to the
  // range check, which refuses it for a Cardinal.
  return n < 0 && n >= std::numeric_limits<std::int32_t>::min();
}

// Mended: a number outside the range of an integer or single-precision target failed as an
// "Invalid class typecast", which named neither; it is a range error that names both.
[[noreturn]] void RaiseOutOfRange(const Variant& v, const TRttiType* type, const QString& range) {
  throw ERangeError(QStringLiteral("Range check error: %1 is outside the range of %2 (%3)")
                        .arg(v.ToString(), type->Name(), range));
}

// Judges signed integer payloads only; floats, texts and other kinds pass through to the cast that
// follows. For bounds 0..255, a payload of 300 raises and 255 does not.
void RequireIntegerInRange(const TRttiType* type, const Variant& v) {
  if (!v.HasSignedIntPayload()) return;
  const std::int64_t n = v.AsInt64Unchecked();
  if (const TRttiOrdinalType* ordinal = type->AsOrdinal()) {
    if (!ordinal->Contains(n))
      RaiseOutOfRange(v, type,
                      QStringLiteral("%1..%2").arg(ordinal->MinValue()).arg(ordinal->MaxValue()));
  } else if (const TRttiInt64Type* wide = type->AsInt64(); wide && wide->IsUnsigned() && n < 0) {
    // A signed payload cannot exceed the unsigned maximum, so being negative is the one way to
    // miss this range. A signed 64-bit target holds any such payload and needs no check.
    RaiseOutOfRange(v, type,
                    QStringLiteral("0..%1").arg(std::numeric_limits<std::uint64_t>::max()));
  }
}

// A finite number beyond the largest single-precision value would become an infinity.
void RequireSingleInRange(const TRttiType* type, const Variant& v) {
  const TRttiFloatType* single = type->AsFloat();
  if (!single || single->FloatType() != TFloatType::ftSingle) return;
  if (!v.IsDouble() && !v.HasSignedIntPayload()) return;
  // The largest 64-bit integer, about 9.2e18, lies far below the single-precision limit of about
  // 3.4e38, so in practice only doubles can fail here.
  const double d = v.IsDouble() ? v.AsDoubleUnchecked() : double(v.AsInt64Unchecked());
  constexpr double largest = std::numeric_limits<float>::max();
  // Infinities and NaN pass, since single precision can represent them. 1e39 raises, while a mere
  // loss of digits, as with 0.1, does not.
  if (std::isfinite(d) && std::fabs(d) > largest)
    RaiseOutOfRange(v, type, Variant(-largest).ToString() + QStringLiteral("..") +
                                 Variant(largest).ToString());
}

// Builds the value from what the variant holds, without regard to a target. UInt64 and Currency
// have their own branches because the closing AsDouble keeps only 53 bits of precision. Null and
// Empty both become an empty TValue.
TValue ByVariantKind(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return TValue();
  if (v.IsBoolean()) return TValue(v.AsBooleanUnchecked());
  if (v.HasSignedIntPayload()) return TValue(v.AsInt64Unchecked());
  if (v.VType() == varUInt64) return TValue(v.AsUInt64Unchecked());
  if (v.VType() == varCurrency) return TValue::FromCurrency(v.AsCurrencyUnchecked());
  if (v.IsString()) return TValue(v.ToString());
  return TValue(v.AsDouble());
}

}  // namespace

void RejectObjectReferenceFor(const TRttiType* type, const Variant& value) {
  const Variant& v = value.Deref();
  // The serial number tells a reference from a plain integer. ObjectToVariant gives a null object
  // the serial 0, so a nil reference passes here as well.
  if (v.ObjectSerial() == 0 || !type) return;
  switch (type->TypeKind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkFloat:
    case TTypeKind::tkSet:
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      RaiseObjectConversion(v, type->Name());
    default:
      return;
  }
}

// A case that returns has built the finished value; a case that breaks leaves the work to the
// general cast on the last line. Range checks therefore have to run before their break.
TValue ScrPrepareValue(const TRttiType* type, const Variant& value) {
  const Variant& v = value.Deref();
  if (!type) return ByVariantKind(v);
  // Has to precede the switch, because the cases below work on the payload, which for an object
  // reference is an address.
  RejectObjectReferenceFor(type, v);
  switch (type->TypeKind()) {
    case TTypeKind::tkClass:
      // VariantToObject raises for an address that belongs to no live object; whether the object
      // fits the wanted class is left to Cast.
      return TValue::FromObject(VariantToObject(v)).Cast(type);
    case TTypeKind::tkEnumeration: {
      const TRttiEnumerationType* enumeration = type->AsEnumeration();
      // A Boolean target takes any non-zero number as true, read leniently, so the text "2" also
      // gives true.
      if (enumeration && enumeration->IsBoolean())
        return TValue(v.IsBoolean() ? v.AsBooleanUnchecked() : VariantToIntegerLenient(v) != 0)
            .Cast(type);
      return TValue::FromOrdinal(type, enumeration->OrdinalOfScriptValue(v.AsInt64()));
    }
    case TTypeKind::tkRecord:
      if (auto* wrapper = ObjectAs<TGenericRecordWrapper>(
              v.HasSignedIntPayload() && v.AsInt64Unchecked() ? VariantToObject(v) : nullptr)) {
        // Record types are compared by identity. A wrapper around another record type, even one
        // with the same layout, is not unwrapped and goes on to the general cast.
        if (wrapper->RecordType() == type->AsRecord()) return wrapper->RecordValue();
      }
      break;
    case TTypeKind::tkClassRef:
      if (v.HasSignedIntPayload() && v.AsInt64Unchecked()) {
        // The static_cast rests on the class given to FindLiveObject. An integer that names no
        // live TvxClass falls through to the general cast.
        if (auto* entry = static_cast<TvxClass*>(FindLiveObject(
                static_cast<std::uintptr_t>(v.AsInt64Unchecked()), TvxClass::StaticClass())))
          return TValue::FromClass(entry->ClassRef, type);
      }
      break;
    case TTypeKind::tkSet: {
      const std::uint32_t mask = static_cast<std::uint32_t>(v.AsInteger());
      // Bits beyond the set's size are dropped: 0x1FF for a one-byte set becomes 0xFF. The mask is
      // unsigned, so widening adds no sign bits, and -1 for a four-byte set becomes 0xFFFFFFFF.
      const std::uint64_t bits = type->TypeSize() == 1   ? (mask & 0xFFu)
                                 : type->TypeSize() == 2 ? (mask & 0xFFFFu)
                                                         : mask;
      return TValue::FromOrdinal(type, static_cast<std::int64_t>(bits));
    }
    case TTypeKind::tkInteger:
      // Has to come before the range check, which would refuse the negative number. For example,
      // -65536 masked with 0xFFFFFFFF gives 4294901760, the same 32 bits.
      if (IsCardinal(type) && IsNegativeInteger32(v))
        return TValue::FromOrdinal(type, v.AsInt64Unchecked() & 0xFFFFFFFFll);
      RequireIntegerInRange(type, v);
      break;
    case TTypeKind::tkInt64:
      RequireIntegerInRange(type, v);
      break;
    case TTypeKind::tkFloat:
      RequireSingleInRange(type, v);
      break;
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
    case TTypeKind::tkLString:
    case TTypeKind::tkString:
      return TValue::FromString(type, VariantToString(v));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return TValue::FromOrdinal(type, VariantToWideChar(v));
    case TTypeKind::tkVariant:
      return TValue::FromVariantValue(v);
    case TTypeKind::tkDynArray: {
      const TRttiDynamicArrayType* array = type->AsDynamicArray();
      if (array && VarIsArray(v)) {
        std::vector<TValue> elements;
        // The script array may start at any index; its elements are appended in order, so the
        // first lands at position 0. If high is below low, the result is an empty array. An
        // element that cannot be converted raises and so fails the whole array.
        const std::int32_t low = VarArrayLowBound(v, 1), high = VarArrayHighBound(v, 1);
        for (std::int32_t i = low; i <= high; ++i)
          elements.push_back(ScrPrepareValue(array->ElementType(), VarArrayGet(v, {i})));
        return TValue::FromArray(type, std::move(elements));
      }
      break;
    }
    default:
      break;
  }
  return ByVariantKind(v).Cast(type);
}

namespace {

Variant OrdinalResult(const TValue& value) {
  const TRttiEnumerationType* enumeration =
      value.TypeInfo() ? value.TypeInfo()->AsEnumeration() : nullptr;
  if (enumeration && enumeration->IsBoolean()) return Variant(value.AsOrdinal() != 0);
  // ScriptValueOf here and OrdinalOfScriptValue in ScrPrepareValue have to stay inverses, or an
  // enumeration value read by a script and written back would change.
  if (enumeration) return Variant::FromInt64(enumeration->ScriptValueOf(value.AsOrdinal()));
  // Mended: colours are Cardinals with the alpha in the top byte, and read back as 4294901760
  // what the constant clRed and the literal $FFFF0000 give as -65536, so the two never compared
  // equal. Scripts get a Cardinal as the Integer of the same bits, as ScriptArgumentOf gives it
  // and as ScrPrepareValue takes it back.
  if (value.TypeInfo() && IsCardinal(value.TypeInfo()))
    return Variant::FromInteger(static_cast<std::int32_t>(value.AsOrdinal()));
  return Variant::FromInt64(value.AsOrdinal());
}

Variant OwnKind(const TValue& value) {
  switch (value.Kind()) {
    case TTypeKind::tkFloat:
      // Currency is read as such, so that its decimal digits do not pass through a binary double.
      if (value.TypeInfo()->AsFloat() &&
          value.TypeInfo()->AsFloat()->FloatType() == TFloatType::ftCurr)
        return Variant(value.AsCurrency());
      return Variant(value.AsDouble());
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return Variant(value.AsString());
    case TTypeKind::tkDynArray: {
      std::vector<Variant> elements;
      for (int i = 0; i < value.GetArrayLength(); ++i)
        elements.push_back(ScriptArgumentOf(value.GetArrayElement(i)));
      return VarArrayOf(elements);
    }
    default:
      // A kind with no Variant form reads as Null instead of stopping the script. Only the
      // run-time library's Exception is caught; other C++ exceptions travel on.
      try {
        return value.AsVariant();
      } catch (const Exception&) {
        return Variant::Null();
      }
  }
}

}  // namespace

namespace {

// Scripts read and write characters as one-character texts, as the languages write them ('*');
// as ordinals they would read as numbers that compare with no text.
bool IsCharacter(const TValue& value) {
  return value.Kind() == TTypeKind::tkChar || value.Kind() == TTypeKind::tkWChar;
}

}  // namespace

// The order of the tests matters: characters and sets are picked out before the ordinal test, so
// that neither reaches OrdinalResult.
Variant ScriptResultOf(const TValue& value, TvxScripterServices* scripter) {
  if (value.IsEmpty()) return ObjectToVariant(nullptr);
  if (IsCharacter(value)) return OwnKind(value);
  if (value.IsRecord()) {
    auto wrapper = std::make_unique<TGenericRecordWrapper>(value);
    // With a scripter, Adopt takes over ownership, and `kept` is only a borrowed pointer from then
    // on.
    TGenericRecordWrapper* kept =
        scripter ? scripter->RecordWrappers().Adopt(std::move(wrapper)) : wrapper.release();
    return ObjectToVariant(kept);
  }
  if (value.IsObject()) return ObjectToVariant(value.AsObject());
  if (value.Kind() == TTypeKind::tkSet)
    return Variant::FromInteger(static_cast<std::int32_t>(value.AsOrdinal()));
  if (value.IsOrdinal()) return OrdinalResult(value);
  // A class is handed out as the object the scripter keeps under its name, and a null class as the
  // nil reference. Without a scripter, the value goes by its own kind.
  if (value.IsClass() && scripter) {
    const TClassInfo* cls = value.AsClass();
    return ObjectToVariant(cls ? scripter->ClassByName(cls->Name) : nullptr);
  }
  return OwnKind(value);
}

Variant ScriptArgumentOf(const TValue& value) {
  if (value.IsEmpty() || value.IsObject()) return ObjectToVariant(value.AsObject());
  if (IsCharacter(value)) return OwnKind(value);
  // Covers four-byte integers whether signed or not, so 4294967295 is written back as -1.
  // ScriptResultOf differs for signed ones, which it returns as Int64 through OrdinalResult.
  if (value.Kind() == TTypeKind::tkInteger && value.TypeInfo()->TypeSize() == 4)
    return Variant::FromInteger(static_cast<std::int32_t>(value.AsOrdinal()));
  if (value.IsOrdinal()) return OrdinalResult(value);
  return OwnKind(value);
}

}  // namespace zt
