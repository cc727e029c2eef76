/*
 * Runs timed changes of object properties. Starting an animation resolves its property, prepares
 * the start value and registers it with the single animator, whose timer measures elapsed time and
 * passes it to each running animation. Each step writes a value computed from the timeline;
 * finishing unregisters the animation and then calls its handler. A newly started animation stops
 * others on the same target and property. Animations marked to free themselves are queued and
 * deleted at the end of a tick, because they may still be executing when they finish.
 */
#include "platform/ui/Animation.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiExceptions.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TAnimation, TFmxObject)
ZT_DEFINE_CLASS(TFloatAnimation, TAnimation)
ZT_DEFINE_CLASS(TColorAnimation, TAnimation)
ZT_DEFINE_CLASS(TBitmapListAnimation, TAnimation)

// TAnimation -----------------------------------------------------------------------------------

TAnimation::TAnimation(TComponent* owner) : TFmxObject(owner) {}

TAnimation::~TAnimation() {
  // Must come before Stopped, which checks IsDestroying to decide between queueing the animation
  // for deletion and removing it from that queue.
  BeginDestruction();
  TAnimator::Instance().Stopped(this);
}

void TAnimation::SetEnabled(bool e) {
  // Finish leaves FEnabled unchanged, so after a run has ended by itself, setting true again does
  // nothing; calling Start replays it.
  if (e == FEnabled) return;
  FEnabled = e;
  if (e)
    Start();
  else
    StopAtCurrent();
}

bool TAnimation::ResolveProperty() {
  // Cleared first so that a failed lookup cannot leave accessors that point at an earlier target.
  FProperty = {};
  return FindAnimatedProperty(Target(), FPropertyName, FProperty);
}

void TAnimation::Start() {
  // A restart leaves the running list without calling OnFinish. If the animation frees itself,
  // this also queues it for deletion, but Tick spares it when it is running again by then.
  if (FRunning) TAnimator::Instance().Stopped(this);
  FRunning = false;
  // The property is resolved before Prepare because Prepare reads the current value through it.
  // Any failure here leaves the animation stopped, with no OnFinish.
  if (!Target() || (!ResolveProperty() && RequiresProperty()) || !Prepare()) return;
  if (FTimeline.Start()) {
    // Under a millisecond: the end value at once.
    ProcessAnimation();
    Finish();
    return;
  }
  FRunning = true;
  // Registering comes before the first write, so an older animation of this property has stopped
  // and its handler has run by then. With a delay, the start value was already read in Prepare,
  // but nothing is written until the delay is over.
  TAnimator::Instance().Started(this);
  if (!FTimeline.Delaying()) ProcessAnimation();
}

void TAnimation::ProcessTick(double seconds) {
  if (!FRunning) return;
  // The result is kept until the end so that the last step is written and reported through
  // OnProcess before OnFinish.
  const bool finished = FTimeline.Advance(seconds);
  if (FTimeline.Delaying()) return;
  ProcessAnimation();
  if (OnProcess) OnProcess(this);
  if (finished) Finish();
}

void TAnimation::Stop() {
  if (!FRunning) return;
  // Moves the property to the timeline's end before finishing, whereas StopAtCurrent leaves the
  // last written value.
  FTimeline.JumpToEnd();
  ProcessAnimation();
  Finish();
}

void TAnimation::StopAtCurrent() {
  if (!FRunning) return;
  FTimeline.Stop();
  Finish();
}

void TAnimation::Finish() {
  // Cleared before the handler runs, so a Stop called from OnFinish returns at once and a Start
  // begins a fresh run.
  FRunning = false;
  FTimeline.Stop();
  TAnimator::Instance().Stopped(this);
  if (OnFinish) OnFinish(this);
}

// Float and colour -----------------------------------------------------------------------------

bool TFloatAnimation::Prepare() {
  if (!Property().IsFloat()) return false;
  if (FStartFromCurrent) FStartValue = Property().GetFloat();
  return true;
}

