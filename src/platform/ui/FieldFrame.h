#pragma once

#include "platform/ui/Canvas.h"

namespace zt {

// The frame editors, combo boxes and drop-down lists share: a box with rounded corners, filled
// and outlined on the half pixel inside `bounds` so that its one-pixel border is sharp.
inline void PaintFieldFrame(TCanvas* c, const TRectF& bounds, TAlphaColor fill,
                            TAlphaColor border) {
  const TRectF r = bounds.Inset({0.5f, 0.5f, 0.5f, 0.5f});
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(fill);
  c->FillRect(r, 3, 3, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(border);
  c->DrawRect(r, 3, 3, kAllCorners, 1);
}

}  // namespace zt
