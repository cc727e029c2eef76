/*
 * Supplies the class definition for the button, with TButton as its parent.
 */
#include "runtime/ScriptFormChromeButton.h"

namespace zt {

ZT_DEFINE_CLASS(TZtChromeButton, TButton)

}  // namespace zt