void TFloatAnimation::ProcessAnimation() {
  if (Property().IsFloat())
    Property().SetFloat(InterpolateSingle(FStartValue, FStopValue, NormalizedTime()));
}

bool TColorAnimation::Prepare() {
  if (!Property().IsColor()) return false;
  if (FStartFromCurrent) FStartValue = Property().GetColor();
  return true;
}

void TColorAnimation::ProcessAnimation() {
  // Black to white at a normalized time of 0.5 gives 127.5 per colour channel, rounded to 128,
  // while alpha stays at 255: 0xFF808080.
  if (Property().IsColor())
    Property().SetColor(InterpolateColor(FStartValue, FStopValue, NormalizedTime()));
}

// Bitmap list ----------------------------------------------------------------------------------

TBitmapListAnimation::TBitmapListAnimation(TComponent* owner)
    : TAnimation(owner), FStrip(std::make_unique<TBitmap>()) {}

TBitmapListAnimation::~TBitmapListAnimation() = default;

bool TBitmapListAnimation::Prepare() {
  // A bitmap already set as the target is kept; the image's own bitmap is only the fallback.
  if (!FTarget)
    if (auto* image = dynamic_cast<TImage*>(Target())) FTarget = image->Bitmap();
  // No frame has the number -1, so the first step after a start always counts as a change.
  FFrame = -1;
  return FTarget != nullptr;
}

void TBitmapListAnimation::ProcessAnimation() {
  // Each frame gets an equal share of the time: with 8 frames, 0.5 gives frame 4. At 1.0 the
  // product is 8, which the clamp brings back to 7. FCount must be at least 1 for the clamp's
  // range to be valid.
  const int frame = std::clamp(int(std::floor(NormalizedTime() * FCount)), 0, FCount - 1);
  if (frame == FFrame || !FTarget || FStrip->IsEmpty()) {
    FFrame = frame;
    return;
  }
  FFrame = frame;
  // Rounds up so that a partly filled last row still counts: 10 frames in 3 rows make 4 per row.
  // In a 400x300 strip, frame 6 is then column 2 of row 1, copied from (200, 100).
  const int perRow = (FCount + FRows - 1) / FRows;
  const int w = FStrip->Width() / perRow, h = FStrip->Height() / FRows;
  FTarget->SetImage(FStrip->Image().copy((frame % perRow) * w, (frame / perRow) * h, w, h));
}

// Animator -------------------------------------------------------------------------------------

struct TAnimator::TTimerHolder {
  QTimer Timer;
};

TAnimator::TAnimator() : FClock(&SystemAnimationClock()), FTimer(std::make_unique<TTimerHolder>()) {
  // The interval sets only how often values are refreshed, about 60 times a second. Progress
  // follows the clock, so late ticks do not slow an animation down.
  FTimer->Timer.setInterval(16);
  QObject::connect(&FTimer->Timer, &QTimer::timeout, [this] { RunGuarded([this] { Tick(); }); });
}

TAnimator& TAnimator::Instance() {
  // Never destroyed, so animations that die during shutdown can still call Stopped on it.
  static auto* animator = new TAnimator();  // lives for the process
  return *animator;
}

void TAnimator::SetClock(TAnimationClock* clock) {
  FClock = clock ? clock : &SystemAnimationClock();
  // Readings of two clocks cannot be compared, so the reference time is taken afresh from the new
  // one.
  FLast = FClock->NowSeconds();
}

void TAnimator::SetAutoTick(bool on) {
  FAutoTick = on;
  UpdateTimer();
}

void TAnimator::UpdateTimer() {
  // The timer runs only while there is work. With automatic ticking off, animations advance only
  // when Tick is called directly.
  const bool want = FAutoTick && !FRunning.empty();
  if (want && !FTimer->Timer.isActive())
    FTimer->Timer.start();
  else if (!want && FTimer->Timer.isActive())
    FTimer->Timer.stop();
}

