/*
 * Turns a style object into the look of a rectangle-based control: fill, border, corners, shadow
 * and error state. The control owns its style object and listens to OnChange; each notification
 * runs the virtual ApplySettings, which repaints everything and lets descendants restyle their
 * content. Styles handed in from outside are copied into the owned object, so they arrive by the
 * same route. Error changes skip that pass and go straight to UpdateBorderState. Width and Height
 * look ahead to the size a pending layout will give.
 */
#include "components/ProVisualControl.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtProVisualControl, TRectangle)

namespace {

constexpr TAlphaColor kErrorStroke = 0xFFEF4444;
constexpr double kColorAnimationSeconds = 0.12;

// Tells whether an alignment makes the parent dictate the size along the given axis. Top, for
// example, stretches the width but keeps the control's own height.
bool StretchesAlong(TAlignLayout align, bool horizontal) {
  switch (align) {
    case TAlignLayout::Client:
    case TAlignLayout::Contents:
      return true;
    case TAlignLayout::Top:
    case TAlignLayout::Bottom:
    case TAlignLayout::MostTop:
    case TAlignLayout::MostBottom:
      return horizontal;
    case TAlignLayout::Left:
    case TAlignLayout::Right:
    case TAlignLayout::MostLeft:
    case TAlignLayout::MostRight:
      return !horizontal;
    default:
      return false;
  }
}

// Declared ahead because the two functions call each other while climbing the parent chain.
float LaidOutExtent(const TControl& control, bool horizontal);

// The size the layout will give `object` along one axis; a control that is not waiting for its
// layout reads its own size.
float EffectiveExtent(const TFmxObject* object, bool horizontal) {
  if (auto* form = dynamic_cast<const TCustomForm*>(object))
    return float(horizontal ? form->Width() : form->Height());
  auto* control = dynamic_cast<const TControl*>(object);
  // No parent, or one that is neither form nor control, counts as size 0.
  if (!control) return 0;
  if (control->IsUpdating() && control->Parent() && StretchesAlong(control->Align(), horizontal))
    return LaidOutExtent(*control, horizontal);
  // The qualified calls name the base versions, so they cannot come back here through
  // TZtProVisualControl::Width or Height.
  return horizontal ? control->TControl::Width() : control->TControl::Height();
}

float LaidOutExtent(const TControl& control, bool horizontal) {
  // In a form 400 wide, a Top-aligned control with left and right margins of 10 gets 380. A form
  // contributes no padding here; a parent control's padding is taken off first.
  float size = EffectiveExtent(control.Parent(), horizontal);
  if (auto* parent = dynamic_cast<const TControl*>(control.Parent())) {
    const TRectF& padding = parent->Padding()->Rect();
    size -= horizontal ? padding.Left + padding.Right : padding.Top + padding.Bottom;
  }
  const TRectF& margins = control.Margins()->Rect();
  size -= horizontal ? margins.Left + margins.Right : margins.Top + margins.Bottom;
  return std::max(0.0f, size);
}

// Picks the first bound that is not below the weight: 400 passes 375 and stops at 450, giving
// Regular. Anything above 850 is Black.
TFontWeight WeightClass(int weight) {
  struct TBound {
    int UpTo;
    TFontWeight Weight;
  };
  static constexpr TBound kBounds[] = {
      {150, TFontWeight::Thin},      {250, TFontWeight::UltraLight}, {325, TFontWeight::Light},
      {375, TFontWeight::SemiLight}, {450, TFontWeight::Regular},    {550, TFontWeight::Medium},
      {650, TFontWeight::Semibold},  {750, TFontWeight::Bold},       {850, TFontWeight::UltraBold},
  };
  for (const auto& bound : kBounds)
    if (weight <= bound.UpTo) return bound.Weight;
  return TFontWeight::Black;
}

}  // namespace

void ApplyProFont(TFont* Target, const TZtProSettings& Style) {
  if (!Target) return;
  Target->SetFamily(Style.FontName());
  Target->SetSize(Style.FontSize());
  TFontStyles styles = Style.FontStyle();
  int weight = Style.FontWeight();
  // A weight of 1 is a flag for bold, not a weight class. It becomes a font style, and the 0 then
  // skips SetWeight below.
  if (weight == 1) {
    styles.Include(TFontStyle::fsBold);
    weight = 0;
  }
  Target->SetStyle(styles);
  if (weight > 0) Target->SetWeight(WeightClass(weight));
}

