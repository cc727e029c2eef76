/*
 * Maintains the set of gestures, accepting them as plain ordinals too and copying them between
 * managers.
 */
#include "platform/ui/TouchManager.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TTouchManager, TPersistent)

void TTouchManager::AddInteractiveGesture(int AOrdinal) {
  // Zoom is 0 and DoubleTap 6, so -1 and 7 are ignored. The test relies on these two staying first
  // and last.
  if (AOrdinal < int(TInteractiveGesture::Zoom) || AOrdinal > int(TInteractiveGesture::DoubleTap))
    return;
  FInteractiveGestures.Include(static_cast<TInteractiveGesture>(AOrdinal));
}

void TTouchManager::Assign(TPersistent* ASource) {
  if (auto* other = ObjectAs<TTouchManager>(ASource)) {
    FInteractiveGestures = other->FInteractiveGestures;
    return;
  }
  TPersistent::Assign(ASource);
}

ZT_RTTI_CLASS(TTouchManager) {
  using C = TTouchManager;
  b.Published();
  b.Property("InteractiveGestures", &C::InteractiveGestures, &C::SetInteractiveGestures);
}

}  // namespace zt
