#pragma once

#include "components/NativeWrappers.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"

namespace zt {

ZT_ENUM(TZtAutoResizeDirection, ardNone, ardHorizontal, ardVertical)

// A layout that can grow to wrap its children, in one direction.
class TZtLayout : public TLayout {
  ZT_CLASS(TZtLayout, TLayout)
  ZT_NATIVE_TAGS
 public:
  explicit TZtLayout(TComponent* AOwner = nullptr) : TLayout(AOwner) {}

  TZtAutoResizeDirection AutoResize() const { return FAutoResize; }
  void SetAutoResize(TZtAutoResizeDirection Value);
  void Realign() override;
  // While an update holds the alignment back, the height the layout will be given by it.
  float Height() const override;

 private:
  void FitToChildren();

  TZtAutoResizeDirection FAutoResize = TZtAutoResizeDirection::ardNone;
  bool FAutoResizeSelected = false;
  bool FFitting = false;
};

class TZtVertScrollBox : public TVertScrollBox {
  ZT_CLASS(TZtVertScrollBox, TVertScrollBox)
  ZT_NATIVE_TAGS
 public:
  explicit TZtVertScrollBox(TComponent* AOwner = nullptr) : TVertScrollBox(AOwner) {}
  // While an update holds the alignment back, the size the box will be given by it, so that
  // scripts building cards inside it during the update can size them.
  float Width() const override;
  float Height() const override;
  // Frees the cards a script put into the box, deepest and last first, so that no child outlives
  // its parent even for a moment.
  void ClearCards();
};

class TZtHorzScrollBox : public THorzScrollBox {
  ZT_CLASS(TZtHorzScrollBox, THorzScrollBox)
  ZT_NATIVE_TAGS
 public:
  explicit TZtHorzScrollBox(TComponent* AOwner = nullptr) : THorzScrollBox(AOwner) {}
  float Width() const override;
  float Height() const override;
};

class TZtFramedScrollBox : public TFramedScrollBox {
  ZT_CLASS(TZtFramedScrollBox, TFramedScrollBox)
  ZT_NATIVE_TAGS
 public:
  explicit TZtFramedScrollBox(TComponent* AOwner = nullptr) : TFramedScrollBox(AOwner) {}
};

class TztRectangle : public TRectangle {
  ZT_CLASS(TztRectangle, TRectangle)
  ZT_NATIVE_TAGS
 public:
  explicit TztRectangle(TComponent* AOwner = nullptr) : TRectangle(AOwner) {}
  float Thickness() const { return const_cast<TztRectangle*>(this)->Stroke()->Thickness(); }
  void SetThickness(float Value) { Stroke()->SetThickness(Value); }
};

class TZtCircle : public TCircle {
  ZT_CLASS(TZtCircle, TCircle)
  ZT_NATIVE_TAGS
 public:
  explicit TZtCircle(TComponent* AOwner = nullptr) : TCircle(AOwner) {}
  float Thickness() const { return const_cast<TZtCircle*>(this)->Stroke()->Thickness(); }
  void SetThickness(float Value) { Stroke()->SetThickness(Value); }
};

}  // namespace zt
