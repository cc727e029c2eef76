#pragma once

#include "platform/ui/Control.h"

#include <QString>
#include <memory>

class QMovie;

namespace zt {

// An animated picture (GIF, WebP, APNG - what Qt's image readers decode), fitted into the control
// and played while enabled; Progress runs from 0 to 1 over one pass through the frames.
class TAnimatedImage : public TControl {
  ZT_CLASS(TAnimatedImage, TControl)
 public:
  explicit TAnimatedImage(TComponent* owner = nullptr);
  ~TAnimatedImage() override;

  // Raises EFileNotFoundException for a missing file and EInvalidOperation for one that is no
  // animation or picture Qt can read.
  void LoadFromFile(const QString& fileName);
  bool IsEmpty() const;
  bool AnimationEnabled() const { return FEnabled; }
  void SetAnimationEnabled(bool enabled);
  bool Loop() const { return FLoop; }
  void SetLoop(bool loop);
  double Progress() const;
  // Moves to the frame at that point of a pass (0 to 1).
  void SetProgress(double progress);
  bool Running() const;
  int FrameCount() const;

 protected:
  void Paint() override;

 private:
  void UpdateRunning();

  std::unique_ptr<QMovie> FMovie;
  bool FEnabled = true;
  bool FLoop = true;
};

}  // namespace zt
