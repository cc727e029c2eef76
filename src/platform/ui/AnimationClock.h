#pragma once

namespace zt {

// Where animations and the animator read the time from. The default follows a monotonic clock;
// tests install a manual clock and step it.
class TAnimationClock {
 public:
  virtual ~TAnimationClock() = default;
  virtual double NowSeconds() = 0;
};

class TManualClock : public TAnimationClock {
 public:
  double NowSeconds() override { return FNow; }
  void Advance(double seconds) { FNow += seconds; }

 private:
  double FNow = 0;
};

// The monotonic system clock shared by default.
TAnimationClock& SystemAnimationClock();

}  // namespace zt
