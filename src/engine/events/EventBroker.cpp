/*
 * Binds script routines to published events of host objects and takes those bindings off again. A
 * binding is a dispatcher stored as the data part of the event's handler, and its OldCall keeps
 * the handler it replaced, so several bindings on one event form a chain from newest to oldest.
 * Setting an event puts a new dispatcher at the head; unsetting walks the chain and joins the
 * neighbours of the one removed. The dispatchers belong to a collection of the broker, which the
 * bulk removals go through from the end.
 */
#include "engine/events/EventBroker.h"

#include "engine/compiler/Script.h"
#include "engine/events/EventAdapter.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Rtti.h"

namespace zt {

ZT_DEFINE_CLASS(TvxScripterEventBroker, TComponent)

namespace {

// An instance whose class has no type information counts as missing too, because no property of it
// could be found by name.
bool MissingTarget(const TObject* instance, const QString& propName) {
  return !instance || !RttiTypeOf(instance->ClassType()) || propName.isEmpty();
}

// The next handler of a chain: the one a dispatcher replaced.
TMethod NextHandler(const TMethod& handler) {
  // A handler that is no dispatcher yields an empty method, which ends a walk along the chain:
  // what such a handler replaced is not known.
  const TvxEventDispatcher* dispatcher = TvxScripterEventBroker::DispatcherOf(handler);
  return dispatcher ? dispatcher->OldCall : TMethod{};
}

// Ties a routine name to its script by the script's address in decimal: for a script at address
// 4096, "Fire" becomes "[4096]Fire". An empty name stays empty, and a name that already starts
// with a bracket is kept, so no prefix is added twice.
QString UnitPrefixed(const QString& routineName, const TvxScript* script) {
  if (routineName.isEmpty() || routineName.startsWith(u'[')) return routineName;
  return QStringLiteral("[%1]%2").arg(QString::number(reinterpret_cast<std::uintptr_t>(script)),
                                      routineName);
}

QString WithoutUnitPrefix(const QString& routineName) {
  if (!routineName.startsWith(u'[')) return routineName;
  // For "[4096]Fire" the bracket closes at index 5 and the text from index 6, "Fire", is returned.
  // A prefix that is never closed gives an empty name.
  const int close = routineName.indexOf(u']');
  return close < 0 ? QString() : routineName.mid(close + 1);
}

}  // namespace

TvxScripterEventBroker::TvxScripterEventBroker(TvxScripterServices* scripter)
    : TComponent(nullptr),
      FScripter(scripter),
      FDispatchers(std::make_unique<TvxEventDispatchers>(this)) {}

TvxScripterEventBroker::~TvxScripterEventBroker() {
  // Must be set before the sweep, which reads it to decide which bindings to leave alone. The
  // collection goes last, because the sweep still works on its items.
  FDestroying = true;
  UnsetAllEvents();
  FDispatchers.reset();
}

// ---- event values -------------------------------------------------------------------------------

TMethod TvxScripterEventBroker::GetEventHandler(TObject* instance, const TRttiProperty* propInfo) {
  // A property that is not of a method type reads as an empty handler, so callers see it as an
  // event with nothing assigned.
  if (!instance || !propInfo || !propInfo->PropertyType()->AsMethodType()) return {};
  return propInfo->GetValue(instance).AsMethod();
}

void TvxScripterEventBroker::SetEventHandler(TObject* instance, const TRttiProperty* propInfo,
                                             const TMethod& handler) {
  if (!instance || !propInfo) return;
  const TRttiMethodType* type = propInfo->PropertyType()->AsMethodType();
  if (type) propInfo->SetValue(instance, TValue::FromMethod(type, handler));
}

TvxEventDispatcher* TvxScripterEventBroker::DispatcherOf(const TMethod& handler) {
  // Handlers made from functions carry data that is no object at all: only an address the
  // live-object table knows as a dispatcher is taken for one.
  if (!handler.Data) return nullptr;
  return static_cast<TvxEventDispatcher*>(FindLiveObject(
      reinterpret_cast<std::uintptr_t>(handler.Data), TvxEventDispatcher::StaticClass()));
}

const TRttiProperty* TvxScripterEventBroker::FindPublishedProperty(const TObject* instance,
                                                                   const QString& propName) {
  const TRttiInstanceType* type = instance ? RttiTypeOf(instance->ClassType()) : nullptr;
  if (!type) return nullptr;
  for (const TRttiProperty* property : type->GetPublishedProperties())
    if (SameText(property->Name(), propName)) return property;
  return nullptr;
}

bool TvxScripterEventBroker::Matches(const TvxEventDispatcher* dispatcher,
                                     const QString& routineName,
                                     const TvxScripterServices* scripter) const {
  // A null scripter and an empty routine name each match anything. The broker has to be this one,
  // so a dispatcher that another broker put on the same event is passed over and stays in the
  // chain.
  return dispatcher && dispatcher->EventBroker() == this &&
         (!scripter || dispatcher->Scripter == scripter) &&
         (routineName.isEmpty() || SameText(routineName, dispatcher->RoutineName));
}

// ---- binding ----------------------------------------------------------------------------------

TvxEventDispatcher* TvxScripterEventBroker::SetEvent(TObject* instance, const QString& propName,
                                                     const QString& routineName,
                                                     TvxScripterServices* scripter,
                                                     TvxEventPlacement placement,
                                                     TvxScript* script) {
  if (MissingTarget(instance, propName))
    RaiseScripterFatal(
        QStringLiteral("Cannot set event without an instance and a published property name"));
  // The OnSettingEvent handler can refuse by clearing this; the caller then gets nullptr and the
  // event is untouched.
  bool proceed = true;
  if (OnSettingEvent)
    OnSettingEvent(this, instance, propName, routineName,
                   scripter ? scripter->AsScripter() : nullptr, placement, proceed);
  if (!proceed) return nullptr;
  // A name that is not published arrives as a null property, for which the adapter lookup raises.
  return InstallDispatcher(instance, FindPublishedProperty(instance, propName), routineName,
                           scripter, placement, script);
}

TvxEventDispatcher* TvxScripterEventBroker::InstallDispatcher(
    TObject* instance, const TRttiProperty* propInfo, const QString& routineName,
    TvxScripterServices* scripter, TvxEventPlacement placement, TvxScript* script) {
  if (!FEventAdapters)
    RaiseScripterFatal(QStringLiteral("Event adapter not defined for '%1' property (%2)")
                           .arg(propInfo ? propInfo->Name() : QString(),
                                propInfo ? propInfo->PropertyType()->Name() : QString()));
  // Looked up before anything is created, so a type without an adapter raises while the dispatcher
  // list is still unchanged.
  TvxEventAdapter* adapter = FEventAdapters->AdapterByPropInfo(propInfo);
  TvxEventDispatcher* dispatcher = adapter->DispatcherClass->Create(FDispatchers.get());
  dispatcher->Adapter = adapter;
  dispatcher->SetInstance(instance);
  dispatcher->PropInfo = propInfo;
  dispatcher->Scripter = scripter;
  // Without an explicit script the binding belongs to the current script of the broker's own
  // scripter, not of the one passed in. The routine name is prefixed from this value, so it has to
  // be settled first.
  dispatcher->Script = script ? script : (FScripter ? FScripter->CurrentScript() : nullptr);
  dispatcher->RoutineName = UnitPrefixed(routineName, dispatcher->Script);
  // Has to be read before the new handler is written; afterwards the event would return this very
  // dispatcher and the chain would loop onto itself.
  dispatcher->OldCall = GetEventHandler(instance, propInfo);
  // The replaced handler goes into AfterCall for epTopCall and into BeforeCall for epBottomCall.
  // With another placement it stays in OldCall alone, from where unbinding puts it back.
  if (placement == TvxEventPlacement::epTopCall) dispatcher->AfterCall = dispatcher->OldCall;
  if (placement == TvxEventPlacement::epBottomCall) dispatcher->BeforeCall = dispatcher->OldCall;
  TMethod handler;
  handler.Code = adapter->MethodCode;
  handler.Data = static_cast<TObject*>(dispatcher);
  try {
    SetEventHandler(instance, propInfo, handler);
  } catch (...) {
    // An event that cannot be written (a read-only property) keeps no binding.
    delete dispatcher;
    throw;
  }
  if (OnSetEvent) OnSetEvent(dispatcher);
  return dispatcher;
}

// ---- unbinding --------------------------------------------------------------------------------

bool TvxScripterEventBroker::UnsetEvent(TObject* instance, const QString& propName,
                                        const QString& routineName, TvxScripterServices* scripter) {
  if (MissingTarget(instance, propName))
    RaiseScripterFatal(
        QStringLiteral("Cannot unset event without an instance and a published property name"));
  return RemoveDispatcher(instance, FindPublishedProperty(instance, propName), routineName,
                          scripter);
}

bool TvxScripterEventBroker::UnsetEvents(TObject* instance, const QString& propName) {
  if (MissingTarget(instance, propName))
    RaiseScripterFatal(
        QStringLiteral("Cannot unset events without an instance and a published property name"));
  const TRttiProperty* propInfo = FindPublishedProperty(instance, propName);
  // Each pass takes off the newest binding this broker has on the event. The loop also ends when
  // OnUnsettingEvent refuses one, and the older bindings behind that one then stay.
  bool removed = false;
  while (RemoveDispatcher(instance, propInfo, QString(), nullptr)) removed = true;
  return removed;
}

bool TvxScripterEventBroker::RemoveDispatcher(TObject* instance, const TRttiProperty* propInfo,
                                              const QString& routineName,
                                              TvxScripterServices* scripter) {
  // Nothing tells a binding of the end of an object that is no component: one that is gone is
  // left alone rather than written to.
  if (!instance || !IsLiveObject(instance)) return false;
  // A component already being destroyed is not written to either; its bindings stay as they are
  // and the caller gets false.
  if (auto* component = ObjectAs<TComponent>(instance);
      component && component->ComponentState().Contains(csDestroying))
    return false;
  if (!propInfo)
    RaiseScripterFatal(
        QStringLiteral("Invalid property (event) information or property is not published"));

  const TMethod current = GetEventHandler(instance, propInfo);
  TvxEventDispatcher* predecessor = nullptr;
  TvxEventDispatcher* found = nullptr;
  // Walks from the newest binding to the oldest and remembers the dispatcher just before the
  // match, whose links must change if the match is not the head.
  for (TMethod value = current; value.Assigned(); value = NextHandler(value)) {
    TvxEventDispatcher* dispatcher = DispatcherOf(value);
    if (Matches(dispatcher, routineName, scripter)) {
      found = dispatcher;
      break;
    }
    // A foreign handler has no link to follow, so bindings it may have covered are out of reach.
    if (!dispatcher) break;
    predecessor = dispatcher;
  }
  if (!found) return false;

  bool proceed = true;
  if (OnUnsettingEvent) OnUnsettingEvent(found, proceed);
  if (!proceed) return false;

  // With a chain D3, D2, D1, removing D2 makes D3 point to D1. BeforeCall and AfterCall are
  // compared with OldCall before it changes, because equality is what shows that they stood for
  // the removed handler. Removing the head D3 instead writes D2 back into the event.
  const TMethod next = found->OldCall;
  if (predecessor) {
    if (predecessor->BeforeCall == predecessor->OldCall) predecessor->BeforeCall = next;
    if (predecessor->AfterCall == predecessor->OldCall) predecessor->AfterCall = next;
    predecessor->OldCall = next;
  } else {
    SetEventHandler(instance, propInfo, next);
  }
  // Released only after the event and the chain have stopped referring to it; its OldCall was
  // copied beforehand.
  found->Release();
  return true;
}

QString TvxScripterEventBroker::GetAssignedRoutineName(TObject* instance, const QString& propName,
                                                       TvxScripterServices* scripter) {
  const TRttiProperty* propInfo = FindPublishedProperty(instance, propName);
  if (!propInfo)
    RaiseScripterFatal(
        QStringLiteral("Invalid property (event) information or property is not published"));
  // The newest matching binding decides the answer. When there is none, or a foreign handler comes
  // first, the name is empty.
  for (TMethod value = GetEventHandler(instance, propInfo); value.Assigned();
       value = NextHandler(value)) {
    TvxEventDispatcher* dispatcher = DispatcherOf(value);
    if (Matches(dispatcher, QString(), scripter)) return WithoutUnitPrefix(dispatcher->RoutineName);
    if (!dispatcher) break;
  }
  return {};
}

void TvxScripterEventBroker::UnsetAllEvents() {
  for (int i = FDispatchers->Count() - 1; i >= 0; --i) {
    // One Unset may shrink the list by more than one entry. If five entries drop to two while
    // index 4 is handled, indexes 3 and 2 are skipped and the sweep goes on at 1.
    if (i >= FDispatchers->Count()) continue;
    TvxEventDispatcher* dispatcher = FDispatchers->Items(i);
    if (FDestroying && !dispatcher->IsComponent()) continue;
    dispatcher->Unset();
  }
}

void TvxScripterEventBroker::UnbindEvents(TvxScript* script) {
  for (int i = FDispatchers->Count() - 1; i >= 0; --i) {
    if (i >= FDispatchers->Count()) continue;
    TvxEventDispatcher* dispatcher = FDispatchers->Items(i);
    // When Unset reports failure the binding stays, and only its reference to the script is
    // cleared. After a success the dispatcher is not touched again, as it may be gone.
    if (dispatcher->Script == script && !dispatcher->Unset()) dispatcher->Script = nullptr;
  }
}

}  // namespace zt
