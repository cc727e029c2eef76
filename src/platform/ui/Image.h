#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"

namespace zt {

// Ordinals are the original's.
enum class TImageWrapMode { Original, Fit, Stretch, Tile, Center, Place };
ZT_RTTI_ENUM(TImageWrapMode, Original, Fit, Stretch, Tile, Center, Place)

// Shows a bitmap in the control's bounds, placed by its wrap mode.
class TImage : public TControl {
  ZT_CLASS(TImage, TControl)
 public:
  explicit TImage(TComponent* owner = nullptr);

  TBitmap* Bitmap() { return &FBitmap; }
  TImageWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TImageWrapMode m);
  // Where the bitmap is drawn in local coordinates for the current size and wrap mode.
  TRectF PlacedRect() const;

 protected:
  void Paint() override;

 private:
  TBitmap FBitmap;
  TImageWrapMode FWrapMode = TImageWrapMode::Fit;
};

}  // namespace zt
