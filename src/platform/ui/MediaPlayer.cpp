#include "platform/ui/MediaPlayer.h"

#include "platform/rtl/RttiBuilder.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TMediaPlayer, TFmxObject)

namespace {

// Qt picks GStreamer on Linux, which fails hard (a crash in the player's constructor) when the
// GStreamer plugins are missing; the FFmpeg backend comes with Qt's own packages. Chosen before
// the first player exists, unless the environment names a backend.
bool ChooseMediaBackend() {
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  return true;
}

}  // namespace

class TMediaEngine {
 public:
  TMediaEngine() : FPlayer((ChooseMediaBackend(), nullptr)) { FPlayer.setAudioOutput(&FAudio); }
  QMediaPlayer FPlayer;
  QAudioOutput FAudio;
};

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TFmxObject(owner), FEngine(std::make_unique<TMediaEngine>()) {}

TMediaPlayer::~TMediaPlayer() {
  FEngine->FPlayer.stop();
}

void TMediaPlayer::SetFileName(const QString& fileName) {
  FFileName = fileName;
  if (fileName.isEmpty()) {
    FEngine->FPlayer.setSource(QUrl());
    return;
  }
  const QUrl url = fileName.contains(QLatin1String("://"))
                       ? QUrl(fileName)
                       : QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
  FEngine->FPlayer.setSource(url);
}

TMediaState TMediaPlayer::State() const {
  if (FFileName.isEmpty()) return TMediaState::Unavailable;
  return FEngine->FPlayer.playbackState() == QMediaPlayer::PlayingState ? TMediaState::Playing
                                                                        : TMediaState::Stopped;
}

double TMediaPlayer::Duration() const {
  return FEngine->FPlayer.duration() / 1000.0;
}

double TMediaPlayer::CurrentTime() const {
  return FEngine->FPlayer.position() / 1000.0;
}

void TMediaPlayer::SetCurrentTime(double seconds) {
  FEngine->FPlayer.setPosition(qint64(std::max(0.0, seconds) * 1000));
}

float TMediaPlayer::Volume() const {
  return FEngine->FAudio.volume();
}

void TMediaPlayer::SetVolume(float volume) {
  FEngine->FAudio.setVolume(std::clamp(volume, 0.0f, 1.0f));
}

void TMediaPlayer::Play() {
  if (!FFileName.isEmpty()) FEngine->FPlayer.play();
}

void TMediaPlayer::Stop() {
  FEngine->FPlayer.pause();
}

void TMediaPlayer::Clear() {
  FEngine->FPlayer.stop();
  SetFileName(QString());
}

ZT_RTTI_CLASS(TMediaPlayer) {
  using C = TMediaPlayer;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Play", &C::Play);
  b.Method("Stop", &C::Stop);
  b.Method("Clear", &C::Clear);
  b.Public();
  b.Property("State", &C::State);
  b.Property("Duration", &C::Duration);
  b.Property("CurrentTime", &C::CurrentTime, &C::SetCurrentTime);
  b.Published();
  b.Property("FileName", &C::FileName, &C::SetFileName);
  b.Property("Volume", &C::Volume, &C::SetVolume);
}

}  // namespace zt
