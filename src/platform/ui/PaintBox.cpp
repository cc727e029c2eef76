/*
 * Keeps an off-screen bitmap layer for a control and draws it during painting. Layer() brings the
 * bitmap to the control's size on demand and ClearLayer() goes through it, while Paint() takes the
 * bitmap as it stands, so a resize reaches the layer only at the next Layer() call.
 */
#include "platform/ui/PaintBox.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Canvas.h"

#include <QPainter>

#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TPaintBox, TControl)

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner) {}

TBitmap* TPaintBox::Layer() {
  // Rounding up covers a fractional edge: a width of 100.2 needs 101 pixels.
  const int w = int(std::ceil(Width())), h = int(std::ceil(Height()));
  if (FLayer.Width() != w || FLayer.Height() != h) {
    // A new size keeps what fits of the old picture.
    QImage old = FLayer.Image();
    FLayer.SetSize(w, h);
    if (!old.isNull() && !FLayer.IsEmpty()) {
      QImage grown = FLayer.Image();
      QPainter p(&grown);
      p.drawImage(0, 0, old);
      // The painter must let go of the image before it is handed on.
      p.end();
      FLayer.SetImage(grown);
    }
  }
  return &FLayer;
}

void TPaintBox::ClearLayer() {
  Layer()->Clear(TAlphaColors::Null);
  Repaint();
}

void TPaintBox::Paint() {
  if (FLayer.IsEmpty()) return;
  const TRectF r = TRectF::FromBounds(0, 0, float(FLayer.Width()), float(FLayer.Height()));
  Canvas()->DrawBitmap(FLayer, r, r, 1, true);
}

ZT_RTTI_CLASS(TPaintBox) {}

}  // namespace zt
