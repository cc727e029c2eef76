#pragma once

namespace zt {

class TControl;
class TFmxObject;

// What a tree's root (a form) offers its controls: focus, and being told when a subtree leaves so
// that it keeps no reference to a control that is gone (hover, capture, focus).
class IRoot {
 public:
  virtual ~IRoot() = default;
  virtual TControl* Focused() const = 0;
  virtual void SetFocused(TControl* control) = 0;
  virtual void SubtreeRemoved(TFmxObject* subtree) = 0;
};

}  // namespace zt
