/*
 * Forwards component removals to the OnScriptObjectFreed hook through one shared notifier object.
 */
#include "runtime/ZentavoRttiBridgeFreeNotifier.h"

#include "runtime/BridgeHooks.h"

#include <memory>

namespace zt {

ZT_DEFINE_CLASS(TZtFreeNotifier, TComponent)

void TZtFreeNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Other operations are ignored, and without a hook the removal ends here.
  if (Operation == opRemove && OnScriptObjectFreed) OnScriptObjectFreed(AComponent);
}

TZtFreeNotifier* SharedFreeNotifier() {
  static std::unique_ptr<TZtFreeNotifier> notifier = std::make_unique<TZtFreeNotifier>();
  return notifier.get();
}

}  // namespace zt
