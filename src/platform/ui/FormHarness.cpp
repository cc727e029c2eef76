/*
 * Turns each call into what a form gets from its window: a click becomes move, press and release,
 * and a key becomes down and up. Click on a control and DoubleClick both build on the coordinate
 * form of Click, while Type sends Qt key events to a widget instead. The harness holds the form by
 * reference, so the form must outlive it.
 */
#include "platform/ui/FormHarness.h"

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>

#include <cstdlib>

namespace zt {

void TFormHarness::MoveTo(float x, float y) {
  FForm.MouseMove({}, x, y);
}

void TFormHarness::Click(float x, float y, TMouseButton button, TShiftState shift) {
  FForm.MouseMove(shift, x, y);
  FForm.MouseDown(button, shift, x, y);
  FForm.MouseUp(button, shift, x, y);
}

// The centre is found in the control's own space and then converted, so an 80 by 20 control is
// clicked at local (40, 10). `control` must not be null.
void TFormHarness::Click(TControl* control) {
  const TPointF p = control->LocalToAbsolute({control->Width() / 2, control->Height() / 2});
  Click(p.X, p.Y);
}

void TFormHarness::DoubleClick(float x, float y) {
  Click(x, y);
  TShiftState shift{TShiftStateItem::ssDouble};
  FForm.MouseDown(TMouseButton::mbLeft, shift, x, y, true);
  FForm.MouseUp(TMouseButton::mbLeft, shift, x, y);
}

void TFormHarness::Press(std::uint16_t key, QChar keyChar, TShiftState shift) {
  std::uint16_t k = key;
  QChar c = keyChar;
  FForm.KeyDown(k, c, shift);
  // Set again so that KeyUp gets the caller's key even if KeyDown changed the variables.
  k = key;
  c = keyChar;
  FForm.KeyUp(k, c, shift);
}

void TFormHarness::Type(const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = FForm.View();
  for (QChar ch : text) {
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
  }
}

QImage TFormHarness::Render() {
  return FForm.RenderToImage();
}

bool TFormHarness::SavePng(const QString& fileName) {
  return Render().save(fileName, "PNG");
}

bool ImagesMatch(const QImage& a, const QImage& b, int channelTolerance,
                 double maxDifferentFraction, double* differentFraction) {
  // Two null images have equal sizes, so the null test keeps the division below from a zero pixel
  // count.
  if (a.size() != b.size() || a.isNull()) {
    if (differentFraction) *differentFraction = 1;
    return false;
  }
  // One 32-bit format makes the QRgb casts below valid whatever format the images came in.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  long long different = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* px = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* py = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      const int d = std::max(
          {std::abs(qRed(px[col]) - qRed(py[col])), std::abs(qGreen(px[col]) - qGreen(py[col])),
           std::abs(qBlue(px[col]) - qBlue(py[col])), std::abs(qAlpha(px[col]) - qAlpha(py[col]))});
      if (d > channelTolerance) ++different;
    }
  }
  // With a limit of 0.01, a 100 by 50 picture may have 50 differing pixels of 5000; 51 give 0.0102
  // and fail.
  const double fraction = double(different) / (double(x.width()) * x.height());
  if (differentFraction) *differentFraction = fraction;
  return fraction <= maxDifferentFraction;
}

}  // namespace zt