TTextAlign ProTextAlign(TZtFontAlign Align) {
  switch (Align) {
    case TZtFontAlign::faLeading:
      return TTextAlign::Leading;
    case TZtFontAlign::faTrailing:
      return TTextAlign::Trailing;
    // Covers faCenter as well as values outside the enumeration, so the fallback here is Center.
    default:
      return TTextAlign::Center;
  }
}

std::uint64_t NextProControlSerial() {
  // The first serial is 1, so 0 is not handed out. The counter has no lock, so calls must come
  // from one thread.
  static std::uint64_t last = 0;
  return ++last;
}

TZtProVisualControl::TZtProVisualControl(TComponent* AOwner)
    : TZtProVisualControl(AOwner, std::make_unique<TZtProSettings>()) {}

// ASettings must not be null, as the body dereferences it at once.
TZtProVisualControl::TZtProVisualControl(TComponent* AOwner,
                                         std::unique_ptr<TZtProSettings> ASettings)
    : TRectangle(AOwner), FSettings(std::move(ASettings)) {
  Fill()->SetKind(TBrushKind::None);
  Stroke()->SetKind(TBrushKind::None);
  Stroke()->SetThickness(0);
  FShadow = new TShadowEffect(this);
  // The constructor builds the shadow anew each time, so it must not be streamed with the control
  // as well.
  FShadow->SetStored(false);
  FShadow->SetParent(this);
  FSettings->OnChange = TNotifyEvent::Bind<&TZtProVisualControl::SettingsChanged>(this);
  // Runs this class's version even for a descendant, whose own part is not constructed yet;
  // descendants that override it must call it again in their constructors.
  ApplySettings();
}

TZtProVisualControl::~TZtProVisualControl() {
  // The handler is bound to this object, so it is unhooked before the control is torn down.
  FSettings->OnChange = nullptr;
}

void TZtProVisualControl::SettingsChanged(TObject*) {
  ApplySettings();
}

void TZtProVisualControl::SetztProSettings(TZtProSettings* AProSettings) {
  if (!AProSettings || AProSettings == FSettings.get()) return;
  // Copies the values and leaves the caller's object with the caller. The single notification from
  // Assign restyles the control once.
  FSettings->Assign(AProSettings);
}

void TZtProVisualControl::SetHasError(bool Value) {
  if (Value == FHasError) return;
  FHasError = Value;
  UpdateBorderState();
}

void TZtProVisualControl::SetErrorText(const QString& Value) {
  if (Value == FErrorText) return;
  FErrorText = Value;
  UpdateBorderState();
}

float TZtProVisualControl::Left() const {
  return Position()->X();
}

void TZtProVisualControl::SetLeft(float Value) {
  Position()->SetX(Value);
}

float TZtProVisualControl::Top() const {
  return Position()->Y();
}

void TZtProVisualControl::SetTop(float Value) {
  Position()->SetY(Value);
}

void TZtProVisualControl::ztSetPosition(int PosLeft, int PosTop) {
  SetLeft(float(PosLeft));
  SetTop(float(PosTop));
}

float TZtProVisualControl::Width() const {
  // During an update, an aligned control still holds its old size, so the coming one is worked out
  // from its parents.
  return EffectiveExtent(this, true);
}

float TZtProVisualControl::Height() const {
  return EffectiveExtent(this, false);
}

