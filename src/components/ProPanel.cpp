/*
 * Recomputes the panel's height and top position just before it turns from hidden to visible, from
 * the heights and margins of its children and earlier siblings. Showing a visible panel or hiding
 * it skips both steps.
 */
#include "components/ProPanel.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProPanel, TZtProVisualControl)

namespace {

bool IsTopAligned(TAlignLayout align) {
  return align == TAlignLayout::Top || align == TAlignLayout::MostTop;
}

float StackedHeight(const TControl& control) {
  return control.Height() + control.Margins()->Top() + control.Margins()->Bottom();
}

}  // namespace

TZtProPanel::TZtProPanel(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  SetWidth(200);
  SetClipChildren(false);
}

void TZtProPanel::SetVisible(bool v) {
  if (v && !Visible()) {
    FitTopAlignedChildren();
    PlaceBelowTopAlignedSiblings();
  }
  TZtProVisualControl::SetVisible(v);
}

void TZtProPanel::FitTopAlignedChildren() {
  float sum = 0;
  for (int i = 0; i < ControlsCount(); ++i) {
    const TControl* child = Controls(i);
    if (child->Visible() && IsTopAligned(child->Align())) sum += StackedHeight(*child);
  }
  // Only grows: children stacking to 110 raise a height of 50 to 110 but leave one of 200 alone.
  if (sum > Height()) SetHeight(sum);
}

void TZtProPanel::PlaceBelowTopAlignedSiblings() {
  const TControl* parent = ParentControl();
  if (!parent || !IsTopAligned(Align())) return;
  float sum = 0;
  for (int i = 0; i < parent->ControlsCount(); ++i) {
    const TControl* sibling = parent->Controls(i);
    // Siblings after this panel do not push it down.
    if (sibling == this) break;
    if (sibling->Visible() && sibling->Align() == Align()) sum += StackedHeight(*sibling);
  }
  // Earlier siblings of 50 and 30 and a top margin of 8 give Y = 88.
  Position()->SetY(sum + Margins()->Top());
}

ZT_RTTI_CLASS(TZtProPanel) {}

}  // namespace zt
