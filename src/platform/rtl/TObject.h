#pragma once

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/LiveObjectVouched.h"

#include <cstdint>
#include <type_traits>

namespace zt {

template <class C>
class TRttiClassBuilder;

// Declares the class metadata members inside a class body. Pair with ZT_DEFINE_CLASS in the
// source file. The class's run-time type registration (ZT_RTTI_CLASS) is a friend.
#define ZT_CLASS(Self, Base)                                    \
 public:                                                        \
  using inherited = Base;                                       \
  static ::zt::TClass StaticClass();                            \
  ::zt::TClass ClassType() const override {                     \
    return StaticClass();                                       \
  }                                                             \
  friend void ZtRttiRegister(::zt::TRttiClassBuilder<Self>& b); \
                                                                \
 private:

namespace detail {
template <class T>
TObject* ConstructForClass(TComponent* owner) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_constructible_v<T, TComponent*>) {
    return new T(owner);
  } else if constexpr (std::is_default_constructible_v<T>) {
    return new T();
  } else {
    return nullptr;
  }
}
template <class T>
constexpr bool kHasFactory = !std::is_abstract_v<T> && (std::is_constructible_v<T, TComponent*> ||
                                                        std::is_default_constructible_v<T>);
}  // namespace detail

#define ZT_DEFINE_CLASS(Self, Base)                                                          \
  ::zt::TClass Self::StaticClass() {                                                         \
    static const ::zt::TClassInfo info{                                                      \
        QStringLiteral(#Self), Base::StaticClass(),                                          \
        ::zt::detail::kHasFactory<Self> ? &::zt::detail::ConstructForClass<Self> : nullptr}; \
    return &info;                                                                            \
  }

// Root of every host object. Each instance enters the process-wide live-object table on
// construction and leaves it on destruction, so that an integer that claims to be an object
// (scripts carry objects as integers) can be checked before it is used. Each instance also gets
// a serial number that no other object of the process ever gets: a reference that carries it
// is refused once its object is gone, even when a new object is built at the same address.
class TObject {
 public:
  TObject();
  TObject(const TObject&);
  TObject& operator=(const TObject&) { return *this; }
  virtual ~TObject();

  std::uint64_t ObjectSerial() const { return FObjectSerial; }

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }

  QString ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }

  // Frees an object; nil-safe like the original's Free.
  static void Free(TObject* obj) { delete obj; }

 private:
  std::uint64_t FObjectSerial;
};

// Dynamic cast that respects the class metadata (the original's "is" / "as").
template <class T>
T* ObjectAs(TObject* obj) {
  return obj && obj->InheritsFrom(T::StaticClass()) ? static_cast<T*>(obj) : nullptr;
}

namespace detail {
// Whether the table itself holds `address`, asked under its lock.
bool IsLiveObjectInTable(const void* address);
}  // namespace detail

// Live-object table. Thread-safe: objects may be built on worker threads. Inline: a script's
// loop over its objects asks at nearly every access, and the place that vouches for an address
// answers nearly every time.
inline bool IsLiveObject(const void* address) {
  return IsVouchedLiveObject(address) || detail::IsLiveObjectInTable(address);
}
// The live object at `address` when it is of class `cls` (or a descendant), else nullptr.
// `cls` nullptr accepts any class.
inline TObject* FindLiveObject(std::uintptr_t address, TClass cls = nullptr) {
  auto* obj = reinterpret_cast<TObject*>(address);
  if (!IsLiveObject(obj)) return nullptr;
  if (cls && !obj->InheritsFrom(cls)) return nullptr;
  return obj;
}
// The same for a reference that carries its object's serial number (0: none, as above): an
// object at that address with another serial number is not the one referred to.
inline TObject* FindLiveObject(std::uintptr_t address, std::uint64_t serial, TClass cls = nullptr) {
  TObject* obj = FindLiveObject(address, cls);
  // A live object's serial number is read only once the table has vouched for the address.
  if (obj && serial != 0 && obj->ObjectSerial() != serial) return nullptr;
  return obj;
}
std::size_t LiveObjectCount();
// How many objects have left the table so far. An object found alive stays alive while this
// count stays the same, so a caller may keep a lookup's answer until it changes.
std::uint64_t LiveObjectRemovals();

}  // namespace zt
