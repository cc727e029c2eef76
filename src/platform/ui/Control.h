#pragma once

#include "platform/ui/AlignLayout.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Events.h"
#include "platform/ui/FmxObject.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Position.h"

#include <memory>

class QGraphicsItem;
class QTransform;

namespace zt {

class TCanvas;
class TControlItem;
class TTouchManager;

// A visual object: float geometry in its parent's coordinates, align layout, visibility,
// inherited opacity and enabling, hit testing, focus and input events. Each control owns one
// scene item that paints it (through Paint) inside its form's scene.
class TControl : public TFmxObject {
  ZT_CLASS(TControl, TFmxObject)
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;

  // Geometry.
  TPosition* Position() { return &FPosition; }
  const TPosition* Position() const { return &FPosition; }
  virtual float Width() const { return FSize.Width; }
  virtual float Height() const { return FSize.Height; }
  // Virtual so that a control can tell a size set from outside from one it gives itself.
  virtual void SetWidth(float w) { SetSize(w, FSize.Height); }
  virtual void SetHeight(float h) { SetSize(FSize.Width, h); }
  void SetSize(float w, float h);
  void SetBounds(float x, float y, float w, float h);
  // In the parent's coordinates; LocalRect starts at (0, 0).
  TRectF BoundsRect() const;
  TRectF LocalRect() const { return {0, 0, FSize.Width, FSize.Height}; }
  TRectF AbsoluteRect() const;
  TPointF LocalToAbsolute(TPointF p) const;
  TPointF AbsoluteToLocal(TPointF p) const;

  // Layout.
  TAlignLayout Align() const { return FAlign; }
  void SetAlign(TAlignLayout a);
  TBounds* Margins() { return &FMargins; }
  TBounds* Padding() { return &FPadding; }
  const TBounds* Margins() const { return &FMargins; }
  const TBounds* Padding() const { return &FPadding; }
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const override;
  // Reading from form text counts as an update: the layout runs once, when loading ends.
  void Loading() override;
  void Loaded() override;
  // Places the child controls by their align kinds (deferred while updating).
  void Realign() override;

  // State.
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool e);
  bool AbsoluteEnabled() const;
  float Opacity() const { return FOpacity; }
  void SetOpacity(float o);
  float AbsoluteOpacity() const;
  bool HitTest() const { return FHitTest; }
  void SetHitTest(bool h) { FHitTest = h; }
  bool ClipChildren() const { return FClipChildren; }
  void SetClipChildren(bool c);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c) { FCursor = c; }
  TPosition* Scale() { return &FScale; }
  float RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(float degrees);
  TPosition* RotationCenter() { return &FRotationCenter; }
  bool CanFocus() const { return FCanFocus; }
  void SetCanFocus(bool c) { FCanFocus = c; }
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int t) { FTabOrder = t; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool t) { FTabStop = t; }
  // The control's touch settings; made on first use.
  TTouchManager* Touch();

  // Tree.
  TControl* ParentControl() const;
  int ControlsCount() const;
  TControl* Controls(int index) const;
  // The front-most visible, enabled control under a point given in the scene (absolute)
  // coordinates. A control without HitTest lets the point through to what lies below it, but its
  // children still take hits.
  virtual TControl* ObjectAtPoint(TPointF absolute);
  virtual bool PointInObject(TPointF local) const;

  // Painting.
  void Repaint();
  // The canvas while the control paints; nullptr outside its paint cycle.
  TCanvas* Canvas() const { return FCanvas; }
  QGraphicsItem* SceneItem() const;
  // Scene items are parented to the item of the nearest control or form up the tree; a form sets
  // this for objects parented to it directly.
  void SetSceneParentItem(QGraphicsItem* item);
  // Paints the control and raises the paint events (the scene item calls it).
  void PaintTo(TCanvas* canvas);
  // Extra room around the local rectangle that painting may cover (shadows).
  virtual TRectF PaintMargins() const { return {}; }

  // Input, called by the form's dispatch with local coordinates; override and call inherited.
  virtual void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
  virtual void MouseMove(TShiftState shift, float x, float y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
  virtual void MouseWheel(TShiftState shift, int delta, bool& handled);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Click();
  virtual void DblClick();
  virtual void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift);
  virtual void KeyUp(std::uint16_t& key, QChar& keyChar, TShiftState shift);
  virtual void DoEnter();
  virtual void DoExit();
  // A gesture on this control (local coordinates); OnGesture may mark it handled.
  virtual void DoGesture(const TGestureEventInfo& info, bool& handled);
  // A press on this control or a child moved from `pressed` to `now` (scene coordinates): a
  // control that scrolls by dragging takes the pointer over from here (true).
  virtual bool TryStartDragScroll(TPointF pressed, TPointF now) { return false; }
  bool IsMouseOver() const { return FIsMouseOver; }
  bool IsFocused() const { return FIsFocused; }
  void SetFocusedState(bool focused);
  // Asks the form to give this control the keyboard focus.
  void SetFocus();

  // Events.
  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize, OnResized, OnEnter,
      OnExit;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TKeyEvent OnKeyDown, OnKeyUp;
  TPaintEvent OnPainting, OnPaint;
  TGestureEvent OnGesture;

  // For the form: the local transform (position, scale, rotation) and the one to the scene.
  QTransform LocalMatrix() const;
  QTransform AbsoluteMatrix() const;

 protected:
  virtual void Paint() {}
  // The size has changed (after layout of the children).
  virtual void Resize();
  void DoAddObject(TFmxObject* child, int index) override;
  void DoRemoveObject(TFmxObject* child) override;
  void ParentChanged() override;
  void ChildrenChanged() override;
  // Whether hit tests and input reach this control at all.
  bool ShouldTestMouseHits() const { return FVisible && AbsoluteEnabled(); }
  // The parent's layout may depend on this control: asks the parent to realign.
  void ParentRealign();

 private:
  friend class TAlignPass;
  void ApplyAlignedBounds(const TRectF& r);
  void PositionChanged();
  void SizeChanged();
  void SyncItemTransform();
  void SyncItemOrder();
  void RealignPending();

  TPosition FPosition;
  TSizeF FSize{100, 100};
  TBounds FMargins, FPadding;
  TAlignLayout FAlign = TAlignLayout::None;
  TPosition FScale{{1, 1}};
  TPosition FRotationCenter{{0.5f, 0.5f}};
  float FRotationAngle = 0;
  bool FVisible = true;
  bool FEnabled = true;
  float FOpacity = 1;
  bool FHitTest = true;
  bool FClipChildren = false;
  TCursor FCursor = crDefault;
  bool FCanFocus = false;
  int FTabOrder = -1;
  bool FTabStop = true;
  bool FIsMouseOver = false;
  bool FIsFocused = false;
  int FUpdating = 0;
  bool FNeedAlign = false;
  bool FAligning = false;
  bool FApplyingAlign = false;
  bool FHasScaleRatio = false;
  TRectF FScaleRatio;
  TCanvas* FCanvas = nullptr;
  std::unique_ptr<TControlItem> FItem;
  std::unique_ptr<TTouchManager> FTouch;
};

// Lays out the child controls of `parent` in a frame of `size` with `padding`; forms and controls
// share it.
void AlignChildControls(TFmxObject* parent, TSizeF size, const TRectF& padding);

}  // namespace zt
