#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/FmxObject.h"

#include <memory>

class QTimer;

namespace zt {

// A main-thread timer: OnTimer every Interval milliseconds while Enabled (and assigned).
class TTimer : public TFmxObject {
  ZT_CLASS(TTimer, TFmxObject)
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool e);
  int Interval() const { return FInterval; }
  void SetInterval(int ms);
  TNotifyEvent OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent handler);

  // One tick, as the Qt timer delivers it; tests call it to step without waiting.
  void Timer();

 private:
  void UpdateTimer();

  bool FEnabled = true;
  int FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::unique_ptr<QTimer> FTimer;
};

}  // namespace zt
