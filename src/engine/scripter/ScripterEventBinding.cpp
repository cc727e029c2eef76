// The host component's side of event binding: scripts read and write event properties of host
// objects through these translators while event support is on.
#include "engine/events/EventBroker.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Rtti.h"

namespace zt {

namespace {

QString Hex4(std::uintptr_t value) {
  return QString::number(static_cast<qulonglong>(value), 16).toUpper().rightJustified(4, u'0');
}

// nil (a byte 0), a zero of any integer kind, Null, Empty and '' ask for removal. A 64-bit zero
// once named the routine "0" instead; but a script's integer literals are 64-bit, so "OnClick :=
// 0" bound a routine no script can declare, and failed only when the event fired.
bool AsksForRemoval(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.IsEmpty() || v.IsNull()) return true;
  if ((v.HasSignedIntPayload() || v.VType() == varUInt64) && VariantToInt64(v) == 0) return true;
  return VariantToString(v).isEmpty();
}

TvxEventPlacement PlacementOf(TEventSetMode mode) {
  switch (mode) {
    case TEventSetMode::esAddEventOnTop:
      return TvxEventPlacement::epTopCall;
    case TEventSetMode::esAddEventOnBottom:
      return TvxEventPlacement::epBottomCall;
    case TEventSetMode::esReplaceEvent:
      break;
  }
  return TvxEventPlacement::epReplaceCall;
}

}  // namespace

void TvxCustomScripter::SetEventSupport(bool value) {
  if (value == FEventSupport) return;
  FEventSupport = value;
  const std::uint32_t methodBit = 1u << static_cast<unsigned>(TvxTypeKind::tkMethod);
  if (value) {
    FTypeInfoFilter |= methodBit;
    OnTranslateMethodGetter =
        TTranslateMethodGetterProc::Bind<&TvxCustomScripter::TranslateEventGetter>(this);
    OnTranslateMethodSetter =
        TTranslateMethodSetterProc::Bind<&TvxCustomScripter::TranslateEventSetter>(this);
  } else {
    FTypeInfoFilter &= ~methodBit;
    OnTranslateMethodGetter = nullptr;
    OnTranslateMethodSetter = nullptr;
  }
}

void TvxCustomScripter::TranslateEventGetter(TvxVirtualMachine*, TObject* instance,
                                             const TRttiProperty* propInfo, Variant& value) {
  const TMethod handler = TvxScripterEventBroker::GetEventHandler(instance, propInfo);
  const TvxEventDispatcher* dispatcher = TvxScripterEventBroker::DispatcherOf(handler);
  if (dispatcher && dispatcher->EventBroker() == FEventBroker.get()) {
    value = Variant(dispatcher->RoutineName);
    return;
  }
  value = Variant(u'@' + Hex4(reinterpret_cast<std::uintptr_t>(handler.Data)) + u'-' +
                  Hex4(reinterpret_cast<std::uintptr_t>(handler.Code)));
}

void TvxCustomScripter::TranslateEventSetter(TvxVirtualMachine*, TObject* instance,
                                             const TRttiProperty* propInfo, const Variant& value) {
  TvxScripterEventBroker& broker = *FEventBroker;
  if (!AsksForRemoval(value)) {
    broker.InstallDispatcher(instance, propInfo, VariantToString(value.Deref()), this,
                             PlacementOf(FEventSetMode), FCurrentScript);
    return;
  }
  switch (FEventUnsetMode) {
    case TEventUnsetMode::euReplaceNil:
      broker.InstallDispatcher(instance, propInfo, QString(), this,
                               TvxEventPlacement::epReplaceCall, FCurrentScript);
      break;
    case TEventUnsetMode::euOriginalEvent:
      while (broker.RemoveDispatcher(instance, propInfo, QString(), nullptr)) {
      }
      break;
    case TEventUnsetMode::euClearEvent:
      TvxScripterEventBroker::SetEventHandler(instance, propInfo, TMethod{});
      break;
    case TEventUnsetMode::euPreviousEvent:
      broker.RemoveDispatcher(instance, propInfo, QString(), this);
      break;
  }
}

void TvxCustomScripter::UnbindScriptEvents(TvxScript* script) {
  if (FEventBroker) FEventBroker->UnbindEvents(script);
}

}  // namespace zt
