/*
 * Keeps a control's geometry, state and place in the tree, and mirrors them into a QGraphicsItem
 * that Qt draws. A change of position or size updates the item's transform, then asks the parent
 * and the control itself to lay out aligned children. Layout writes its results back through the
 * same setters, so the flags FApplyingAlign and FAligning keep it from starting itself again.
 * BeginUpdate and EndUpdate hold layout back, with FNeedAlign recording what is owed. The input
 * methods mostly pass events on to handlers and are there for descendants to extend.
 */
#include "platform/ui/Control.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/AlignEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlItem.h"
#include "platform/ui/Root.h"
#include "platform/ui/TouchManager.h"

#include <QGraphicsScene>
#include <QTransform>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TControl, TFmxObject)

TControl::TControl(TComponent* owner)
    : TFmxObject(owner), FItem(std::make_unique<TControlItem>(this)) {
  // These parts can be changed directly, so each reports back: margins matter to the parent's
  // layout, padding to this control's own, scale and rotation centre just to the item's transform.
  FPosition.OnChanged = [this] { PositionChanged(); };
  FScale.OnChanged = [this] { SyncItemTransform(); };
  FRotationCenter.OnChanged = [this] { SyncItemTransform(); };
  FMargins.OnChanged = [this] { ParentRealign(); };
  FPadding.OnChanged = [this] { Realign(); };
}

TControl::~TControl() {
  // Child items belong to child controls: free those while this item still exists, so that the
  // item never deletes what a child owns.
  BeginDestruction();
  DeleteChildren();
  if (auto* root = Root(); root && Parent()) root->SubtreeRemoved(this);
  // removeItem hands ownership back from the scene, and FItem then deletes the item.
  if (FItem && FItem->scene()) FItem->scene()->removeItem(FItem.get());
}

// Geometry ------------------------------------------------------------------------------------

void TControl::SetSize(float w, float h) {
  // Negative sizes become 0, so SetSize(-5, 10) gives 0 by 10. An unchanged size stops here, with
  // no layout and no OnResize.
  w = std::max(w, 0.0f);
  h = std::max(h, 0.0f);
  if (w == FSize.Width && h == FSize.Height) return;
  FSize = {w, h};
  SizeChanged();
}

void TControl::SetBounds(float x, float y, float w, float h) {
  FPosition.SetPoint({x, y});
  SetSize(w, h);
}

TRectF TControl::BoundsRect() const {
  return TRectF::FromBounds(FPosition.X(), FPosition.Y(), FSize.Width, FSize.Height);
}

TRectF TControl::AbsoluteRect() const {
  // For a rotated control this is the upright box around it: 100 by 20 turned by 90 degrees gives
  // 20 by 100.
  const QRectF r = AbsoluteMatrix().mapRect(LocalRect().ToQRectF());
  return TRectF::FromQRectF(r);
}

TPointF TControl::LocalToAbsolute(TPointF p) const {
  const QPointF q = AbsoluteMatrix().map(QPointF(p.X, p.Y));
  return {float(q.x()), float(q.y())};
}

TPointF TControl::AbsoluteToLocal(TPointF p) const {
  bool invertible = false;
  const QTransform inverse = AbsoluteMatrix().inverted(&invertible);
  if (!invertible) return {-1e30f, -1e30f};  // a control scaled to nothing contains no point
  const QPointF q = inverse.map(QPointF(p.X, p.Y));
  return {float(q.x()), float(q.y())};
}

QTransform TControl::LocalMatrix() const {
  QTransform t;
  t.translate(FPosition.X(), FPosition.Y());
  if (FRotationAngle != 0 || FScale.X() != 1 || FScale.Y() != 1) {
    // The rotation centre is a fraction of the size. QTransform applies the last call first: move
    // the centre to the origin, scale, rotate, move back, then add Position. With size 100 by 50,
    // centre (0.5, 0.5), scale 2 and position (10, 20), the corner (0, 0) goes to (-50, -25),
    // (-100, -50), (-50, -25) and ends at (-40, -5).
    const float cx = FRotationCenter.X() * FSize.Width, cy = FRotationCenter.Y() * FSize.Height;
    t.translate(cx, cy);
    t.rotate(FRotationAngle);
    t.scale(FScale.X(), FScale.Y());
    t.translate(-cx, -cy);
  }
  return t;
}

