/*
 * Runs a top-level window: it keeps a Qt scene and view, lays out child controls and routes input
 * to them. A mouse press captures the topmost control at the point, which then gets the moves and
 * the release; keys go to the focused control, with the form's own handler before or after it.
 * Handlers may free controls or the form, so FHovered, FCaptured and FFocused are cleared by
 * SubtreeRemoved and compared again after handler calls. Closing asks CloseQuery and DoClose
 * before the form hides, both in Close and in the nested loop of ShowModal.
 */
#include "platform/ui/Form.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/AlignEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FormWindow.h"
#include "platform/ui/TouchManager.h"
#include "platform/ui/UiExceptions.h"

#include <QEventLoop>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TCustomForm, TFmxObject)
ZT_DEFINE_CLASS(TForm, TCustomForm)

TCustomForm::TCustomForm(TComponent* owner)
    : TFmxObject(owner),
      FScene(std::make_unique<QGraphicsScene>()),
      FRootItem(std::make_unique<TFormRootItem>(this)) {
  // Without an index, adding and moving items costs the scene no bookkeeping; finding items
  // becomes a linear search.
  FScene->setItemIndexMethod(QGraphicsScene::NoIndex);
  FScene->addItem(FRootItem.get());
  FView = std::make_unique<TFormView>(this, FScene.get());
  FView->resize(FClientWidth, FClientHeight);
  // The size fields already hold the initial size, so WindowResized would return early for it; the
  // scene rectangle has to be set here.
  SyncSceneRect();
  // A new fill needs just a repaint, while new padding moves the children and needs a layout.
  FFill.OnChanged = [this] { Invalidate(); };
  FPadding.OnChanged = [this] { Realign(); };
  Application().FormCreated(this);
}

TCustomForm::~TCustomForm() {
  BeginDestruction();
  // Runs before the children are deleted, so the handler can still read its controls.
  if (OnDestroy) RunGuarded([this] { OnDestroy(this); });
  // Wakes a ShowModal still waiting on this form; it then finds the form gone and returns mrCancel
  // without touching a member.
  if (FModalLoop) FModalLoop->quit();
  DeleteChildren();
  FFocused = FHovered = FCaptured = nullptr;
  Application().FormDestroyed(this);
  if (FView->Dispatching()) {
    // Freed from inside one of its own window's events: the window goes once that event is done.
    FView->Orphan();
    // The view outlives this destructor while the scene is deleted below, so the two are parted
    // first.
    FView->setScene(nullptr);
    FView->hide();
    FView.release()->deleteLater();
  } else {
    FView.reset();
  }
  // A scene deletes the items it still holds. Taking the root item out leaves FRootItem as its
  // sole owner and prevents a double delete.
  FScene->removeItem(FRootItem.get());
  FRootItem.reset();
  FScene.reset();
}

// Window -----------------------------------------------------------------------------------------

void TCustomForm::SetCaption(const QString& caption) {
  FCaption = caption;
  FView->setWindowTitle(caption);
}

void TCustomForm::SetLeft(int x) {
  FLeft = x;
  FView->move(FLeft, FTop);
}

void TCustomForm::SetTop(int y) {
  FTop = y;
  FView->move(FLeft, FTop);
}

void TCustomForm::SetClientSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // Compared after clamping: a width of -5 on a form already 0 wide, with the same height, counts
  // as no change.
  if (w == FClientWidth && h == FClientHeight) return;
  FView->resize(w, h);
  // Qt delays the resize event of a hidden window, so the new size is applied here directly. If
  // the window reports the same size as well, that call returns at its first line.
  WindowResized(w, h);
}

void TCustomForm::WindowResized(int w, int h) {
  if (w == FClientWidth && h == FClientHeight) return;
  // The root item must hear of the change while the fields still hold the old size.
  FRootItem->GeometryChanging();
  FClientWidth = w;
  FClientHeight = h;
  SyncSceneRect();
  // Layout comes before the event, so unless an update is pending, an OnResize handler sees the
  // children in their new places.
  Realign();
  if (OnResize) OnResize(this);
}

void TCustomForm::SyncSceneRect() {
  FScene->setSceneRect(0, 0, FClientWidth, FClientHeight);
}

