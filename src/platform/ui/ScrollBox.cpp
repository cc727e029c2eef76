/*
 * Shows a movable part of a content layer that grows to cover the controls put into it.
 * UpdateContent lays the children out at the box's size, measures them with ContentBounds, sizes
 * the layer and ends in SetViewportPosition, which clamps the position and moves the layer by its
 * negative. Wheel, drag and ScrollBy end in that same clamp. The layer reports its own layout
 * changes back to the box, so FUpdating in the box and FInBox in the layer keep the two from
 * calling each other endlessly.
 */
#include "platform/ui/ScrollBox.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace zt {

// The moving layer inside a scroll box. Its children are the box's controls.
class TScrollContent : public TControl {
  ZT_CLASS(TScrollContent, TControl)
 public:
  TScrollContent(TCustomScrollBox* box) : TControl(nullptr), FBox(box) { SetHitTest(false); }

 protected:
  void ChildrenChanged() override {
    TControl::ChildrenChanged();
    // Children also leave while the layer is being destroyed; the box must not start a layout
    // then.
    if (!IsDestroying()) FBox->UpdateContent();
  }
  // A child's size or align change asks the content to realign; the box decides the size.
  void Resize() override { TControl::Resize(); }

 public:
  void Realign() override {
    TControl::Realign();
    // UpdateContent calls Realign on this layer again; with FInBox set, that inner call only
    // places the children and returns.
    if (!IsDestroying() && !FInBox) {
      FInBox = true;
      FBox->UpdateContent();
      FInBox = false;
    }
  }

 private:
  TCustomScrollBox* FBox;
  bool FInBox = false;
};

ZT_DEFINE_CLASS(TScrollContent, TControl)
ZT_DEFINE_CLASS(TCustomScrollBox, TControl)
ZT_DEFINE_CLASS(TScrollBox, TCustomScrollBox)
ZT_DEFINE_CLASS(TVertScrollBox, TCustomScrollBox)
ZT_DEFINE_CLASS(THorzScrollBox, TCustomScrollBox)
ZT_DEFINE_CLASS(TFramedScrollBox, TCustomScrollBox)
ZT_DEFINE_CLASS(TFramedVertScrollBox, TCustomScrollBox)

TCustomScrollBox::TCustomScrollBox(TComponent* owner)
    : TCustomScrollBox(owner, TScrollDirections::Both, false) {}

TCustomScrollBox::TCustomScrollBox(TComponent* owner, TScrollDirections directions, bool framed)
    : TControl(owner), FDirections(directions), FFramed(framed) {
  SetClipChildren(true);
  FContent = new TScrollContent(this);
  FContent->SetParent(this);  // ChildContainer lets the content itself through
  Padding()->OnChanged = [this] { UpdateContent(); };
  UpdateContent();
}

TControl* TCustomScrollBox::Content() const {
  return FContent;
}

// Sends added controls to the layer. The layer itself and anything that is not a control stay with
// the box; without the test for FContent the layer would be asked to hold itself.
TFmxObject* TCustomScrollBox::ChildContainer(TFmxObject* child) {
  if (!FContent || child == FContent || !dynamic_cast<TControl*>(child)) return this;
  return FContent;
}

// Starts at 0 and grows only right and down, so children at negative coordinates add nothing. A
// child ending at x = 110 with a right margin of 5 and a content padding of 8 gives Right = 123.
// The handler gets the result by reference and so has the last word.
TRectF TCustomScrollBox::ContentBounds() const {
  TRectF r{0, 0, 0, 0};
  if (!FContent) return r;
  for (auto* child : FContent->Children()) {
    auto* c = dynamic_cast<TControl*>(child);
    if (!c || !c->Visible()) continue;
    const TRectF b = c->BoundsRect();
    const TRectF m = c->Margins()->Rect();
    r.Right = std::max(r.Right, b.Right + m.Right);
    r.Bottom = std::max(r.Bottom, b.Bottom + m.Bottom);
  }
  r.Right += FContent->Padding()->Right();
  r.Bottom += FContent->Padding()->Bottom();
  if (OnCalcContentBounds) OnCalcContentBounds(const_cast<TCustomScrollBox*>(this), r);
  return r;
}

void TCustomScrollBox::UpdateContent() {
  // Sizing and realigning the layer below can call back into this method; FUpdating turns those
  // calls into no-ops.
  if (!FContent || FUpdating || IsDestroying()) return;
  FUpdating = true;
  const bool vertical = FDirections != TScrollDirections::Horizontal;
  const bool horizontal = FDirections != TScrollDirections::Vertical;
  // Lay the children out in the viewport's size first; the content then grows to cover them
  // in the directions the box scrolls.
  // The box's padding is the content's: the children keep it on every side as they scroll.
  FContent->Padding()->SetRect(Padding()->Rect());
  FContent->SetSize(Width(), Height());
  FContent->Realign();
  const TRectF extent = ContentBounds();
  // A direction that does not scroll keeps the box's size, so MaxViewport is 0 there and the
  // position stays at 0.
  const float w = horizontal ? std::max(Width(), extent.Right) : Width();
  const float h = vertical ? std::max(Height(), extent.Bottom) : Height();
  FContent->SetSize(w, h);
  FUpdating = false;
  // The content may have shrunk, so the old position is clamped again. FUpdating is cleared before
  // this, so a position handler that changes the layout gets a fresh pass.
  SetViewportPosition(FViewport);
}

