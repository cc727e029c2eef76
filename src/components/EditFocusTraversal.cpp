/*
 * Moves the keyboard focus between the edits of a form. The edits are gathered in tree order, and
 * each candidate is then really given the focus until one keeps it, since a visible and enabled
 * edit can still refuse.
 */
#include "components/EditFocusTraversal.h"

#include "platform/ui/Control.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Root.h"

#include <algorithm>

namespace zt {

namespace {

TFmxObject* OutermostParent(TFmxObject* object) {
  while (object->Parent()) object = object->Parent();
  return object;
}

// Gives the focus the way the framework does and tells whether it arrived: a control that cannot
// take it (or is in no form) is passed over.
bool TryFocus(TControl* control) {
  if (!control->CanFocus() || !control->Visible() || !control->AbsoluteEnabled()) return false;
  IRoot* root = control->Root();
  if (!root) return false;
  control->SetFocus();
  return root->Focused() == control;
}

}  // namespace

// Goes depth first, a parent before its children, and that order is the traversal order. Results
// are appended, so start with an empty vector.
void CollectFocusableEdits(TFmxObject* parent, std::vector<TEdit*>& edits) {
  if (!parent) return;
  for (TFmxObject* child : parent->Children()) {
    auto* edit = dynamic_cast<TEdit*>(child);
    if (edit && edit->Visible() && edit->Enabled()) edits.push_back(edit);
    CollectFocusableEdits(child, edits);
  }
}

bool FocusFirstEdit(TControl* control) {
  if (!control) return false;
  if (!dynamic_cast<TEdit*>(control)) {
    std::vector<TEdit*> edits;
    CollectFocusableEdits(control, edits);
    for (TEdit* edit : edits)
      if (TryFocus(edit)) return true;
  }
  // Reached for an edit itself, or when no edit inside the control took the focus.
  return TryFocus(control);
}

bool FocusNextEdit(TEdit* edit, bool backwards) {
  if (!edit) return false;
  std::vector<TEdit*> edits;
  CollectFocusableEdits(OutermostParent(edit), edits);
  const int count = int(edits.size());
  const auto found = std::find(edits.begin(), edits.end(), edit);
  // A hidden or disabled starting edit is not in the list, so there is no place to step from.
  if (count < 2 || found == edits.end()) return false;
  const int step = backwards ? -1 : 1;
  int index = int(found - edits.begin());
  for (int tries = 0; tries < count - 1; ++tries) {
    // Adding count keeps the index from going negative: with 3 edits, stepping back from 0 gives
    // (0 - 1 + 3) % 3 = 2. The count - 1 tries visit each other edit once and never the starting
    // one.
    index = (index + step + count) % count;
    if (TryFocus(edits[size_t(index)])) return true;
  }
  return false;
}

}  // namespace zt
