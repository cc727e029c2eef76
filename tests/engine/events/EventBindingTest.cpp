// Binding script routines to events of host objects: the broker's chains of dispatchers, the
// host component's translation of event property reads and writes, and the end of bindings
// when their object, unit or host goes.
#include "engine/events/EventAdapter.h"
#include "engine/events/EventBroker.h"
#include "engine/events/EventDispatcher.h"
#include "engine/support/NotifyEventDispatcher.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace zt::test {
namespace {

using TResizeEvent = TEvent<void(TObject* Sender, int Width)>;

// Component with three published events that differ in what a binding can do with them: OnClick
// can be bound, OnResize is of a type for which no adapter is defined here, and OnDone can only be
// read.
class TPad : public TComponent {
  ZT_CLASS(TPad, TComponent)
 public:
  explicit TPad(TComponent* owner = nullptr) : TComponent(owner) {}
  TNotifyEvent FOnClick;
  TResizeEvent FOnResize;
  // Publishing this getter without a setter makes OnDone read-only, though its type is the same as
  // that of OnClick.
  const TNotifyEvent& OnDone() const { return FOnClick; }
};
ZT_DEFINE_CLASS(TPad, TComponent)
ZT_RTTI_CLASS(TPad) {
  b.Published();
  b.Event("OnClick", &TPad::FOnClick);
  b.Event("OnResize", &TPad::FOnResize);
  b.Event("OnDone", &TPad::OnDone);
}

// A plain object (no component): nothing tells a dispatcher of its end.
class TPlainPad : public TObject {
  ZT_CLASS(TPlainPad, TObject)
 public:
  TNotifyEvent FOnClick;
};
ZT_DEFINE_CLASS(TPlainPad, TObject)
ZT_RTTI_CLASS(TPlainPad) {
  b.Published();
  b.Event("OnClick", &TPlainPad::FOnClick);
}

// Each routine logs a mark of its own, so the trace shows which handlers ran and in what order.
// The routine sender logs its argument, and unbind removes the bindings of the event that is
// calling it.
const QString kSource = QStringLiteral(
    "func first(s) begin Log(1) end\n"
    "func second(s) begin Log(2) end\n"
    "func third(s) begin Log(3) end\n"
    "func sender(s) begin Log(s) end\n"
    "func unbind(s) begin Log(9); Unbind() end\n"
    "main begin return 0 end");

class EventBindingTest : public TinyScriptFixture {
 protected:
  // The dispatcher for notify events and the host routines Log and Unbind are set up before the
  // source that uses them is compiled. The pad then gets a handler of its own, so the tests can
  // tell whether the original one still runs or has been put back.
  EventBindingTest() {
    TTestNotifyDispatcher::Define();
    Scripter->DefineMethod("Log", 1, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Of<&EventBindingTest::Log>(this));
    Scripter->DefineMethod("Unbind", 0, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Of<&EventBindingTest::Unbind>(this));
    SetSource(kSource);
    Unit->Compile();
    Pad->SetName("Pad1");
    Pad->FOnClick = [this](TObject*) { Trace << "own"; };
    // This copy is what the event must equal again once every binding is gone.
    Own = Pad->FOnClick;
  }

  void Log(TvxVirtualMachine* m) { Trace << VariantToString(m->GetInputArg(0)); }
  void Unbind(TvxVirtualMachine*) { Broker().UnsetEvents(Pad.get(), "OnClick"); }

