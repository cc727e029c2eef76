/*
 * Converts between C++ values and TValue by compile-time choice of a TRttiTraits specialisation,
 * each offering Type, ToValue and FromValue. Container traits recurse into those of their element.
 * CallWithValues builds native calls on them: it loads the arguments into locals, calls, stores
 * changed parameters back and wraps the result. Events use this in both directions, with
 * InvokeHandler calling a typed handler from values and Forward packing a typed call into values
 * for a TRttiEventForwarder. Descriptors for sets, arrays and events are made on the first Type
 * call and kept in a static.
 */
#pragma once

// Maps C++ types to run-time types and converts between C++ values and TValue. Included by
// registration sources (through RttiBuilder.h) and by code that calls TValue::From / AsType.
//
// Mapped: the integer types, bool, float, double, Currency, QString, QChar, pointers to
// TObject descendants, class references (TClass), Variant, enumerations and records registered with
// ZT_RTTI_ENUM / ZT_RTTI_RECORD, TSet<E>, std::vector<T> and QList<T> (dynamic arrays), and
// TEvent<Signature> (event types).

#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/TSet.h"
#include "platform/rtl/TValue.h"
#include "platform/rtl/Variant.h"

#include <QList>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zt {

// Depends on T, so the assertion below fires only when the primary template is instantiated, not
// when this header is parsed.
template <class T>
constexpr bool kRttiUnmapped = false;

// Unmapped types fail to compile where a registration or a conversion uses them.
template <class T>
struct TRttiTraits {
  static_assert(kRttiUnmapped<T>,
                "no run-time type for this C++ type: register enumerations with ZT_RTTI_ENUM "
                "and records with ZT_RTTI_DECLARE_RECORD / ZT_RTTI_RECORD");
};

// Returns the most specific descriptor pointer the traits declare, such as TRttiRecordType for a
// record.
template <class T>
const auto* TypeOf() {
  return TRttiTraits<T>::Type();
}

namespace detail {

[[noreturn]] void ThrowInvalidCast();
const TRttiSetType* MakeSetType(const TRttiType* elementType);
const TRttiDynamicArrayType* MakeDynamicArrayType(const TRttiType* elementType);
const TRttiMethodType* MakeMethodType(const std::type_info& id,
                                      std::vector<TRttiParameter> parameters,
                                      const TRttiType* returnType, TRttiMethodType::TInvoke invoke,
                                      TMethodCode forwardCode);

// Registered enumerations and records are found through ZtRttiType(T*), declared next to the
// type (argument-dependent lookup, so the type may live in any namespace).
void ZtRttiType() = delete;
// The deleted overload above takes no argument, so it can't satisfy this call; only a declaration
// found through T's own namespace can.
template <class T>
concept HasRegisteredType = requires(T* p) {
  ZtRttiType(p);
};
// The null pointer only selects the overload by its type.
template <class T>
auto RegisteredTypeOf() {
  return ZtRttiType(static_cast<T*>(nullptr));
}

template <class T>
using TLocal = std::remove_cvref_t<T>;

// A parameter the callee writes back: a non-const lvalue reference.
template <class A>
constexpr bool kIsVarParameter =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

// An out argument starts as a default value and its incoming TValue is not converted, so an empty
// or unrelated value there causes no cast error. T must be default constructible, even where isOut
// is false.
template <class T>
T LoadArgument(const TValue& value, bool isOut) {
  if (isOut) return T{};
  return TRttiTraits<T>::FromValue(value);
}

// Value and const reference parameters are left alone, so their entries in args keep the caller's
// original values.
template <class A, std::size_t I, class Locals>
void StoreBack(std::span<TValue> args, Locals& locals) {
  if constexpr (kIsVarParameter<A>) args[I] = TRttiTraits<TLocal<A>>::ToValue(std::get<I>(locals));
}

// Converts `args` to the parameter types A..., calls `call` with them, writes var and out
// arguments back and returns the result as a typed value (Empty for void).
template <class R, class... A, class Call, std::size_t... I>
TValue CallWithValues(std::span<TValue> args, std::uint32_t outMask, Call&& call,
                      std::index_sequence<I...>) {
  std::tuple<TLocal<A>...> locals{LoadArgument<TLocal<A>>(args[I], ((outMask >> I) & 1u) != 0)...};
  if constexpr (std::is_void_v<R>) {
    // The cast to A binds references to the local itself, which is how the callee's writes reach
    // StoreBack; a by-value A gets a copy. If the call throws, args stay unchanged.
    call(static_cast<A>(std::get<I>(locals))...);
    (StoreBack<A, I>(args, locals), ...);
    return {};
  } else {
    // Binding by auto&& keeps a returned reference as a reference, possibly to one of the locals.
    // It is converted to a TValue before the locals go out of scope.
    auto&& result = call(static_cast<A>(std::get<I>(locals))...);
    (StoreBack<A, I>(args, locals), ...);
    return TRttiTraits<TLocal<R>>::ToValue(result);
  }
}

// A C++ signature can't tell out from var, since both are non-const references, so the caller has
// to say which it is.
template <class A>
TParamFlag FlagOf(bool isOut) {
  if (isOut) return TParamFlag::pfOut;
  return kIsVarParameter<A> ? TParamFlag::pfVar : TParamFlag::pfNone;
}

}  // namespace detail

