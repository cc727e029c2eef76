#pragma once

// Registration of run-time type information, written next to a class's definition in its source
// file (include this header only from such sources: it is template-heavy).
//
//   ZT_DEFINE_CLASS(TFoo, TObject)
//   ZT_RTTI_CLASS(TFoo) {
//     b.Constructor<TComponent*>("Create", {"AOwner"});
//     b.Method("Add", &TFoo::Add, {"A", "B"});                 // parameter types deduced
//     b.Overload<int(int, int, int)>("Add", &TFoo::Add, {"A", "B", "C"});
//     b.Method("TryParse", &TFoo::TryParse, {"S", "out Value"});  // T& is var; "out" marks out
//     b.Method("Instances", &TFoo::Instances);                 // static: a class method
//     b.ClassMethod("Kind", [](TClass cls) { return cls->Name; });  // gets the class called on
//     b.SelfMethod("Reset", [](TFoo& self) { self.Clear(); });     // adapts an instance method
//     b.Published();                                           // visibility of what follows
//     b.Property("Caption", &TFoo::GetCaption, &TFoo::SetCaption);
//     b.Property("Count", &TFoo::GetCount);                    // read-only
//     b.Property("Tag", &TFoo::FTag).Default(0);               // field-backed
//     b.IndexedProperty("Items", &TFoo::GetItem, &TFoo::SetItem, true, {"Index"});  // default
//     b.Event("OnClick", &TFoo::FOnClick);
//     b.Field("FCount", &TFoo::FCount);
//   }
//
// ZT_RTTI_CLASS goes in the source file that holds the class's ZT_DEFINE_CLASS (so that linking
// the class links its registration), inside the class's namespace. The body runs once, the first
// time the class's members are queried. Records: ZT_RTTI_DECLARE_RECORD (RttiDeclare.h) in the
// header, ZT_RTTI_RECORD in the source, with the same member calls and b.Constructor<A...>.
// Enumerations: ZT_ENUM / ZT_RTTI_ENUM (RttiDeclare.h) in the header. Sets (TSet<E>), arrays
// (std::vector, QList) and events (TEvent) need no registration; ZT_RTTI_TYPE_NAME and
// ZT_RTTI_EVENT_TYPE give them their declared names. TDateTime properties: .AsDateTime().

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/RttiTraits.h"

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace zt {

namespace detail {

template <class... A>
struct TTypeList {};

// What a routine pointer looks like: result, class (void for plain functions), parameters.
template <class F>
struct TFnInfo;
template <class R, class... A>
struct TFnInfo<R (*)(A...)> {
  using Result = R;
  using Class = void;
  using Args = TTypeList<A...>;
  static constexpr bool kIsMember = false;
};
template <class R, class... A>
struct TFnInfo<R (*)(A...) noexcept> : TFnInfo<R (*)(A...)> {};
template <class R, class C, class... A>
struct TFnInfo<R (C::*)(A...)> {
  using Result = R;
  using Class = C;
  using Args = TTypeList<A...>;
  static constexpr bool kIsMember = true;
};
template <class R, class C, class... A>
struct TFnInfo<R (C::*)(A...) const> : TFnInfo<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct TFnInfo<R (C::*)(A...) noexcept> : TFnInfo<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct TFnInfo<R (C::*)(A...) const noexcept> : TFnInfo<R (C::*)(A...)> {};

// A parameter as registered: name, and whether it was marked "out".
struct TParamDecl {
  QString Name;
  bool IsOut = false;
};
// Reads "A", "out B", "var C", "const D"; generates "Arg1".. when `names` is empty. Raises
// EInvalidOperation when the count does not match.
std::vector<TParamDecl> ParseParameterNames(std::span<const char* const> names, std::size_t count,
                                            const QString& routine);
std::uint32_t OutMask(const std::vector<TParamDecl>& decls);
[[noreturn]] void ThrowBadOutParameter(const QString& routine, const QString& parameter);
[[noreturn]] void ThrowAbstractClass(const TClassInfo* cls);
bool NameEventType(const TRttiMethodType* type, const std::type_info& id, const QString& name,
                   const QStringList& parameterNames);

template <class... A>
std::vector<TRttiParameter> MakeParameters(TTypeList<A...>, const std::vector<TParamDecl>& decls,
                                           const QString& routine) {
  std::vector<TRttiParameter> parameters;
  [[maybe_unused]] std::size_t i = 0;
  (
      [&] {
        const auto& decl = decls[i++];
        if (decl.IsOut && !kIsVarParameter<A>) ThrowBadOutParameter(routine, decl.Name);
        parameters.emplace_back(decl.Name, TRttiTraits<TLocal<A>>::Type(), FlagOf<A>(decl.IsOut));
      }(),
      ...);
  return parameters;
}

template <class R>
const TRttiType* ResultTypeOf() {
  if constexpr (std::is_void_v<R>)
    return nullptr;
  else
    return TRttiTraits<TLocal<R>>::Type();
}

// How a registered routine receives its object: a member function; a static function (no
// object); a function taking the object first (`R f(C& self, ...)`); a function taking the class
// it is called on first (`R f(TClass cls, ...)`, the original's class methods).
enum class TRoutineForm { kMember, kStatic, kWithSelf, kWithClass };

// Routine pointers and capture-free or capturing lambdas alike.
template <class F>
struct TCallableInfo : TFnInfo<F> {};
template <class F>
requires std::is_class_v<F>
struct TCallableInfo<F> : TFnInfo<decltype(&F::operator())> {
};

template <class Args>
struct TDropFirst;
template <>
struct TDropFirst<TTypeList<>> {
  using Type = TTypeList<>;
};
template <class First, class... Rest>
struct TDropFirst<TTypeList<First, Rest...>> {
  using Type = TTypeList<Rest...>;
};

template <TRoutineForm Form, class Self, class F, class R, class Args>
class TRoutineCallable;
template <TRoutineForm Form, class Self, class F, class R, class... A>
class TRoutineCallable<Form, Self, F, R, TTypeList<A...>> final : public TRttiCallable {
 public:
  TRoutineCallable(F fn, std::uint32_t outMask) : FFn(fn), FOutMask(outMask) {}
  TValue Call(void* self, const TClassInfo* cls, std::span<TValue> args) const override {
    return CallWithValues<R, A...>(
        args, FOutMask,
        [&](auto&&... a) -> R {
          if constexpr (Form == TRoutineForm::kMember)
            return (static_cast<Self*>(self)->*FFn)(std::forward<decltype(a)>(a)...);
          else if constexpr (Form == TRoutineForm::kStatic)
            return FFn(std::forward<decltype(a)>(a)...);
          else if constexpr (Form == TRoutineForm::kWithSelf)
            return FFn(*static_cast<Self*>(self), std::forward<decltype(a)>(a)...);
          else
            return FFn(cls, std::forward<decltype(a)>(a)...);
        },
        std::index_sequence_for<A...>{});
  }

 private:
  F FFn;
  std::uint32_t FOutMask;
};

template <class A>
constexpr bool kIsOwnerSignature = std::is_same_v<A, TComponent*>;

// A constructor of class C. Without parameters, or with the owner only, it is the class's
// virtual constructor: it creates an object of the class it is called on.
template <class C, class... A>
class TConstructorCallable final : public TRttiCallable {
 public:
  TValue Call(void*, const TClassInfo* cls, std::span<TValue> args) const override {
    if constexpr (sizeof...(A) == 0 || (sizeof...(A) == 1 && (kIsOwnerSignature<A> && ...))) {
      TComponent* owner = nullptr;
      if constexpr (sizeof...(A) == 1) owner = (TRttiTraits<A>::FromValue(args[0]), ...);
      if (!cls || !cls->Factory) ThrowAbstractClass(cls);
      return TValue::FromObject(cls->Factory(owner), RttiTypeOf(cls));
    } else {
      return CallWithValues<C*, A...>(
          args, 0, [](auto&&... a) { return new C(std::forward<decltype(a)>(a)...); },
          std::index_sequence_for<A...>{});
    }
  }
};

// A record constructor: returns a new record value.
template <class C, class... A>
class TRecordConstructorCallable final : public TRttiCallable {
 public:
  TValue Call(void*, const TClassInfo*, std::span<TValue> args) const override {
    return CallWithValues<C, A...>(
        args, 0, [](auto&&... a) { return C{std::forward<decltype(a)>(a)...}; },
        std::index_sequence_for<A...>{});
  }
};

template <TRoutineForm Form, class Self, class F>
std::unique_ptr<TRttiMethod> MakeMethod(const QString& name, TMemberVisibility visibility, F fn,
                                        std::span<const char* const> names, const QString& owner) {
  using Info = TCallableInfo<F>;
  using R = typename Info::Result;
  using Args =
      std::conditional_t<Form == TRoutineForm::kWithSelf || Form == TRoutineForm::kWithClass,
                         typename TDropFirst<typename Info::Args>::Type, typename Info::Args>;
  constexpr bool kOnObject = Form == TRoutineForm::kMember || Form == TRoutineForm::kWithSelf;
  const QString routine = owner + u'.' + name;
  return [&]<class... A>(TTypeList<A...> args) {
    auto decls = ParseParameterNames(names, sizeof...(A), routine);
    TMethodKind kind;
    if constexpr (kOnObject)
      kind = std::is_void_v<R> ? TMethodKind::mkProcedure : TMethodKind::mkFunction;
    else
      kind = std::is_void_v<R> ? TMethodKind::mkClassProcedure : TMethodKind::mkClassFunction;
    auto parameters = MakeParameters(args, decls, routine);
    return std::make_unique<TRttiMethod>(
        name, visibility, kind, Form == TRoutineForm::kStatic, ResultTypeOf<R>(),
        std::move(parameters),
        std::make_unique<TRoutineCallable<Form, Self, F, R, TTypeList<A...>>>(fn, OutMask(decls)));
  }(Args{});
}

// The value type of a property's getter or setter (void for nullptr).
template <class C, class G>
struct TGetterValue {
  using Type = TLocal<std::invoke_result_t<G, C&>>;
};
template <class C>
struct TGetterValue<C, std::nullptr_t> {
  using Type = void;
};
template <class Args>
struct TLastArg;
template <class... A>
struct TLastArg<TTypeList<A...>> {
  using Type = TLocal<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
};
// A callable setter takes (C&, value).
template <class C, class S>
struct TSetterValue {
  using Type = typename TLastArg<typename TFnInfo<decltype(&S::operator())>::Args>::Type;
};
template <class C>
struct TSetterValue<C, std::nullptr_t> {
  using Type = void;
};
template <class S, bool IsFunction = std::is_member_function_pointer_v<S>>
struct TMemberSetterValue {
  using Type = typename TLastArg<typename TFnInfo<S>::Args>::Type;
};
template <class M, class B>
struct TMemberSetterValue<M B::*, false> {
  using Type = M;
};
template <class C, class M, class B>
struct TSetterValue<C, M B::*> {
  using Type = typename TMemberSetterValue<M B::*>::Type;
};

template <class C, class G, class S>
struct TPropertyValueOf {
  using Type = typename TGetterValue<C, G>::Type;
};
template <class C, class S>
struct TPropertyValueOf<C, std::nullptr_t, S> {
  using Type = typename TSetterValue<C, S>::Type;
};
template <class C, class G, class S>
using TPropertyValue = typename TPropertyValueOf<C, G, S>::Type;

template <class C, class T, class G, class S>
class TPropertyAccessor final : public TRttiAccessor {
 public:
  TPropertyAccessor(G getter, S setter) : FGetter(getter), FSetter(setter) {}
  bool CanRead() const override { return !std::is_same_v<G, std::nullptr_t>; }
  bool CanWrite() const override { return !std::is_same_v<S, std::nullptr_t>; }
  TValue Get(void* self) const override {
    if constexpr (std::is_same_v<G, std::nullptr_t>)
      return {};
    else
      return TRttiTraits<T>::ToValue(std::invoke(FGetter, *static_cast<C*>(self)));
  }
  void Set(void* self, const TValue& value) const override {
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      auto& object = *static_cast<C*>(self);
      if constexpr (std::is_member_object_pointer_v<S>)
        object.*FSetter = TRttiTraits<T>::FromValue(value);
      else
        std::invoke(FSetter, object, TRttiTraits<T>::FromValue(value));
    }
  }

 private:
  G FGetter;
  S FSetter;
};

template <class C>
TRecordOps RecordOpsOf() {
  TRecordOps ops;
  ops.Size = sizeof(C);
  ops.Alignment = alignof(C);
  ops.Construct = [](void* data) { new (data) C{}; };
  ops.CopyConstruct = [](void* data, const void* source) {
    new (data) C(*static_cast<const C*>(source));
  };
  ops.Destruct = [](void* data) { static_cast<C*>(data)->~C(); };
  ops.Assign = [](void* data, const void* source) {
    *static_cast<C*>(data) = *static_cast<const C*>(source);
  };
  return ops;
}

}  // namespace detail

