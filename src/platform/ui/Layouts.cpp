/*
 * Arranges the children of three container controls whenever Realign runs. Each property setter
 * stores its value and calls Realign, which runs the TLayout pass first and then, unless the
 * control is updating, applies the container's own rule: wrapping children into lines, filling
 * equal cells, or setting a scale on them. The flow and grid passes both take their children from
 * PlacedChildren, so hidden or aligned children use up no space in either. Both also hold a flag
 * while they move children, so that they cannot be re-entered.
 */
#include "platform/ui/Layouts.h"

#include "platform/rtl/RttiBuilder.h"

#include <algorithm>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TFlowLayout, TLayout)
ZT_DEFINE_CLASS(TGridLayout, TLayout)
ZT_DEFINE_CLASS(TScaledLayout, TLayout)

namespace {

// The children that take part in a layout of their parent's own: visible and not aligned.
std::vector<TControl*> PlacedChildren(const TControl& parent) {
  // Child order is kept, and it decides the order in which both layouts fill their places.
  std::vector<TControl*> children;
  for (int i = 0; i < parent.ControlsCount(); ++i) {
    TControl* child = parent.Controls(i);
    if (child->Visible() && child->Align() == TAlignLayout::None) children.push_back(child);
  }
  return children;
}

}  // namespace

// TFlowLayout ----------------------------------------------------------------------------------

TFlowLayout::TFlowLayout(TComponent* owner) : TLayout(owner) {}

void TFlowLayout::SetFlowDirection(TFlowDirection d) {
  FFlowDirection = d;
  Realign();
}

void TFlowLayout::SetJustify(TFlowJustify j) {
  FJustify = j;
  Realign();
}

void TFlowLayout::SetJustifyLastLine(TFlowJustify j) {
  FJustifyLastLine = j;
  Realign();
}

void TFlowLayout::SetHorizontalGap(float gap) {
  FHorizontalGap = gap;
  Realign();
}

void TFlowLayout::SetVerticalGap(float gap) {
  FVerticalGap = gap;
  Realign();
}

void TFlowLayout::Realign() {
  TLayout::Realign();
  if (!IsUpdating()) Flow();
}

// Works in two passes: the first breaks the children into lines, the second positions them, since
// justification needs the finished width of a line. With room 100, a gap of 10 and three children
// 40 wide, the first two need 90 and share a line; the third would need 140 and starts the next.
void TFlowLayout::Flow() {
  // If moving a child leads back to Realign, the nested call stops here instead of starting
  // another pass over the same children.
  if (FFlowing) return;
  FFlowing = true;
  const std::vector<TControl*> children = PlacedChildren(*this);
  const float left = Padding()->Left();
  const float room = std::max(0.0f, Width() - left - Padding()->Right());
  struct TLine {
    std::vector<TControl*> Items;
    float Width = 0;
    float Height = 0;
  };
  // Starting with one empty line keeps lines.back() valid for the first child.
  std::vector<TLine> lines(1);
  for (TControl* child : children) {
    const float w = child->Width() + child->Margins()->Left() + child->Margins()->Right();
    const float h = child->Height() + child->Margins()->Top() + child->Margins()->Bottom();
    TLine* line = &lines.back();
    const float needed = line->Items.empty() ? w : line->Width + FHorizontalGap + w;
    // A child wider than the room still goes on the current line when that line is empty;
    // otherwise a blank line would be left above it.
    if (!line->Items.empty() && needed > room) {
      lines.emplace_back();
      // Adding a line can move the vector's storage, so the pointer has to be taken again.
      line = &lines.back();
    }
    line->Width = line->Items.empty() ? w : line->Width + FHorizontalGap + w;
    line->Height = std::max(line->Height, h);
    line->Items.push_back(child);
  }
  float y = Padding()->Top();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const TLine& line = lines[n];
    // A single line counts as the last one, so FJustify matters only once the children wrap.
    const TFlowJustify justify = n + 1 == lines.size() ? FJustifyLastLine : FJustify;
    float gap = FHorizontalGap;
    float start = 0;
    // Clamped so that a line holding one oversized child starts at the edge instead of before it.
    const float spare = std::max(0.0f, room - line.Width);
    // With room 200 and three children 40 wide at gap 10, the line is 140 and the spare 60: Right
    // starts at 60, Center at 30, and Justify widens both gaps from 10 to 40. The size check
    // avoids dividing by zero for a lone child.
    if (justify == TFlowJustify::Right)
      start = spare;
    else if (justify == TFlowJustify::Center)
      start = spare / 2;
    else if (justify == TFlowJustify::Justify && line.Items.size() > 1)
      gap += spare / float(line.Items.size() - 1);
    float x = start;
    for (TControl* child : line.Items) {
      const float w = child->Width() + child->Margins()->Left() + child->Margins()->Right();
      // x is measured from the side where the flow begins, so right to left mirrors it: with room
      // 200, x 0 and w 50, the outer box begins 150 past the left padding.
      const float placedX = FFlowDirection == TFlowDirection::LeftToRight
                                ? left + x + child->Margins()->Left()
                                : left + room - x - w + child->Margins()->Left();
      child->Position()->SetPoint({placedX, y + child->Margins()->Top()});
      x += w + gap;
    }
    y += line.Height + FVerticalGap;
  }
  FFlowing = false;
}

