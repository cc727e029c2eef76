#pragma once

#include "platform/ui/Events.h"

#include <Qt>

class QKeyEvent;

namespace zt {

class TCustomForm;

TMouseButton MouseButtonFromQt(Qt::MouseButton button);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
// The original's virtual key code for a Qt key; 0 for keys it has no code for.
std::uint16_t VirtualKeyFromQt(int qtKey);
// Tab and Backtab move the focus between controls even while a text editor has it.
bool IsFormNavigationKey(const QKeyEvent* e);
// Hands a key to the form the way the original reports it: the key code first (with no
// character), then for a key that types something the character alone (key code 0).
void DeliverKey(TCustomForm& form, const QKeyEvent& e, bool down);

}  // namespace zt
