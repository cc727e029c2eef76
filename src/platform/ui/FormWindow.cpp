/*
 * Stands between Qt and a form: it paints the form's background as a scene item and passes the
 * window's mouse, key, gesture, resize, close and activation events to the form. The mouse button,
 * move and key handlers first decide whether an embedded editor (a proxy widget) should get the
 * event through QGraphicsView; otherwise the form is called inside Dispatch, with positions mapped
 * to scene coordinates. Dispatch skips the call once the form pointer has been cleared, and counts
 * the calls in progress. A press decides where the following moves and the release go, so these
 * handlers depend on FProxyMouse being set in that order.
 */
#include "platform/ui/FormWindow.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyMapping.h"
#include "platform/ui/UiExceptions.h"

#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

namespace zt {

QRectF TFormRootItem::boundingRect() const {
  return QRectF(0, 0, FForm->ClientWidth(), FForm->ClientHeight());
}

void TFormRootItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  TCanvas canvas(painter);
  RunGuarded([&] { FForm->PaintBackground(&canvas); });
}

TFormView::TFormView(TCustomForm* form, QGraphicsScene* scene) : QGraphicsView(scene), FForm(form) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                 QPainter::SmoothPixmapTransform);
  setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

// Runs one piece of work on the form, or nothing after Orphan has cleared FForm. A count lets a
// handler that causes another event nest: with two calls open it goes 1, 2, 1, 0, and Dispatching
// stays true until the outer one returns.
template <class F>
void TFormView::Dispatch(F&& work) {
  if (!FForm) return;
  ++FDispatching;
  RunGuarded(work);
  --FDispatching;
}

// Looks through all items under the point, so an editor counts even when another item lies above
// it.
bool TFormView::OverProxyWidget(const QPointF& viewPos) const {
  for (QGraphicsItem* item : items(viewPos.toPoint()))
    if (item->isWidget() && dynamic_cast<QGraphicsProxyWidget*>(item)) return true;
  return false;
}

bool TFormView::EditorHasFocus() const {
  auto* focus = scene() ? scene()->focusItem() : nullptr;
  return focus && dynamic_cast<QGraphicsProxyWidget*>(focus);
}

void TFormView::mousePressEvent(QMouseEvent* e) {
  // Decided once per press: moves and the release follow this flag, so a drag that begins in an
  // editor stays with it after leaving its bounds.
  FProxyMouse = OverProxyWidget(e->position());
  if (FProxyMouse) {
    QGraphicsView::mousePressEvent(e);
    return;
  }
  // Takes the focus from an open editor, so that the keys typed after this click go to the form
  // and not to QGraphicsView.
  if (scene()) scene()->setFocusItem(nullptr);
  const QPointF p = mapToScene(e->position().toPoint());
  Dispatch([&] {
    FForm->MouseDown(MouseButtonFromQt(e->button()), ShiftFromQt(e->modifiers(), e->buttons()),
                     float(p.x()), float(p.y()));
  });
}

void TFormView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (OverProxyWidget(e->position())) {
    QGraphicsView::mouseDoubleClickEvent(e);
    return;
  }
  const QPointF p = mapToScene(e->position().toPoint());
  TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
  // Qt sends this event in place of the second press, so the form gets it as a MouseDown marked as
  // double.
  shift.Include(TShiftStateItem::ssDouble);
  Dispatch([&] {
    FForm->MouseDown(MouseButtonFromQt(e->button()), shift, float(p.x()), float(p.y()), true);
  });
}

void TFormView::mouseMoveEvent(QMouseEvent* e) {
  if (FProxyMouse) {
    QGraphicsView::mouseMoveEvent(e);
    return;
  }
  const QPointF p = mapToScene(e->position().toPoint());
  Dispatch([&] {
    FForm->MouseMove(ShiftFromQt(e->modifiers(), e->buttons()), float(p.x()), float(p.y()));
  });
}

void TFormView::mouseReleaseEvent(QMouseEvent* e) {
  if (FProxyMouse) {
    FProxyMouse = false;
    QGraphicsView::mouseReleaseEvent(e);
    return;
  }
  const QPointF p = mapToScene(e->position().toPoint());
  Dispatch([&] {
    FForm->MouseUp(MouseButtonFromQt(e->button()), ShiftFromQt(e->modifiers(), e->buttons()),
                   float(p.x()), float(p.y()));
  });
}

void TFormView::wheelEvent(QWheelEvent* e) {
  const QPointF p = mapToScene(e->position().toPoint());
  Dispatch([&] {
    FForm->MouseWheel(ShiftFromQt(e->modifiers(), e->buttons()), e->angleDelta().y(), float(p.x()),
                      float(p.y()));
  });
}

// Touchpad and touch-screen gestures the platform recognises, as the framework's interactive
// gestures at the point where they happen.
bool TFormView::HandleNativeGesture(QNativeGestureEvent* e) {
  TGestureEventInfo info;
  switch (e->gestureType()) {
    case Qt::ZoomNativeGesture:
      info.GestureID = gesture::igiZoom;
      // Whole hundredths, cut towards zero: a zoom value of 0.25 gives 25, and -0.125 gives -12.
      info.Distance = int(e->value() * 100);
      break;
    case Qt::RotateNativeGesture:
      info.GestureID = gesture::igiRotate;
      info.Angle = e->value();
      break;
    case Qt::PanNativeGesture:
      info.GestureID = gesture::igiPan;
      break;
    case Qt::SmartZoomNativeGesture:
      info.GestureID = gesture::igiDoubleTap;
      break;
    default:
      return false;
  }
  const QPointF p = mapToScene(e->position().toPoint());
  info.Location = {float(p.x()), float(p.y())};
  Dispatch([&] { FForm->Gesture(info); });
  return true;
}

bool TFormView::event(QEvent* e) {
  if (e->type() == QEvent::NativeGesture &&
      HandleNativeGesture(static_cast<QNativeGestureEvent*>(e)))
    return true;
  // Navigation keys are taken here, before the base class can use Tab for moving the focus, and go
  // to keyPressEvent even while an editor has the focus.
  if (e->type() == QEvent::KeyPress && IsFormNavigationKey(static_cast<QKeyEvent*>(e))) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QGraphicsView::event(e);
}

void TFormView::keyPressEvent(QKeyEvent* e) {
  if (EditorHasFocus() && !IsFormNavigationKey(e)) {
    QGraphicsView::keyPressEvent(e);
    return;
  }
  Dispatch([&] { DeliverKey(*FForm, *e, true); });
}

void TFormView::keyReleaseEvent(QKeyEvent* e) {
  if (EditorHasFocus()) {
    QGraphicsView::keyReleaseEvent(e);
    return;
  }
  Dispatch([&] { DeliverKey(*FForm, *e, false); });
}

void TFormView::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  Dispatch([&] { FForm->WindowResized(e->size().width(), e->size().height()); });
}

void TFormView::closeEvent(QCloseEvent* e) {
  // The form hides or frees its window itself when its close handlers agree.
  Dispatch([&] { FForm->WindowCloseRequested(); });
  // Ignored whatever the form decided, so Qt doesn't close the window on its own.
  e->ignore();
}

void TFormView::changeEvent(QEvent* e) {
  QGraphicsView::changeEvent(e);
  if (e->type() == QEvent::ActivationChange)
    Dispatch([&] { FForm->WindowActivated(isActiveWindow()); });
}

}  // namespace zt
