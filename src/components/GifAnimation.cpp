/*
 * Plays a GIF in a control by stepping a timer through the frames its data object composes.
 * Loading goes to the data, whose change notice comes back through DataChanged, which stops
 * playback and shows frame 0. Play just arms the timer; FrameStep advances the frame, renders it
 * into the control's bitmap and sets the next interval, and Paint draws that bitmap where the wrap
 * mode places it. While a form is loading the frame number is merely stored, and Loaded clamps and
 * renders it afterwards.
 */
#include "components/GifAnimation.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStream.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Timer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TGIFImageData, TGIFData)
ZT_DEFINE_CLASS(TGIFImage, TControl)

namespace {

constexpr TAlphaColor kDesignFrameColor = 0xA0909090;
constexpr float kMinimumSpeed = 0.1f;

// The timer starts on the first call, so a single reading means nothing; FrameStep uses the
// difference of two.
double MonotonicMilliseconds() {
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return double(started.nsecsElapsed()) / 1e6;
}

// Rounds each edge on its own, so 10.4 to 20.5 becomes 10 to 21 and the width may change by a
// fraction.
TRectF Snapped(const TRectF& r) {
  return {std::round(r.Left), std::round(r.Top), std::round(r.Right), std::round(r.Bottom)};
}

TRectF CentredIn(const TRectF& r, float w, float h) {
  return TRectF::FromBounds(r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, w, h);
}

// Uses the smaller of the two ratios so that both sides fit: 100 x 50 in 200 x 200 gives k =
// min(2, 4) = 2, hence 200 x 100 with 50 free above and below. The size must not be zero;
// PlacedRect returns before that.
TRectF FittedIn(const TRectF& r, float w, float h) {
  const float k = std::min(r.Width() / w, r.Height() / h);
  return CentredIn(r, w * k, h * k);
}

}  // namespace

// Comes twice for one load, first from Clear with no data and then with the new frames, so the
// control's OnChange fires twice as well.
void TGIFImageData::Changed() {
  if (FImage) FImage->DataChanged();
}

TGIFImage::TGIFImage(TComponent* AOwner)
    : TControl(AOwner),
      FBitmap(std::make_unique<TBitmap>()),
      FFill(std::make_unique<TBrush>(TBrushKind::None, TAlphaColor(0xFFFFFFFF))),
      FClock(MonotonicMilliseconds) {
  FGIFData = std::make_unique<TGIFImageData>(this);
  FFill->OnChanged = [this] { Repaint(); };
  FPlayer = std::make_unique<TTimer>();
  // The timer's enabled flag is also the playing state: IsPlaying reads it and there is no
  // separate field to keep in step.
  FPlayer->SetEnabled(false);
  FPlayer->SetOnTimer(TNotifyEvent([this](TObject* sender) { FrameStep(sender); }));
  // The framework here has no scale-changed message: scenes keep scale 1, and the scale taken at
  // creation is what Original drawing divides by.
  FScreenScale = 1.0f;
}

TGIFImage::~TGIFImage() {
  // The timer must not fire into a half-destroyed control.
  FPlayer->SetEnabled(false);
}

bool TGIFImage::IsDesigning() const {
  return ComponentState().Contains(csDesigning);
}

bool TGIFImage::IsLoadingFromStream() const {
  return ComponentState().Contains(csLoading);
}

// An empty function brings back the monotonic clock, so FrameStep can call FClock without a check.
void TGIFImage::SetClock(TMillisecondClock AClock) {
  FClock = AClock ? std::move(AClock) : TMillisecondClock(MonotonicMilliseconds);
}

bool TGIFImage::IsPlaying() const {
  return FPlayer->Enabled();
}

// Play may refuse, so after setting true on a GIF with one frame IsPlaying still reads false.
void TGIFImage::SetIsPlaying(bool Value) {
  if (Value == IsPlaying()) return;
  if (Value)
    Play();
  else
    Stop();
}

void TGIFImage::Play() {
  if (IsDesigning() || IsPlaying() || FGIFData->FrameCount() < 2 || IsEmpty()) return;
  // The first step follows at once; later intervals come from the frames' delays.
  FPlayer->SetInterval(1);
  FPlayer->SetEnabled(true);
  // OnPlay comes after the timer is enabled, so its handler sees IsPlaying as true and can call
  // Stop.
  DoPlay();
}

// Raises OnStop even if the timer was already off, as happens when DataChanged runs on a still
// image.
void TGIFImage::Stop() {
  FPlayer->SetEnabled(false);
  DoStop();
}

// Gives 0 when there are no frames, so a caller must still check FrameCount before using the
// result as an index.
int TGIFImage::ClampedFrame(int AIndex) const {
  const int count = FGIFData->FrameCount();
  if (count <= 0) return 0;
  return std::clamp(AIndex, 0, count - 1);
}

void TGIFImage::RenderActiveFrame() {
  if (FGIFData->FrameCount() > 0)
    FGIFData->Render(FActiveFrame, FBitmap.get());
  else
    FBitmap->SetImage(QImage());
  Repaint();
}

