#pragma once

#include <vector>

namespace zt {

class TControl;
class TEdit;
class TFmxObject;

// Tab and Shift+Tab between the text edits of a form, wrapping around. The edit controls call
// FocusNextEdit on Tab and swallow the key when it answers true.

// Appends, depth first in child order, every edit below `parent` whose own Visible and Enabled
// flags are set. Hidden or disabled containers (and edits) are still searched below.
void CollectFocusableEdits(TFmxObject* parent, std::vector<TEdit*>& edits);
// Focuses the first edit below `control` that takes the focus, else the control itself; false
// when nothing took the focus.
bool FocusFirstEdit(TControl* control);
// Moves the focus from `edit` to the next (or previous) edit of its form; false when there is no
// other edit to go to, so the key goes on to the form.
bool FocusNextEdit(TEdit* edit, bool backwards);

}  // namespace zt
