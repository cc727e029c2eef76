#include "engine/events/EventDispatcher.h"

#include "engine/events/EventBroker.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/TComponent.h"

namespace zt {

// Hears of the end of a bound component for its dispatcher.
class TvxDispatcherRemoveNotificator : public TComponent {
  ZT_CLASS(TvxDispatcherRemoveNotificator, TComponent)
 public:
  explicit TvxDispatcherRemoveNotificator(TvxEventDispatcher* dispatcher)
      : TComponent(nullptr), FDispatcher(dispatcher) {
    WantNotifications();
  }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove) FDispatcher->InstanceRemoved(AComponent);
  }

 private:
  TvxEventDispatcher* FDispatcher;
};

ZT_DEFINE_CLASS(TvxDispatcherRemoveNotificator, TComponent)
ZT_DEFINE_CLASS(TvxEventDispatcher, TCollectionItem)
ZT_DEFINE_CLASS(TvxEventDispatchers, TOwnedCollection)

TvxEventDispatcher::TvxEventDispatcher(TCollection* collection)
    : TCollectionItem(collection),
      FNotificator(std::make_unique<TvxDispatcherRemoveNotificator>(this)) {}

TvxEventDispatcher::~TvxEventDispatcher() {
  SetInstance(nullptr);
  FNotificator.reset();
}

void TvxEventDispatcher::SetInstance(TObject* instance) {
  if (auto* old = FIsComponent ? static_cast<TComponent*>(FInstance) : nullptr)
    old->RemoveFreeNotification(FNotificator.get());
  FInstance = instance;
  FInstanceSerial = instance ? instance->ObjectSerial() : 0;
  auto* component = ObjectAs<TComponent>(instance);
  FIsComponent = component != nullptr;
  if (component) component->FreeNotification(FNotificator.get());
}

void TvxEventDispatcher::InstanceRemoved(TComponent* component) {
  if (!FIsComponent || static_cast<TObject*>(component) != FInstance) return;
  // A component on its way out must not be written to: the binding only forgets it, and later
  // unsets leave it alone.
  if (component->ComponentState().Contains(csDestroying)) {
    FInstance = nullptr;
    FIsComponent = false;
  } else {
    Unset();
  }
}

TvxScripterEventBroker* TvxEventDispatcher::EventBroker() const {
  auto* dispatchers = static_cast<TvxEventDispatchers*>(Collection());
  return dispatchers ? dispatchers->Broker() : nullptr;
}

bool TvxEventDispatcher::Unset() {
  TvxScripterEventBroker* broker = EventBroker();
  return broker && broker->RemoveDispatcher(LiveInstance(), PropInfo, RoutineName, Scripter);
}

TObject* TvxEventDispatcher::LiveInstance() {
  // The address alone would take a new object built where the freed one was for it, and the
  // removal would read and write that object as if it were of the bound class.
  if (FInstance &&
      FindLiveObject(reinterpret_cast<std::uintptr_t>(FInstance), FInstanceSerial) != FInstance) {
    FInstance = nullptr;
    FInstanceSerial = 0;
    FIsComponent = false;
  }
  return FInstance;
}

bool TvxEventDispatcher::DoExecuteEvent() {
  bool execute = true;
  if (TvxScripterEventBroker* broker = EventBroker(); broker && broker->OnExecuteEvent)
    broker->OnExecuteEvent(this, execute);
  return execute;
}

Variant TvxEventDispatcher::CallScriptRoutine(std::span<const Variant> arguments) {
  if (!Scripter || RoutineName.isEmpty()) return {};
  return Scripter->ExecuteSubroutine(RoutineName, arguments);
}

void TvxEventDispatcher::Release() {
  if (FFiring == 0) {
    delete this;
    return;
  }
  // Out of the broker's list and off its object now; freed by the last TFiring.
  SetInstance(nullptr);
  SetCollection(nullptr);
  FReleased = true;
}

TvxEventDispatcher::TFiring::TFiring(TvxEventDispatcher& dispatcher) : FDispatcher(dispatcher) {
  ++FDispatcher.FFiring;
}

TvxEventDispatcher::TFiring::~TFiring() {
  if (--FDispatcher.FFiring == 0 && FDispatcher.FReleased) delete &FDispatcher;
}

TvxEventDispatchers::TvxEventDispatchers(TvxScripterEventBroker* broker)
    : TOwnedCollection(broker, CollectionItemClassOf<TvxEventDispatcher>()), FBroker(broker) {}

}  // namespace zt
