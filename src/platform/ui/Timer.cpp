/*
 * Wraps a QTimer whose timeouts arrive in Timer and go on to the assigned handler. The setters
 * only store their value and leave it to UpdateTimer whether the clock runs.
 */
#include "platform/ui/Timer.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/UiExceptions.h"

#include <QTimer>

namespace zt {

ZT_DEFINE_CLASS(TTimer, TFmxObject)

TTimer::TTimer(TComponent* owner) : TFmxObject(owner), FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Timer(); });
}

TTimer::~TTimer() {
  FTimer->stop();
}

void TTimer::SetEnabled(bool e) {
  if (e == FEnabled) return;
  FEnabled = e;
  UpdateTimer();
}

void TTimer::SetInterval(int ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Every update begins a full interval anew. Handlers are not compared, so even assigning the
  // same one restarts the wait.
  FTimer->stop();
  if (FEnabled && FInterval > 0 && FOnTimer) FTimer->start(FInterval);
}

void TTimer::Timer() {
  // Checked again because Timer is public and can be called while the clock is stopped.
  if (!FEnabled || !FOnTimer) return;
  // The handler may free the timer; keep the handler alive for the call.
  const TNotifyEvent handler = FOnTimer;
  RunGuarded([&] { handler(this); });
}

ZT_RTTI_CLASS(TTimer) {
  b.Published();
  b.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  b.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  b.Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

}  // namespace zt
