#pragma once

#include "engine/events/EventAdapter.h"
#include "engine/events/EventDispatcher.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/NotifyEvent.h"

namespace zt::test {

// The dispatcher an application defines for the notify event: the previous handler when placed
// before, the bound routine with the sender, the previous handler when placed after.
class TTestNotifyDispatcher : public TvxEventDispatcher {
  ZT_CLASS(TTestNotifyDispatcher, TvxEventDispatcher)
 public:
  explicit TTestNotifyDispatcher(TCollection* collection) : TvxEventDispatcher(collection) {}

  void Fire(TObject* Sender) {
    TFiring firing(*this);
    if (!DoExecuteEvent()) return;
    TNotifyEvent::FromMethod(BeforeCall)(Sender);
    const Variant arguments[] = {ObjectToVariant(Sender)};
    CallScriptRoutine(arguments);
    TNotifyEvent::FromMethod(AfterCall)(Sender);
  }

  // Makes it the process's adapter of the notify event.
  static void Define() {
    DefineEventAdapter<TNotifyEvent, TTestNotifyDispatcher, &TTestNotifyDispatcher::Fire>();
  }
};
inline ZT_DEFINE_CLASS(TTestNotifyDispatcher, TvxEventDispatcher)

}  // namespace zt::test
