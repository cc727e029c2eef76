/*
 * Creates the set, array and event type descriptors that the traits templates ask for, and keeps
 * the names of event types. The descriptors are allocated once per request and not freed here,
 * since the name table and the templates' statics keep plain pointers to them.
 */
#include "platform/rtl/RttiTraits.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/NotifyEvent.h"

#include <map>
#include <mutex>
#include <string>

namespace zt::detail {

namespace {

// Guards the table below; taken inside static initialisations, so it calls out to nothing.
std::mutex& EventNamesLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

// Recorded by C++ type, so a name can be applied when the descriptor is created.
struct EventTypeName {
  QString Name;
  QStringList ParameterNames;
};

// Names given to event types by registrations, by C++ type. The standard ones are known here.
std::map<std::string, EventTypeName>& EventTypeNames() {
  static auto* names = new std::map<std::string, EventTypeName>{
      {typeid(TNotifyEvent).name(), {QStringLiteral("TNotifyEvent"), {QStringLiteral("Sender")}}},
  };
  return *names;
}

}  // namespace

void ThrowInvalidCast() {
  throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}

// Sets need an ordinal element; Int64 counts as none here, because AsOrdinal returns null for it.
const TRttiSetType* MakeSetType(const TRttiType* elementType) {
  auto* ordinal = elementType->AsOrdinal();
  if (!ordinal) ThrowInvalidCast();
  auto* type = new TRttiSetType(QStringLiteral("set of %1").arg(elementType->Name()), ordinal);
  RegisterTypeName(type);
  return type;
}

const TRttiDynamicArrayType* MakeDynamicArrayType(const TRttiType* elementType) {
  auto* type =
      new TRttiDynamicArrayType(QStringLiteral("TArray<%1>").arg(elementType->Name()), elementType);
  RegisterTypeName(type);
  return type;
}

// Created nameless, then renamed, which also registers it. An event type without a recorded name
// goes by its signature text.
const TRttiMethodType* MakeMethodType(const std::type_info& id,
                                      std::vector<TRttiParameter> parameters,
                                      const TRttiType* returnType, TRttiMethodType::TInvoke invoke,
                                      TMethodCode forwardCode) {
  // Rename takes the type table's lock while this one is held, so code holding the table's lock
  // must not come here.
  std::lock_guard guard(EventNamesLock());
  auto* type =
      new TRttiMethodType(QString(), std::move(parameters), returnType, invoke, forwardCode);
  auto known = EventTypeNames().find(id.name());
  if (known != EventTypeNames().end()) {
    type->SetParameterNames(known->second.ParameterNames);
    type->Rename(known->second.Name);
  } else {
    type->Rename(type->SignatureText());
  }
  return type;
}

// Replaces any earlier name and parameter names for this C++ type, then updates the existing
// descriptor. The result is a constant true.
bool NameEventType(const TRttiMethodType* type, const std::type_info& id, const QString& name,
                   const QStringList& parameterNames) {
  std::lock_guard guard(EventNamesLock());
  EventTypeNames()[id.name()] = {name, parameterNames};
  type->SetParameterNames(parameterNames);
  type->Rename(name);
  return true;
}

}  // namespace zt::detail
