#pragma once

#include <QString>
#include <functional>

class QImage;

namespace zt {

// What the media player control and the image picker's camera ask of Qt Multimedia. Multimedia
// lives in a module of its own, loaded when the first player or camera is made: linked into the
// program, it and the sound and codec libraries it brings were mapped and bound at every start,
// for forms that mostly never play a sound. The module holds nothing of ours.

// One player with its audio output. Times are in milliseconds.
class IMediaPlayback {
 public:
  virtual ~IMediaPlayback() = default;
  // A file path or URL text; empty forgets the source.
  virtual void SetSource(const QString& source) = 0;
  virtual bool Playing() const = 0;
  virtual qint64 Duration() const = 0;
  virtual qint64 Position() const = 0;
  virtual void SetPosition(qint64 milliseconds) = 0;
  // 0 to 1.
  virtual float Volume() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
};

// The machine's default camera; frames come on the main thread. Start throws (as an exception of
// the standard library, with a message) when there is no camera or it cannot start.
class IMediaCamera {
 public:
  virtual ~IMediaCamera() = default;
  virtual void Start(std::function<void(const QImage&)> onFrame) = 0;
  virtual void Stop() = 0;
};

struct TMediaModule {
  IMediaPlayback* (*CreatePlayback)();
  IMediaCamera* (*CreateCamera)();
};

// The module's one entry point.
using TGetMediaModule = const TMediaModule* (*)();
inline constexpr const char* kGetMediaModuleSymbol = "ZtGetMediaModule";

}  // namespace zt
