/*
 * Wraps the playback object that the media module creates, turns its milliseconds into seconds and
 * exposes it to scripts. The constructor fetches the module, so creating a player raises when the
 * module cannot be loaded. The file name kept here, not the playback, decides whether the player
 * is Unavailable.
 */
#include "platform/ui/MediaPlayer.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/MediaModuleLoader.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TMediaPlayer, TFmxObject)

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TFmxObject(owner), FPlayback(MediaModule().CreatePlayback()) {}

TMediaPlayer::~TMediaPlayer() {
  FPlayback->Stop();
}

void TMediaPlayer::SetFileName(const QString& fileName) {
  FFileName = fileName;
  FPlayback->SetSource(fileName);
}

TMediaState TMediaPlayer::State() const {
  if (FFileName.isEmpty()) return TMediaState::Unavailable;
  return FPlayback->Playing() ? TMediaState::Playing : TMediaState::Stopped;
}

double TMediaPlayer::Duration() const {
  return FPlayback->Duration() / 1000.0;
}

double TMediaPlayer::CurrentTime() const {
  return FPlayback->Position() / 1000.0;
}

void TMediaPlayer::SetCurrentTime(double seconds) {
  // Negative times become 0 and any fraction of a millisecond is cut: 2.5 gives 2500.
  FPlayback->SetPosition(qint64(std::max(0.0, seconds) * 1000));
}

float TMediaPlayer::Volume() const {
  return FPlayback->Volume();
}

void TMediaPlayer::SetVolume(float volume) {
  FPlayback->SetVolume(std::clamp(volume, 0.0f, 1.0f));
}

void TMediaPlayer::Play() {
  if (!FFileName.isEmpty()) FPlayback->Play();
}

void TMediaPlayer::Stop() {
  // Pausing leaves the source set, so Play can follow. State reads Stopped from then on, as it has
  // no separate paused value.
  FPlayback->Pause();
}

void TMediaPlayer::Clear() {
  FPlayback->Stop();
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
