/*
 * Supplies the default clock: one timer, started on the first call and shared by every caller,
 * read as elapsed seconds.
 */
#include "platform/ui/AnimationClock.h"

#include <QElapsedTimer>

namespace zt {

namespace {

class TSystemClock : public TAnimationClock {
 public:
  TSystemClock() { FTimer.start(); }
  double NowSeconds() override { return double(FTimer.nsecsElapsed()) / 1e9; }

 private:
  QElapsedTimer FTimer;
};

}  // namespace

TAnimationClock& SystemAnimationClock() {
  static TSystemClock clock;
  return clock;
}

}  // namespace zt