QTransform TControl::AbsoluteMatrix() const {
  QTransform m = LocalMatrix();
  // Qt applies the left matrix first, so the order is own transform, then the parent's. The climb
  // ends at the first parent that is no TControl.
  if (auto* parent = ParentControl()) m = m * parent->AbsoluteMatrix();
  return m;
}

void TControl::PositionChanged() {
  SyncItemTransform();
  // Bounds set by the layout must not start another layout. Any other move makes the stored ratio
  // of a Scale control out of date, so it is dropped before the parent lays out again.
  if (FApplyingAlign) return;
  if (FAlign == TAlignLayout::Scale) FHasScaleRatio = false;
  if (FAlign != TAlignLayout::None) ParentRealign();
}

void TControl::SizeChanged() {
  FItem->GeometryChanging();
  // The rotation centre depends on the size, so resizing a turned or scaled control changes its
  // matrix too.
  SyncItemTransform();
  if (!FApplyingAlign) {
    if (FAlign == TAlignLayout::Scale) FHasScaleRatio = false;
    if (FAlign != TAlignLayout::None) ParentRealign();
  }
  // Children are laid out before the resize handlers run, so a handler finds them in their new
  // places unless an update is holding layout back.
  Realign();
  Resize();
}

void TControl::SyncItemTransform() {
  // The position is already part of the matrix; a position on the item as well would be added to
  // it.
  FItem->setPos(0, 0);
  FItem->setTransform(LocalMatrix());
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
  if (OnResized) OnResized(this);
}

// Layout ---------------------------------------------------------------------------------------

void TControl::SetAlign(TAlignLayout a) {
  if (a == FAlign) return;
  FAlign = a;
  FHasScaleRatio = false;
  // Also needed when the new value is None: the siblings may take up the room this control gave
  // back.
  ParentRealign();
}

void TControl::BeginUpdate() {
  // A counter, so calls nest; layout waits until each BeginUpdate has had its EndUpdate.
  ++FUpdating;
}

void TControl::Loading() {
  TFmxObject::Loading();
  // Held until Loaded, so that a control is laid out once after loading and not after each
  // property.
  BeginUpdate();
}

void TControl::Loaded() {
  TFmxObject::Loaded();
  EndUpdate();
}

void TControl::EndUpdate() {
  // A surplus EndUpdate is ignored. If a parent is still updating when the count reaches 0, the
  // owed layout waits for the parent's own EndUpdate.
  if (FUpdating == 0) return;
  if (--FUpdating == 0 && !IsUpdating()) RealignPending();
}

bool TControl::IsUpdating() const {
  return FUpdating > 0 || (Parent() && Parent()->IsUpdating());
}

void TControl::RealignPending() {
  // Parent before children, because this pass may resize them. A child with an open BeginUpdate of
  // its own just records the request again and waits.
  if (FNeedAlign) Realign();
  for (auto* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child)) c->RealignPending();
}

void TControl::Realign() {
  if (IsUpdating()) {
    FNeedAlign = true;
    return;
  }
  // Handlers run by the pass can call back here; such a call is dropped, which ends the recursion.
  if (FAligning) return;
  // Cleared before the pass, so that a request recorded while it runs is not lost.
  FNeedAlign = false;
  FAligning = true;
  try {
    AlignChildControls(this, FSize, FPadding.Rect());
  } catch (...) {
    // Left set, the flag would block all later layout of this control.
    FAligning = false;
    throw;
  }
  FAligning = false;
}

void TControl::ParentRealign() {
  if (auto* parent = Parent()) parent->Realign();
}

void TControl::ApplyAlignedBounds(const TRectF& r) {
  // Keeps the parent from being asked to realign; this control's own children are still laid out,
  // as SizeChanged calls Realign either way.
  FApplyingAlign = true;
  FPosition.SetPoint(r.TopLeft());
  SetSize(r.Width(), r.Height());
  FApplyingAlign = false;
}

