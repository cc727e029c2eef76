#pragma once

#include "components/ProVisualControl.h"

namespace zt {

// A Pro container. Shown again, it grows to hold its top-aligned children and, when it is itself
// top-aligned, returns to its place below the visible top-aligned siblings before it, so that
// scripts can hide and show stacked sections.
class TZtProPanel : public TZtProVisualControl {
  ZT_CLASS(TZtProPanel, TZtProVisualControl)
 public:
  explicit TZtProPanel(TComponent* AOwner = nullptr);

  void SetVisible(bool v) override;

 private:
  void FitTopAlignedChildren();
  void PlaceBelowTopAlignedSiblings();
};

}  // namespace zt