void TCustomForm::SetWindowState(TWindowState s) {
  FWindowState = s;
  switch (s) {
    case TWindowState::wsMinimized:
      FView->setWindowState(Qt::WindowMinimized);
      break;
    case TWindowState::wsMaximized:
      FView->setWindowState(Qt::WindowMaximized);
      break;
    default:
      FView->setWindowState(Qt::WindowNoState);
      break;
  }
}

void TCustomForm::SetBorderStyle(TFmxFormBorderStyle s) {
  FBorderStyle = s;
  Qt::WindowFlags flags = Qt::Window;
  if (s == TFmxFormBorderStyle::None) flags |= Qt::FramelessWindowHint;
  if (s == TFmxFormBorderStyle::ToolWindow || s == TFmxFormBorderStyle::SizeToolWin)
    flags |= Qt::Tool;
  // Qt hides a window when its flags change, so the visibility is read before and restored after.
  // This bypasses SetVisible: FVisible stays as it is and OnShow does not run again.
  const bool shown = FView->isVisible();
  FView->setWindowFlags(flags);
  if (shown) FView->show();
}

void TCustomForm::SetPosition(TFormPosition p) {
  FPosition = p;
}

bool TCustomForm::Active() const {
  return Application().ActiveForm() == this;
}

// Showing and closing ------------------------------------------------------------------------

