#pragma once

#include "platform/rtl/TObject.h"

#include <functional>

namespace zt {

// Base of the framework's small value objects (brushes, fonts, text settings, bounds): they tell
// their holder about every change so that the holder can repaint or realign.
class TUiPersistent : public TObject {
  ZT_CLASS(TUiPersistent, TObject)
 public:
  TUiPersistent() = default;
  TUiPersistent(const TUiPersistent&) = delete;
  TUiPersistent& operator=(const TUiPersistent&) = delete;

  // Called after every change; the holder sets it once.
  std::function<void()> OnChanged;

 protected:
  void Changed() {
    if (OnChanged) OnChanged();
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
