#pragma once

#include "platform/rtl/TComponent.h"

#include <vector>

namespace zt {

class TForm;

// The process-wide history of open script forms, oldest first; the last entry is the top. It holds
// references only. A form may stand in it more than once when others were pushed after it. A
// form that is freed without being closed (a script may free it directly) leaves the stack at
// once, through a free notification, so no entry ever points at a freed form.
class TZtScriptFormNavStack : public TComponent {
  ZT_CLASS(TZtScriptFormNavStack, TComponent)
 public:
  TZtScriptFormNavStack() : TComponent(nullptr) { WantNotifications(); }

  int Count() const { return static_cast<int>(FForms.size()); }
  bool IsEmpty() const { return FForms.empty(); }
  TForm* Items(int AIndex) const { return FForms.at(static_cast<std::size_t>(AIndex)); }
  TForm* Top() const { return FForms.empty() ? nullptr : FForms.back(); }
  const std::vector<TForm*>& Forms() const { return FForms; }

  void Add(TForm* AForm);
  void RemoveTop();
  // Removes every entry of AForm, scanning from the end.
  void RemoveAll(TForm* AForm);
  bool Contains(const TForm* AForm) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::vector<TForm*> FForms;
};

TZtScriptFormNavStack& ScriptFormNavStack();

}  // namespace zt