TSizeF TCustomScrollBox::MaxViewport() const {
  if (!FContent) return {};
  // The distance the layer sticks out: 500 high in a box of 200 leaves 300 to scroll, and content
  // that fits leaves 0.
  return {std::max(0.0f, FContent->Width() - Width()),
          std::max(0.0f, FContent->Height() - Height())};
}

void TCustomScrollBox::SetViewportPosition(TPointF p) {
  const TSizeF max = MaxViewport();
  p.X = std::clamp(p.X, 0.0f, max.Width);
  p.Y = std::clamp(p.Y, 0.0f, max.Height);
  const bool changed = !(p == FViewport);
  FViewport = p;
  // Applied even when the position is the same; only the event depends on a change.
  ApplyViewport();
  if (changed && OnViewportPositionChange) OnViewportPositionChange(this);
}

void TCustomScrollBox::ScrollBy(float dx, float dy) {
  // The step moves the content, not the viewport: from Y = 100, a dy of 48 leads to Y = 52.
  SetViewportPosition({FViewport.X - dx, FViewport.Y - dy});
}

void TCustomScrollBox::ApplyViewport() {
  if (FContent) FContent->Position()->SetPoint({-FViewport.X, -FViewport.Y});
  Repaint();
}

void TCustomScrollBox::SetShowScrollBars(bool s) {
  FShowScrollBars = s;
  Repaint();
}

void TCustomScrollBox::MouseWheel(TShiftState shift, int delta, bool& handled) {
  TControl::MouseWheel(shift, delta, handled);
  if (handled) return;
  // One notch (120) moves 48 pixels.
  const float step = float(delta) * 48 / 120;
  // Shift turns the wheel sideways. In a box that scrolls only vertically the clamp then allows no
  // movement.
  if (FDirections == TScrollDirections::Horizontal || shift.Contains(TShiftStateItem::ssShift))
    ScrollBy(step, 0);
  else
    ScrollBy(0, step);
  // Set even when the clamp left the position as it was, so the wheel also counts as used at the
  // end of the content.
  handled = true;
}

// Takes over a press only in a direction that scrolls, has room left to scroll and saw at least 8
// units of movement: from y = 200, 193 is not enough but 192 is.
bool TCustomScrollBox::TryStartDragScroll(TPointF pressed, TPointF now) {
  constexpr float kThreshold = 8;
  const TSizeF room = MaxViewport();
  const bool vertical = FDirections != TScrollDirections::Horizontal && room.Height > 0 &&
                        std::abs(now.Y - pressed.Y) >= kThreshold;
  const bool horizontal = FDirections != TScrollDirections::Vertical && room.Width > 0 &&
                          std::abs(now.X - pressed.X) >= kThreshold;
  if (!vertical && !horizontal) return false;
  FDragging = true;
  // The start point and start position are kept together, and MouseMove works from both rather
  // than from the previous move, so clamped moves add up to no drift.
  FDragStart = pressed;
  FDragViewport = FViewport;
  return true;
}

void TCustomScrollBox::MouseMove(TShiftState shift, float x, float y) {
  TControl::MouseMove(shift, x, y);
  if (!FDragging) return;
  // Converted because FDragStart is compared in absolute coordinates; TryStartDragScroll must be
  // given its points in that space.
  const TPointF now = LocalToAbsolute({x, y});
  const bool vertical = FDirections != TScrollDirections::Horizontal;
  const bool horizontal = FDirections != TScrollDirections::Vertical;
  SetViewportPosition({FDragViewport.X - (horizontal ? now.X - FDragStart.X : 0),
                       FDragViewport.Y - (vertical ? now.Y - FDragStart.Y : 0)});
}

void TCustomScrollBox::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  // Releasing any button ends the drag, before inherited handling runs.
  FDragging = false;
  TControl::MouseUp(button, shift, x, y);
}

void TCustomScrollBox::Resize() {
  TControl::Resize();
  // Both the children's layout and the scroll range depend on the box's size.
  UpdateContent();
}

void TCustomScrollBox::Paint() {
  TCanvas* c = Canvas();
  if (FFramed) {
    c->Stroke()->SetKind(TBrushKind::Solid);
    c->Stroke()->SetColor(0xFFB0B0B0);
    c->Stroke()->SetThickness(1);
    // Half a pixel in, a stroke 1 thick stays wholly inside the box.
    c->DrawRect(LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f}), 0, 0, kAllCorners, 1);
  }
}

ZT_RTTI_CLASS(TCustomScrollBox) {
  b.Public();
  b.Property("Content", &TCustomScrollBox::Content);
  b.Method("ScrollBy", &TCustomScrollBox::ScrollBy, {"Dx", "Dy"});
  b.Published();
  b.Property("ShowScrollBars", &TCustomScrollBox::ShowScrollBars,
             &TCustomScrollBox::SetShowScrollBars);
  b.Property("Bounces", &TCustomScrollBox::Bounces, &TCustomScrollBox::SetBounces);
  b.Event("OnViewportPositionChange", &TCustomScrollBox::OnViewportPositionChange);
  b.Event("OnCalcContentBounds", &TCustomScrollBox::OnCalcContentBounds);
}

ZT_RTTI_CLASS(TScrollBox) {}
ZT_RTTI_CLASS(TVertScrollBox) {}
ZT_RTTI_CLASS(THorzScrollBox) {}
ZT_RTTI_CLASS(TFramedScrollBox) {}
ZT_RTTI_CLASS(TFramedVertScrollBox) {}

}  // namespace zt