// Options of a registered property: its stored default.
class TRttiPropertyOptions {
 public:
  explicit TRttiPropertyOptions(TRttiProperty* property) : FProperty(property) {}
  template <class T>
  requires(std::is_integral_v<T> &&
           !std::is_same_v<T, bool>) TRttiPropertyOptions& Default(T value) {
    FProperty->SetDefault(static_cast<std::int64_t>(value));
    return *this;
  }
  template <class E>
  requires std::is_enum_v<E> TRttiPropertyOptions& Default(E value) {
    return Default(static_cast<std::int64_t>(value));
  }
  TRttiPropertyOptions& Default(bool value) { return Default(value ? 1 : 0); }
  TRttiPropertyOptions& NoDefault() {
    FProperty->SetDefault(std::nullopt);
    return *this;
  }
  // The property is a TDateTime: it reads as a date (as text, in Variants).
  TRttiPropertyOptions& AsDateTime() {
    FProperty->MarkDateTime();
    return *this;
  }
  TRttiPropertyOptions& Stored(bool stored) {
    FProperty->SetStored(stored);
    return *this;
  }
  const TRttiProperty* Property() const { return FProperty; }

 private:
  TRttiProperty* FProperty;
};

// Members common to classes and records. `C` is the registered type; member pointers may name
// members of its ancestors.
template <class C>
class TRttiMemberBuilder {
 public:
  using TNames = std::initializer_list<const char*>;