// The align engine runs on plain records; this gathers them from the controls and writes back.
class TAlignPass {
 public:
  static void Run(TFmxObject* parent, TSizeF size, const TRectF& padding) {
    // The two lists run in step: items[i] describes controls[i]. Controls aligned None are left
    // out and keep their bounds; hidden ones go to the engine marked as such and are not moved.
    std::vector<TControl*> controls;
    std::vector<TAlignChild> items;
    for (auto* child : parent->Children()) {
      auto* c = dynamic_cast<TControl*>(child);
      if (!c || c->FAlign == TAlignLayout::None) continue;
      controls.push_back(c);
      items.push_back({c->FAlign, c->FMargins.Rect(), c->BoundsRect(), c->FVisible,
                       c->FHasScaleRatio, c->FScaleRatio});
    }
    if (controls.empty()) return;
    AlignChildren({size, padding}, items);
    for (size_t i = 0; i < controls.size(); ++i) {
      // A handler run by an earlier child's resize may have freed or moved a later one.
      TControl* c = controls[i];
      // The liveness test must come first, since the next one reads the object.
      if (!IsLiveObject(c) || c->Parent() != parent || !items[i].Visible) continue;
      c->FHasScaleRatio = items[i].HasScaleRatio;
      c->FScaleRatio = items[i].ScaleRatio;
      c->ApplyAlignedBounds(items[i].Bounds);
    }
  }
};

void AlignChildControls(TFmxObject* parent, TSizeF size, const TRectF& padding) {
  // The parent can be any TFmxObject, so its size and padding are passed in.
  TAlignPass::Run(parent, size, padding);
}

// State ----------------------------------------------------------------------------------------

void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  FItem->setVisible(v);
  // To the root, hiding counts as removal of the control and all below it.
  if (!v)
    if (auto* root = Root()) root->SubtreeRemoved(this);
  if (FAlign != TAlignLayout::None) ParentRealign();
}

void TControl::SetEnabled(bool e) {
  if (e == FEnabled) return;
  FEnabled = e;
  Repaint();
}

bool TControl::AbsoluteEnabled() const {
  // One disabled ancestor is enough to disable the control.
  for (auto* c = this; c; c = c->ParentControl())
    if (!c->FEnabled) return false;
  return true;
}

void TControl::SetOpacity(float o) {
  o = std::clamp(o, 0.0f, 1.0f);
  if (o == FOpacity) return;
  FOpacity = o;
  // Just the control's own value: Qt multiplies opacities down the item tree itself.
  FItem->setOpacity(o);
}

float TControl::AbsoluteOpacity() const {
  float o = 1;
  // The product along the parents: 0.5 inside 0.5 gives 0.25.
  for (auto* c = this; c; c = c->ParentControl()) o *= c->FOpacity;
  return o;
}

void TControl::SetClipChildren(bool c) {
  if (c == FClipChildren) return;
  FClipChildren = c;
  // This clips drawing; ObjectAtPoint makes its own test for the mouse.
  FItem->setFlag(QGraphicsItem::ItemClipsChildrenToShape, c);
}

void TControl::SetRotationAngle(float degrees) {
  if (degrees == FRotationAngle) return;
  FRotationAngle = degrees;
  SyncItemTransform();
}

// Tree -----------------------------------------------------------------------------------------

TControl* TControl::ParentControl() const {
  return dynamic_cast<TControl*>(Parent());
}

int TControl::ControlsCount() const {
  return int(std::count_if(Children().begin(), Children().end(),
                           [](TFmxObject* c) { return dynamic_cast<TControl*>(c) != nullptr; }));
}

