#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace zt {

class TObject;

// Untyped code address of an event handler.
using TMethodCode = void (*)();

// An event handler value: a code address and the object it is called on, as the original's
// method pointers. It counts as assigned only when both parts are set; two values are equal when
// both parts are equal. Handlers made from a function keep that function alive through `Keep`.
struct TMethod {
  TMethodCode Code = nullptr;
  void* Data = nullptr;
  std::shared_ptr<void> Keep;

  bool Assigned() const { return Code != nullptr && Data != nullptr; }
  friend bool operator==(const TMethod& a, const TMethod& b) {
    return a.Code == b.Code && a.Data == b.Data;
  }
};

template <class Signature>
class TEvent;

// A typed event (method pointer). Its code is a plain function that receives `Data` first, so a
// handler is a (code, data) pair that can be compared, stored and chained like the original's.
//   OnClick = TNotifyEvent::Bind<&TMainForm::ButtonClick>(this);
//   OnClick = [](TObject* sender) { ... };
// Calling an unassigned event does nothing (and returns a default value).
template <class R, class... A>
class TEvent<R(A...)> {
 public:
  using TSignature = R(A...);
  using TCode = R (*)(void* data, A...);

  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, TEvent> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_r_v<R, F&, A...>)
      TEvent(F&& fn)
      : FMethod(MakeFunctionMethod(std::function<R(A...)>(std::forward<F>(fn)))) {}

  // A handler that calls method M of `obj`.
  template <auto M, class C>
  static TEvent Bind(C* obj) {
    return FromCode(&MemberThunk<M, C>, obj);
  }
  static TEvent FromCode(TCode code, void* data) {
    TEvent e;
    e.FMethod.Code = reinterpret_cast<TMethodCode>(code);
    e.FMethod.Data = data;
    return e;
  }
  // The caller vouches that `method`'s code has this event's signature (the run-time type
  // information checks method types before it comes here).
  static TEvent FromMethod(TMethod method) {
    TEvent e;
    e.FMethod = std::move(method);
    return e;
  }

  const TMethod& Method() const { return FMethod; }
  bool Assigned() const { return FMethod.Assigned(); }
  explicit operator bool() const { return Assigned(); }

  R operator()(A... args) const {
    if (!Assigned()) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return reinterpret_cast<TCode>(FMethod.Code)(FMethod.Data, std::forward<A>(args)...);
  }

  friend bool operator==(const TEvent& a, const TEvent& b) { return a.FMethod == b.FMethod; }

 private:
  template <auto M, class C>
  static R MemberThunk(void* data, A... args) {
    return (static_cast<C*>(data)->*M)(std::forward<A>(args)...);
  }
  static R FunctionThunk(void* data, A... args) {
    return (*static_cast<std::function<R(A...)>*>(data))(std::forward<A>(args)...);
  }
  static TMethod MakeFunctionMethod(std::function<R(A...)> fn) {
    auto holder = std::make_shared<std::function<R(A...)>>(std::move(fn));
    TMethod m;
    m.Code = reinterpret_cast<TMethodCode>(&FunctionThunk);
    m.Data = holder.get();
    m.Keep = std::move(holder);
    return m;
  }

  TMethod FMethod;
};

}  // namespace zt