void TCustomForm::SetVisible(bool v) {
  if (v == FVisible) return;
  // Set before the window and the handlers are touched, so a nested call with the same value
  // returns at once.
  FVisible = v;
  // A form text's Visible takes effect when the whole text has been read, as in the original
  // framework: the form neither flashes up nor runs its show and hide events while it loads.
  if (ComponentState().Contains(csLoading)) return;
  if (v) {
    Realign();
    if (FPosition == TFormPosition::ScreenCenter || FPosition == TFormPosition::DesktopCenter) {
      if (auto* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres within the area left free by task bars and the like. With an area 1920 wide
        // starting at 0 and a form 640 wide, Left becomes 640; an area that starts at 100 shifts
        // that to 740.
        SetLeft(area.x() + (area.width() - FClientWidth) / 2);
        SetTop(area.y() + (area.height() - FClientHeight) / 2);
      }
    }
    FView->show();
    Application().FormActivated(this);
    DoShow();
  } else {
    FView->hide();
    Application().FormHidden(this);
    DoHide();
    // Lets ShowModal return however the form came to be hidden; its loop sees FVisible false and
    // stops.
    if (FModalLoop) FModalLoop->quit();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

bool TCustomForm::CloseQuery() {
  // A form without an OnCloseQuery handler may close.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (!CloseQuery()) return;
  // The handler receives caHide and may replace it; without a handler the form hides.
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  // Closing the main form ends the program: the message loop returns and the process exits. It
  // used to be hidden like any other form, leaving the process running without a window.
  if (Application().MainForm() == this) {
    Application().Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caNone:
      return;
    case TCloseAction::caMinimize:
      SetWindowState(TWindowState::wsMinimized);
      return;
    case TCloseAction::caHide:
      // Written to the field before Hide, so an OnHide handler already sees the final result. A
      // result chosen earlier is kept.
      if (FModalLoop && FModalResult == mrNone) FModalResult = mrCancel;
      Hide();
      return;
    case TCloseAction::caFree:
      if (FModalLoop && FModalResult == mrNone) FModalResult = mrCancel;
      Hide();
      // The deletion is queued, so the rest of this call and its callers can still use the form.
      Release();
      return;
  }
}

void TCustomForm::WindowCloseRequested() {
  Close();
}

void TCustomForm::SetModalResult(TModalResult r) {
  FModalResult = r;
  // Quitting just wakes ShowModal, which then asks the close handlers. Outside ShowModal the value
  // is merely stored.
  if (r != mrNone && FModalLoop) FModalLoop->quit();
}

TModalResult TCustomForm::ShowModal() {
  FModalResult = mrNone;
  // Qt applies a window's modality when it is shown, so this precedes Show.
  FView->setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  FModalLoop = &loop;
  // The address is kept as a number because the form may be freed while the loop runs; it is
  // looked up among live objects before a member is read again.
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  while (true) {
    loop.exec();
    if (!FindLiveObject(self, StaticClass())) return mrCancel;  // freed meanwhile
    // Hidden by Close or Hide. Close has already asked the handlers, so they are not asked a
    // second time.
    if (!FVisible) break;
    // The loop was woken but the form is still visible and has no result: keep waiting.
    if (FModalResult == mrNone) continue;
    // A result asks to close: the close handlers may still refuse.
    TCloseAction action = TCloseAction::caHide;
    if (!CloseQuery()) {
      // A refusal drops the result, so the dialog waits for a new choice instead of keeping the
      // refused one.
      FModalResult = mrNone;
      continue;
    }
    DoClose(action);
    if (action == TCloseAction::caNone) {
      FModalResult = mrNone;
      continue;
    }
    Hide();
    if (action == TCloseAction::caFree) Release();
    break;
  }
  // The pointer refers to the local loop above and must not survive this call.
  FModalLoop = nullptr;
  FView->setWindowModality(Qt::NonModal);
  // A form hidden without a result counts as cancelled, so the caller doesn't get mrNone.
  if (FModalResult == mrNone) FModalResult = mrCancel;
  return FModalResult;
}

void TCustomForm::Release() {
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  QueueToMainThread([self] {
    // The form may be freed by other means before the queue reaches this entry, so the address is
    // looked up again instead of using a captured pointer.
    if (auto* form = FindLiveObject(self, TCustomForm::StaticClass())) delete form;
  });
}

void TCustomForm::WindowActivated(bool active) {
  if (active) {
    // The window system may report the activation of a window that was hidden again since.
    if (Visible()) Application().FormActivated(this);
    if (OnActivate) OnActivate(this);
  } else if (OnDeactivate) {
    OnDeactivate(this);
  }
}

// Layout ----------------------------------------------------------------------------------------

void TCustomForm::Realign() {
  if (FUpdating > 0) {
    // Requests during an update collapse into this one flag; EndUpdate then runs a single layout.
    FNeedAlign = true;
    return;
  }
  // Moving children can ask for another layout; such a nested request is dropped, not queued,
  // which stops endless recursion.
  if (FAligning || IsDestroying()) return;
  FNeedAlign = false;
  FAligning = true;
  // The destructor clears FAligning even if aligning throws; a flag left set would block later
  // layouts.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FAligning};
  AlignChildControls(this, {float(FClientWidth), float(FClientHeight)}, FPadding.Rect());
}

void TCustomForm::EndUpdate() {
  // A surplus EndUpdate is ignored, so the counter doesn't go negative.
  if (FUpdating == 0) return;
  // Updates nest: after two BeginUpdate calls the first EndUpdate lowers the count to 1 and leaves
  // the layout pending.
  if (--FUpdating > 0) return;
  if (FNeedAlign) Realign();
  // Controls that deferred their own layout while the form was updating catch up now.
  for (auto* child : Children()) {
    if (auto* c = dynamic_cast<TControl*>(child)) {
      // The empty pair takes the child through its own EndUpdate, which is where it catches up.
      c->BeginUpdate();
      c->EndUpdate();
    }
  }
}

void TCustomForm::Loading() {
  TFmxObject::Loading();
  // Paired with the EndUpdate in Loaded; the layout waits until the whole form has been read.
  BeginUpdate();
}

void TCustomForm::Loaded() {
  TFmxObject::Loaded();
  EndUpdate();
  if (FVisible && !FView->isVisible()) {
    // While loading, SetVisible stored the flag and did nothing more. It is reset here because
    // SetVisible would otherwise see no change and return.
    FVisible = false;
    SetVisible(true);
  }
}

void TCustomForm::DoAddObject(TFmxObject* child, int index) {
  TFmxObject::DoAddObject(child, index);
  if (auto* c = dynamic_cast<TControl*>(child)) c->SetSceneParentItem(FRootItem.get());
}

void TCustomForm::DoRemoveObject(TFmxObject* child) {
  TFmxObject::DoRemoveObject(child);
  if (auto* c = dynamic_cast<TControl*>(child); c && !c->IsDestroying())
    c->SetSceneParentItem(nullptr);
}

void TCustomForm::ChildrenChanged() {
  // Later children get higher values and so are drawn in front, matching the backward search in
  // ObjectAtPoint.
  int z = 0;
  for (auto* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child)) c->SceneItem()->setZValue(z++);
  Realign();
}

// Focus and hit testing ------------------------------------------------------------------------

TControl* TCustomForm::ObjectAtPoint(TPointF p) const {
  // Searched from last to first, since later children lie on top; the first hit is the one the
  // user sees.
  const auto& children = Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* c = dynamic_cast<TControl*>(*it))
      if (auto* hit = c->ObjectAtPoint(p)) return hit;
  return nullptr;
}

