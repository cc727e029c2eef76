#pragma once

#include "engine/events/EventDispatcher.h"
#include "platform/ui/Events.h"

namespace zt {

// The engine's binding of a script routine to a notify event, for scripts that assign a routine
// to an event property: the previous handler placed before, the routine with (Sender), the
// previous handler placed after.
class TZtNotifyEventDispatcher : public TvxEventDispatcher {
  ZT_CLASS(TZtNotifyEventDispatcher, TvxEventDispatcher)
 public:
  explicit TZtNotifyEventDispatcher(TCollection* ACollection) : TvxEventDispatcher(ACollection) {}
  void __TNotifyEvent(TObject* Sender);
};

// The same for mouse button and mouse move events; the routine receives (Sender, Button, Shift,
// X, Y) or (Sender, Shift, X, Y), the button and the shift state as integers.
class TZtMouseEventDispatcher : public TvxEventDispatcher {
  ZT_CLASS(TZtMouseEventDispatcher, TvxEventDispatcher)
 public:
  explicit TZtMouseEventDispatcher(TCollection* ACollection) : TvxEventDispatcher(ACollection) {}
  void __TMouseEvent(TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
  void __TMouseMoveEvent(TObject* Sender, TShiftState Shift, float X, float Y);
};

// Makes the two dispatchers the process's event adapters of TNotifyEvent, TMouseEvent and
// TMouseMoveEvent. The script API registry calls it once per process.
void RegisterBridgeEventAdapters();

}  // namespace zt