void TZtProVisualControl::ApplySettings() {
  const TZtProSettings& s = *FSettings;
  // Both flags must agree before anything is filled; a fresh style is transparent and so paints no
  // background.
  if (s.IsTransparent() || !s.IsFill()) {
    Fill()->SetKind(TBrushKind::None);
  } else {
    Fill()->SetKind(TBrushKind::Solid);
    Fill()->SetColor(s.BackgroundColor());
  }
  if (s.BorderWidth() <= 0) {
    Stroke()->SetKind(TBrushKind::None);
  } else {
    Stroke()->SetKind(TBrushKind::Solid);
    Stroke()->SetColor(s.BorderColor());
    Stroke()->SetThickness(float(s.BorderWidth()));
  }
  // Rounding uses the larger radius for both axes, so 6 by 10 gives 10; otherwise CornerRadius
  // applies. The floor of 0 matters because the style does not clamp its round width and height.
  const double radius =
      std::max(0.0, s.IsRound() ? std::max(s.RoundWidth(), s.RoundHeight()) : s.CornerRadius());
  SetXRadius(float(radius));
  SetYRadius(float(radius));
  if (FShadow) {
    // A disabled control shows no shadow, whatever the style says.
    FShadow->SetEnabled(s.ShadowEnabled() && Enabled());
    FShadow->SetShadowColor(s.ShadowColor());
    FShadow->SetOpacity(s.ShadowOpacity());
    FShadow->SetSoftness(s.ShadowSoftness());
    FShadow->SetDistance(s.ShadowDistance());
    FShadow->SetDirection(90);
  }
  ApplySettingsToContent();
  // Must follow the stroke writes above, which restore the style's colour; during an error this
  // brings the error colour back.
  UpdateBorderState();
  Repaint();
}

void TZtProVisualControl::AnimateColor(TFmxObject* target, const QString& path, TAlphaColor color) {
  TAnimator::AnimateColor(target, path, color, FAnimationsEnabled ? kColorAnimationSeconds : 0.0);
}

void TZtProVisualControl::UpdateBorderState() {
  if (FHasError)
    AnimateColor(this, QStringLiteral("Stroke.Color"), kErrorStroke);
  else if (FSettings->BorderWidth() > 0)
    AnimateColor(this, QStringLiteral("Stroke.Color"), FSettings->BorderColor());

  // An error without text only colours the border. The caption is hidden rather than destroyed, so
  // the next error can reuse it.
  if (!FHasError || FErrorText.isEmpty()) {
    if (FErrorCaption) FErrorCaption->SetVisible(false);
    return;
  }
  if (!FErrorCaption) {
    FErrorCaption = new TText(this);
    FErrorCaption->SetStored(false);
    FErrorCaption->SetParent(this);
    FErrorCaption->SetHitTest(false);
    FErrorCaption->SetAutoSize(false);
    FErrorCaption->SetHeight(14);
    FErrorCaption->Font()->SetSize(10.5f);
    FErrorCaption->SetColor(kErrorStroke);
    FErrorCaption->SetHorzTextAlign(TTextAlign::Leading);
    FErrorCaption->SetVertTextAlign(TTextAlign::Leading);
  }
  FErrorCaption->SetText(FErrorText);
  // Sits just below the control, outside its own bounds: at 200 by 40 it starts at y 41 and is 196
  // wide.
  FErrorCaption->SetBounds(2, Height() + 1, Width() - 4, 14);
  FErrorCaption->SetVisible(true);
}

void TZtProVisualControl::DoAddObject(TFmxObject* child, int index) {
  TRectangle::DoAddObject(child, index);
  // Keeps the shadow as the last child whenever another child joins. The checks skip the move
  // while the shadow itself is being added or is not parented here.
  if (FShadow && child != FShadow && FShadow->Parent() == this)
    MoveChild(FShadow, ChildrenCount() - 1);
}

ZT_RTTI_CLASS(TZtProVisualControl) {
  using C = TZtProVisualControl;
  b.Public();
  b.Method("ApplySettings", &C::ApplySettings);
  b.Method("ztSetPosition", &C::ztSetPosition, {"PosLeft", "PosTop"});
  b.Published();
  b.Property("ProSettings", &C::ProSettings, &C::SetztProSettings);
  // A second name for ProSettings, not stored so that the style is written only once.
  b.Property("ztProSettings", &C::ProSettings, &C::SetztProSettings).Stored(false);
  b.Property("ztTagInt", &C::ztTagInt, &C::SetztTagInt);
  b.Property("ztTagStr", &C::ztTagStr, &C::SetztTagStr);
  b.Property("AnimationsEnabled", &C::AnimationsEnabled, &C::SetAnimationsEnabled);
  b.Property("HasError", &C::HasError, &C::SetHasError);
  b.Property("ErrorText", &C::ErrorText, &C::SetErrorText);
  b.Property("Left", &C::Left, &C::SetLeft);
  b.Property("Top", &C::Top, &C::SetTop);
}

}  // namespace zt