void TCustomForm::SetFocused(TControl* control) {
  if (control == FFocused) return;
  // A control of another root, or one that can't take the focus, leaves the focus where it was.
  // Null passes and clears it.
  if (control && (control->Root() != this || !control->CanFocus())) return;
  TControl* old = FFocused;
  // Stored before the old control is told, so an exit handler that reads Focused sees the new one.
  FFocused = control;
  if (old) old->SetFocusedState(false);
  // An exit handler may have moved the focus again or freed the new control.
  if (FFocused == control && control) control->SetFocusedState(true);
}

void TCustomForm::SubtreeRemoved(TFmxObject* subtree) {
  // The null test lets the three slots be passed without a check of their own.
  auto within = [subtree](TControl* c) { return c && c->IsChildOf(subtree); };
  if (within(FHovered)) FHovered = nullptr;
  if (within(FCaptured)) FCaptured = nullptr;
  if (within(FFocused)) {
    TControl* old = FFocused;
    // Cleared before the control is told, so its handlers don't find it still focused. A control
    // under destruction gets no call.
    FFocused = nullptr;
    if (!old->IsDestroying()) old->SetFocusedState(false);
  }
}

namespace {

bool TakesFocus(TControl* c) {
  if (!c->CanFocus() || !c->TabStop() || !c->AbsoluteEnabled()) return false;
  // A visible control inside a hidden parent can't be seen, so the whole parent chain is checked.
  for (TControl* p = c; p; p = p->ParentControl())
    if (!p->Visible()) return false;
  return true;
}

// Tab order: per parent by TabOrder (unset ones after the set, in child order), depth first.
void CollectTabOrder(const TFmxObject* parent, std::vector<TControl*>& out) {
  std::vector<TControl*> controls;
  for (auto* child : parent->Children())
    if (auto* c = dynamic_cast<TControl*>(child)) controls.push_back(c);
  // Stable, so controls with the same TabOrder keep their child order.
  std::stable_sort(controls.begin(), controls.end(), [](TControl* a, TControl* b) {
    // As unsigned, a negative order becomes a huge number: -1 turns into 4294967295 and sorts
    // after 0, 1 and 2.
    const unsigned ka = unsigned(a->TabOrder()), kb = unsigned(b->TabOrder());
    return ka < kb;
  });
  for (auto* c : controls) {
    // The children are visited even if the control itself takes no focus, so a plain container
    // doesn't hide its fields from Tab.
    if (TakesFocus(c)) out.push_back(c);
    CollectTabOrder(c, out);
  }
}

}  // namespace

void TCustomForm::SelectNext(bool forward) {
  std::vector<TControl*> order;
  CollectTabOrder(this, order);
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), FFocused);
  // Nothing is focused, or the focused control is not a tab stop: start at the end of the list
  // that fits the direction.
  if (it == order.end()) {
    SetFocused(forward ? order.front() : order.back());
    return;
  }
  const int n = int(order.size());
  const int i = int(it - order.begin());
  // Going back adds n - 1 instead of subtracting 1, which keeps the remainder from going negative.
  // With 4 controls, back from index 0 gives (0 + 3) % 4 = 3; forward from 3 gives 0.
  SetFocused(order[size_t((i + (forward ? 1 : n - 1)) % n)]);
}

// Input -----------------------------------------------------------------------------------------

