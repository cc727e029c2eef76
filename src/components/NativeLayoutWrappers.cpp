#include "components/NativeLayoutWrappers.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtLayout, TLayout)
ZT_DEFINE_CLASS(TZtVertScrollBox, TVertScrollBox)
ZT_DEFINE_CLASS(TZtHorzScrollBox, THorzScrollBox)
ZT_DEFINE_CLASS(TZtFramedScrollBox, TFramedScrollBox)
ZT_DEFINE_CLASS(TztRectangle, TRectangle)
ZT_DEFINE_CLASS(TZtCircle, TCircle)

namespace {

bool AlignedIn(TAlignLayout align, std::initializer_list<TAlignLayout> kinds) {
  return std::find(kinds.begin(), kinds.end(), align) != kinds.end();
}

void FreeTree(TFmxObject* object) {
  while (!object->Children().empty()) FreeTree(object->Children().back());
  delete object;
}

}  // namespace

void TZtLayout::SetAutoResize(TZtAutoResizeDirection Value) {
  FAutoResize = Value;
  FAutoResizeSelected = Value != TZtAutoResizeDirection::ardNone;
  if (FAutoResizeSelected) Realign();
}

void TZtLayout::Realign() {
  TLayout::Realign();
  if (FAutoResizeSelected && !IsUpdating()) FitToChildren();
}

void TZtLayout::FitToChildren() {
  if (FFitting) return;
  float right = 0, bottom = 0;
  for (int i = 0; i < ControlsCount(); ++i) {
    const TControl* child = Controls(i);
    if (!child->Visible() ||
        AlignedIn(child->Align(), {TAlignLayout::Client, TAlignLayout::Contents}))
      continue;
    const TRectF bounds = child->BoundsRect();
    right = std::max(right, bounds.Right + child->Margins()->Right());
    bottom = std::max(bottom, bounds.Bottom + child->Margins()->Bottom());
  }
  FFitting = true;
  if (FAutoResize == TZtAutoResizeDirection::ardHorizontal &&
      !AlignedIn(Align(), {TAlignLayout::Left, TAlignLayout::Right, TAlignLayout::MostLeft,
                           TAlignLayout::MostRight}))
    SetWidth(right + Padding()->Right());
  if (FAutoResize == TZtAutoResizeDirection::ardVertical &&
      !AlignedIn(Align(), {TAlignLayout::Top, TAlignLayout::Bottom, TAlignLayout::MostTop,
                           TAlignLayout::MostBottom}))
    SetHeight(bottom + Padding()->Bottom());
  FFitting = false;
}

void TZtVertScrollBox::ClearCards() {
  TControl* content = Content();
  if (!content) return;
  while (!content->Children().empty()) FreeTree(content->Children().back());
}

ZT_RTTI_CLASS(TZtLayout) {
  using C = TZtLayout;
  b.Published();
  PublishZtTags(b);
  b.Property("AutoResize", &C::AutoResize, &C::SetAutoResize);
}

ZT_RTTI_CLASS(TZtVertScrollBox) {
  b.Method("ClearCards", &TZtVertScrollBox::ClearCards);
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtHorzScrollBox) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtFramedScrollBox) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TztRectangle) {
  b.Published();
  PublishZtTags(b);
  b.Property("Thickness", &TztRectangle::Thickness, &TztRectangle::SetThickness);
}

ZT_RTTI_CLASS(TZtCircle) {
  b.Published();
  PublishZtTags(b);
  b.Property("Thickness", &TZtCircle::Thickness, &TZtCircle::SetThickness);
}

}  // namespace zt
