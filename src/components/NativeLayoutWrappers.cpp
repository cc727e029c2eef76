/*
 * Lets scripts read useful sizes and free content while they build pages inside an update. During
 * an update the overridden size getters work out what the pending alignment will give, from the
 * parent's size, its padding and the control's margins; otherwise they return the stored size. The
 * layout can also fit itself to its children after a realign outside an update, with a flag that
 * stops the fitting from re-entering itself.
 */
#include "components/NativeLayoutWrappers.h"

#include "platform/ui/Form.h"

#include <algorithm>
#include <optional>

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

// The width (or height) that alignment will give `control` inside its parent once the update
// ends, when its alignment stretches it that way; nothing otherwise.
std::optional<float> AlignedExtent(const TControl& control, bool horizontal) {
  const TAlignLayout align = control.Align();
  const bool stretched =
      AlignedIn(align, {TAlignLayout::Client, TAlignLayout::Contents}) ||
      (horizontal ? AlignedIn(align, {TAlignLayout::Top, TAlignLayout::Bottom,
                                      TAlignLayout::MostTop, TAlignLayout::MostBottom})
                  : AlignedIn(align, {TAlignLayout::Left, TAlignLayout::Right,
                                      TAlignLayout::MostLeft, TAlignLayout::MostRight}));
  if (!stretched) return std::nullopt;
  const TBounds* margins = control.Margins();
  const float ownMargins =
      horizontal ? margins->Left() + margins->Right() : margins->Top() + margins->Bottom();
  // A form is checked for first because its size is read from the form itself, and only the
  // control's own margins are taken off.
  if (auto* form = dynamic_cast<const TCustomForm*>(control.Parent()))
    return std::max(0.0f, float(horizontal ? form->Width() : form->Height()) - ownMargins);
  const TControl* parent = control.ParentControl();
  if (!parent) return std::nullopt;
  const TBounds* padding = parent->Padding();
  const float parentPadding =
      horizontal ? padding->Left() + padding->Right() : padding->Top() + padding->Bottom();
  // These getters are virtual, so a parent that is itself a scroll box in an update answers with
  // its own coming size, and nested boxes resolve from the outside in.
  const float parentExtent = horizontal ? parent->Width() : parent->Height();
  // A parent 300 wide with padding 10 + 10 and own margins 5 + 5 gives 270. Padding and margins
  // larger than the parent give 0, not a negative size.
  return std::max(0.0f, parentExtent - parentPadding - ownMargins);
}

// Goes down to the last leaf first and deletes on the way back up. The loop ends only because a
// deleted child leaves its parent's list, so the list must not be walked with a stored iterator.
void FreeTree(TFmxObject* object) {
  while (!object->Children().empty()) FreeTree(object->Children().back());
  delete object;
}

}  // namespace

float TZtLayout::Height() const {
  if (IsUpdating() && Parent())
    if (const auto extent = AlignedExtent(*this, false)) return *extent;
  return TLayout::Height();
}

float TZtVertScrollBox::Width() const {
  if (IsUpdating())
    if (const auto extent = AlignedExtent(*this, true)) return *extent;
  return TVertScrollBox::Width();
}

float TZtVertScrollBox::Height() const {
  if (IsUpdating())
    if (const auto extent = AlignedExtent(*this, false)) return *extent;
  return TVertScrollBox::Height();
}

float TZtHorzScrollBox::Width() const {
  if (IsUpdating())
    if (const auto extent = AlignedExtent(*this, true)) return *extent;
  return THorzScrollBox::Width();
}

float TZtHorzScrollBox::Height() const {
  if (IsUpdating())
    if (const auto extent = AlignedExtent(*this, false)) return *extent;
  return THorzScrollBox::Height();
}

// Choosing ardNone only stops later fitting; the layout keeps the size it has.
void TZtLayout::SetAutoResize(TZtAutoResizeDirection Value) {
  FAutoResize = Value;
  FAutoResizeSelected = Value != TZtAutoResizeDirection::ardNone;
  if (FAutoResizeSelected) Realign();
}

void TZtLayout::Realign() {
  TLayout::Realign();
  // Child positions are not settled during an update, so fitting waits for a realign after it.
  if (FAutoResizeSelected && !IsUpdating()) FitToChildren();
}

void TZtLayout::FitToChildren() {
  // Setting the size below can realign the layout, which would lead straight back here.
  if (FFitting) return;
  float right = 0, bottom = 0;
  for (int i = 0; i < ControlsCount(); ++i) {
    const TControl* child = Controls(i);
    // Client and Contents children take their size from the layout; counting them would stop it
    // from ever shrinking. Hidden children take no room.
    if (!child->Visible() ||
        AlignedIn(child->Align(), {TAlignLayout::Client, TAlignLayout::Contents}))
      continue;
    const TRectF bounds = child->BoundsRect();
    // The furthest edge counts, not the sum of the children. A right edge at 120 with a margin of
    // 5 gives 125, and a right padding of 10 then makes the width 135. With no child counted, only
    // the padding remains.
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

// Empties the content control but leaves it and the box in place, ready for new cards. Pointers a
// caller still holds to the cards are invalid afterwards.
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
  // Goes straight to the stroke, so the shape holds no second thickness that could differ from it.
  b.Property("Thickness", &TztRectangle::Thickness, &TztRectangle::SetThickness);
}

ZT_RTTI_CLASS(TZtCircle) {
  b.Published();
  PublishZtTags(b);
  b.Property("Thickness", &TZtCircle::Thickness, &TZtCircle::SetThickness);
}

}  // namespace zt