  explicit TRttiMemberBuilder(TRttiStructuredType& type) : FType(type) {}

  // Visibility of the members registered next (public at first).
  void Published() { FVisibility = TMemberVisibility::mvPublished; }
  void Public() { FVisibility = TMemberVisibility::mvPublic; }
  void Protected() { FVisibility = TMemberVisibility::mvProtected; }
  void Private() { FVisibility = TMemberVisibility::mvPrivate; }

  // A method; static member functions become class methods. Registering a name again adds an
  // overload.
  template <class F>
  requires std::is_member_function_pointer_v<F> || std::is_function_v<std::remove_pointer_t<F>>
  const TRttiMethod* Method(const char* name, F fn, TNames names = {}) {
    constexpr auto form = std::is_member_function_pointer_v<F> ? detail::TRoutineForm::kMember
                                                               : detail::TRoutineForm::kStatic;
    return FType.AddMethod(detail::MakeMethod<form, C>(QString::fromUtf8(name), FVisibility, fn,
                                                       Span(names), FType.Name()));
  }
  // An instance method written as a function (or lambda) that takes the object first:
  //   b.SelfMethod("Free", [](TFoo& self) { delete &self; });
  template <class F>
  const TRttiMethod* SelfMethod(const char* name, F fn, TNames names = {}) {
    return FType.AddMethod(detail::MakeMethod<detail::TRoutineForm::kWithSelf, C>(
        QString::fromUtf8(name), FVisibility, fn, Span(names), FType.Name()));
  }
  // A class method (the original's `class function`): a function (or lambda) that takes the class
  // it is called on first:  b.ClassMethod("ClassName", [](TClass cls) { return cls->Name; });
  template <class F>
  const TRttiMethod* ClassMethod(const char* name, F fn, TNames names = {}) {
    return FType.AddMethod(detail::MakeMethod<detail::TRoutineForm::kWithClass, C>(
        QString::fromUtf8(name), FVisibility, fn, Span(names), FType.Name()));
  }
  // Picks one of several overloaded C++ functions by signature: Overload<int(int, int)>(...),
  // Overload<QString() const>(...), or a static one.
  template <class Sig>
  const TRttiMethod* Overload(const char* name, Sig C::*fn, TNames names = {}) {
    return Method(name, fn, names);
  }
  template <class Sig>
  const TRttiMethod* Overload(const char* name, Sig* fn, TNames names = {}) {
    return Method(name, fn, names);
  }

