#pragma once

#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/TCollection.h"

namespace zt {

class TRttiType;
class TRttiProperty;
class TvxEventDispatcher;
class TvxEventDispatchers;

// A dispatcher class: its metadata and how to make one inside a broker's dispatcher list.
struct TDispatcherClassInfo {
  TClass Class = nullptr;
  TvxEventDispatcher* (*Create)(TvxEventDispatchers* collection) = nullptr;
};
using TDispatcherClass = const TDispatcherClassInfo*;

// The dispatcher class T (derived from TvxEventDispatcher, constructed with its collection).
// Events hold a dispatcher as the data part of a method pointer, read back by the adapter method
// as a T*: T must derive from TObject by single inheritance, as every host class does.
template <class T>
TDispatcherClass DispatcherClassOf() {
  static const TDispatcherClassInfo info{
      T::StaticClass(),
      [](TvxEventDispatchers* collection) -> TvxEventDispatcher* { return new T(collection); }};
  return &info;
}

// How the engine binds script routines to events of one method type: the dispatcher class to
// put between the object and its event, and the code of that class's method with the event's
// exact signature.
class TvxEventAdapter : public TCollectionItem {
  ZT_CLASS(TvxEventAdapter, TCollectionItem)
 public:
  explicit TvxEventAdapter(TCollection* collection) : TCollectionItem(collection) {}

  const TRttiType* RttiInfo = nullptr;
  TMethodCode MethodCode = nullptr;
  TDispatcherClass DispatcherClass = nullptr;
};

// The adapters of the process. The application defines them once, before scripts bind events.
class TvxEventAdapters : public TCollection {
  ZT_CLASS(TvxEventAdapters, TCollection)
 public:
  TvxEventAdapters();

  TvxEventAdapter* Items(int index) const {
    return static_cast<TvxEventAdapter*>(TCollection::Items(index));
  }
  // With `check` an adapter already defined for the type is updated; without, one is added.
  // Raises EvxScripterFatal for a missing or non-method type, class or code.
  TvxEventAdapter* DefineEventAdapter(const TRttiType* rttiInfo, TDispatcherClass dispatcherClass,
                                      TMethodCode methodCode, bool check);
  // The first adapter of that type, or nullptr.
  TvxEventAdapter* FindAdapter(const TRttiType* rttiInfo) const;
  // The adapter of an event property's type; the latest definition of a type wins. Raises
  // EvxScripterFatal for a missing property, a property that is not an event, or a type without
  // an adapter.
  TvxEventAdapter* AdapterByPropInfo(const TRttiProperty* propInfo) const;
};

// The process-wide adapter list every host component's event broker refers to.
TvxEventAdapters& EventAdapters();

// Defines an adapter in the process-wide list.
TvxEventAdapter* DefineEventAdapter(const TRttiType* rttiInfo, TDispatcherClass dispatcherClass,
                                    TMethodCode methodCode, bool check);

// The same for the event type E, the dispatcher class D and its method M of E's signature:
//   DefineEventAdapter<TNotifyEvent, TMyNotifyDispatcher, &TMyNotifyDispatcher::Fire>();
template <class E, class D, auto M>
TvxEventAdapter* DefineEventAdapter(bool check = true) {
  return DefineEventAdapter(TRttiTraits<E>::Type(), DispatcherClassOf<D>(),
                            E::template Bind<M>(static_cast<D*>(nullptr)).Method().Code, check);
}

}  // namespace zt
