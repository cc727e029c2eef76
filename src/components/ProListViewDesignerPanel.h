#pragma once

#include "components/ProVisualControl.h"

#include <vector>

namespace zt {

// A panel that scripts lay out once as the look of one list item: each bound child shows one
// field of the item (its index as in the list view's field table). The list view copies it per
// item; the panel itself is never shown in the list.
class TZtProListViewDesignerPanel : public TZtProVisualControl {
  ZT_CLASS(TZtProListViewDesignerPanel, TZtProVisualControl)
 public:
  struct TBinding {
    TControl* Control;
    int FieldIndex;
  };

  explicit TZtProListViewDesignerPanel(TComponent* AOwner = nullptr);

  // Parents AComponent to the panel; a control also stops taking hits and is bound to the field.
  void AddPanelObject(TFmxObject* AComponent, int AItemBindParam);
  // The controls are not owned: a binding may name a control that is gone.
  const std::vector<TBinding>& Bindings() const { return FBindings; }

 private:
  std::vector<TBinding> FBindings;
};

}  // namespace zt
