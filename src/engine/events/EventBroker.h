#pragma once

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventModes.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>

namespace zt {

class TRttiProperty;
class TvxCustomScripter;
class TvxScripterServices;
class TvxEventAdapters;
class TvxScript;

using TExecuteEventProc = TEvent<void(TvxEventDispatcher* AEventDispatcher, bool& AExecute)>;
using TSettingEventProc = TEvent<void(TObject* Sender, TObject* AInstance, const QString& APropName,
                                      const QString& ARoutineName, TvxCustomScripter* AScripter,
                                      TvxEventPlacement APlacement, bool& AProcede)>;
using TSetEventProc = TEvent<void(TvxEventDispatcher* AEventDispatcher)>;
using TUnsetEventProc = TEvent<void(TvxEventDispatcher* AEventDispatcher, bool& AProcede)>;

// The event bindings of one host component: it owns every dispatcher its host installed and
// keeps the chains of dispatchers on one event consistent as bindings come and go.
class TvxScripterEventBroker : public TComponent {
  ZT_CLASS(TvxScripterEventBroker, TComponent)
 public:
  explicit TvxScripterEventBroker(TvxScripterServices* scripter);
  ~TvxScripterEventBroker() override;

  TvxScripterServices* Scripter() const { return FScripter; }
  TvxEventDispatchers& Dispatchers() { return *FDispatchers; }
  TvxEventAdapters* EventAdapters() const { return FEventAdapters; }
  void SetEventAdapters(TvxEventAdapters* adapters) { FEventAdapters = adapters; }

  // Binds routine `routineName` of `script` (the host's current unit when nullptr) to the
  // published event property `propName` of `instance`. nullptr when OnSettingEvent declines.
  // Raises EvxScripterFatal without an instance or property name, or when the property has no
  // adapter; nothing is installed then.
  TvxEventDispatcher* SetEvent(TObject* instance, const QString& propName,
                               const QString& routineName, TvxScripterServices* scripter,
                               TvxEventPlacement placement, TvxScript* script = nullptr);
  // Removes the latest binding of this broker on the property that carries `routineName`
  // ("[unit]name"; empty: any) and belongs to `scripter` (nullptr: any).
  bool UnsetEvent(TObject* instance, const QString& propName, const QString& routineName,
                  TvxScripterServices* scripter);
  // Removes every binding of this broker on the property; true when one was removed.
  bool UnsetEvents(TObject* instance, const QString& propName);
  // The routine of the latest binding of `scripter` on the property, without its unit prefix;
  // empty when there is none.
  QString GetAssignedRoutineName(TObject* instance, const QString& propName,
                                 TvxScripterServices* scripter);
  void UnsetAllEvents();
  // Removes the bindings to routines of `script` (a unit being cleared or freed).
  void UnbindEvents(TvxScript* script);

  TvxEventDispatcher* InstallDispatcher(TObject* instance, const TRttiProperty* propInfo,
                                        const QString& routineName, TvxScripterServices* scripter,
                                        TvxEventPlacement placement, TvxScript* script);
  bool RemoveDispatcher(TObject* instance, const TRttiProperty* propInfo,
                        const QString& routineName, TvxScripterServices* scripter);

  // The handler an event property holds, and writing one; nothing for a missing property.
  static TMethod GetEventHandler(TObject* instance, const TRttiProperty* propInfo);
  static void SetEventHandler(TObject* instance, const TRttiProperty* propInfo,
                              const TMethod& handler);
  // The dispatcher that a handler calls, when its object is a live dispatcher of any broker.
  static TvxEventDispatcher* DispatcherOf(const TMethod& handler);
  // The published property of that name of the instance's class, or nullptr.
  static const TRttiProperty* FindPublishedProperty(const TObject* instance,
                                                    const QString& propName);

  TExecuteEventProc OnExecuteEvent;
  TSettingEventProc OnSettingEvent;
  TSetEventProc OnSetEvent;
  TUnsetEventProc OnUnsettingEvent;

 private:
  bool Matches(const TvxEventDispatcher* dispatcher, const QString& routineName,
               const TvxScripterServices* scripter) const;

  TvxScripterServices* FScripter;
  std::unique_ptr<TvxEventDispatchers> FDispatchers;
  TvxEventAdapters* FEventAdapters = nullptr;
  bool FDestroying = false;
};

}  // namespace zt
