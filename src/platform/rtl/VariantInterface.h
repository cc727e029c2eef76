#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <utility>

namespace zt {

// An interface a Variant can carry (the Dispatch and Unknown kinds): automation objects, late-bound
// host objects. Reference counted like the original's interfaces; the last release frees it.
class IVariantInterface {
 public:
  IVariantInterface() = default;
  IVariantInterface(const IVariantInterface&) = delete;
  IVariantInterface& operator=(const IVariantInterface&) = delete;
  virtual ~IVariantInterface() = default;

  // The interface's value as text, for interfaces that have one (a default value); nullopt when
  // the interface has no text form, which makes a text cast of it fail.
  virtual std::optional<QString> TextValue() const { return std::nullopt; }

  void AddRef() const noexcept { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept {
    if (FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int RefCount() const noexcept { return FRefCount.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<int> FRefCount{0};
};

// Owning pointer to a reference-counted interface (the original's interface variables).
template <class T>
class TIntfPtr {
 public:
  TIntfPtr() noexcept = default;
  TIntfPtr(std::nullptr_t) noexcept {}
  // Takes a new reference to `intf` (which may be one nobody owns yet).
  explicit TIntfPtr(T* intf) noexcept : FIntf(intf) {
    if (FIntf) FIntf->AddRef();
  }
  TIntfPtr(const TIntfPtr& other) noexcept : TIntfPtr(other.FIntf) {}
  TIntfPtr(TIntfPtr&& other) noexcept : FIntf(std::exchange(other.FIntf, nullptr)) {}
  template <class U>
  TIntfPtr(const TIntfPtr<U>& other) noexcept : TIntfPtr(other.Get()) {}
  ~TIntfPtr() {
    if (FIntf) FIntf->Release();
  }
  TIntfPtr& operator=(TIntfPtr other) noexcept {
    std::swap(FIntf, other.FIntf);
    return *this;
  }

  T* Get() const noexcept { return FIntf; }
  T* operator->() const noexcept { return FIntf; }
  T& operator*() const noexcept { return *FIntf; }
  explicit operator bool() const noexcept { return FIntf != nullptr; }
  friend bool operator==(const TIntfPtr& a, const TIntfPtr& b) { return a.FIntf == b.FIntf; }

 private:
  T* FIntf = nullptr;
};

template <class T, class... Args>
TIntfPtr<T> MakeInterface(Args&&... args) {
  return TIntfPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace zt
