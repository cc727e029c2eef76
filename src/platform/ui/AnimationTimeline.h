#pragma once

#include "platform/ui/Interpolation.h"

namespace zt {

// The timing of one animation, apart from what it animates: delay, duration, loop, auto-reverse
// and inverse, advanced by time steps. The owner reads `Progress` after each step and applies it.
class TAnimationTimeline {
 public:
  // Settings, read at Start.
  double Duration = 0.2;
  double Delay = 0;
  bool Loop = false;
  bool AutoReverse = false;
  bool Inverse = false;
  TAnimationType AnimationType = TAnimationType::In;
  TInterpolationType Interpolation = TInterpolationType::Linear;

  // Starts from the beginning (the end when Inverse). Returns true when the animation completed
  // at once (a duration under a millisecond): the final value is then ready to apply.
  bool Start();
  void Stop() { FRunning = false; }
  // Stops at the position where an uninterrupted run ends (looping runs end where a
  // single run would).
  void JumpToEnd();
  // Advances by `seconds`; returns true on the step that finishes the animation.
  bool Advance(double seconds);

  bool Running() const { return FRunning; }
  bool Delaying() const { return FRunning && FDelayLeft > 0; }
  // Linear position in [0, 1] (0 = start value, 1 = stop value) and the eased position.
  double LinearProgress() const;
  double Progress() const;

 private:
  bool EndOfLeg();

  bool FRunning = false;
  bool FBackward = false;
  bool FTurned = false;
  double FTime = 0;
  double FDelayLeft = 0;
  double FInstantDuration = 0;  // the duration in force, 0 for an instant animation
};

}  // namespace zt
