/*
 * Keeps a Qt drop-shadow effect on the scene item of the parent control in step with the
 * properties set here. The shadow's setters store their value and call Apply; the base class also
 * calls it when Enabled or the parent changes. Apply then installs, updates or removes the Qt
 * effect. The scene item owns that effect, so the pointers held here are only borrowed.
 */
#include "platform/ui/Effects.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Control.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TEffect, TFmxObject)
ZT_DEFINE_CLASS(TShadowEffect, TEffect)

TEffect::TEffect(TComponent* owner) : TFmxObject(owner) {}

void TEffect::SetEnabled(bool e) {
  if (e == FEnabled) return;
  FEnabled = e;
  Apply();
}

TControl* TEffect::Target() const {
  return dynamic_cast<TControl*>(Parent());
}

TShadowEffect::TShadowEffect(TComponent* owner) : TEffect(owner) {}

// The base destructor leaves the parent without calling ParentChanged, so the Qt effect has to
// come off here.
TShadowEffect::~TShadowEffect() {
  Detach();
}

void TShadowEffect::SetDistance(float d) {
  FDistance = d;
  Apply();
}

void TShadowEffect::SetDirection(float d) {
  FDirection = d;
  Apply();
}

void TShadowEffect::SetSoftness(float s) {
  FSoftness = std::max(s, 0.0f);
  Apply();
}

void TShadowEffect::SetOpacity(float o) {
  FOpacity = std::clamp(o, 0.0f, 1.0f);
  Apply();
}

void TShadowEffect::SetShadowColor(TAlphaColor c) {
  FShadowColor = c;
  Apply();
}

// Angles grow clockwise because y points down; the defaults, distance 3 at 45 degrees, give about
// 2.12 pixels on both axes.
float TShadowEffect::OffsetX() const {
  return FDistance * std::cos(FDirection * 3.14159265f / 180);
}

float TShadowEffect::OffsetY() const {
  return FDistance * std::sin(FDirection * 3.14159265f / 180);
}

// Softness 1 blurs about as far as a 20-pixel radius.
float TShadowEffect::BlurRadius() const {
  return FSoftness * 20;
}

void TShadowEffect::Detach() {
  // The control may be gone already, so liveness is tested before its item is touched. Comparing
  // the installed effect with FEffect keeps an effect set by other code from being deleted.
  if (FAttachedTo && FEffect && IsLiveObject(FAttachedTo) &&
      FAttachedTo->SceneItem()->graphicsEffect() == FEffect)
    FAttachedTo->SceneItem()->setGraphicsEffect(nullptr);  // deletes the effect
  FAttachedTo = nullptr;
  FEffect = nullptr;
}

void TShadowEffect::Apply() {
  TControl* target = IsDestroying() ? nullptr : Target();
  if (!Enabled() || !target) {
    Detach();
    return;
  }
  // A new parent means a new Qt effect, since the old one belongs to the previous control's item.
  if (target != FAttachedTo) {
    Detach();
    FEffect = new QGraphicsDropShadowEffect();
    target->SceneItem()->setGraphicsEffect(FEffect);  // the item owns it from here
    FAttachedTo = target;
  }
  FEffect->setOffset(OffsetX(), OffsetY());
  FEffect->setBlurRadius(BlurRadius());
  FEffect->setColor(ToQColor(WithOpacity(FShadowColor, FOpacity)));
}

ZT_RTTI_CLASS(TEffect) {
  b.Published();
  b.Property("Enabled", &TEffect::Enabled, &TEffect::SetEnabled);
}

ZT_RTTI_CLASS(TShadowEffect) {
  b.Published();
  b.Property("Distance", &TShadowEffect::Distance, &TShadowEffect::SetDistance);
  b.Property("Direction", &TShadowEffect::Direction, &TShadowEffect::SetDirection);
  b.Property("Softness", &TShadowEffect::Softness, &TShadowEffect::SetSoftness);
  b.Property("Opacity", &TShadowEffect::Opacity, &TShadowEffect::SetOpacity);
  b.Property("ShadowColor", &TShadowEffect::ShadowColor, &TShadowEffect::SetShadowColor);
}

}  // namespace zt