  TvxScripterEventBroker& Broker() { return *Scripter->EventBroker(); }
  TvxEventDispatcher* Bind(const QString& routine, TvxEventPlacement placement) {
    return Broker().SetEvent(Pad.get(), "OnClick", routine, Scripter.get(), placement);
  }
  // Fires the event as the host would and returns only what this one click logged.
  QStringList Click() {
    Trace.clear();
    Pad->FOnClick(Pad.get());
    return Trace;
  }
  const TRttiProperty* OnClickInfo() const {
    return TvxScripterEventBroker::FindPublishedProperty(Pad.get(), "OnClick");
  }
  // Takes the path of a script's assignment to the event property, so the Scripter's set and unset
  // modes apply, unlike in Bind, which names the placement itself.
  void ScriptWrites(const Variant& value) {
    Scripter->TranslateEventSetter(nullptr, Pad.get(), OnClickInfo(), value);
  }
  QString ScriptReads() {
    Variant value;
    Scripter->TranslateEventGetter(nullptr, Pad.get(), OnClickInfo(), value);
    return VariantToString(value);
  }
  // Stored routine names carry their unit's address in decimal: for a unit at address 4096, first
  // becomes [4096]first.
  QString Prefixed(const QString& routine) const {
    return QStringLiteral("[%1]%2").arg(reinterpret_cast<std::uintptr_t>(Unit)).arg(routine);
  }

  QStringList Trace;
  // The pad belongs to the derived fixture and so is destroyed before the base's Scripter, unless
  // a test resets the Scripter itself. Bindings still in place at the end of a test thus meet a
  // component that goes first.
  std::unique_ptr<TPad> Pad = std::make_unique<TPad>();
  TNotifyEvent Own;
};

using P = TvxEventPlacement;

TEST_F(EventBindingTest, BoundRoutineRunsThroughTheHostWithTheSender) {
  TvxEventDispatcher* dispatcher = Bind("sender", P::epReplaceCall);
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->RoutineName, Prefixed("sender"));
  EXPECT_EQ(dispatcher->Script, Unit);
  EXPECT_EQ(dispatcher->Instance(), Pad.get());
  EXPECT_TRUE(dispatcher->IsComponent());
  // The dispatcher remembers the handler it displaced, even where the placement means that handler
  // is not called.
  EXPECT_EQ(dispatcher->OldCall, Own.Method());
  EXPECT_EQ(Click(), QStringList{VariantToString(ObjectToVariant(Pad.get()))});
  // The event name is matched without regard to case, and the unit prefix is taken off the
  // returned name.
  EXPECT_EQ(Broker().GetAssignedRoutineName(Pad.get(), "onclick", Scripter.get()), "sender");
  // A name that already carries its unit is kept as it is.
  EXPECT_EQ(Bind(Prefixed("first"), P::epReplaceCall)->RoutineName, Prefixed("first"));
}