TControl* TControl::Controls(int index) const {
  int i = 0;
  // The index counts controls alone: with the children control, other object, control, index 1 is
  // the third child. A negative or too large index throws.
  for (auto* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child))
      if (i++ == index) return c;
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TControl* TControl::ObjectAtPoint(TPointF absolute) {
  if (!ShouldTestMouseHits()) return nullptr;
  const TPointF local = AbsoluteToLocal(absolute);
  if (FClipChildren && !LocalRect().Contains(local)) return nullptr;
  const auto& children = Children();
  // Last child first, as SyncItemOrder draws later children on top. Children are asked before the
  // control, so they can be hit even where its HitTest is off, and outside its rectangle unless it
  // clips.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* c = dynamic_cast<TControl*>(*it))
      if (auto* hit = c->ObjectAtPoint(absolute)) return hit;
  if (FHitTest && PointInObject(local)) return this;
  return nullptr;
}

bool TControl::PointInObject(TPointF local) const {
  return LocalRect().Contains(local);
}

void TControl::DoAddObject(TFmxObject* child, int index) {
  TFmxObject::DoAddObject(child, index);
  if (auto* c = dynamic_cast<TControl*>(child)) c->SetSceneParentItem(FItem.get());
}

void TControl::DoRemoveObject(TFmxObject* child) {
  TFmxObject::DoRemoveObject(child);
  // A child being destroyed takes its item out of the scene in its own destructor.
  if (auto* c = dynamic_cast<TControl*>(child); c && !c->IsDestroying())
    c->SetSceneParentItem(nullptr);
}

void TControl::ParentChanged() {
  if (FAlign != TAlignLayout::None) ParentRealign();
}

void TControl::ChildrenChanged() {
  SyncItemOrder();
  Realign();
}

void TControl::SyncItemOrder() {
  int z = 0;
  // Controls get 0, 1, 2 and so on in child order, so the drawing order follows the tree.
  for (auto* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child)) c->FItem->setZValue(z++);
}

// Painting -------------------------------------------------------------------------------------

QGraphicsItem* TControl::SceneItem() const {
  return FItem.get();
}

void TControl::SetSceneParentItem(QGraphicsItem* item) {
  if (FItem->parentItem() == item) return;
  // Without this, an item with no parent would stay in the scene as a top-level item and still be
  // drawn.
  if (!item && FItem->scene()) FItem->scene()->removeItem(FItem.get());
  FItem->setParentItem(item);
}

void TControl::Repaint() {
  // Just asks Qt for a redraw; the drawing happens later, in PaintTo.
  FItem->update();
}

void TControl::PaintTo(TCanvas* canvas) {
  FCanvas = canvas;
  // The canvas is valid only during this call. The destructor clears the pointer even when a
  // handler throws.
  struct TReset {
    TCanvas*& Ref;
    ~TReset() { Ref = nullptr; }
  } reset{FCanvas};
  const TRectF r = LocalRect();
  // OnPainting draws beneath the control's own picture, OnPaint over it.
  if (OnPainting) OnPainting(this, canvas, r);
  Paint();
  if (OnPaint) OnPaint(this, canvas, r);
}

// Input ----------------------------------------------------------------------------------------

void TControl::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, float x, float y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseWheel(TShiftState shift, int delta, bool& handled) {
  if (OnMouseWheel) OnMouseWheel(this, shift, delta, handled);
}

void TControl::MouseEnter() {
  // Set before the event, so that a handler reading IsMouseOver sees the new state.
  FIsMouseOver = true;
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  FIsMouseOver = false;
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  // Key and character are passed by reference: a handler that sets the key to 0 hides it from the
  // code that runs after.
  if (OnKeyDown) OnKeyDown(this, key, keyChar, shift);
}

void TControl::KeyUp(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, keyChar, shift);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TControl::DoGesture(const TGestureEventInfo& info, bool& handled) {
  if (OnGesture) OnGesture(this, info, handled);
}

void TControl::SetFocusedState(bool focused) {
  // A repeated call with the same state raises nothing, so OnEnter and OnExit alternate.
  if (focused == FIsFocused) return;
  FIsFocused = focused;
  if (focused)
    DoEnter();
  else
    DoExit();
  Repaint();
}

void TControl::SetFocus() {
  // A refused request is dropped silently. Otherwise the root is asked to move the focus.
  if (!FCanFocus || !FVisible || !AbsoluteEnabled()) return;
  if (auto* root = Root()) root->SetFocused(this);
}

