// The media module (see MediaModule.h): Qt Multimedia behind the media player control and the
// image picker's camera.
#include "platform/media/MediaModule.h"

#include <QAudioOutput>
#include <QCamera>
#include <QFileInfo>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <stdexcept>

namespace zt {
namespace {

// Qt picks GStreamer on Linux, which fails hard (a crash in the player's constructor) when the
// GStreamer plugins are missing; the FFmpeg backend comes with Qt's own packages. Chosen before
// the first player exists, unless the environment names a backend.
bool ChooseMediaBackend() {
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  return true;
}

class TPlayback final : public IMediaPlayback {
 public:
  TPlayback() : FPlayer((ChooseMediaBackend(), nullptr)) { FPlayer.setAudioOutput(&FAudio); }
  ~TPlayback() override { FPlayer.stop(); }

  void SetSource(const QString& source) override {
    if (source.isEmpty()) {
      FPlayer.setSource(QUrl());
      return;
    }
    FPlayer.setSource(source.contains(QLatin1String("://"))
                          ? QUrl(source)
                          : QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()));
  }
  bool Playing() const override { return FPlayer.playbackState() == QMediaPlayer::PlayingState; }
  qint64 Duration() const override { return FPlayer.duration(); }
  qint64 Position() const override { return FPlayer.position(); }
  void SetPosition(qint64 milliseconds) override { FPlayer.setPosition(milliseconds); }
  float Volume() const override { return FAudio.volume(); }
  void SetVolume(float volume) override { FAudio.setVolume(volume); }
  void Play() override { FPlayer.play(); }
  void Pause() override { FPlayer.pause(); }
  void Stop() override { FPlayer.stop(); }

 private:
  QMediaPlayer FPlayer;
  QAudioOutput FAudio;
};

class TCamera final : public IMediaCamera {
 public:
  void Start(std::function<void(const QImage&)> onFrame) override {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) throw std::runtime_error("no camera was found");
    FCamera = std::make_unique<QCamera>(device);
    FSink = std::make_unique<QVideoSink>();
    FSession.setCamera(FCamera.get());
    FSession.setVideoSink(FSink.get());
    // The sink reports frames on the main thread, where the preview is.
    QObject::connect(FSink.get(), &QVideoSink::videoFrameChanged, FSink.get(),
                     [onFrame](const QVideoFrame& frame) {
                       if (onFrame) onFrame(frame.toImage());
                     });
    FCamera->start();
    if (FCamera->error() != QCamera::NoError)
      throw std::runtime_error(FCamera->errorString().toStdString());
  }
  void Stop() override {
    if (FSink) FSink->disconnect();
    if (FCamera) FCamera->stop();
  }

 private:
  QMediaCaptureSession FSession;
  std::unique_ptr<QCamera> FCamera;
  std::unique_ptr<QVideoSink> FSink;
};

IMediaPlayback* CreatePlayback() {
  return new TPlayback();
}

IMediaCamera* CreateCamera() {
  return new TCamera();
}

}  // namespace
}  // namespace zt

extern "C" Q_DECL_EXPORT const zt::TMediaModule* ZtGetMediaModule() {
  static const zt::TMediaModule module{&zt::CreatePlayback, &zt::CreateCamera};
  return &module;
}