  // A property read by `getter` and written by `setter`: each a member function, a data member,
  // a callable taking C& (and the value), or nullptr for none.
  template <class G, class S = std::nullptr_t>
  TRttiPropertyOptions Property(const char* name, G getter, S setter = nullptr) {
    using T = detail::TPropertyValue<C, G, S>;
    static_assert(!std::is_void_v<T>, "a property needs a getter or a setter");
    auto accessor = std::make_unique<detail::TPropertyAccessor<C, T, G, S>>(getter, setter);
    return TRttiPropertyOptions(FType.AddProperty(std::make_unique<TRttiProperty>(
        QString::fromUtf8(name), FVisibility, TRttiTraits<T>::Type(), std::move(accessor))));
  }
  // A data member used as read-write property (`property Tag: Integer read FTag write FTag`).
  template <class M, class B>
  requires std::is_member_object_pointer_v<M B::*> TRttiPropertyOptions Property(const char* name,
                                                                                 M B::*field) {
    return Property(name, field, field);
  }
  // An event property: a TEvent data member, or a getter and setter of one.
  template <class G, class S = std::nullptr_t>
  TRttiPropertyOptions Event(const char* name, G getter, S setter = nullptr) {
    using T = detail::TPropertyValue<C, G, S>;
    static_assert(
        std::is_same_v<std::remove_cvref_t<decltype(*TRttiTraits<T>::Type())>, TRttiMethodType>,
        "an event property has a TEvent type");
    if constexpr (std::is_member_object_pointer_v<G> && std::is_same_v<S, std::nullptr_t>)
      return Property(name, getter, getter);
    else
      return Property(name, getter, setter);
  }

