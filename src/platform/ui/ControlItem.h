#pragma once

#include <QGraphicsItem>

namespace zt {

class TControl;

// The scene item of one control: bounds from the control's size, painting through its canvas.
class TControlItem : public QGraphicsItem {
 public:
  explicit TControlItem(TControl* control) : FControl(control) {}

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  // Geometry is about to change (size or paint margins).
  void GeometryChanging() { prepareGeometryChange(); }

  TControl* Control() const { return FControl; }

 private:
  TControl* FControl;
};

}  // namespace zt
