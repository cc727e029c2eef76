/*
 * Keeps a list of which child control stands for which item field, in the order the children were
 * added.
 */
#include "components/ProListViewDesignerPanel.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProListViewDesignerPanel, TZtProVisualControl)

TZtProListViewDesignerPanel::TZtProListViewDesignerPanel(TComponent* AOwner)
    : TZtProVisualControl(AOwner) {}

void TZtProListViewDesignerPanel::AddPanelObject(TFmxObject* AComponent, int AItemBindParam) {
  if (!AComponent) return;
  auto* control = dynamic_cast<TControl*>(AComponent);
  if (control) control->SetHitTest(false);
  AComponent->SetParent(this);
  // An object that is no control is parented but gets no binding; adding one control twice gives
  // it two bindings.
  if (control) FBindings.push_back({control, AItemBindParam});
}

ZT_RTTI_CLASS(TZtProListViewDesignerPanel) {
  b.Public();
  b.Method("AddPanelObject", &TZtProListViewDesignerPanel::AddPanelObject,
           {"AComponent", "AItemBindParam"});
}

}  // namespace zt
