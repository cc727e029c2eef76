#pragma once

#include "platform/ui/Edit.h"

namespace zt {

// A memo for program text: a fixed-width font, no word wrap, and the text coloured by a syntax
// highlighter on Qt's text document (key words, strings, numbers and comments of the script
// languages).
class TUIPackMemo : public TMemo {
  ZT_CLASS(TUIPackMemo, TMemo)
 public:
  explicit TUIPackMemo(TComponent* owner = nullptr);

  // The colour a character of the text has been given (for tests: the highlighter's view).
  TAlphaColor CharColor(int line, int column) const;
};

}  // namespace zt
