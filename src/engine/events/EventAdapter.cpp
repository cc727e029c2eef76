/*
 * Keeps the list that tells which dispatcher class and method code serve an event's method type. A
 * definition is checked in full before it is stored, and a later binding finds its adapter through
 * the type of the event property. Types are matched by the address of their type information, so
 * both sides must use the same descriptor. The free functions work on one list shared by the whole
 * process.
 */
#include "engine/events/EventAdapter.h"

#include "engine/values/EngineErrors.h"
#include "platform/rtl/Rtti.h"

namespace zt {

ZT_DEFINE_CLASS(TvxEventAdapter, TCollectionItem)
ZT_DEFINE_CLASS(TvxEventAdapters, TCollection)

TvxEventAdapters::TvxEventAdapters() : TCollection(CollectionItemClassOf<TvxEventAdapter>()) {}

TvxEventAdapter* TvxEventAdapters::DefineEventAdapter(const TRttiType* rttiInfo,
                                                      TDispatcherClass dispatcherClass,
                                                      TMethodCode methodCode, bool check) {
  if (!rttiInfo || rttiInfo->TypeKind() != TTypeKind::tkMethod)
    RaiseScripterFatal(QStringLiteral("Invalid procedure type information on DefineEventAdapter"));
  if (!dispatcherClass || !dispatcherClass->Create)
    RaiseScripterFatal(QStringLiteral("Invalid class reference on DefineEventAdapter"));
  if (!methodCode)
    RaiseScripterFatal(QStringLiteral("Invalid method pointer on DefineEventAdapter"));
  // The arguments were checked above, so a rejected definition leaves no half-filled entry in the
  // list. Updating a found entry in place keeps pointers to that adapter valid.
  TvxEventAdapter* adapter = check ? FindAdapter(rttiInfo) : nullptr;
  if (!adapter) adapter = static_cast<TvxEventAdapter*>(Add());
  adapter->RttiInfo = rttiInfo;
  adapter->DispatcherClass = dispatcherClass;
  adapter->MethodCode = methodCode;
  return adapter;
}

TvxEventAdapter* TvxEventAdapters::FindAdapter(const TRttiType* rttiInfo) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->RttiInfo == rttiInfo) return Items(i);
  return nullptr;
}

TvxEventAdapter* TvxEventAdapters::AdapterByPropInfo(const TRttiProperty* propInfo) const {
  if (!propInfo)
    RaiseScripterFatal(
        QStringLiteral("Invalid property (event) information or property is not published"));
  const TRttiType* type = propInfo->PropertyType();
  // Searching from the end lets the later entry win: if entries 0 and 2 have the same type, this
  // returns entry 2, while FindAdapter returns entry 0.
  if (type && type->TypeKind() == TTypeKind::tkMethod)
    for (int i = Count() - 1; i >= 0; --i)
      if (Items(i)->RttiInfo == type) return Items(i);
  RaiseScripterFatal(QStringLiteral("Event adapter not defined for '%1' property (%2)")
                         .arg(propInfo->Name(), type ? type->Name() : QString()));
}

TvxEventAdapters& EventAdapters() {
  // Built on the first call, so a definition made during static initialization of another unit
  // already finds the list constructed.
  static TvxEventAdapters adapters;
  return adapters;
}

TvxEventAdapter* DefineEventAdapter(const TRttiType* rttiInfo, TDispatcherClass dispatcherClass,
                                    TMethodCode methodCode, bool check) {
  return EventAdapters().DefineEventAdapter(rttiInfo, dispatcherClass, methodCode, check);
}

}  // namespace zt
