#pragma once

#include <QGraphicsItem>
#include <QGraphicsView>

class QNativeGestureEvent;

namespace zt {

class TCustomForm;

// Paints the form's background behind every control.
class TFormRootItem : public QGraphicsItem {
 public:
  explicit TFormRootItem(TCustomForm* form) : FForm(form) {}
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
  void GeometryChanging() { prepareGeometryChange(); }

 private:
  TCustomForm* FForm;
};

// The top-level window of a form: shows the form's scene one to one and turns Qt's input and
// window events into the form's dispatch. Text editors (proxy widgets) get their input from the
// scene directly.
class TFormView : public QGraphicsView {
 public:
  TFormView(TCustomForm* form, QGraphicsScene* scene);
  // The form is going while the window is still delivering one of its events.
  void Orphan() { FForm = nullptr; }
  bool Dispatching() const { return FDispatching > 0; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // Tab is the form's: it moves the focus in the form's tab order, editors included; Qt's view
  // would otherwise hand it to the scene's own focus chain.
  bool focusNextPrevChild(bool) override { return false; }
  bool event(QEvent* e) override;
  bool HandleNativeGesture(QNativeGestureEvent* e);

 private:
  bool OverProxyWidget(const QPointF& viewPos) const;
  bool EditorHasFocus() const;
  template <class F>
  void Dispatch(F&& work);

  TCustomForm* FForm;
  int FDispatching = 0;
  bool FProxyMouse = false;
};

}  // namespace zt