namespace {

Qt::CursorShape CursorShape(TCursor c) {
  switch (c) {
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crCross:
      return Qt::CrossCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crNo:
      return Qt::ForbiddenCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// The cursor of the control under the pointer, or of the nearest parent that sets one.
TCursor EffectiveCursor(TControl* c) {
  // A null control, with the pointer over bare form, skips the loop and yields crDefault.
  for (; c; c = c->ParentControl())
    if (c->Cursor() != crDefault) return c->Cursor();
  return crDefault;
}

}  // namespace

void TCustomForm::UpdateHover(TControl* target) {
  if (target == FHovered) return;
  TControl* old = FHovered;
  FHovered = target;
  FView->viewport()->setCursor(CursorShape(EffectiveCursor(target)));
  if (old) old->MouseLeave();
  // The leave handler may have moved the hover or freed the new target, so both are tested before
  // it is entered.
  if (FHovered == target && target && IsLiveObject(target)) target->MouseEnter();
}

void TCustomForm::MouseDown(TMouseButton button, TShiftState shift, float x, float y,
                            bool doubleClick) {
  TControl* target = ObjectAtPoint({x, y});
  UpdateHover(target);
  if (!target) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    return;
  }
  // Captured before the focus moves: focus handlers can run code that removes the target, and
  // SubtreeRemoved then clears this slot.
  FCaptured = target;
  FPressPoint = {x, y};
  FDragScrolling = false;
  if (target->CanFocus()) SetFocused(target);
  if (FCaptured != target) return;  // freed or moved by a focus handler
  const TPointF local = target->AbsoluteToLocal({x, y});
  target->MouseDown(button, shift, local.X, local.Y);
  // The press handler may have removed the control as well, so the slot is compared once more.
  if (doubleClick && FCaptured == target) target->DblClick();
}

void TCustomForm::MouseMove(TShiftState shift, float x, float y) {
  if (FCaptured && !FDragScrolling && shift.Contains(TShiftStateItem::ssLeft)) {
    // A drag that starts inside a scrolling container scrolls it instead of acting on the
    // control that was pressed (which then sees no click).
    for (TControl* c = FCaptured; c; c = c->ParentControl())
      if (c->TryStartDragScroll(FPressPoint, {x, y})) {
        FDragScrolling = true;
        FCaptured = c;
        break;
      }
  }
  // While captured, a control gets moves even when the pointer is outside it, and the hover stays
  // unchanged until the release.
  if (TControl* captured = FCaptured) {
    const TPointF local = captured->AbsoluteToLocal({x, y});
    captured->MouseMove(shift, local.X, local.Y);
    return;
  }
  TControl* target = ObjectAtPoint({x, y});
  UpdateHover(target);
  // UpdateHover runs leave and enter handlers; if they changed the hover, the target may be gone
  // and gets no move.
  if (target && FHovered == target) {
    const TPointF local = target->AbsoluteToLocal({x, y});
    target->MouseMove(shift, local.X, local.Y);
  } else if (!target && OnMouseMove) {
    OnMouseMove(this, shift, x, y);
  }
}

void TCustomForm::Gesture(const TGestureEventInfo& info) {
  bool handled = false;
  for (TControl* c = ObjectAtPoint(info.Location); c && !handled; c = c->ParentControl()) {
    // Copied for each step, because the location is converted to the coordinates of the control
    // being asked.
    TGestureEventInfo local = info;
    local.Location = c->AbsoluteToLocal(info.Location);
    c->DoGesture(local, handled);
  }
  if (!handled && OnGesture) OnGesture(this, info, handled);
}

void TCustomForm::VirtualKeyboardChanged(bool visible, const TRectF& bounds) {
  if (visible) {
    if (OnVirtualKeyboardShown) OnVirtualKeyboardShown(this, true, bounds);
  } else if (OnVirtualKeyboardHidden) {
    OnVirtualKeyboardHidden(this, false, bounds);
  }
}

void TCustomForm::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TControl* captured = FCaptured;
  // Released before the form's own handler can run, so that handler sees no capture.
  FCaptured = nullptr;
  FDragScrolling = false;
  if (!captured) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    UpdateHover(ObjectAtPoint({x, y}));
    return;
  }
  const TPointF local = captured->AbsoluteToLocal({x, y});
  // Watch the control through the hover slot: SubtreeRemoved clears it if a handler frees it.
  FCaptured = captured;
  captured->MouseUp(button, shift, local.X, local.Y);
  // False if the handler freed the control or caused the capture to be cleared or replaced; the
  // pointer must not be used then.
  const bool alive = FCaptured == captured;
  FCaptured = nullptr;
  // A click needs the left button released over the enabled control that was captured, with no
  // other control on top there. Pressing a button, sliding off and releasing gives none.
  if (alive && button == TMouseButton::mbLeft && captured->PointInObject(local) &&
      captured->AbsoluteEnabled() && ClickTarget({x, y}) == captured)
    captured->Click();
  // Searched afresh, since the click handler may have moved, hidden or freed the control.
  UpdateHover(ObjectAtPoint({x, y}));
}