void TAnimator::Started(TAnimation* a) {
  // A newer animation of the same property takes it over.
  const std::vector<TAnimation*> others = FRunning;
  // Iterates over a copy because StopAtCurrent ends in Stopped, which erases from FRunning.
  for (auto* other : others)
    if (other != a && other->Target() == a->Target() &&
        other->PropertyName().compare(a->PropertyName(), Qt::CaseInsensitive) == 0)
      other->StopAtCurrent();
  // FLast is stale after an idle period; without this the first tick would count the idle time as
  // progress.
  if (FRunning.empty()) FLast = FClock->NowSeconds();
  // A second entry would be advanced twice in each tick.
  if (std::find(FRunning.begin(), FRunning.end(), a) == FRunning.end()) FRunning.push_back(a);
  UpdateTimer();
}

void TAnimator::Stopped(TAnimation* a) {
  FRunning.erase(std::remove(FRunning.begin(), FRunning.end(), a), FRunning.end());
  // Finish calls this from inside the animation itself, so deleting it here would destroy an
  // object whose method is still running. Tick does it later.
  if (a->FreeOnFinish() && !a->IsDestroying() &&
      std::find(FToFree.begin(), FToFree.end(), a) == FToFree.end())
    FToFree.push_back(a);
  // An animation that dies by other means must leave the queue, or Tick would hold a dangling
  // pointer.
  if (a->IsDestroying())
    FToFree.erase(std::remove(FToFree.begin(), FToFree.end(), a), FToFree.end());
  UpdateTimer();
}

void TAnimator::Tick() {
  const double now = FClock->NowSeconds();
  const double delta = now - FLast;
  FLast = now;
  const std::vector<TAnimation*> running = FRunning;
  for (auto* a : running) {
    // An earlier animation's handler may have stopped or freed this one.
    if (std::find(FRunning.begin(), FRunning.end(), a) == FRunning.end()) continue;
    RunGuarded([&] { a->ProcessTick(delta); });
  }
  // The list is taken over before the loop because each delete calls Stopped, which edits FToFree.
  const std::vector<TAnimation*> done = std::move(FToFree);
  FToFree.clear();
  for (auto* a : done)
    if (IsLiveObject(a) && !a->Running()) delete a;
}

namespace {

template <class T>
T* MakeHelper(TFmxObject* target, const QString& path, double duration, TAnimationType type,
              TInterpolationType interpolation) {
  auto* a = new T(target);
  a->SetParent(target);
  a->SetPropertyName(path);
  a->SetDuration(duration);
  a->SetAnimationType(type);
  a->SetInterpolation(interpolation);
  a->SetStartFromCurrent(true);
  a->SetFreeOnFinish(true);
  return a;
}

// An instant helper has finished inside Start; it goes at once.
template <class T>
T* StartHelper(T* a) {
  a->Start();
  if (a->Running()) return a;
  // Finish has put the helper on the free list, and its destructor takes it off again, so Tick
  // does not delete it twice.
  delete a;
  return nullptr;
}

}  // namespace

TFloatAnimation* TAnimator::AnimateFloat(TFmxObject* target, const QString& path, double newValue,
                                         double duration, TAnimationType type,
                                         TInterpolationType interpolation) {
  return AnimateFloatDelay(target, path, newValue, duration, 0, type, interpolation);
}

TFloatAnimation* TAnimator::AnimateFloatDelay(TFmxObject* target, const QString& path,
                                              double newValue, double duration, double delay,
                                              TAnimationType type,
                                              TInterpolationType interpolation) {
  if (!target) return nullptr;
  // Stopping the earlier animation first leaves its current value in place, and the new one starts
  // from there: a fade halted at 0.4 continues from 0.4 without a jump.
  StopPropertyAnimation(target, path);
  auto* a = MakeHelper<TFloatAnimation>(target, path, duration, type, interpolation);
  a->SetStopValue(newValue);
  a->SetDelay(delay);
  // The result is null when nothing is left running. Otherwise the animation deletes itself after
  // finishing, so callers must not keep the pointer beyond that.
  return StartHelper(a);
}

