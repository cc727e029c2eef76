/*
 * Carries native notify, mouse button and mouse move events into script routines. Each dispatcher
 * method calls the handler in BeforeCall, then the script routine with its arguments converted to
 * Variants, then the handler in AfterCall, with one TFiring object alive throughout.
 * RegisterBridgeEventAdapters ties each event type to the method with the matching signature.
 */
#include "runtime/EventBridgeDispatchers.h"

#include "engine/events/EventAdapter.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/NotifyEvent.h"

namespace zt {

ZT_DEFINE_CLASS(TZtNotifyEventDispatcher, TvxEventDispatcher)
ZT_DEFINE_CLASS(TZtMouseEventDispatcher, TvxEventDispatcher)

namespace {

// The shift state as scripts see it: its 16-bit set value.
Variant ShiftValue(TShiftState AShift) {
  return Variant(static_cast<int>(AShift.Bits() & 0xFFFF));
}

}  // namespace

void TZtNotifyEventDispatcher::__TNotifyEvent(TObject* Sender) {
  // Being a local object, it ends on every way out, also when a handler or the routine throws.
  TFiring firing(*this);
  TNotifyEvent::FromMethod(BeforeCall)(Sender);
  // Without a scripter or a routine name only the script step is skipped; the handlers on both
  // sides still run.
  if (Scripter && !RoutineName.isEmpty()) {
    const Variant arguments[] = {ObjectToVariant(Sender)};
    CallScriptRoutine(arguments);
  }
  TNotifyEvent::FromMethod(AfterCall)(Sender);
}

void TZtMouseEventDispatcher::__TMouseEvent(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                            float X, float Y) {
  TFiring firing(*this);
  // A false result drops the event here, before either handler or the routine has run.
  if (!DoExecuteEvent()) return;
  TMouseEvent::FromMethod(BeforeCall)(Sender, Button, Shift, X, Y);
  if (Scripter && !RoutineName.isEmpty()) {
    const Variant arguments[] = {ObjectToVariant(Sender), Variant(static_cast<int>(Button)),
                                 ShiftValue(Shift), Variant(double(X)), Variant(double(Y))};
    CallScriptRoutine(arguments);
  }
  TMouseEvent::FromMethod(AfterCall)(Sender, Button, Shift, X, Y);
}

void TZtMouseEventDispatcher::__TMouseMoveEvent(TObject* Sender, TShiftState Shift, float X,
                                                float Y) {
  TFiring firing(*this);
  if (!DoExecuteEvent()) return;
  TMouseMoveEvent::FromMethod(BeforeCall)(Sender, Shift, X, Y);
  if (Scripter && !RoutineName.isEmpty()) {
    const Variant arguments[] = {ObjectToVariant(Sender), ShiftValue(Shift), Variant(double(X)),
                                 Variant(double(Y))};
    CallScriptRoutine(arguments);
  }
  TMouseMoveEvent::FromMethod(AfterCall)(Sender, Shift, X, Y);
}

void RegisterBridgeEventAdapters() {
  DefineEventAdapter<TNotifyEvent, TZtNotifyEventDispatcher,
                     &TZtNotifyEventDispatcher::__TNotifyEvent>();
  // One class serves both mouse event types; the method pointer decides which signature is used.
  DefineEventAdapter<TMouseEvent, TZtMouseEventDispatcher,
                     &TZtMouseEventDispatcher::__TMouseEvent>();
  DefineEventAdapter<TMouseMoveEvent, TZtMouseEventDispatcher,
                     &TZtMouseEventDispatcher::__TMouseMoveEvent>();
}

}  // namespace zt