// Chosen by size and signedness, so different C++ types of equal width share one descriptor.
// Values travel as 64-bit signed: the largest unsigned 64-bit number is held as -1 and the cast
// back restores it.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct TRttiTraits<T> {
  static const TRttiType* Type() { return detail::IntegralType(sizeof(T), std::is_signed_v<T>); }
  static TValue ToValue(T value) {
    return TValue::FromOrdinal(Type(), static_cast<std::int64_t>(value));
  }
  static T FromValue(const TValue& value) {
    // Each integral descriptor exists once, so comparing pointers is enough to skip the general
    // Cast.
    if (value.TypeInfo() == Type()) return static_cast<T>(value.AsOrdinal());
    return static_cast<T>(value.Cast(Type()).AsOrdinal());
  }
};

template <>
struct TRttiTraits<bool> {
  static const TRttiType* Type() { return detail::BooleanType(); }
  static TValue ToValue(bool value) { return TValue(value); }
  static bool FromValue(const TValue& value) { return value.AsBoolean(); }
};

template <>
struct TRttiTraits<double> {
  static const TRttiType* Type() { return detail::DoubleType(); }
  static TValue ToValue(double value) { return TValue(value); }
  static double FromValue(const TValue& value) { return value.AsDouble(); }
};

template <>
struct TRttiTraits<float> {
  static const TRttiType* Type() { return detail::SingleType(); }
  // Built with the Single type explicitly, so the value doesn't turn into a Double one.
  static TValue ToValue(float value) { return TValue::FromFloat(Type(), value); }
  static float FromValue(const TValue& value) { return static_cast<float>(value.AsDouble()); }
};

template <>
struct TRttiTraits<Currency> {
  static const TRttiType* Type() { return detail::CurrencyType(); }
  static TValue ToValue(Currency value) { return TValue::FromCurrency(value); }
  static Currency FromValue(const TValue& value) { return value.AsCurrency(); }
};

template <>
struct TRttiTraits<QString> {
  static const TRttiType* Type() { return detail::StringType(); }
  static TValue ToValue(const QString& value) { return TValue(value); }
  static QString FromValue(const TValue& value) { return value.AsString(); }
};

template <>
struct TRttiTraits<Variant> {
  static const TRttiType* Type() { return detail::VariantType(); }
  static TValue ToValue(const Variant& value) { return TValue::FromVariantValue(value); }
  static Variant FromValue(const TValue& value) { return value.AsVariant(); }
};

// Holds one UTF-16 code unit, so a character outside the basic plane needs two of these.
template <>
struct TRttiTraits<QChar> {
  static const TRttiType* Type() { return detail::CharType(); }
  static TValue ToValue(QChar value) { return TValue::FromOrdinal(Type(), value.unicode()); }
  static QChar FromValue(const TValue& value) {
    return QChar(static_cast<char16_t>(value.Cast(Type()).AsOrdinal()));
  }
};

// The type comes from the static class T, while the check on reading uses the object's actual
// class.
template <class T>
requires std::is_base_of_v<TObject, T>
struct TRttiTraits<T*> {
  static const TRttiType* Type() { return RttiTypeOf(T::StaticClass()); }
  static TValue ToValue(T* value) { return TValue::FromObject(value, Type()); }
  static T* FromValue(const TValue& value) {
    TObject* object = value.AsObject();
    // A null reference passes for any T. Otherwise the object must be a T or a descendant, which
    // is what makes the static_cast below valid.
    if (object && !object->InheritsFrom(T::StaticClass())) detail::ThrowInvalidCast();
    return static_cast<T*>(object);
  }
};

// TValue has no const object form, so constness is dropped on the way in and put back only by this
// FromValue.
template <class T>
requires std::is_base_of_v<TObject, T>
struct TRttiTraits<const T*> {
  static const TRttiType* Type() { return TRttiTraits<T*>::Type(); }
  static TValue ToValue(const T* value) { return TRttiTraits<T*>::ToValue(const_cast<T*>(value)); }
  static const T* FromValue(const TValue& value) { return TRttiTraits<T*>::FromValue(value); }
};