// TGridLayout ----------------------------------------------------------------------------------

TGridLayout::TGridLayout(TComponent* owner) : TLayout(owner) {}

void TGridLayout::SetItemWidth(float w) {
  FItemWidth = std::max(0.0f, w);
  Realign();
}

void TGridLayout::SetItemHeight(float h) {
  FItemHeight = std::max(0.0f, h);
  Realign();
}

void TGridLayout::SetVertical(bool v) {
  FOrientation = v ? TOrientation::Vertical : TOrientation::Horizontal;
  Realign();
}

void TGridLayout::Realign() {
  TLayout::Realign();
  if (!IsUpdating()) PlaceItems();
}

void TGridLayout::PlaceItems() {
  // A cell size of zero turns placement off, which also protects the divisions below.
  if (FPlacing || FItemWidth <= 0 || FItemHeight <= 0) return;
  FPlacing = true;
  const float left = Padding()->Left(), top = Padding()->Top();
  const float roomW = std::max(FItemWidth, Width() - left - Padding()->Right());
  const float roomH = std::max(FItemHeight, Height() - top - Padding()->Bottom());
  const int perLine =
      Vertical() ? std::max(1, int(roomH / FItemHeight)) : std::max(1, int(roomW / FItemWidth));
  int index = 0;
  for (TControl* child : PlacedChildren(*this)) {
    const int line = index / perLine, slot = index % perLine;
    const int col = Vertical() ? line : slot, row = Vertical() ? slot : line;
    const TBounds* m = child->Margins();
    // Margins are taken out of the cell rather than added around it: a 64-wide cell with margins
    // of 4 on both sides leaves a 56-wide child. Margins larger than the cell give size 0, not a
    // negative one.
    child->SetBounds(left + col * FItemWidth + m->Left(), top + row * FItemHeight + m->Top(),
                     std::max(0.0f, FItemWidth - m->Left() - m->Right()),
                     std::max(0.0f, FItemHeight - m->Top() - m->Bottom()));
    ++index;
  }
  FPlacing = false;
}

// TScaledLayout --------------------------------------------------------------------------------

TScaledLayout::TScaledLayout(TComponent* owner) : TLayout(owner) {}

void TScaledLayout::SetOriginalWidth(float w) {
  // Kept at 1 or more because Realign divides by it; the height follows the same rule.
  FOriginalWidth = std::max(1.0f, w);
  Realign();
}

void TScaledLayout::SetOriginalHeight(float h) {
  FOriginalHeight = std::max(1.0f, h);
  Realign();
}

void TScaledLayout::Realign() {
  TLayout::Realign();
  if (IsUpdating()) return;
  // The two axes scale independently: a 300 x 100 control with the default 100 x 100 original
  // gives factors 3 and 1, so proportions can change.
  const float sx = Width() / FOriginalWidth, sy = Height() / FOriginalHeight;
  for (int i = 0; i < ControlsCount(); ++i) Controls(i)->Scale()->SetPoint({sx, sy});
}

ZT_RTTI_CLASS(TFlowLayout) {
  using C = TFlowLayout;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  // Registered with its setter, as are the properties below, so writing one by name realigns the
  // layout too.
  b.Property("FlowDirection", &C::FlowDirection, &C::SetFlowDirection);
  b.Property("Justify", &C::Justify, &C::SetJustify);
  b.Property("JustifyLastLine", &C::JustifyLastLine, &C::SetJustifyLastLine);
  b.Property("HorizontalGap", &C::HorizontalGap, &C::SetHorizontalGap);
  b.Property("VerticalGap", &C::VerticalGap, &C::SetVerticalGap);
}

ZT_RTTI_CLASS(TGridLayout) {
  using C = TGridLayout;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("ItemWidth", &C::ItemWidth, &C::SetItemWidth);
  b.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight);
}

ZT_RTTI_CLASS(TScaledLayout) {
  using C = TScaledLayout;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("OriginalWidth", &C::OriginalWidth, &C::SetOriginalWidth);
  b.Property("OriginalHeight", &C::OriginalHeight, &C::SetOriginalHeight);
}

}  // namespace zt