TEST_F(EventBindingTest, PlacementsOrderTheRoutinesAndTheOwnHandler) {
  struct Case {
    P Placement;
    QStringList OneBinding;
    QStringList TwoBindings;
  };
  // A replacing binding silences everything before it, including an earlier binding. On top means
  // before all the others, so the newest runs first; at the bottom means after them, so the newest
  // runs last.
  const Case cases[] = {
      {P::epReplaceCall, {"1"}, {"2"}},
      {P::epTopCall, {"1", "own"}, {"2", "1", "own"}},
      {P::epBottomCall, {"own", "1"}, {"own", "1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Placement));
    Bind("first", c.Placement);
    EXPECT_EQ(Click(), c.OneBinding);
    Bind("second", c.Placement);
    EXPECT_EQ(Click(), c.TwoBindings);
    // Removing both bindings of a case restores the pad's handler, which lets the next placement
    // start from the same state.
    EXPECT_TRUE(Broker().UnsetEvents(Pad.get(), "OnClick"));
    EXPECT_EQ(Click(), QStringList{"own"});
    EXPECT_EQ(Broker().Dispatchers().Count(), 0);
  }
}

TEST_F(EventBindingTest, RemovingABindingRelinksTheChain) {
  // The older binding runs on top of the own handler; the newer one with each placement.
  struct Case {
    P Newer;
    QStringList WithoutOlder;
  };
  const Case cases[] = {
      {P::epReplaceCall, {"2"}},
      {P::epTopCall, {"2", "own"}},
      {P::epBottomCall, {"own", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Newer));
    Bind("first", P::epTopCall);
    TvxEventDispatcher* newer = Bind("second", c.Newer);
    // The older binding is not the one stored in the event; it is reached through the newer one.
    // The routine name is found although its case differs.
    EXPECT_TRUE(Broker().UnsetEvent(Pad.get(), "OnClick", Prefixed("FIRST"), Scripter.get()));
    // The newer dispatcher used to point at the older one and must now point past it, or the next
    // click would go through a removed binding.
    EXPECT_EQ(newer->OldCall, Own.Method());
    EXPECT_EQ(Click(), c.WithoutOlder);
    EXPECT_TRUE(newer->Unset());
    EXPECT_EQ(Pad->FOnClick, Own);
  }
  // Removing the newer of two writes the older back into the event.
  TvxEventDispatcher* older = Bind("first", P::epTopCall);
  Bind("second", P::epBottomCall);
  // Without a Scripter given, the binding is still found by its instance, event and prefixed
  // routine name.
  EXPECT_TRUE(Broker().UnsetEvent(Pad.get(), "OnClick", Prefixed("second"), nullptr));
  EXPECT_EQ(TvxScripterEventBroker::DispatcherOf(Pad->FOnClick.Method()), older);
  EXPECT_EQ(Click(), (QStringList{"1", "own"}));
}

TEST_F(EventBindingTest, RemovingFromTheMiddleOfALongerChain) {
  Bind("first", P::epBottomCall);
  Bind("second", P::epBottomCall);
  TvxEventDispatcher* third = Bind("third", P::epTopCall);
  // The two bottom bindings give own, 1, 2, and the top one then puts 3 before all of that.
  EXPECT_EQ(Click(), (QStringList{"3", "own", "1", "2"}));
  EXPECT_TRUE(Broker().UnsetEvent(Pad.get(), "OnClick", Prefixed("second"), Scripter.get()));
  EXPECT_EQ(Click(), (QStringList{"3", "own", "1"}));
  // A binding on top calls the previous handler after its routine, so AfterCall has to be relinked
  // together with OldCall. If only one changed, the chain would still lead to the removed
  // dispatcher.
  EXPECT_EQ(third->AfterCall, third->OldCall);
  // Nothing left of that name; the others stay.
  EXPECT_FALSE(Broker().UnsetEvent(Pad.get(), "OnClick", Prefixed("second"), nullptr));
  EXPECT_EQ(Broker().Dispatchers().Count(), 2);
}

TEST_F(EventBindingTest, ScriptWritesOfRemovalValuesFollowTheUnsetMode) {
  struct Case {
    TEventUnsetMode Mode;
    QStringList AfterRemoval;
    int DispatchersLeft;
  };
  // Two bindings, the second on top of the first, which replaced the own handler.
  const Case cases[] = {
      {TEventUnsetMode::euReplaceNil, {}, 3},
      {TEventUnsetMode::euOriginalEvent, {"own"}, 0},
      {TEventUnsetMode::euClearEvent, {}, 2},
      {TEventUnsetMode::euPreviousEvent, {"1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    Scripter->SetEventUnsetMode(c.Mode);
    Scripter->SetEventSetMode(TEventSetMode::esReplaceEvent);
    ScriptWrites(Variant("first"));
    Scripter->SetEventSetMode(TEventSetMode::esAddEventOnTop);
    ScriptWrites(Variant("second"));
    // The first binding replaced the pad's handler and the second was put on top of the first, so
    // own does not appear.
    EXPECT_EQ(Click(), (QStringList{"2", "1"}));
    ScriptWrites(Variant::FromInteger(0));
    EXPECT_EQ(Click(), c.AfterRemoval);
    EXPECT_EQ(Broker().Dispatchers().Count(), c.DispatchersLeft);
    if (c.Mode == TEventUnsetMode::euClearEvent) {
      EXPECT_FALSE(Pad->FOnClick.Assigned());
    }
    // Some modes leave dispatchers in the list. They are cleared first and the handler is written
    // back last, so nothing of this case reaches the next one.
    Broker().Dispatchers().Clear();
    Pad->FOnClick = Own;
  }
}

TEST_F(EventBindingTest, WhichWrittenValuesAskForRemoval) {
  // In this mode a removal puts the pad's handler back, which makes it easy to tell from a new
  // binding.
  Scripter->SetEventUnsetMode(TEventUnsetMode::euOriginalEvent);
  struct Case {
    Variant Value;
    bool Removes;
  };
  // Nil, null, an unassigned value, an empty string and a zero of each listed integer type all ask
  // for removal. A 7 does not, and is bound as the routine name 7.
  const Case cases[] = {
      {ScriptConstant(scNil), true},
      {Variant::Null(), true},
      {Variant(), true},
      {Variant(QString()), true},
      {Variant::FromSmallint(0), true},
      {Variant::FromInteger(0), true},
      {Variant(std::int64_t{0}), true},
      {Variant::FromUInt64(0), true},
      {Variant::FromInteger(7), false},
      {Variant(std::int64_t{7}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VariantToString(c.Value).toStdString());
    // There has to be a binding in every round, or a value that did nothing would pass for one
    // that removed it.
    Bind("first", P::epReplaceCall);
    ScriptWrites(c.Value);
    if (c.Removes) {
      EXPECT_EQ(Pad->FOnClick, Own);
    } else {
      // Any other number names a routine of that text.
      EXPECT_EQ(ScriptReads(), Prefixed(VariantToString(c.Value)));
    }
    // Takes away what the values that do not remove have left in the event.
    Broker().UnsetEvents(Pad.get(), "OnClick");
  }
}

TEST_F(EventBindingTest, ScriptReadsGiveTheRoutineOrTheHandlerAddress) {
  const TMethod own = Own.Method();
  // A handler that is no script routine reads as its data and code addresses in upper-case
  // hexadecimal: data 1A2B and code 3C4D would give @1A2B-3C4D.
  const QString ownText =
      QStringLiteral("@%1-%2")
          .arg(QString::number(reinterpret_cast<std::uintptr_t>(own.Data), 16).toUpper())
          .arg(QString::number(reinterpret_cast<std::uintptr_t>(own.Code), 16).toUpper());
  EXPECT_EQ(ScriptReads(), ownText);
  ScriptWrites(Variant("first"));
  EXPECT_EQ(ScriptReads(), Prefixed("first"));
  Pad->FOnClick = nullptr;
  // An empty event has the same form, with each null address written as four zeros.
  EXPECT_EQ(ScriptReads(), "@0000-0000");
}

TEST_F(EventBindingTest, AnotherHostsBindingIsNotThisHostsToNameOrRemove) {
  TvxCustomScripter other;
  // The name already carries a prefix, so it is kept as given.
  other.EventBroker()->SetEvent(Pad.get(), "OnClick", "[0]elsewhere", &other, P::epTopCall);
  EXPECT_EQ(Broker().GetAssignedRoutineName(Pad.get(), "OnClick", Scripter.get()), "");
  // The event is bound, but not by this host, so nothing is removed and the result is false.
  EXPECT_FALSE(Broker().UnsetEvents(Pad.get(), "OnClick"));
  EXPECT_NE(ScriptReads().left(1), "[");
  // This host's binding on top of the other's is found and removed without touching it.
  Bind("first", P::epTopCall);
  EXPECT_EQ(Broker().GetAssignedRoutineName(Pad.get(), "OnClick", Scripter.get()), "first");
  EXPECT_TRUE(Broker().UnsetEvents(Pad.get(), "OnClick"));
  EXPECT_EQ(other.EventBroker()->GetAssignedRoutineName(Pad.get(), "OnClick", &other), "elsewhere");
  // Under the other host's binding, this host's one is cut out of the chain all the same.
  Bind("first", P::epTopCall);
  TvxEventDispatcher* foreign =
      other.EventBroker()->SetEvent(Pad.get(), "OnClick", "[0]more", &other, P::epTopCall);
  EXPECT_TRUE(Broker().UnsetEvents(Pad.get(), "OnClick"));
  // The foreign dispatcher had this host's binding beneath it. Once that is cut out, both of its
  // links must lead on to the other host's older binding, as the next check shows.
  EXPECT_EQ(foreign->OldCall, foreign->AfterCall);
  EXPECT_EQ(TvxScripterEventBroker::DispatcherOf(foreign->OldCall)->RoutineName, "[0]elsewhere");
  EXPECT_EQ(Click(), QStringList{"own"});
  EXPECT_TRUE(other.EventBroker()->UnsetEvents(Pad.get(), "OnClick"));
  EXPECT_EQ(Pad->FOnClick, Own);
}

TEST_F(EventBindingTest, AFreedComponentIsForgottenNotTouched) {
  TvxEventDispatcher* first = Bind("first", P::epTopCall);
  TvxEventDispatcher* second = Bind("second", P::epTopCall);
  // The component announces its end, and each dispatcher in the chain drops its pointer, not only
  // the one stored in the event.
  Pad.reset();
  EXPECT_EQ(first->Instance(), nullptr);
  EXPECT_EQ(second->Instance(), nullptr);
  // With no object left there is no event to write back, so Unset reports false.
  EXPECT_FALSE(second->Unset());
  Broker().UnsetAllEvents();
  // Bindings that have lost their object stay in the list; they are only passed over.
  EXPECT_EQ(Broker().Dispatchers().Count(), 2);
  // Clearing the unit and then ending the host both walk over these bindings, and neither may
  // write to the freed pad.
  Unit->Clear();
  Scripter.reset();
}

TEST_F(EventBindingTest, AFreedPlainObjectIsNotTouched) {
  // An allocator soon gives a freed object's memory to a new object, which the sanitizers'
  // quarantine puts off: the new object is built where the freed one was on purpose here.
  alignas(TPlainPad) alignas(TPad) std::byte room[std::max(sizeof(TPlainPad), sizeof(TPad))];
  auto* plain = new (room) TPlainPad;
  Broker().SetEvent(plain, "OnClick", "first", Scripter.get(), P::epReplaceCall);
  // The object was built in place, so its destructor is called by hand. The room stays valid for
  // the next object, and the dispatcher hears nothing of the end.
  plain->~TPlainPad();
  auto* successor = new (room) TPad;
  // The new pad gets a handler that must still be there after the unit and the broker let go of
  // the old binding. A write through the old pointer would land in this object.
  successor->FOnClick = Own;
  Unit->Clear();
  Broker().UnsetAllEvents();
  EXPECT_EQ(successor->FOnClick, Own);
  EXPECT_EQ(Broker().Dispatchers().Count(), 1) << "the binding only forgets its object";
  successor->~TPad();
  // The host ends while the forgotten binding is still in its list, so its end must cope with an
  // object that no longer exists.
  Scripter.reset();
}

TEST_F(EventBindingTest, ClearingOrFreeingTheUnitUnbindsItsRoutines) {
  Bind("first", P::epTopCall);
  Unit->Compile();
  EXPECT_EQ(Click(), (QStringList{"1", "own"})) << "a recompile keeps the bindings";
  // Unlike a recompile, Clear removes the unit's routines, so the bindings to them go and the
  // pad's handler returns.
  Unit->Clear();
  EXPECT_EQ(Pad->FOnClick, Own);
  EXPECT_EQ(Broker().Dispatchers().Count(), 0);

  Unit->Compile();
  Bind("second", P::epBottomCall);
  TvxScript* other = Scripter->AddScript(std::make_unique<TTinyScript>(Scripter.get()));
  other->SetSourceCode(kSource.split(u'\n'));
  other->Compile();
  // The last argument says which unit the routine belongs to; both units have a routine called
  // third.
  Broker().SetEvent(Pad.get(), "OnClick", "third", Scripter.get(), P::epBottomCall, other);
  EXPECT_EQ(Click(), (QStringList{"own", "2", "3"}));
  // The removed unit's binding lies beneath that of the other unit, so it is cut out of the middle
  // of the chain and 3 still runs after own.
  Scripter->RemoveScript(Unit);
  // The fixture's pointer would otherwise refer to a unit that is gone.
  Unit = nullptr;
  EXPECT_EQ(Click(), (QStringList{"own", "3"}));
  EXPECT_EQ(Broker().Dispatchers().Count(), 1);
}

TEST_F(EventBindingTest, TheHostsEndRestoresItsComponentsHandlers) {
  Bind("first", P::epTopCall);
  Bind("second", P::epBottomCall);
  // Both bindings are still chained when the host goes, and the event must end up with the handler
  // from before the first of them.
  Scripter.reset();
  EXPECT_EQ(Pad->FOnClick, Own);
}

TEST_F(EventBindingTest, ARoutineMayRemoveItsOwnBindingWhileItRuns) {
  Bind("unbind", P::epTopCall);
  // The binding is removed during its own call, yet that call still goes on to the previous
  // handler after the routine. The dispatcher must therefore stay usable until the call returns,
  // although the list no longer holds it.
  EXPECT_EQ(Click(), (QStringList{"9", "own"}));
  EXPECT_EQ(Pad->FOnClick, Own);
  EXPECT_EQ(Broker().Dispatchers().Count(), 0);
}

TEST_F(EventBindingTest, HandlersOfTheBrokerMayVeto) {
  Bind("first", P::epBottomCall);
  bool execute = false;
  // Setting the flag to false stops the whole call, not just the routine, so own is missing from
  // the trace as well.
  Broker().OnExecuteEvent = [&](TvxEventDispatcher*, bool& e) { e = execute; };
  EXPECT_EQ(Click(), QStringList{}) << "neither the routine nor the previous handler";
  Broker().OnExecuteEvent = nullptr;

  // The handler sees the routine name as it was passed in, without the unit prefix, and a refused
  // binding makes SetEvent return null.
  Broker().OnSettingEvent = [](TObject*, TObject*, const QString&, const QString& routine,
                               TvxCustomScripter*, P,
                               bool& proceed) { proceed = routine != "second"; };
  EXPECT_EQ(Bind("second", P::epTopCall), nullptr);
  TvxEventDispatcher* set = nullptr;
  Broker().OnSetEvent = [&](TvxEventDispatcher* d) { set = d; };
  // OnSetEvent receives the same dispatcher that SetEvent returns.
  EXPECT_EQ(Bind("third", P::epTopCall), set);

  Broker().OnUnsettingEvent = [](TvxEventDispatcher* d, bool& proceed) {
    proceed = !d->RoutineName.endsWith("first");
  };
  // UnsetEvents stops at the binding it may not remove.
  EXPECT_FALSE(Broker().UnsetEvent(Pad.get(), "OnClick", Prefixed("first"), nullptr));
  // The binding of third is on top and is removed before the refused one is reached, so the result
  // is true although one binding remains.
  EXPECT_TRUE(Broker().UnsetEvents(Pad.get(), "OnClick"));
  EXPECT_EQ(Click(), (QStringList{"own", "1"}));
}

TEST_F(EventBindingTest, ErrorsInstallNothing) {
  // Returns the message of the engine error an action throws, or an empty string if it throws
  // nothing. An exception of another kind passes through and fails the test.
  const auto fails = [](auto action) -> QString {
    try {
      action();
    } catch (const EvxScripterFatal& e) {
      return e.Message();
    }
    return {};
  };
  EXPECT_EQ(fails([&] { Broker().SetEvent(nullptr, "OnClick", "first", nullptr, P::epTopCall); }),
            "Cannot set event without an instance and a published property name");
  EXPECT_EQ(fails([&] { Broker().SetEvent(Pad.get(), "", "first", nullptr, P::epTopCall); }),
            "Cannot set event without an instance and a published property name");
  EXPECT_EQ(fails([&] { Broker().UnsetEvent(nullptr, "OnClick", "", nullptr); }),
            "Cannot unset event without an instance and a published property name");
  EXPECT_EQ(fails([&] { Broker().UnsetEvents(Pad.get(), ""); }),
            "Cannot unset events without an instance and a published property name");
  EXPECT_EQ(
      fails([&] { Broker().SetEvent(Pad.get(), "OnMissing", "first", nullptr, P::epTopCall); }),
      "Invalid property (event) information or property is not published");
  // Name is published but holds a string, so the lookup of the property succeeds and the search
  // for an adapter is what fails.
  EXPECT_EQ(fails([&] { Broker().SetEvent(Pad.get(), "Name", "first", nullptr, P::epTopCall); }),
            "Event adapter not defined for 'Name' property (string)");
  EXPECT_EQ(
      fails([&] { Broker().SetEvent(Pad.get(), "OnResize", "first", nullptr, P::epTopCall); }),
      QStringLiteral("Event adapter not defined for 'OnResize' property (%1)")
          .arg(TRttiTraits<TResizeEvent>::Type()->Name()));
  EXPECT_EQ(fails([&] { Broker().GetAssignedRoutineName(Pad.get(), "OnMissing", nullptr); }),
            "Invalid property (event) information or property is not published");
  // The event's type has an adapter, so this attempt gets past the checks above and fails because
  // the property cannot be written. It must still leave no dispatcher behind, as the count below
  // shows.
  EXPECT_THROW(Broker().SetEvent(Pad.get(), "OnDone", "first", nullptr, P::epTopCall), Exception)
      << "a read-only event";
  EXPECT_EQ(Broker().Dispatchers().Count(), 0);
  EXPECT_EQ(Pad->FOnClick, Own);
  EXPECT_FALSE(Pad->FOnResize.Assigned());
}

TEST(EventAdapterTest, DefinitionsAreCheckedAndTheLatestOfATypeWins) {
  TvxEventAdapters adapters;
  const TRttiType* notify = TRttiTraits<TNotifyEvent>::Type();
  const TDispatcherClass cls = DispatcherClassOf<TTestNotifyDispatcher>();
  // The lambda has no captures, so it converts to a plain function pointer. It only supplies a
  // code address that is not null and is not called here.
  const auto code = reinterpret_cast<TMethodCode>(+[] {});
  const auto fails = [&](const TRttiType* type, TDispatcherClass c, TMethodCode m) -> QString {
    try {
      adapters.DefineEventAdapter(type, c, m, true);
    } catch (const EvxScripterFatal& e) {
      return e.Message();
    }
    return {};
  };
  // Each call breaks one argument: no type, a type that is not an event, no dispatcher class and
  // no method. None of them may add an adapter.
  EXPECT_EQ(fails(nullptr, cls, code), "Invalid procedure type information on DefineEventAdapter");
  EXPECT_EQ(fails(TRttiTraits<int>::Type(), cls, code),
            "Invalid procedure type information on DefineEventAdapter");
  EXPECT_EQ(fails(notify, nullptr, code), "Invalid class reference on DefineEventAdapter");
  EXPECT_EQ(fails(notify, cls, nullptr), "Invalid method pointer on DefineEventAdapter");
  EXPECT_EQ(adapters.Count(), 0);

  TvxEventAdapter* first = adapters.DefineEventAdapter(notify, cls, code, false);
  // With true as the last argument an existing adapter of the type is reused, so the same object
  // comes back. With false a second one is added beside it.
  EXPECT_EQ(adapters.DefineEventAdapter(notify, cls, code, true), first);
  TvxEventAdapter* added = adapters.DefineEventAdapter(notify, cls, code, false);
  EXPECT_NE(added, first);
  // The two lookups differ when a type has several adapters: FindAdapter gives the earliest, while
  // AdapterByPropInfo gives the latest.
  EXPECT_EQ(adapters.FindAdapter(notify), first);
  // The pad lives only for this statement; the property description belongs to its class and can
  // be used afterwards.
  const TRttiProperty* onClick =
      TvxScripterEventBroker::FindPublishedProperty(std::make_unique<TPad>().get(), "OnClick");
  EXPECT_EQ(adapters.AdapterByPropInfo(onClick), added);
}

}  // namespace
}  // namespace zt::test