// Advances one frame per timer tick. With 3 frames and frame 2 showing, next is 3, which wraps to
// 0; without Loop the method returns there and renders nothing.
void TGIFImage::FrameStep(TObject*) {
  const int next = ClampedFrame(FActiveFrame) + 1;
  FActiveFrame = next;
  if (next >= FGIFData->FrameCount()) {
    FActiveFrame = 0;
    if (!FLoop) {
      // The last frame stays on screen although ActiveFrame already reads 0.
      FPlayer->SetEnabled(false);
      DoStop();
      return;
    }
  }
  // The clock is read before rendering so that the time spent composing is taken off the wait.
  const double started = FClock();
  RenderActiveFrame();
  const double elapsed = FClock() - started;
  const TGIFFrame* frame = FGIFData->GetFrame(FActiveFrame);
  const double delay = frame ? frame->Delay() : 0;
  // Half rounds to even, as the platform's rounding did.
  const double interval = std::rint((delay - elapsed) / double(FSpeed));
  // A delay of 100 ms, 20 ms of rendering and speed 2 give (100 - 20) / 2 = 40 ms. Rendering that
  // outlasts the delay gives a negative value, raised to 1. The cap comes before the cast because
  // converting a double beyond the int range is undefined.
  FPlayer->SetInterval(interval < 1 ? 1 : int(std::min(interval, 2147483647.0)));
}

// During loading the GIF data may not have been read yet, and clamping against zero frames would
// turn a stored 5 into 0. Loaded clamps it once the data is there.
void TGIFImage::SetActiveFrame(int Value) {
  if (IsLoadingFromStream()) {
    FActiveFrame = Value;
    return;
  }
  FActiveFrame = ClampedFrame(Value);
  RenderActiveFrame();
}

// While loading just OnChange is raised, since Loaded does the rendering and the automatic start.
void TGIFImage::DataChanged() {
  if (!IsLoadingFromStream()) {
    Stop();
    SetActiveFrame(0);
  }
  DoChange();
}

void TGIFImage::DoPlay() {
  if (OnPlay) OnPlay(this);
}

void TGIFImage::DoStop() {
  if (OnStop) OnStop(this);
}

void TGIFImage::DoChange() {
  if (OnChange) OnChange(this);
}

void TGIFImage::LoadFromStream(TStream* AStream) {
  FGIFData->LoadFromStream(AStream);
}
void TGIFImage::SaveToStream(TStream* AStream) {
  FGIFData->SaveToStream(AStream);
}
void TGIFImage::LoadFromFile(const QString& AFilename) {
  FGIFData->LoadFromFile(AFilename);
}
void TGIFImage::SaveToFile(const QString& AFilename) {
  FGIFData->SaveToFile(AFilename);
}

// The control keeps its own brush and takes over the settings; the caller still owns Value.
void TGIFImage::SetFill(TBrush* Value) {
  if (Value) FFill->Assign(*Value);
}

// Assign does nothing when the bytes are equal, so setting the same GIF again does not restart the
// animation.
void TGIFImage::SetGIFData(TGIFData* Value) {
  FGIFData->Assign(Value);
}

// Zero and negative speeds become 0.1, which keeps the divisor in FrameStep positive. A running
// interval is not changed; the new speed counts from the next step.
void TGIFImage::SetSpeed(float Value) {
  FSpeed = std::max(Value, kMinimumSpeed);
}

void TGIFImage::SetWrapMode(TImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  Repaint();
}

void TGIFImage::SetBitmap(TBitmap* Value) {
  if (Value) FBitmap->Assign(*Value);
  Repaint();
}

void TGIFImage::Loaded() {
  TControl::Loaded();
  if (IsEmpty()) return;
  FActiveFrame = ClampedFrame(FActiveFrame);
  RenderActiveFrame();
  // A hidden control does not start here; SetVisible starts it when it is shown.
  if (Visible() && FAutoPlay) Play();
}

void TGIFImage::SetVisible(bool v) {
  const bool was = Visible();
  TControl::SetVisible(v);
  // Compares what the base class reports before and after, so a call that changes nothing neither
  // restarts nor stops playback.
  if (was == Visible()) return;
  if (Visible()) {
    if (IsEmpty()) return;
    FActiveFrame = ClampedFrame(FActiveFrame);
    RenderActiveFrame();
    if (FAutoPlay) Play();
  } else if (IsPlaying()) {
    Stop();
  }
}

TRectF TGIFImage::PlacedRect() const {
  const TRectF r = LocalRect();
  const float bw = float(FBitmap->Width()), bh = float(FBitmap->Height());
  if (bw <= 0 || bh <= 0) return {};
  switch (FWrapMode) {
    case TImageWrapMode::Original: {
      const float s = FScreenScale;
      // Original crops and does not enlarge: a 300-wide bitmap in a 200-wide control is placed 200
      // wide at scale 1, and PaintBitmap takes the matching part of the source.
      const float w = std::min(r.Width() * s, bw), h = std::min(r.Height() * s, bh);
      return TRectF::FromBounds(r.Left, r.Top, std::max(0.0f, w) / s, std::max(0.0f, h) / s);
    }
    case TImageWrapMode::Stretch:
      return r;
    case TImageWrapMode::Tile:
      return TRectF::FromBounds(r.Left, r.Top, bw, bh);
    case TImageWrapMode::Center:
      return Snapped(CentredIn(r, bw, bh));
    case TImageWrapMode::Place:
      if (bw <= r.Width() && bh <= r.Height()) return Snapped(CentredIn(r, bw, bh));
      return Snapped(FittedIn(r, bw, bh));
    case TImageWrapMode::Fit:
    default:
      return Snapped(FittedIn(r, bw, bh));
  }
}

