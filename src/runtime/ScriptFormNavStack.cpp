/*
 * Keeps the order of stacked forms together with the free notifications behind it. A form is
 * registered once, when its first entry arrives, and unregistered when its last entry goes,
 * however many entries it had between. A form that is destroyed reports through Notification,
 * which drops its entries.
 */
#include "runtime/ScriptFormNavStack.h"

#include "platform/ui/Form.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtScriptFormNavStack, TComponent)

void TZtScriptFormNavStack::Add(TForm* AForm) {
  if (!AForm) return;
  if (!Contains(AForm)) AForm->FreeNotification(this);
  FForms.push_back(AForm);
}

void TZtScriptFormNavStack::RemoveTop() {
  if (FForms.empty()) return;
  TForm* top = FForms.back();
  FForms.pop_back();
  // In [A, B, A] the first RemoveTop leaves A lower down, so its registration must stay until that
  // entry goes too.
  if (!Contains(top)) top->RemoveFreeNotification(this);
}

void TZtScriptFormNavStack::RemoveAll(TForm* AForm) {
  if (!Contains(AForm)) return;
  // Scanning from the end means an erase shifts only entries already checked.
  for (std::size_t i = FForms.size(); i-- > 0;)
    if (FForms[i] == AForm) FForms.erase(FForms.begin() + static_cast<std::ptrdiff_t>(i));
  AForm->RemoveFreeNotification(this);
}

bool TZtScriptFormNavStack::Contains(const TForm* AForm) const {
  return AForm && std::find(FForms.begin(), FForms.end(), AForm) != FForms.end();
}

void TZtScriptFormNavStack::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Compared by address only: the form's own parts are already gone when the news arrives.
  if (Operation == opRemove)
    std::erase_if(FForms,
                  [AComponent](TForm* f) { return static_cast<TComponent*>(f) == AComponent; });
}

TZtScriptFormNavStack& ScriptFormNavStack() {
  static TZtScriptFormNavStack stack;
  return stack;
}

}  // namespace zt