  // An indexed property. The getter takes the indexes; the setter the indexes and the value.
  template <class G, class S = std::nullptr_t>
  const TRttiIndexedProperty* IndexedProperty(const char* name, G getter, S setter = nullptr,
                                              bool isDefault = false, TNames indexNames = {}) {
    const QString propertyName = QString::fromUtf8(name);
    std::unique_ptr<TRttiMethod> read;
    std::unique_ptr<TRttiMethod> write;
    const TRttiType* type = nullptr;
    if constexpr (!std::is_same_v<G, std::nullptr_t>) {
      read = detail::MakeMethod<detail::TRoutineForm::kMember, C>(
          QStringLiteral("Get") + propertyName, FVisibility, getter, Span(indexNames),
          FType.Name());
      read->SetParent(&FType);
      type = read->ReturnType();
    }
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      std::vector<const char*> names(indexNames);
      if (!names.empty()) names.push_back("Value");
      write = detail::MakeMethod<detail::TRoutineForm::kMember, C>(
          QStringLiteral("Set") + propertyName, FVisibility, setter, names, FType.Name());
      write->SetParent(&FType);
      if (!type) type = write->GetParameters().back().ParamType();
    }
    return FType.AddIndexedProperty(std::make_unique<TRttiIndexedProperty>(
        propertyName, FVisibility, type, std::move(read), std::move(write), isDefault));
  }

  template <class M, class B>
  const TRttiField* Field(const char* name, M B::*field) {
    auto accessor = std::make_unique<detail::TPropertyAccessor<C, M, M B::*, M B::*>>(field, field);
    return FType.AddField(std::make_unique<TRttiField>(
        QString::fromUtf8(name), FVisibility, TRttiTraits<M>::Type(), std::move(accessor)));
  }

 protected:
  static std::span<const char* const> Span(TNames names) { return {names.begin(), names.size()}; }
  const TRttiMethod* AddConstructor(const char* name, std::unique_ptr<TRttiCallable> callable,
                                    std::vector<TRttiParameter> parameters,
                                    const TRttiType* result) {
    return FType.AddMethod(std::make_unique<TRttiMethod>(
        QString::fromUtf8(name), FVisibility, TMethodKind::mkConstructor, false, result,
        std::move(parameters), std::move(callable)));
  }

  TRttiStructuredType& FType;
  TMemberVisibility FVisibility = TMemberVisibility::mvPublic;
};

