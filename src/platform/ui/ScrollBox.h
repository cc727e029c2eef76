#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Control.h"

namespace zt {

class TScrollContent;

// Lets a handler change the area the content covers (for example to add room at its bottom).
using TCalcContentBoundsEvent = TUiEvent<void(TObject* Sender, TRectF& ContentBounds)>;

enum class TScrollDirections { Both, Horizontal, Vertical };
ZT_RTTI_ENUM(TScrollDirections, Both, Horizontal, Vertical)

// A viewport onto content larger than itself. Controls put into the box go into its content,
// whose size follows them; the viewport position says which part shows. The mouse wheel scrolls.
class TCustomScrollBox : public TControl {
  ZT_CLASS(TCustomScrollBox, TControl)
 public:
  explicit TCustomScrollBox(TComponent* owner = nullptr);

  TControl* Content() const;
  TPointF ViewportPosition() const { return FViewport; }
  // Kept within the content: never before its start, never past its end.
  void SetViewportPosition(TPointF p);
  void ScrollBy(float dx, float dy);
  // The area the children cover, in content coordinates.
  TRectF ContentBounds() const;
  TScrollDirections Directions() const { return FDirections; }
  // Kept for the original's property; the viewport draws no bars of its own.
  bool ShowScrollBars() const { return FShowScrollBars; }
  void SetShowScrollBars(bool s);
  bool Bounces() const { return FBounces; }
  void SetBounces(bool b) { FBounces = b; }
  // Draws a frame around the viewport (the framed kinds).
  bool Framed() const { return FFramed; }

  TNotifyEvent OnViewportPositionChange;
  TCalcContentBoundsEvent OnCalcContentBounds;

  void MouseWheel(TShiftState shift, int delta, bool& handled) override;
  bool TryStartDragScroll(TPointF pressed, TPointF now) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  // Lays the content out again (the content calls it when its children change).
  void UpdateContent();

 protected:
  TCustomScrollBox(TComponent* owner, TScrollDirections directions, bool framed);
  TFmxObject* ChildContainer(TFmxObject* child) override;
  void Resize() override;
  void Paint() override;

 private:
  void ApplyViewport();
  TSizeF MaxViewport() const;

  TScrollContent* FContent = nullptr;
  TPointF FViewport;
  TScrollDirections FDirections = TScrollDirections::Both;
  bool FShowScrollBars = true;
  bool FBounces = true;
  bool FFramed = false;
  bool FUpdating = false;
  bool FDragging = false;
  TPointF FDragStart;
  TPointF FDragViewport;
};

class TScrollBox : public TCustomScrollBox {
  ZT_CLASS(TScrollBox, TCustomScrollBox)
 public:
  explicit TScrollBox(TComponent* owner = nullptr)
      : TCustomScrollBox(owner, TScrollDirections::Both, false) {}
};

class TVertScrollBox : public TCustomScrollBox {
  ZT_CLASS(TVertScrollBox, TCustomScrollBox)
 public:
  explicit TVertScrollBox(TComponent* owner = nullptr)
      : TCustomScrollBox(owner, TScrollDirections::Vertical, false) {}
};

class THorzScrollBox : public TCustomScrollBox {
  ZT_CLASS(THorzScrollBox, TCustomScrollBox)
 public:
  explicit THorzScrollBox(TComponent* owner = nullptr)
      : TCustomScrollBox(owner, TScrollDirections::Horizontal, false) {}
};

class TFramedScrollBox : public TCustomScrollBox {
  ZT_CLASS(TFramedScrollBox, TCustomScrollBox)
 public:
  explicit TFramedScrollBox(TComponent* owner = nullptr)
      : TCustomScrollBox(owner, TScrollDirections::Both, true) {}
};

class TFramedVertScrollBox : public TCustomScrollBox {
  ZT_CLASS(TFramedVertScrollBox, TCustomScrollBox)
 public:
  explicit TFramedVertScrollBox(TComponent* owner = nullptr)
      : TCustomScrollBox(owner, TScrollDirections::Vertical, true) {}
};

}  // namespace zt
