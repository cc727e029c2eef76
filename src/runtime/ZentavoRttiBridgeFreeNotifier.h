#pragma once

#include "platform/rtl/TComponent.h"

namespace zt {

// The receiver of the framework's free notifications for components the project session keeps:
// it passes each freed one on to OnScriptObjectFreed. It owns nothing.
class TZtFreeNotifier : public TComponent {
  ZT_CLASS(TZtFreeNotifier, TComponent)
 public:
  explicit TZtFreeNotifier(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    WantNotifications();
  }
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

// The process's one notifier, created on first use.
TZtFreeNotifier* SharedFreeNotifier();

}  // namespace zt
