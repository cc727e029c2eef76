#pragma once

#include "engine/events/EventModes.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TCollection.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

namespace zt {

class TComponent;
class TRttiProperty;
class TvxScripterServices;
class TvxDispatcherRemoveNotificator;
class TvxEventAdapter;
class TvxScript;
class TvxScripterEventBroker;

// One binding of an object's event to a script routine. The event holds the adapter's method
// code with the dispatcher as its object; the dispatcher keeps the handler the event held before
// (OldCall), which links the chain of bindings on one event down to the object's own handler.
//
// The application derives one class per event type. Its adapter method has the event's
// signature and, in this order: holds a TFiring guard; returns unless DoExecuteEvent(); calls
// BeforeCall when assigned; runs the routine (CallScriptRoutine) with the event's arguments as
// script values; calls AfterCall when assigned.
class TvxEventDispatcher : public TCollectionItem {
  ZT_CLASS(TvxEventDispatcher, TCollectionItem)
 public:
  explicit TvxEventDispatcher(TCollection* collection);
  ~TvxEventDispatcher() override;

  // The previous handler when it runs before, respectively after, the routine; empty otherwise.
  TMethod BeforeCall;
  TMethod AfterCall;
  // The handler the event held when this dispatcher was installed.
  TMethod OldCall;
  TvxScripterServices* Scripter = nullptr;
  // "[unit]name", or empty for a binding that runs no routine.
  QString RoutineName;
  // Free for dispatcher classes; the engine does not use it.
  TMethod CustomCall;
  TvxEventAdapter* Adapter = nullptr;
  const TRttiProperty* PropInfo = nullptr;
  TvxScript* Script = nullptr;

  // The object whose event is bound; nullptr once a bound component was freed. Setting it moves
  // the destruction notice to the new object when that is a component.
  TObject* Instance() const { return FInstance; }
  void SetInstance(TObject* instance);
  bool IsComponent() const { return FIsComponent; }

  // The broker whose list holds the dispatcher; nullptr once the binding was removed.
  TvxScripterEventBroker* EventBroker() const;
  // Asks the broker to remove this binding; false when it is not removed.
  bool Unset();
  // False when the broker's OnExecuteEvent vetoes the event.
  bool DoExecuteEvent();
  // Runs the bound routine through the host component; Empty when there is none to run.
  Variant CallScriptRoutine(std::span<const Variant> arguments);

  // Held by an adapter method for the length of one event. A routine that removes its own
  // binding while it runs (a one-shot handler) would otherwise free the dispatcher under the
  // method still running on it; the removal is completed when the event is done.
  class TFiring {
   public:
    explicit TFiring(TvxEventDispatcher& dispatcher);
    ~TFiring();
    TFiring(const TFiring&) = delete;
    TFiring& operator=(const TFiring&) = delete;

   private:
    TvxEventDispatcher& FDispatcher;
  };

 private:
  friend class TvxScripterEventBroker;
  friend class TvxDispatcherRemoveNotificator;
  void InstanceRemoved(TComponent* component);
  // The broker's removal: frees the dispatcher now, or when its event is done.
  void Release();

  // The bound object when it is still alive: one that is no component tells nobody of its end,
  // and another object may live at its address since.
  TObject* LiveInstance();

  TObject* FInstance = nullptr;
  std::uint64_t FInstanceSerial = 0;
  bool FIsComponent = false;
  int FFiring = 0;
  bool FReleased = false;
  std::unique_ptr<TvxDispatcherRemoveNotificator> FNotificator;
};

// The dispatchers of one broker.
class TvxEventDispatchers : public TOwnedCollection {
  ZT_CLASS(TvxEventDispatchers, TOwnedCollection)
 public:
  explicit TvxEventDispatchers(TvxScripterEventBroker* broker);

  TvxEventDispatcher* Items(int index) const {
    return static_cast<TvxEventDispatcher*>(TCollection::Items(index));
  }
  TvxScripterEventBroker* Broker() const { return FBroker; }

 private:
  TvxScripterEventBroker* FBroker;
};

}  // namespace zt