TTouchManager* TControl::Touch() {
  // Made on first use, so reading the property creates the object.
  if (!FTouch) FTouch = std::make_unique<TTouchManager>();
  return FTouch.get();
}

ZT_RTTI_CLASS(TControl) {
  b.Public();
  b.Property("Touch", &TControl::Touch);
  b.Property("AbsoluteOpacity", &TControl::AbsoluteOpacity);
  b.Property("AbsoluteEnabled", &TControl::AbsoluteEnabled);
  b.Property("IsFocused", &TControl::IsFocused);
  b.Property("IsMouseOver", &TControl::IsMouseOver);
  b.Property("ParentControl", &TControl::ParentControl);
  b.Property("ControlsCount", &TControl::ControlsCount);
  b.Method("BeginUpdate", &TControl::BeginUpdate);
  b.Method("EndUpdate", &TControl::EndUpdate);
  b.Method("IsUpdating", &TControl::IsUpdating);
  b.Method("Realign", &TControl::Realign);
  b.Method("Repaint", &TControl::Repaint);
  b.Method("SetFocus", &TControl::SetFocus);
  b.Method("SetBounds", &TControl::SetBounds, {"X", "Y", "AWidth", "AHeight"});
  b.Published();
  b.Property("Align", &TControl::Align, &TControl::SetAlign).Default(TAlignLayout::None);
  // Registered without a setter, like Margins, Padding, Scale and RotationCenter: they are changed
  // through their own fields, whose OnChanged updates the control.
  b.Property("Position", [](TControl& c) { return c.Position(); });
  b.Property(
      "Width", [](TControl& c) { return c.Width(); }, &TControl::SetWidth);
  b.Property(
      "Height", [](TControl& c) { return c.Height(); }, &TControl::SetHeight);
  b.Property("Margins", [](TControl& c) { return c.Margins(); });
  b.Property("Padding", [](TControl& c) { return c.Padding(); });
  b.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  b.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  b.Property("Opacity", &TControl::Opacity, &TControl::SetOpacity);
  b.Property("HitTest", &TControl::HitTest, &TControl::SetHitTest).Default(true);
  b.Property("ClipChildren", &TControl::ClipChildren, &TControl::SetClipChildren).Default(false);
  b.Property("Cursor", &TControl::Cursor, &TControl::SetCursor);
  b.Property("Scale", [](TControl& c) { return c.Scale(); });
  b.Property("RotationAngle", &TControl::RotationAngle, &TControl::SetRotationAngle);
  b.Property("RotationCenter", [](TControl& c) { return c.RotationCenter(); });
  b.Property("CanFocus", &TControl::CanFocus, &TControl::SetCanFocus);
  b.Property("TabOrder", &TControl::TabOrder, &TControl::SetTabOrder);
  b.Property("TabStop", &TControl::TabStop, &TControl::SetTabStop).Default(true);
  b.Event("OnClick", &TControl::OnClick);
  b.Event("OnDblClick", &TControl::OnDblClick);
  b.Event("OnMouseDown", &TControl::OnMouseDown);
  b.Event("OnMouseMove", &TControl::OnMouseMove);
  b.Event("OnMouseUp", &TControl::OnMouseUp);
  b.Event("OnMouseWheel", &TControl::OnMouseWheel);
  b.Event("OnMouseEnter", &TControl::OnMouseEnter);
  b.Event("OnMouseLeave", &TControl::OnMouseLeave);
  b.Event("OnKeyDown", &TControl::OnKeyDown);
  b.Event("OnKeyUp", &TControl::OnKeyUp);
  b.Event("OnEnter", &TControl::OnEnter);
  b.Event("OnExit", &TControl::OnExit);
  b.Event("OnResize", &TControl::OnResize);
  b.Event("OnResized", &TControl::OnResized);
  b.Event("OnPainting", &TControl::OnPainting);
  b.Event("OnPaint", &TControl::OnPaint);
  b.Event("OnGesture", &TControl::OnGesture);
}

}  // namespace zt