template <class C>
class TRttiClassBuilder : public TRttiMemberBuilder<C> {
 public:
  explicit TRttiClassBuilder(TRttiInstanceType& type) : TRttiMemberBuilder<C>(type) {
    type.SetSelfOf([](TObject* object) -> void* { return static_cast<C*>(object); });
  }

  // A constructor taking A... . Constructor() and Constructor<TComponent*>() are the class's
  // virtual constructor: called on a descendant class they create the descendant.
  template <class... A>
  const TRttiMethod* Constructor(const char* name = "Create",
                                 typename TRttiClassBuilder::TNames names = {}) {
    const QString routine = this->FType.Name() + u'.' + QString::fromUtf8(name);
    auto decls = detail::ParseParameterNames(this->Span(names), sizeof...(A), routine);
    return this->AddConstructor(name, std::make_unique<detail::TConstructorCallable<C, A...>>(),
                                detail::MakeParameters(detail::TTypeList<A...>{}, decls, routine),
                                RttiTypeOf(C::StaticClass()));
  }
  // A constructor written as a static function that returns the new object.
  template <class R, class... A>
  const TRttiMethod* Constructor(const char* name, R (*factory)(A...),
                                 typename TRttiClassBuilder::TNames names = {}) {
    auto* method = this->Method(name, factory, names);
    const_cast<TRttiMethod*>(method)->MarkConstructor();
    return method;
  }
};

template <class C>
class TRttiRecordBuilder : public TRttiMemberBuilder<C> {
 public:
  explicit TRttiRecordBuilder(TRttiRecordType& type) : TRttiMemberBuilder<C>(type) {}

  // A record constructor: called without a record, returns a new one.
  template <class... A>
  const TRttiMethod* Constructor(const char* name = "Create",
                                 typename TRttiRecordBuilder::TNames names = {}) {
    const QString routine = this->FType.Name() + u'.' + QString::fromUtf8(name);
    auto decls = detail::ParseParameterNames(this->Span(names), sizeof...(A), routine);
    return this->AddConstructor(
        name, std::make_unique<detail::TRecordConstructorCallable<C, A...>>(),
        detail::MakeParameters(detail::TTypeList<A...>{}, decls, routine), &this->FType);
  }
};

