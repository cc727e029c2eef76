#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/MultiResBitmap.h"

namespace zt {

// Ordinals are the original's.
enum class TImageWrapMode { Original, Fit, Stretch, Tile, Center, Place };
ZT_RTTI_ENUM(TImageWrapMode, Original, Fit, Stretch, Tile, Center, Place)

// Shows a bitmap in the control's bounds, placed by its wrap mode. While Bitmap is empty it shows
// the best picture of MultiResBitmap.
class TImage : public TControl {
  ZT_CLASS(TImage, TControl)
 public:
  explicit TImage(TComponent* owner = nullptr);

  TBitmap* Bitmap() { return &FBitmap; }
  TMultiResBitmap* MultiResBitmap() { return &FMultiResBitmap; }
  // The picture painted: Bitmap, or the multi-resolution one; nil when there is none.
  const TBitmap* ShownBitmap() const;
  TImageWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TImageWrapMode m);
  // Where the bitmap is drawn in local coordinates for the current size and wrap mode.
  TRectF PlacedRect() const;

 protected:
  void Paint() override;

 private:
  TBitmap FBitmap;
  TMultiResBitmap FMultiResBitmap;
  TImageWrapMode FWrapMode = TImageWrapMode::Fit;
};

}  // namespace zt
