/*
 * Gives the graphics scene the bounds, shape and painting of one control, asking the control
 * afresh on each call and keeping no geometry of its own.
 */
#include "platform/ui/ControlItem.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/UiExceptions.h"

#include <QPainter>

namespace zt {

QRectF TControlItem::boundingRect() const {
  const TRectF margins = FControl->PaintMargins();
  const TRectF local = FControl->LocalRect();
  return TRectF{local.Left - margins.Left, local.Top - margins.Top, local.Right + margins.Right,
                local.Bottom + margins.Bottom}
      .ToQRectF();
}

// Leaves out the paint margins, so a shadow is drawn without being part of the shape.
QPainterPath TControlItem::shape() const {
  QPainterPath path;
  path.addRect(FControl->LocalRect().ToQRectF());
  return path;
}

void TControlItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::TextAntialiasing);
  TCanvas canvas(painter);
  RunGuarded([&] { FControl->PaintTo(&canvas); });
}

}  // namespace zt
