#include "platform/ui/AnimationTimeline.h"

namespace zt {

namespace {
constexpr double kInstant = 0.001;
}

bool TAnimationTimeline::Start() {
  FBackward = Inverse;
  FTurned = false;
  FInstantDuration = Duration < kInstant ? 0 : Duration;
  if (FInstantDuration == 0) {
    // Instant: the final value at once, without delay or repetition.
    FTime = Inverse ? 0 : 1;
    FRunning = false;
    FDelayLeft = 0;
    return true;
  }
  FTime = Inverse ? FInstantDuration : 0;
  FDelayLeft = Delay;
  FRunning = true;
  return false;
}

bool TAnimationTimeline::Advance(double seconds) {
  if (!FRunning || seconds <= 0) return false;
  if (FDelayLeft > 0) {
    FDelayLeft -= seconds;
    if (FDelayLeft > 0) return false;
    seconds = -FDelayLeft;  // the rest of the step counts as running time
    FDelayLeft = 0;
  }
  FTime += FBackward ? -seconds : seconds;
  const bool pastEnd = FBackward ? FTime <= 0 : FTime >= FInstantDuration;
  return pastEnd && EndOfLeg();
}

// At either end of a leg: turn, wrap or finish. Returns true when the animation finished.
bool TAnimationTimeline::EndOfLeg() {
  const double legEnd = FBackward ? 0 : FInstantDuration;
  FTime = legEnd;
  if (AutoReverse && (Loop || !FTurned)) {
    FBackward = !FBackward;
    FTurned = true;
    return false;
  }
  if (Loop) {
    FTime = FBackward ? FInstantDuration : 0;
    return false;
  }
  FRunning = false;
  return true;
}

void TAnimationTimeline::JumpToEnd() {
  FRunning = false;
  FDelayLeft = 0;
  const bool endsAtStart = AutoReverse != Inverse;
  FTime = endsAtStart ? 0 : FInstantDuration;
  if (FInstantDuration == 0) FTime = endsAtStart ? 0 : 1;
}

double TAnimationTimeline::LinearProgress() const {
  if (FInstantDuration == 0) return FTime;
  return FTime / FInstantDuration;
}

double TAnimationTimeline::Progress() const {
  return InterpolateProgress(LinearProgress(), Interpolation, AnimationType);
}

}  // namespace zt
