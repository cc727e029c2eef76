#pragma once

#include "platform/rtl/TPersistent.h"

#include <functional>

namespace zt {

// Base of the framework's small value objects (brushes, fonts, text settings, bounds): they tell
// their holder about every change so that the holder can repaint or realign.
class TUiPersistent : public TPersistent {
  ZT_CLASS(TUiPersistent, TPersistent)
 public:
  TUiPersistent() = default;
  TUiPersistent(const TUiPersistent&) = delete;
  TUiPersistent& operator=(const TUiPersistent&) = delete;
  using TPersistent::Assign;

  // Called after every change; the holder sets it once.
  std::function<void()> OnChanged;

 protected:
  void Changed() {
    if (OnChanged) OnChanged();
  }
  // Copies from `source` when it is a T (through T's typed Assign); otherwise the base decides.
  template <class T>
  bool AssignFrom(TPersistent* source) {
    auto* typed = dynamic_cast<T*>(source);
    if (!typed) return false;
    static_cast<T*>(this)->Assign(*typed);
    return true;
  }
  // Assigns `field` and reports a change when the value differs.
  template <class T, class V>
  void Set(T& field, V&& value) {
    if (field == value) return;
    field = std::forward<V>(value);
    Changed();
  }
};

}  // namespace zt
