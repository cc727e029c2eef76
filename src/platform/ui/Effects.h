#pragma once

#include "platform/ui/AlphaColor.h"
#include "platform/ui/FmxObject.h"

class QGraphicsDropShadowEffect;

namespace zt {

class TControl;

// An effect acts on the control that is its parent.
class TEffect : public TFmxObject {
  ZT_CLASS(TEffect, TFmxObject)
 public:
  explicit TEffect(TComponent* owner = nullptr);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool e);

 protected:
  virtual void Apply() {}
  void ParentChanged() override { Apply(); }
  TControl* Target() const;

 private:
  bool FEnabled = true;
};

// A soft shadow under the parent control, cast towards Direction (degrees, 90 = straight down)
// at Distance, with Softness as blur and its own Opacity (on top of the control's).
class TShadowEffect : public TEffect {
  ZT_CLASS(TShadowEffect, TEffect)
 public:
  explicit TShadowEffect(TComponent* owner = nullptr);
  ~TShadowEffect() override;

  float Distance() const { return FDistance; }
  void SetDistance(float d);
  float Direction() const { return FDirection; }
  void SetDirection(float d);
  float Softness() const { return FSoftness; }
  void SetSoftness(float s);
  float Opacity() const { return FOpacity; }
  void SetOpacity(float o);
  TAlphaColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TAlphaColor c);

  // The shadow's placement as drawn: offset and blur radius in pixels.
  float OffsetX() const;
  float OffsetY() const;
  float BlurRadius() const;

 protected:
  void Apply() override;

 private:
  void Detach();

  float FDistance = 3;
  float FDirection = 45;
  float FSoftness = 0.3f;
  float FOpacity = 0.6f;
  TAlphaColor FShadowColor = TAlphaColors::Black;
  TControl* FAttachedTo = nullptr;
  QGraphicsDropShadowEffect* FEffect = nullptr;  // owned by the control's scene item
};

}  // namespace zt
