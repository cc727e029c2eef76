#pragma once

#include "platform/ui/StdCtrls.h"

namespace zt {

// The back and menu buttons of a script form's top bar. The chrome takes a button's own frame
// and caption away so that only its round plate and its icon show; this button therefore draws
// no face of its own, while it clicks, takes hits and carries children like any button.
class TZtChromeButton : public TButton {
  ZT_CLASS(TZtChromeButton, TButton)
 public:
  using TButton::TButton;

 protected:
  void Paint() override {}
};

}  // namespace zt
