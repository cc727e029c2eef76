#pragma once

#include "platform/ui/Events.h"
#include "platform/ui/Geometry.h"

#include <QImage>
#include <QString>

namespace zt {

class TCustomForm;
class TControl;

// Drives a form without a screen or a user: clicks and key presses through the form's own
// dispatch, typing into text editors through Qt, and pictures of the form. Tests and tools use it
// with QT_QPA_PLATFORM=offscreen.
class TFormHarness {
 public:
  explicit TFormHarness(TCustomForm& form) : FForm(form) {}

  void MoveTo(float x, float y);
  void Click(float x, float y, TMouseButton button = TMouseButton::mbLeft, TShiftState shift = {});
  // At the centre of the control.
  void Click(TControl* control);
  void DoubleClick(float x, float y);
  // Key down and up, as the window would deliver them.
  void Press(std::uint16_t key, QChar keyChar = {}, TShiftState shift = {});
  // Types text into whatever has Qt's keyboard focus in the form's window (a text editor).
  void Type(const QString& text);

  QImage Render();
  bool SavePng(const QString& fileName);

 private:
  TCustomForm& FForm;
};

// Compares two pictures with room for anti-aliasing and font differences: pixels whose channels
// differ by more than `channelTolerance` count as different; the pictures match when at most
// `maxDifferentFraction` of the pixels differ. Sizes must be equal.
bool ImagesMatch(const QImage& a, const QImage& b, int channelTolerance = 48,
                 double maxDifferentFraction = 0.01, double* differentFraction = nullptr);

}  // namespace zt
