/*
 * Picks the bitmap to show, works out its rectangle from the wrap mode and draws it there, clipped
 * to the control. Tiling is the exception: Paint repeats the picture over the whole control
 * without using PlacedRect. A change to either bitmap source or to the wrap mode repaints.
 */
#include "platform/ui/Image.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Canvas.h"

#include <QPainter>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TImage, TControl)

TImage::TImage(TComponent* owner) : TControl(owner) {
  FBitmap.OnChanged = [this] { Repaint(); };
  FMultiResBitmap.OnChanged = [this] { Repaint(); };
}

const TBitmap* TImage::ShownBitmap() const {
  if (!FBitmap.IsEmpty()) return &FBitmap;
  return FMultiResBitmap.BestBitmap();
}

void TImage::SetWrapMode(TImageWrapMode m) {
  FWrapMode = m;
  Repaint();
}

TRectF TImage::PlacedRect() const {
  const TRectF r = LocalRect();
  const TBitmap* shown = ShownBitmap();
  if (!shown) return {};
  const float bw = float(shown->Width()), bh = float(shown->Height());
  // Keeps the scale factors below from dividing by zero.
  if (bw <= 0 || bh <= 0) return {};
  auto centred = [&](float w, float h) {
    // A picture larger than the control starts outside it: width 300 in a control of 200 gives x
    // -50.
    return TRectF::FromBounds((r.Width() - w) / 2, (r.Height() - h) / 2, w, h);
  };
  switch (FWrapMode) {
    case TImageWrapMode::Original:
    case TImageWrapMode::Tile:
      return TRectF::FromBounds(0, 0, bw, bh);
    case TImageWrapMode::Stretch:
      return r;
    case TImageWrapMode::Center:
      return centred(bw, bh);
    case TImageWrapMode::Place: {
      // Like Fit, but never enlarged.
      const float k = std::min({1.0f, r.Width() / bw, r.Height() / bh});
      return centred(bw * k, bh * k);
    }
    case TImageWrapMode::Fit:
    default: {
      // A 100 by 50 picture in a 200 by 200 control gets k = min(2, 4) = 2 and lands at (0, 50),
      // 200 by 100; Place would keep it 100 by 50, at (50, 75).
      const float k = std::min(r.Width() / bw, r.Height() / bh);
      return centred(bw * k, bh * k);
    }
  }
}

void TImage::Paint() {
  const TBitmap* shown = ShownBitmap();
  if (!shown) return;
  const TRectF source = TRectF::FromBounds(0, 0, float(shown->Width()), float(shown->Height()));
  if (FWrapMode == TImageWrapMode::Tile) {
    Canvas()->Painter()->drawTiledPixmap(LocalRect().ToQRectF(),
                                         QPixmap::fromImage(shown->Image()));
    return;
  }
  Canvas()->SaveState();
  // Original and Center can place the picture beyond the control's bounds.
  Canvas()->IntersectClipRect(LocalRect());
  Canvas()->DrawBitmap(*shown, source, PlacedRect(), 1);
  Canvas()->RestoreState();
}

ZT_RTTI_CLASS(TImage) {
  b.Published();
  b.Property("Bitmap", [](TImage& i) { return i.Bitmap(); });
  b.Property("MultiResBitmap", [](TImage& i) { return i.MultiResBitmap(); });
  b.Property("WrapMode", &TImage::WrapMode, &TImage::SetWrapMode);
}

}  // namespace zt