TControl* TCustomForm::ClickTarget(TPointF p) const {
  return ObjectAtPoint(p);
}

void TCustomForm::MouseWheel(TShiftState shift, int delta, float x, float y) {
  bool handled = false;
  // Offered to the control under the pointer and then up its parents until one sets handled;
  // otherwise the wheel step is dropped.
  for (TControl* c = ObjectAtPoint({x, y}); c && !handled; c = c->ParentControl()) {
    c->MouseWheel(shift, delta, handled);
  }
}

void TCustomForm::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  // With KeyPreview the form sees the key before the focused control, without it afterwards, so
  // its handler runs at most once per key.
  if (FKeyPreview && OnKeyDown) OnKeyDown(this, key, keyChar, shift);
  // A handler consumes a key by clearing both the code and the character; clearing one alone lets
  // it travel on.
  if (key == 0 && keyChar.isNull()) return;
  if (FFocused) FFocused->KeyDown(key, keyChar, shift);
  if (key == 0 && keyChar.isNull()) return;
  // Comes after the focused control, so a control that uses Tab itself can consume it first. Tab
  // with Ctrl or Alt doesn't move the focus.
  if (key == vk::Tab && !shift.Contains(TShiftStateItem::ssCtrl) &&
      !shift.Contains(TShiftStateItem::ssAlt)) {
    SelectNext(!shift.Contains(TShiftStateItem::ssShift));
    key = 0;
    return;
  }
  if (!FKeyPreview && OnKeyDown) OnKeyDown(this, key, keyChar, shift);
}

// Follows the same order as KeyDown, but without Tab handling: the focus has already moved on the
// press.
void TCustomForm::KeyUp(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  if (FKeyPreview && OnKeyUp) OnKeyUp(this, key, keyChar, shift);
  if (key == 0 && keyChar.isNull()) return;
  if (FFocused) FFocused->KeyUp(key, keyChar, shift);
  if (key == 0 && keyChar.isNull()) return;
  if (!FKeyPreview && OnKeyUp) OnKeyUp(this, key, keyChar, shift);
}

// Painting ---------------------------------------------------------------------------------------

void TCustomForm::Invalidate() {
  FScene->update();
}

void TCustomForm::PaintBackground(TCanvas* canvas) {
  const TRectF r{0, 0, float(FClientWidth), float(FClientHeight)};
  // White goes down first, so the form is opaque even when its own fill is of kind None or partly
  // transparent.
  canvas->Fill()->SetColor(TAlphaColors::White);
  canvas->FillRect(r, 0, 0, kAllCorners, 1);
  canvas->Fill()->Assign(FFill);
  canvas->FillRect(r, 0, 0, kAllCorners, 1);
  if (FLayer && !FLayer->IsEmpty()) {
    const TRectF source{0, 0, float(FLayer->Width()), float(FLayer->Height())};
    // The same rectangle serves as source and target, so the layer is drawn unscaled from the top
    // left corner.
    canvas->DrawBitmap(*FLayer, source, source, 1, true);
  }
  if (OnPaint) OnPaint(this, canvas, r);
}