namespace detail {

template <class C>
void BuildClass(TRttiStructuredType& type) {
  TRttiClassBuilder<C> b(static_cast<TRttiInstanceType&>(type));
  ZtRttiRegister(b);
}

template <class C>
bool RegisterClassBuild() {
  RttiTypeOf(C::StaticClass())->SetBuild(&BuildClass<C>);
  return true;
}

template <class C, void (*Register)(TRttiRecordBuilder<C>&)>
void BuildRecord(TRttiStructuredType& type) {
  TRttiRecordBuilder<C> b(static_cast<TRttiRecordType&>(type));
  Register(b);
}

// A record's type, created on first use; its members are registered on their first query.
template <class C, void (*Register)(TRttiRecordBuilder<C>&)>
const TRttiRecordType* MakeRecordType(const QString& name) {
  auto* type = new TRttiRecordType(name, RecordOpsOf<C>());  // lives as long as the process
  type->SetBuild(&BuildRecord<C, Register>);
  RegisterTypeName(type);
  return type;
}

}  // namespace detail

}  // namespace zt

#define ZT_RTTI_CONCAT_(a, b) a##b
#define ZT_RTTI_CONCAT(a, b) ZT_RTTI_CONCAT_(a, b)
// Names made by these macros count with __COUNTER__, not __LINE__: a batched build compiles
// several sources as one, and two registrations on the same line of different files would clash.

// Registers the members of class Self (see the top of this file). The body receives `b`, a
// TRttiClassBuilder<Self>; it is a friend of the class (ZT_CLASS), so it may name private members.
#define ZT_RTTI_CLASS(Self)                                                                   \
  [[maybe_unused]] static const bool ZT_RTTI_CONCAT(zt_rtti_class_registered_, __COUNTER__) = \
      ::zt::detail::RegisterClassBuild<Self>();                                               \
  void ZtRttiRegister(::zt::TRttiClassBuilder<Self>& b)

// In the source: the record's members; the body receives `b`, a TRttiRecordBuilder<Self>.
#define ZT_RTTI_RECORD(Self) ZT_RTTI_RECORD_(Self, __COUNTER__)
#define ZT_RTTI_RECORD_(Self, id)                                                      \
  static void ZT_RTTI_CONCAT(zt_rtti_record_, id)(::zt::TRttiRecordBuilder<Self> & b); \
  const ::zt::TRttiRecordType* ZtRttiType(Self*) {                                     \
    static const ::zt::TRttiRecordType* type =                                         \
        ::zt::detail::MakeRecordType<Self, &ZT_RTTI_CONCAT(zt_rtti_record_, id)>(      \
            QStringLiteral(#Self));                                                    \
    return type;                                                                       \
  }                                                                                    \
  static void ZT_RTTI_CONCAT(zt_rtti_record_, id)(::zt::TRttiRecordBuilder<Self> & b)

// Names a set, array or event type after its declaration (`using TAnchors = TSet<TAnchorKind>`);
// in a source file. Event types may also name their parameters:
//   ZT_RTTI_EVENT_TYPE(TMouseEvent, "Sender", "Button", "Shift", "X", "Y")
#define ZT_RTTI_TYPE_NAME(Type)                                                         \
  [[maybe_unused]] static const bool ZT_RTTI_CONCAT(zt_rtti_type_named_, __COUNTER__) = \
      (::zt::TypeOf<Type>()->Rename(QStringLiteral(#Type)), true);

#define ZT_RTTI_EVENT_TYPE(Type, ...)                                                        \
  [[maybe_unused]] static const bool ZT_RTTI_CONCAT(zt_rtti_event_named_, __COUNTER__) =     \
      ::zt::detail::NameEventType(::zt::TypeOf<Type>(), typeid(Type), QStringLiteral(#Type), \
                                  QStringList{__VA_ARGS__});
