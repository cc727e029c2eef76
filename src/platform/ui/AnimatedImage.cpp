/*
 * Plays a movie file inside a control. Loading installs a QMovie whose frame signal triggers
 * repaints, and painting draws whichever frame the movie currently holds. The enabled and loop
 * flags can be set before or after loading, because both the setters and the loader end in one
 * routine that brings the movie's state in line with them. Without a movie, the queries report
 * zero or false and painting does nothing.
 */
#include "platform/ui/AnimatedImage.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiExceptions.h"

#include <QFileInfo>
#include <QMovie>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TAnimatedImage, TControl)

TAnimatedImage::TAnimatedImage(TComponent* owner) : TControl(owner) {
  SetSize(100, 100);
}

TAnimatedImage::~TAnimatedImage() {
  // The frame handler captures this control, so it is cut off before the members it uses are torn
  // down.
  if (FMovie) FMovie->disconnect();
}

void TAnimatedImage::LoadFromFile(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  if (!QFileInfo(path).isFile())
    throw EFileNotFoundException(QStringLiteral("The specified file was not found: %1").arg(path));
  // The new movie is opened and checked in a local first, so a failed load leaves the current
  // picture in place.
  auto movie = std::make_unique<QMovie>(path);
  if (!movie->isValid())
    throw EInvalidOperation(QStringLiteral("Unsupported image format: %1").arg(path));
  movie->setCacheMode(QMovie::CacheAll);
  if (FMovie) FMovie->disconnect();
  FMovie = std::move(movie);
  // Frame numbers start at 0: in a movie of 10 frames, frame 9 is the one that pauses a pass
  // without looping.
  QObject::connect(FMovie.get(), &QMovie::frameChanged, [this](int frame) {
    RunGuarded([&] {
      // One pass only: the last frame stays.
      if (!FLoop && frame + 1 >= FMovie->frameCount()) FMovie->setPaused(true);
      Repaint();
    });
  });
  // Decoding the first frame here gives Paint something to show even when the animation is
  // disabled and never started.
  FMovie->jumpToFrame(0);
  UpdateRunning();
  Repaint();
}

bool TAnimatedImage::IsEmpty() const {
  return !FMovie;
}

void TAnimatedImage::SetAnimationEnabled(bool enabled) {
  FEnabled = enabled;
  UpdateRunning();
}

void TAnimatedImage::SetLoop(bool loop) {
  FLoop = loop;
  UpdateRunning();
}

void TAnimatedImage::UpdateRunning() {
  if (!FMovie) return;
  const bool animated = FMovie->frameCount() > 1;
  if (FEnabled && animated) {
    // QMovie tells stopped from paused: unpausing has no effect on a movie that was never started,
    // and start is needed only for that state.
    if (FMovie->state() == QMovie::NotRunning)
      FMovie->start();
    else
      FMovie->setPaused(false);
  } else if (FMovie->state() == QMovie::Running) {
    FMovie->setPaused(true);
  }
}

double TAnimatedImage::Progress() const {
  if (!FMovie || FMovie->frameCount() <= 1) return 0;
  // Dividing by the last index makes the final frame exactly 1: frame 2 of 5 gives 0.5. The check
  // above keeps a single frame from dividing by zero.
  return std::clamp(double(FMovie->currentFrameNumber()) / double(FMovie->frameCount() - 1), 0.0,
                    1.0);
}

void TAnimatedImage::SetProgress(double progress) {
  if (!FMovie || FMovie->frameCount() <= 1) return;
  // Rounds to the nearest frame: 0.26 of 11 frames is 2.6, so frame 3.
  const int frame = int(std::lround(std::clamp(progress, 0.0, 1.0) * (FMovie->frameCount() - 1)));
  FMovie->jumpToFrame(frame);
  Repaint();
}

bool TAnimatedImage::Running() const {
  return FMovie && FMovie->state() == QMovie::Running;
}

int TAnimatedImage::FrameCount() const {
  return FMovie ? FMovie->frameCount() : 0;
}

void TAnimatedImage::Paint() {
  if (!FMovie) return;
  const QImage frame = FMovie->currentImage();
  if (frame.isNull()) return;
  // Fitted: the whole frame, as large as it goes, centred.
  const float scale = std::min(Width() / float(frame.width()), Height() / float(frame.height()));
  // A 200x100 frame in a 100x100 control gets scale 0.5, so it is drawn as 100x50, 25 below the
  // top.
  const float w = frame.width() * scale, h = frame.height() * scale;
  QPainter* painter = Canvas()->Painter();
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF((Width() - w) / 2, (Height() - h) / 2, w, h), frame);
  painter->restore();
}

ZT_RTTI_CLASS(TAnimatedImage) {
  using C = TAnimatedImage;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("LoadFromFile", &C::LoadFromFile, {"AFileName"});
  b.Public();
  b.Property("IsEmpty", &C::IsEmpty);
  b.Property("Running", &C::Running);
  b.Property("FrameCount", &C::FrameCount);
  b.Property("Progress", &C::Progress, &C::SetProgress);
  b.Published();
  b.Property("AnimationEnabled", &C::AnimationEnabled, &C::SetAnimationEnabled).Default(true);
  b.Property("Loop", &C::Loop, &C::SetLoop).Default(true);
}

}  // namespace zt
