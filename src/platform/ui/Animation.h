#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/AnimatedProperty.h"
#include "platform/ui/AnimationClock.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/FmxObject.h"

namespace zt {

class TBitmap;

// An animation changes a property of its parent over time. The animator advances every running
// animation from one clock; a newer animation of the same property of the same object takes it
// over (the older one stops where it is).
class TAnimation : public TFmxObject {
  ZT_CLASS(TAnimation, TFmxObject)
 public:
  explicit TAnimation(TComponent* owner = nullptr);
  ~TAnimation() override;

  double Duration() const { return FTimeline.Duration; }
  void SetDuration(double s) { FTimeline.Duration = s; }
  double Delay() const { return FTimeline.Delay; }
  void SetDelay(double s) { FTimeline.Delay = s; }
  bool Loop() const { return FTimeline.Loop; }
  void SetLoop(bool l) { FTimeline.Loop = l; }
  bool AutoReverse() const { return FTimeline.AutoReverse; }
  void SetAutoReverse(bool a) { FTimeline.AutoReverse = a; }
  bool Inverse() const { return FTimeline.Inverse; }
  void SetInverse(bool i) { FTimeline.Inverse = i; }
  TAnimationType AnimationType() const { return FTimeline.AnimationType; }
  void SetAnimationType(TAnimationType t) { FTimeline.AnimationType = t; }
  TInterpolationType Interpolation() const { return FTimeline.Interpolation; }
  void SetInterpolation(TInterpolationType i) { FTimeline.Interpolation = i; }
  const QString& PropertyName() const { return FPropertyName; }
  void SetPropertyName(const QString& name) { FPropertyName = name; }
  // Setting Enabled starts the animation (and clearing it stops it where it is).
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool e);
  bool Running() const { return FRunning; }
  // Helper animations made by the animator free themselves when they finish.
  bool FreeOnFinish() const { return FFreeOnFinish; }
  void SetFreeOnFinish(bool f) { FFreeOnFinish = f; }

  void Start();
  // Stops and sets the end value; OnFinish runs.
  void Stop();
  // Stops where it is; OnFinish runs.
  void StopAtCurrent();
  // The eased position between start (0) and stop (1) values.
  double NormalizedTime() const { return FTimeline.Progress(); }

  TNotifyEvent OnProcess, OnFinish;

  // The animator's step.
  void ProcessTick(double seconds);
  // The object whose property this animation drives.
  TObject* Target() const { return Parent(); }

 protected:
  // Resolves the property at start; false stops the animation before it begins.
  virtual bool Prepare() { return true; }
  // Float and colour animations need their property found; others find their own target.
  virtual bool RequiresProperty() const { return true; }
  virtual void ProcessAnimation() = 0;
  TAnimatedProperty& Property() { return FProperty; }
  bool ResolveProperty();

 private:
  void Finish();

  TAnimationTimeline FTimeline;
  QString FPropertyName;
  TAnimatedProperty FProperty;
  bool FEnabled = false;
  bool FRunning = false;
  bool FFreeOnFinish = false;
};

class TFloatAnimation : public TAnimation {
  ZT_CLASS(TFloatAnimation, TAnimation)
 public:
  using TAnimation::TAnimation;
  double StartValue() const { return FStartValue; }
  void SetStartValue(double v) { FStartValue = v; }
  double StopValue() const { return FStopValue; }
  void SetStopValue(double v) { FStopValue = v; }
  bool StartFromCurrent() const { return FStartFromCurrent; }
  void SetStartFromCurrent(bool s) { FStartFromCurrent = s; }

 protected:
  bool Prepare() override;
  void ProcessAnimation() override;

 private:
  double FStartValue = 0, FStopValue = 0;
  bool FStartFromCurrent = false;
};

class TColorAnimation : public TAnimation {
  ZT_CLASS(TColorAnimation, TAnimation)
 public:
  using TAnimation::TAnimation;
  TAlphaColor StartValue() const { return FStartValue; }
  void SetStartValue(TAlphaColor v) { FStartValue = v; }
  TAlphaColor StopValue() const { return FStopValue; }
  void SetStopValue(TAlphaColor v) { FStopValue = v; }
  bool StartFromCurrent() const { return FStartFromCurrent; }
  void SetStartFromCurrent(bool s) { FStartFromCurrent = s; }

 protected:
  bool Prepare() override;
  void ProcessAnimation() override;

 private:
  TAlphaColor FStartValue = TAlphaColors::Black, FStopValue = TAlphaColors::Black;
  bool FStartFromCurrent = false;
};

// Shows the frames of a strip bitmap one after another in a bitmap property of the parent
// (frames side by side, AnimationCount of them in AnimationRowCount rows).
class TBitmapListAnimation : public TAnimation {
  ZT_CLASS(TBitmapListAnimation, TAnimation)
 public:
  explicit TBitmapListAnimation(TComponent* owner = nullptr);
  ~TBitmapListAnimation() override;
  TBitmap* AnimationBitmap() { return FStrip.get(); }
  int AnimationCount() const { return FCount; }
  void SetAnimationCount(int n) { FCount = n < 1 ? 1 : n; }
  int AnimationRowCount() const { return FRows; }
  void SetAnimationRowCount(int n) { FRows = n < 1 ? 1 : n; }
  // The frame shown now (0-based).
  int CurrentFrame() const { return FFrame; }
  // Where the frames go; by default the bitmap of the parent image.
  void SetTargetBitmap(TBitmap* target) { FTarget = target; }

 protected:
  bool RequiresProperty() const override { return false; }
  bool Prepare() override;
  void ProcessAnimation() override;

 private:
  std::unique_ptr<TBitmap> FStrip;
  TBitmap* FTarget = nullptr;
  int FCount = 1, FRows = 1, FFrame = -1;
};

// Advances all running animations from one clock: a Qt timer at about 60 frames a second, or
// Tick called by a test that steps its own clock.
class TAnimator {
 public:
  static TAnimator& Instance();

  // nullptr restores the system clock.
  void SetClock(TAnimationClock* clock);
  // Whether a Qt timer calls Tick while animations run (tests turn it off and call Tick).
  void SetAutoTick(bool on);
  void Tick();
  int RunningCount() const { return int(FRunning.size()); }

  void Started(TAnimation* a);
  void Stopped(TAnimation* a);

  // The original's shortcuts: animate a property of `target` from its current value to a new
  // one, by a helper animation that frees itself when done.
  static TFloatAnimation* AnimateFloat(
      TFmxObject* target, const QString& path, double newValue, double duration = 0.2,
      TAnimationType type = TAnimationType::In,
      TInterpolationType interpolation = TInterpolationType::Linear);
  static TFloatAnimation* AnimateFloatDelay(
      TFmxObject* target, const QString& path, double newValue, double duration, double delay,
      TAnimationType type = TAnimationType::In,
      TInterpolationType interpolation = TInterpolationType::Linear);
  static TColorAnimation* AnimateColor(
      TFmxObject* target, const QString& path, TAlphaColor newColor, double duration = 0.2,
      TAnimationType type = TAnimationType::In,
      TInterpolationType interpolation = TInterpolationType::Linear);
  // Stops the animations of that property of `target` where they are.
  static void StopPropertyAnimation(TFmxObject* target, const QString& path);

 private:
  TAnimator();
  void UpdateTimer();

  TAnimationClock* FClock;
  double FLast = 0;
  bool FAutoTick = true;
  std::vector<TAnimation*> FRunning;
  std::vector<TAnimation*> FToFree;
  struct TTimerHolder;
  std::unique_ptr<TTimerHolder> FTimer;
};

}  // namespace zt