// Pointers to other classes travel as untyped addresses (the original's Pointer).
template <class T>
requires(std::is_class_v<T> && !std::is_base_of_v<TObject, T>) struct TRttiTraits<T*> {
  // The class of the pointer isn't recorded: all such pointers share one descriptor, and FromValue
  // can't check that the address was stored from the same T.
  static const TRttiType* Type() { return detail::PointerType(); }
  static TValue ToValue(T* value) {
    return TValue::FromOrdinal(Type(),
                               static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(value)));
  }
  static T* FromValue(const TValue& value) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(value.Cast(Type()).AsOrdinal()));
  }
};

// Typed as a reference to TObject's class, whichever class the value names.
template <>
struct TRttiTraits<const TClassInfo*> {
  static const TRttiType* Type() { return RttiClassRefTypeOf(TObject::StaticClass()); }
  static TValue ToValue(const TClassInfo* value) { return TValue::FromClass(value, Type()); }
  static const TClassInfo* FromValue(const TValue& value) { return value.AsClass(); }
};

template <class T>
requires(std::is_enum_v<T>&& detail::HasRegisteredType<T>) struct TRttiTraits<T> {
  static const TRttiType* Type() { return detail::RegisteredTypeOf<T>(); }
  static TValue ToValue(T value) {
    return TValue::FromOrdinal(Type(), static_cast<std::int64_t>(value));
  }
  // The matching type is read directly; anything else has to pass Cast, which decides what
  // converts.
  static T FromValue(const TValue& value) {
    if (value.TypeInfo() == Type()) return static_cast<T>(value.AsOrdinal());
    return static_cast<T>(value.Cast(Type()).AsOrdinal());
  }
};

// Reads copy the record out of the value's storage, so the result doesn't depend on the TValue's
// lifetime.
template <class T>
requires(std::is_class_v<T>&& detail::HasRegisteredType<T>) struct TRttiTraits<T> {
  static const TRttiRecordType* Type() { return detail::RegisteredTypeOf<T>(); }
  static TValue ToValue(const T& value) { return TValue::FromRecord(Type(), &value); }
  static T FromValue(const TValue& value) {
    if (value.TypeInfo() == Type()) return *static_cast<const T*>(value.RecordData());
    // Cast returns a temporary that lives to the end of this statement, long enough for the copy
    // into the result.
    return *static_cast<const T*>(value.Cast(Type()).RecordData());
  }
};

// Sets: TSet<E> and any set template of the same shape (FromBits, Bits) over an enumeration.
template <template <class> class S, class E>
requires(std::is_enum_v<E>&& requires(const S<E>& s) {
  s.Bits();
  S<E>::FromBits(0);
}) struct TRttiTraits<S<E>> {
  static const TRttiSetType* Type() {
    // One descriptor per set template and enumeration. Two templates of this shape over the same E
    // have separate descriptors with an equal name, and the later one takes that name in the type
    // table.
    static const TRttiSetType* type = detail::MakeSetType(TRttiTraits<E>::Type());
    return type;
  }
  static TValue ToValue(S<E> value) {
    // The members travel as a bit mask in the ordinal.
    return TValue::FromOrdinal(Type(), static_cast<std::int64_t>(value.Bits()));
  }
  static S<E> FromValue(const TValue& value) {
    using TBits = decltype(std::declval<S<E>>().Bits());
    return S<E>::FromBits(static_cast<TBits>(value.Cast(Type()).AsOrdinal()));
  }
};

// Converts element by element in both directions, so the TValue and the C++ vector share no
// storage.
template <class T>
struct TRttiTraits<std::vector<T>> {
  static const TRttiDynamicArrayType* Type() {
    static const TRttiDynamicArrayType* type = detail::MakeDynamicArrayType(TRttiTraits<T>::Type());
    return type;
  }
  static TValue ToValue(const std::vector<T>& value) {
    std::vector<TValue> items;
    items.reserve(value.size());
    for (const auto& item : value) items.push_back(TRttiTraits<T>::ToValue(item));
    return TValue::FromArray(Type(), std::move(items));
  }
  static std::vector<T> FromValue(const TValue& value) {
    // Brings the value to this array type first, so the elements below are read from an array of
    // the expected type.
    TValue array = value.Cast(Type());
    std::vector<T> items;
    items.reserve(static_cast<std::size_t>(array.GetArrayLength()));
    for (int i = 0; i < array.GetArrayLength(); ++i)
      items.push_back(TRttiTraits<T>::FromValue(array.GetArrayElement(i)));
    return items;
  }
};

