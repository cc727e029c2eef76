#pragma once

#include "components/GifImage.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>

namespace zt {

class TGIFImage;
class TTimer;

// GIF data that tells the control showing it whenever its frames change.
class TGIFImageData : public TGIFData {
  ZT_CLASS(TGIFImageData, TGIFData)
 public:
  explicit TGIFImageData(TGIFImage* AImage) : FImage(AImage) {}

 protected:
  void Changed() override;

 private:
  TGIFImage* FImage;
};

// Shows a GIF and animates it with a timer on the user interface thread. Each frame stays for its
// delay divided by Speed, counted from the start of its rendering and never under 1 ms. A new
// file stops the animation on frame 0; AutoPlay starts it after form loading or when shown.
class TGIFImage : public TControl {
  ZT_CLASS(TGIFImage, TControl)
 public:
  // Milliseconds from any fixed point; the frame step measures its rendering with it.
  using TMillisecondClock = std::function<double()>;

  explicit TGIFImage(TComponent* AOwner = nullptr);
  ~TGIFImage() override;

  void Play();
  void Stop();
  void LoadFromStream(TStream* AStream);
  void SaveToStream(TStream* AStream);
  void LoadFromFile(const QString& AFilename);
  void SaveToFile(const QString& AFilename);

  bool AutoPlay() const { return FAutoPlay; }
  void SetAutoPlay(bool Value) { FAutoPlay = Value; }
  int ActiveFrame() const { return FActiveFrame; }
  void SetActiveFrame(int Value);
  bool DisableInterpolation() const { return FDisableInterpolation; }
  void SetDisableInterpolation(bool Value) { FDisableInterpolation = Value; }
  TBrush* Fill() const { return FFill.get(); }
  void SetFill(TBrush* Value);
  TGIFData* GIFData() const { return FGIFData.get(); }
  void SetGIFData(TGIFData* Value);
  bool IsPlaying() const;
  void SetIsPlaying(bool Value);
  bool Loop() const { return FLoop; }
  void SetLoop(bool Value) { FLoop = Value; }
  float Speed() const { return FSpeed; }
  void SetSpeed(float Value);
  TImageWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TImageWrapMode Value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  bool IsEmpty() const { return FGIFData->IsEmpty(); }
  float ScreenScale() const { return FScreenScale; }

  // The frame timer; tests fire it to step the animation without waiting.
  TTimer* Player() const { return FPlayer.get(); }
  void SetClock(TMillisecondClock AClock);
  // Where the composed frame lands in the local rectangle for the current wrap mode (the whole
  // rectangle's first tile for Tile).
  TRectF PlacedRect() const;

  void SetVisible(bool v) override;
  void Loaded() override;

  TNotifyEvent OnPlay;
  TNotifyEvent OnStop;
  TNotifyEvent OnChange;

  virtual void DataChanged();

 protected:
  virtual void DoPlay();
  virtual void DoStop();
  virtual void DoChange();
  void Paint() override;

 private:
  void FrameStep(TObject* Sender);
  int ClampedFrame(int AIndex) const;
  void RenderActiveFrame();
  bool IsDesigning() const;
  bool IsLoadingFromStream() const;
  void PaintBitmap(TCanvas* canvas, const TRectF& r, float opacity);

  bool FDisableInterpolation = false;
  bool FAutoPlay = true;
  TImageWrapMode FWrapMode = TImageWrapMode::Fit;
  float FSpeed = 1.0f;
  float FScreenScale = 1.0f;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TBrush> FFill;
  std::unique_ptr<TGIFImageData> FGIFData;
  std::unique_ptr<TTimer> FPlayer;
  bool FLoop = true;
  int FActiveFrame = 0;
  TMillisecondClock FClock;
};

}  // namespace zt
