/*
 * Draws an on/off switch from two child shapes, a track and a thumb that is a child of the track.
 * A click or a write to IsChecked ends in SetIsChecked, which moves the shapes through
 * UpdateSwitchState before firing OnSwitch. Style changes and resizes arrive through the
 * overridden ApplySettings and Resize, which put the track back in place.
 */
#include "components/ProSwitch.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Animation.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProSwitch, TZtProVisualControl)

namespace {

constexpr TAlphaColor kTrackOff = 0xFFCBD5E1;
constexpr TAlphaColor kTrackOn = 0xFF4C6FFF;
constexpr float kThumbInset = 3;

}  // namespace

TZtProSwitch::TZtProSwitch(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  SetHitTest(true);
  SetCursor(crHandPoint);
  SetSize(50, 28);
  Fill()->SetKind(TBrushKind::None);
  Stroke()->SetKind(TBrushKind::None);
  FTrack = new TRectangle(this);
  FTrack->SetStored(false);
  FTrack->SetParent(this);
  FTrack->SetSize(50, 28);
  FTrack->SetHitTest(false);
  FTrack->Stroke()->SetKind(TBrushKind::None);
  FTrack->Fill()->SetKind(TBrushKind::Solid);
  FTrack->Fill()->SetColor(kTrackOff);
  // Half the track height of 28, which makes the ends full half circles.
  FTrack->SetXRadius(14);
  FTrack->SetYRadius(14);
  FThumb = new TCircle(this);
  FThumb->SetStored(false);
  FThumb->SetParent(FTrack);
  FThumb->SetBounds(kThumbInset, kThumbInset, 22, 22);
  FThumb->SetHitTest(false);
  FThumb->Fill()->SetKind(TBrushKind::Solid);
  FThumb->Fill()->SetColor(TAlphaColors::White);
  FThumb->Stroke()->SetKind(TBrushKind::None);
  // The base constructor could not reach this class's override, so it is run here once both shapes
  // exist.
  ApplySettings();
  UpdateSwitchState();
  PlaceTrack();
}

void TZtProSwitch::SetIsChecked(bool Value) {
  if (Value == FIsChecked) return;
  FIsChecked = Value;
  UpdateSwitchState();
  if (OnSwitch) OnSwitch(this);
}

void TZtProSwitch::ApplySettings() {
  TZtProVisualControl::ApplySettings();
  // The inherited pass has just painted this control's own rectangle from the style; only the
  // track may show.
  Fill()->SetKind(TBrushKind::None);
  Stroke()->SetKind(TBrushKind::None);
  PlaceTrack();
  UpdateSwitchState();
}

void TZtProSwitch::Click() {
  TZtProVisualControl::Click();
  // An OnClick handler may have destroyed the switch, so no member may be touched before this
  // check.
  if (!IsLiveObject(this)) return;
  SetIsChecked(!FIsChecked);
}

void TZtProSwitch::Resize() {
  TZtProVisualControl::Resize();
  PlaceTrack();
}

void TZtProSwitch::PlaceTrack() {
  if (!FTrack) return;
  FTrack->Position()->SetPoint({0, (Height() - FTrack->Height()) / 2});
}

void TZtProSwitch::UpdateSwitchState() {
  if (!FTrack || !FThumb) return;
  AnimateColor(FTrack, QStringLiteral("Fill.Color"), FIsChecked ? kTrackOn : kTrackOff);
  // With a track of 50 and a thumb of 22, the thumb rests at 3 when off and at 25 when on.
  const float target = FIsChecked ? FTrack->Width() - FThumb->Width() - kThumbInset : kThumbInset;
  if (AnimationsEnabled()) {
    TAnimator::AnimateFloat(FThumb, QStringLiteral("Position.X"), target, 0.15);
  } else {
    // A slide still running would otherwise overwrite the position set next.
    TAnimator::StopPropertyAnimation(FThumb, QStringLiteral("Position.X"));
    FThumb->Position()->SetX(target);
  }
}

ZT_RTTI_CLASS(TZtProSwitch) {
  using C = TZtProSwitch;
  b.Published();
  b.Property("IsChecked", &C::IsChecked, &C::SetIsChecked).Default(false);
  b.Event("OnSwitch", &C::OnSwitch);
}

}  // namespace zt
