#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/FmxObject.h"

#include <QString>
#include <memory>

namespace zt {

class IMediaPlayback;

enum class TMediaState { Unavailable, Playing, Stopped };
ZT_RTTI_ENUM(TMediaState, Unavailable, Playing, Stopped)

// Plays a sound or video file (Qt Multimedia, through the media module); without a file it is
// Unavailable. Times are in seconds.
class TMediaPlayer : public TFmxObject {
  ZT_CLASS(TMediaPlayer, TFmxObject)
 public:
  explicit TMediaPlayer(TComponent* owner = nullptr);
  ~TMediaPlayer() override;

  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& fileName);
  TMediaState State() const;
  double Duration() const;
  double CurrentTime() const;
  void SetCurrentTime(double seconds);
  // 0 to 1.
  float Volume() const;
  void SetVolume(float volume);

  void Play();
  void Stop();
  // Forgets the file.
  void Clear();

 private:
  QString FFileName;
  std::unique_ptr<IMediaPlayback> FPlayback;  // from the media module, which the first player loads
};

}  // namespace zt