QImage TCustomForm::RenderToImage() {
  // At least 1 by 1, because a QImage with a zero side is null and can't be painted on.
  QImage image(std::max(FClientWidth, 1), std::max(FClientHeight, 1),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  // Used for both target and source, so the scene is rendered at scale 1.
  const QRectF area(0, 0, FClientWidth, FClientHeight);
  FScene->render(&painter, area, area);
  return image;
}

TCanvas* TCustomForm::Canvas() {
  if (!FLayer) {
    FLayer = std::make_unique<TBitmap>();
    FLayer->OnChanged = [this] { Invalidate(); };
  }
  // The size is checked here alone: after a resize the layer keeps its old size until Canvas is
  // called again.
  if (FLayer->Width() != FClientWidth || FLayer->Height() != FClientHeight)
    FLayer->SetSize(FClientWidth, FClientHeight);
  return FLayer->Canvas();
}

QGraphicsScene* TCustomForm::Scene() const {
  return FScene.get();
}

QGraphicsView* TCustomForm::View() const {
  return FView.get();
}

TTouchManager* TCustomForm::Touch() {
  if (!FTouch) FTouch = std::make_unique<TTouchManager>();
  return FTouch.get();
}

// Binds names to members for access at run time. Properties go through the setters, so a Visible
// read from a form text passes through SetVisible and its loading check.
ZT_RTTI_CLASS(TCustomForm) {
  b.Constructor<TComponent*>("CreateNew", {"AOwner"});
  b.Public();
  b.Property("Touch", &TCustomForm::Touch);
  b.Property("Active", &TCustomForm::Active);
  b.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  b.Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult);
  b.Method("Show", &TCustomForm::Show);
  b.Method("Hide", &TCustomForm::Hide);
  b.Method("Close", &TCustomForm::Close);
  b.Method("CloseQuery", &TCustomForm::CloseQuery);
  b.Method("ShowModal", &TCustomForm::ShowModal);
  b.Method("Release", &TCustomForm::Release);
  b.Method("BeginUpdate", &TCustomForm::BeginUpdate);
  b.Method("EndUpdate", &TCustomForm::EndUpdate);
  b.Method("Invalidate", &TCustomForm::Invalidate);
  b.Published();
  b.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
  b.Property("Left", &TCustomForm::Left, &TCustomForm::SetLeft);
  b.Property("Top", &TCustomForm::Top, &TCustomForm::SetTop);
  b.Property("Width", &TCustomForm::Width, &TCustomForm::SetWidth);
  b.Property("Height", &TCustomForm::Height, &TCustomForm::SetHeight);
  b.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  b.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  b.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
  b.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
  b.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
  // Fill and Padding have no setter: the lambda hands out the embedded object to be changed in
  // place, and its OnChanged callback does the rest.
  b.Property("Fill", [](TCustomForm& f) { return f.Fill(); });
  b.Property("Padding", [](TCustomForm& f) { return f.Padding(); });
  b.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
  b.Property("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible);
  b.Event("OnCreate", &TCustomForm::OnCreate);
  b.Event("OnDestroy", &TCustomForm::OnDestroy);
  b.Event("OnShow", &TCustomForm::OnShow);
  b.Event("OnHide", &TCustomForm::OnHide);
  b.Event("OnResize", &TCustomForm::OnResize);
  b.Event("OnActivate", &TCustomForm::OnActivate);
  b.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  b.Event("OnClose", &TCustomForm::OnClose);
  b.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  b.Event("OnKeyDown", &TCustomForm::OnKeyDown);
  b.Event("OnKeyUp", &TCustomForm::OnKeyUp);
  b.Event("OnGesture", &TCustomForm::OnGesture);
  b.Event("OnVirtualKeyboardShown", &TCustomForm::OnVirtualKeyboardShown);
  b.Event("OnVirtualKeyboardHidden", &TCustomForm::OnVirtualKeyboardHidden);
  b.Event("OnMouseDown", &TCustomForm::OnMouseDown);
  b.Event("OnMouseMove", &TCustomForm::OnMouseMove);
  b.Event("OnMouseUp", &TCustomForm::OnMouseUp);
  b.Event("OnPaint", &TCustomForm::OnPaint);
}

ZT_RTTI_CLASS(TForm) {}

}  // namespace zt