void TGIFImage::PaintBitmap(TCanvas* canvas, const TRectF& r, float opacity) {
  const float bw = float(FBitmap->Width()), bh = float(FBitmap->Height());
  if (bw <= 0 || bh <= 0) return;
  const bool highSpeed = FDisableInterpolation;
  if (FWrapMode == TImageWrapMode::Tile) {
    // Counts one column and row more than may be needed, and the size test below drops those
    // outside. For a width of 250 and a bitmap of 100, columns is 3: column 2 is cut to 50, and
    // column 3 starts at 300 and is skipped.
    const int columns = int(r.Width() / bw) + 1, rows = int(r.Height() / bh) + 1;
    for (int row = 0; row <= rows; ++row)
      for (int column = 0; column <= columns; ++column) {
        const float x = r.Left + column * bw, y = r.Top + row * bh;
        const float w = std::min(bw, r.Right - x), h = std::min(bh, r.Bottom - y);
        if (w <= 0 || h <= 0) continue;
        canvas->DrawBitmap(*FBitmap, TRectF::FromBounds(0, 0, w, h), TRectF::FromBounds(x, y, w, h),
                           opacity, true);
      }
    return;
  }
  const TRectF dest = PlacedRect();
  if (dest.IsEmpty()) return;
  TRectF source = TRectF::FromBounds(0, 0, bw, bh);
  // PlacedRect divided by the screen scale, so multiplying by it here gives bitmap pixels again
  // and the part is drawn unstretched.
  if (FWrapMode == TImageWrapMode::Original)
    source = TRectF::FromBounds(0, 0, dest.Width() * FScreenScale, dest.Height() * FScreenScale);
  canvas->DrawBitmap(*FBitmap, source, dest, opacity, highSpeed);
}

void TGIFImage::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const TRectF r = LocalRect();
  const float opacity = AbsoluteOpacity();
  if (FFill->Kind() != TBrushKind::None) {
    canvas->Fill()->Assign(*FFill);
    canvas->FillRect(r, 0, 0, kAllCorners, opacity);
  }
  PaintBitmap(canvas, r, opacity);
  // The dashed frame is drawn with opacity 1, not the control's own, so a faded or empty control
  // can still be found in the designer.
  if (IsDesigning()) {
    canvas->Stroke()->SetKind(TBrushKind::Solid);
    canvas->Stroke()->SetColor(kDesignFrameColor);
    canvas->Stroke()->SetDash(TStrokeDash::Dash);
    canvas->DrawRect(r.Inset({0.5f, 0.5f, 0.5f, 0.5f}), 0, 0, kAllCorners, 1);
  }
}

ZT_RTTI_CLASS(TGIFImageData) {}

ZT_RTTI_CLASS(TGIFImage) {
  using C = TGIFImage;
  b.Method("Play", &C::Play);
  b.Method("Stop", &C::Stop);
  b.Method("LoadFromStream", &C::LoadFromStream, {"AStream"});
  b.Method("SaveToStream", &C::SaveToStream, {"AStream"});
  b.Method("LoadFromFile", &C::LoadFromFile, {"AFilename"});
  b.Method("SaveToFile", &C::SaveToFile, {"AFilename"});
  b.Property("Bitmap", &C::Bitmap, &C::SetBitmap);
  b.Property("IsEmpty", &C::IsEmpty);
  b.Published();
  b.Property("AutoPlay", &C::AutoPlay, &C::SetAutoPlay).Default(true);
  b.Property("ActiveFrame", &C::ActiveFrame, &C::SetActiveFrame).Default(0);
  b.Property("DisableInterpolation", &C::DisableInterpolation, &C::SetDisableInterpolation)
      .Default(false);
  b.Property("Fill", &C::Fill, &C::SetFill);
  b.Property("GIFData", &C::GIFData, &C::SetGIFData);
  // Not stored with the form, because AutoPlay decides in Loaded whether playback begins.
  b.Property("IsPlaying", &C::IsPlaying, &C::SetIsPlaying).Stored(false);
  b.Property("Loop", &C::Loop, &C::SetLoop).Default(true);
  b.Property("Speed", &C::Speed, &C::SetSpeed);
  b.Property("WrapMode", &C::WrapMode, &C::SetWrapMode).Default(TImageWrapMode::Fit);
  b.Event("OnChange", &C::OnChange);
  b.Event("OnPlay", &C::OnPlay);
  b.Event("OnStop", &C::OnStop);
}

}  // namespace zt