TColorAnimation* TAnimator::AnimateColor(TFmxObject* target, const QString& path,
                                         TAlphaColor newColor, double duration, TAnimationType type,
                                         TInterpolationType interpolation) {
  if (!target) return nullptr;
  StopPropertyAnimation(target, path);
  auto* a = MakeHelper<TColorAnimation>(target, path, duration, type, interpolation);
  a->SetStopValue(newColor);
  return StartHelper(a);
}

void TAnimator::StopPropertyAnimation(TFmxObject* target, const QString& path) {
  auto& self = Instance();
  // Copied for the same reason as in Started: stopping changes the list being walked.
  const std::vector<TAnimation*> running = self.FRunning;
  for (auto* a : running)
    if (a->Target() == target && a->PropertyName().compare(path, Qt::CaseInsensitive) == 0)
      a->StopAtCurrent();
}

ZT_RTTI_CLASS(TAnimation) {
  b.Public();
  b.Property("Running", &TAnimation::Running);
  b.Method("Start", &TAnimation::Start);
  b.Method("Stop", &TAnimation::Stop);
  b.Method("StopAtCurrent", &TAnimation::StopAtCurrent);
  b.Published();
  b.Property("Duration", &TAnimation::Duration, &TAnimation::SetDuration);
  b.Property("Delay", &TAnimation::Delay, &TAnimation::SetDelay);
  b.Property("Loop", &TAnimation::Loop, &TAnimation::SetLoop);
  b.Property("AutoReverse", &TAnimation::AutoReverse, &TAnimation::SetAutoReverse);
  b.Property("Inverse", &TAnimation::Inverse, &TAnimation::SetInverse);
  b.Property("AnimationType", &TAnimation::AnimationType, &TAnimation::SetAnimationType);
  b.Property("Interpolation", &TAnimation::Interpolation, &TAnimation::SetInterpolation);
  b.Property("PropertyName", &TAnimation::PropertyName, &TAnimation::SetPropertyName);
  b.Property("Enabled", &TAnimation::Enabled, &TAnimation::SetEnabled);
  b.Event("OnProcess", &TAnimation::OnProcess);
  b.Event("OnFinish", &TAnimation::OnFinish);
}

ZT_RTTI_CLASS(TFloatAnimation) {
  b.Published();
  b.Property("StartValue", &TFloatAnimation::StartValue, &TFloatAnimation::SetStartValue);
  b.Property("StopValue", &TFloatAnimation::StopValue, &TFloatAnimation::SetStopValue);
  b.Property("StartFromCurrent", &TFloatAnimation::StartFromCurrent,
             &TFloatAnimation::SetStartFromCurrent);
}

ZT_RTTI_CLASS(TColorAnimation) {
  b.Published();
  b.Property("StartValue", &TColorAnimation::StartValue, &TColorAnimation::SetStartValue);
  b.Property("StopValue", &TColorAnimation::StopValue, &TColorAnimation::SetStopValue);
  b.Property("StartFromCurrent", &TColorAnimation::StartFromCurrent,
             &TColorAnimation::SetStartFromCurrent);
}

ZT_RTTI_CLASS(TBitmapListAnimation) {
  b.Published();
  // Registered with a getter only, so the bitmap object cannot be replaced through this property.
  b.Property("AnimationBitmap", [](TBitmapListAnimation& a) { return a.AnimationBitmap(); });
  b.Property("AnimationCount", &TBitmapListAnimation::AnimationCount,
             &TBitmapListAnimation::SetAnimationCount);
  b.Property("AnimationRowCount", &TBitmapListAnimation::AnimationRowCount,
             &TBitmapListAnimation::SetAnimationRowCount);
}

}  // namespace zt
