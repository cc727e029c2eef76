#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TPersistent.h"
#include "platform/rtl/TSet.h"

namespace zt {

// Ordinals are the original's.
enum class TInteractiveGesture { Zoom, Pan, Rotate, TwoFingerTap, PressAndTap, LongTap, DoubleTap };
ZT_RTTI_ENUM(TInteractiveGesture, Zoom, Pan, Rotate, TwoFingerTap, PressAndTap, LongTap, DoubleTap)
using TInteractiveGestures = TSet<TInteractiveGesture>;

// The touch settings of a control or a form: which interactive gestures it asks the platform
// for.
class TTouchManager : public TPersistent {
  ZT_CLASS(TTouchManager, TPersistent)
 public:
  TTouchManager() = default;

  TInteractiveGestures InteractiveGestures() const { return FInteractiveGestures; }
  void SetInteractiveGestures(TInteractiveGestures AGestures) { FInteractiveGestures = AGestures; }
  // Adds the gesture of that ordinal; an ordinal that names no gesture adds nothing.
  void AddInteractiveGesture(int AOrdinal);
  bool HasInteractiveGesture(TInteractiveGesture AGesture) const {
    return FInteractiveGestures.Contains(AGesture);
  }
  void Assign(TPersistent* ASource) override;

 private:
  TInteractiveGestures FInteractiveGestures;
};

}  // namespace zt