// QList shares the dynamic array type of std::vector.
template <class T>
struct TRttiTraits<QList<T>> {
  static const TRttiDynamicArrayType* Type() { return TRttiTraits<std::vector<T>>::Type(); }
  static TValue ToValue(const QList<T>& value) {
    // Goes through a temporary vector, so each conversion copies the elements once more than the
    // vector's own.
    return TRttiTraits<std::vector<T>>::ToValue(std::vector<T>(value.begin(), value.end()));
  }
  static QList<T> FromValue(const TValue& value) {
    auto items = TRttiTraits<std::vector<T>>::FromValue(value);
    return QList<T>(items.begin(), items.end());
  }
};

template <class R, class... A>
struct TRttiTraits<TEvent<R(A...)>> {
  using TEventType = TEvent<R(A...)>;

  static const TRttiMethodType* Type() {
    // Runs once per signature. Forward's address is stored under the general code type and must be
    // cast back to its real signature, data pointer first, before it is called.
    static const TRttiMethodType* type = detail::MakeMethodType(
        typeid(TEventType), Parameters(std::index_sequence_for<A...>{}), ResultType(),
        &InvokeHandler, reinterpret_cast<TMethodCode>(&Forward));
    return type;
  }
  static TValue ToValue(const TEventType& value) {
    return TValue::FromMethod(Type(), value.Method());
  }
  static TEventType FromValue(const TValue& value) {
    // An empty value becomes an event without a handler instead of going through Cast.
    if (value.IsEmpty()) return {};
    return TEventType::FromMethod(value.Cast(Type()).AsMethod());
  }

 private:
  // A null result type stands for a procedure.
  static const TRttiType* ResultType() {
    if constexpr (std::is_void_v<R>)
      return nullptr;
    else
      return TRttiTraits<detail::TLocal<R>>::Type();
  }
  // Names are Arg1, Arg2 and so on until SetParameterNames supplies others. No parameter is
  // flagged out, because the signature shows only a reference, which counts as var.
  template <std::size_t... I>
  static std::vector<TRttiParameter> Parameters(std::index_sequence<I...>) {
    return {TRttiParameter(QStringLiteral("Arg%1").arg(I + 1),
                           TRttiTraits<detail::TLocal<A>>::Type(), detail::FlagOf<A>(false))...};
  }
  // Expects one value per parameter. Mask 0 means each argument is loaded from args, var ones
  // included, and the changed ones are stored back there.
  static TValue InvokeHandler(const TMethod& method, std::span<TValue> args) {
    auto handler = TEventType::FromMethod(method);
    return detail::CallWithValues<R, A...>(
        args, 0, [&](auto&&... a) -> R { return handler(std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<A...>{});
  }
  // The handler code of forwarders: packs the arguments and hands them to the forwarder.
  static R Forward(void* data, A... a) {
    // Var parameters are packed with their current values, so the receiver can read them before
    // replacing them.
    std::vector<TValue> args{TRttiTraits<detail::TLocal<A>>::ToValue(a)...};
    // The event's data pointer must be the forwarder itself, stored as a TRttiEventForwarder
    // pointer, since nothing checks this cast.
    TValue result = static_cast<TRttiEventForwarder*>(data)->ForwardEvent(*Type(), args);
    // Copies what the receiver left in args into the caller's variables, before the result is
    // converted, so they are updated even if that conversion throws.
    WriteBack(args, std::index_sequence_for<A...>{}, a...);
    if constexpr (!std::is_void_v<R>) return TRttiTraits<detail::TLocal<R>>::FromValue(result);
  }
  template <std::size_t... I, class... P>
  static void WriteBack(std::span<TValue> args, std::index_sequence<I...>, P&&... params) {
    (WriteOne<A>(args[I], params), ...);
  }
  // Other parameters are skipped at compile time, as the caller couldn't see a change to them.
  template <class Param, class P>
  static void WriteOne(const TValue& value, P& param) {
    if constexpr (detail::kIsVarParameter<Param>)
      param = TRttiTraits<detail::TLocal<Param>>::FromValue(value);
  }
};

// T is deduced from the argument as it stands: a string literal is a char array, for which no
// traits exist, so it must be made a QString first.
template <class T>
TValue TValue::From(const T& value) {
  return TRttiTraits<T>::ToValue(value);
}

// Conversions follow the traits of T and may throw, for example when an object isn't of the
// requested class.
template <class T>
T TValue::AsType() const {
  return TRttiTraits<T>::FromValue(*this);
}

template <class T>
bool TValue::IsType() const {
  return IsType(TRttiTraits<T>::Type());
}

}  // namespace zt
