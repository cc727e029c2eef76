#pragma once

#include "platform/ui/Animation.h"
#include "platform/ui/AnimationClock.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <memory>

namespace zt::protest {

// A form to put Pro controls on, and the animator driven by a manual clock, so colour and
// position animations are stepped by the test instead of by time passing.
class ProControlTest : public testing::Test {
 protected:
  TManualClock Clock;
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);

  void SetUp() override {
    TAnimator::Instance().SetClock(&Clock);
    TAnimator::Instance().SetAutoTick(false);
    Form->SetClientSize(400, 300);
  }
  void TearDown() override {
    // Work the controls queued (closing popups, committed choices) runs while they still live.
    QCoreApplication::processEvents();
    Form.reset();
    TAnimator::Instance().SetClock(nullptr);
    TAnimator::Instance().SetAutoTick(true);
  }
  void Step(double seconds) {
    Clock.Advance(seconds);
    TAnimator::Instance().Tick();
  }
  // Runs every animation to its end.
  void Settle() { Step(5); }

  template <class T>
  T* Make() {
    auto* control = new T(Form.get());
    control->SetParent(Form.get());
    return control;
  }
};

// A PNG of one colour, for pictures served or stored by a test.
inline QByteArray PngBytes(int width, int height, QRgb color = qRgb(200, 30, 30)) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace zt::protest
