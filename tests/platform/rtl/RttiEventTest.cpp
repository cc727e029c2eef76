/*
 * Exercises events, each a pair of code and data: comparing them, reading and writing them as
 * properties, describing their signatures and calling them. Calls run both ways through TValue
 * lists: a forwarder receives a native call as typed values in ForwardEvent, and Invoke turns
 * typed values into a native call. In both directions a change to a var parameter has to come back
 * to the caller.
 */
#include "RttiTestTypes.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiTraits.h"

#include <gtest/gtest.h>

namespace zt::rttitest {
namespace {

const TRttiInstanceType* EventBoxType() {
  return RttiTypeOf(TBox::StaticClass());
}

class TListener : public TObject {
 public:
  void Notify(TObject* sender) { Senders.push_back(sender); }
  std::vector<TObject*> Senders;
};

// Stands for the engine's event adapter: records the arguments, changes var ones.
class TRecordingForwarder : public TRttiEventForwarder {
 public:
  TValue ForwardEvent(const TRttiMethodType& type, std::span<TValue> args) override {
    Type = &type;
    // Copied before args is changed below, so Calls keeps what arrived: for a width of 21 it holds
    // 21 while args[1] becomes 42.
    Calls.emplace_back(args.begin(), args.end());
    // The size test comes first because TNotifyEvent has one parameter and no index 1.
    if (type.GetParameters().size() == 2 && type.GetParameters()[1].IsVar())
      args[1] = args[1].AsInteger() * 2;
    return {};
  }
  // The type of the latest call, null until the first one; not owned.
  const TRttiMethodType* Type = nullptr;
  std::vector<std::vector<TValue>> Calls;
};

TEST(RttiEventTest, HandlersCompareByCodeAndData) {
  TListener a;
  TListener b;
  auto ha = TNotifyEvent::Bind<&TListener::Notify>(&a);
  EXPECT_TRUE(ha.Assigned());
  EXPECT_EQ(ha, TNotifyEvent::Bind<&TListener::Notify>(&a));
  // The code is the same but the data pointer differs, and both must match.
  EXPECT_FALSE(ha == TNotifyEvent::Bind<&TListener::Notify>(&b));
  EXPECT_FALSE(TNotifyEvent().Assigned());
  // The code pointer alone decides: without code the event is unassigned even though it has data.
  EXPECT_FALSE(TNotifyEvent::FromCode(nullptr, &a).Assigned());
  ha(&b);
  EXPECT_EQ(a.Senders, std::vector<TObject*>{&b});
  TNotifyEvent()(&b);  // an unassigned event does nothing

  int calls = 0;
  TNotifyEvent lambda = [&](TObject*) { ++calls; };
  // Copying a lambda event keeps its identity: the copy runs the same closure, so calls goes to 1,
  // and it equals the source.
  TNotifyEvent copy = lambda;
  copy(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copy, lambda);
}

TEST(RttiEventTest, EventPropertiesShareTheirMethodType) {
  auto* change = EventBoxType()->GetProperty("OnChange");
  auto* click = EventBoxType()->GetProperty("OnClick");
  auto* resize = EventBoxType()->GetProperty("OnResize");
  EXPECT_EQ(change->PropertyType()->TypeKind(), TTypeKind::tkMethod);
  // Types are compared by address: both properties must give the same descriptor object, not just
  // an equal one.
  EXPECT_EQ(change->PropertyType(), click->PropertyType());
  EXPECT_NE(change->PropertyType(), resize->PropertyType());
  auto* notify = change->PropertyType()->AsMethodType();
  EXPECT_EQ(notify->Name(), "TNotifyEvent");
  EXPECT_EQ(notify->GetParameters()[0].Name(), "Sender");
  EXPECT_EQ(notify->SignatureText(), "procedure(Sender: TObject) of object");
  auto* resizeType = resize->PropertyType()->AsMethodType();
  EXPECT_EQ(resizeType->Name(), "TResizeEvent");
  EXPECT_EQ(resizeType->SignatureText(),
            "procedure(Sender: TObject; var Width: Integer) of object");
  // The extra parameter var Width makes the two signatures differ.
  EXPECT_FALSE(notify->SameSignature(*resizeType));
}

TEST(RttiEventTest, EventPropertiesReadAndWriteHandlers) {
  TBox box;
  TListener listener;
  auto* change = EventBoxType()->GetProperty("OnChange");
  // An unassigned event still reads as a method value; only Assigned() tells that it is empty.
  EXPECT_FALSE(change->GetValue(&box).AsMethod().Assigned());
  change->SetValue(&box, TValue::From(TNotifyEvent::Bind<&TListener::Notify>(&listener)));
  // Changed() fires OnChange with the box itself as sender, which is what the listener records.
  box.Changed();
  EXPECT_EQ(listener.Senders, std::vector<TObject*>{&box});

  // A handler read from one property is accepted by another of the same type, not by others.
  auto handler = change->GetValue(&box);
  EventBoxType()->GetProperty("OnClick")->SetValue(&box, handler);
  EXPECT_EQ(box.OnClick, box.OnChange);
  // The value carries its method type, so a TNotifyEvent handler is refused where TResizeEvent is
  // wanted.
  EXPECT_THROW(EventBoxType()->GetProperty("OnResize")->SetValue(&box, handler), EInvalidCast);
  EXPECT_THROW(change->SetValue(&box, 5), EInvalidCast);
  // An empty value clears the event, whereas the integer above is an error.
  change->SetValue(&box, TValue());
  EXPECT_FALSE(box.OnChange.Assigned());
}

TEST(RttiEventTest, ForwardersReceiveArgumentsAsTypedValues) {
  TBox box;
  TRecordingForwarder forwarder;
  auto* resize = EventBoxType()->GetProperty("OnResize");
  auto* type = resize->PropertyType()->AsMethodType();
  // The method made here leads back to its forwarder through ForwarderOf. An ordinary bound
  // handler has none and gives null, as the end of the test checks.
  TMethod method = type->MakeForwarder(&forwarder);
  EXPECT_EQ(type->ForwarderOf(method), &forwarder);
  resize->SetValue(&box, TValue::FromMethod(type, method));

  int width = 21;
  // The native int& becomes a value of 21, the forwarder doubles it, and the result is written
  // back into width, giving 42.
  box.OnResize(&box, width);
  ASSERT_EQ(forwarder.Calls.size(), 1u);
  EXPECT_EQ(forwarder.Type, type);
  EXPECT_EQ(forwarder.Calls[0][0].AsObject(), &box);
  EXPECT_EQ(forwarder.Calls[0][1].AsInteger(), 21);
  EXPECT_EQ(width, 42) << "the var argument comes back";

  auto* notify = TypeOf<TNotifyEvent>();
  TListener listener;
  EXPECT_EQ(notify->ForwarderOf(TNotifyEvent::Bind<&TListener::Notify>(&listener).Method()),
            nullptr);
}

TEST(RttiEventTest, HandlersAreCalledWithTypedArguments) {
  int seen = 0;
  TResizeEvent handler = [&](TObject*, int& width) {
    seen = width;
    width = 7;
  };
  TBox box;
  std::vector<TValue> args{TValue(&box), 3};
  auto* type = TypeOf<TResizeEvent>();
  // The handler sees 3 and writes 7 to its reference; Invoke stores that in args[1], which is why
  // the arguments are a vector that can be changed and not a temporary list.
  type->Invoke(handler.Method(), args);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(args[1].AsInteger(), 7);
  // Invoking an unassigned method is no error; it gives an empty value, like calling an unassigned
  // event directly.
  EXPECT_TRUE(type->Invoke(TMethod(), args).IsEmpty());
  // One argument for a two-parameter event: the count is checked before the handler can run with a
  // missing value.
  std::vector<TValue> tooFew{TValue(&box)};
  EXPECT_THROW(type->Invoke(handler.Method(), tooFew), EInvalidCast);
}

TEST(RttiEventTest, FunctionEventsReturnTheirResult) {
  using TFilterEvent = TEvent<bool(TObject * sender, const QString& text)>;
  // No parameter names are registered for this event type, so its signature text falls back to
  // Arg1 and Arg2.
  auto* type = TypeOf<TFilterEvent>();
  EXPECT_EQ(type->ReturnType(), TypeOf<bool>());
  EXPECT_EQ(type->SignatureText(), "function(Arg1: TObject; Arg2: string): Boolean of object");

  class TAccepting : public TRttiEventForwarder {
   public:
    TValue ForwardEvent(const TRttiMethodType&, std::span<TValue> args) override {
      // The bool is wrapped in a TValue here and unwrapped again as the result of the native call.
      return args[1].AsString().startsWith(u'a');
    }
  } forwarder;
  auto filter = TFilterEvent::FromMethod(type->MakeForwarder(&forwarder));
  EXPECT_TRUE(filter(nullptr, "apple"));
  EXPECT_FALSE(filter(nullptr, "pear"));
  EXPECT_FALSE(TFilterEvent()(nullptr, "apple")) << "unassigned gives the default";

  std::vector<TValue> args{nullptr, "avocado"};
  // A full round trip: Invoke unpacks the values for the native call, and the forwarder packs them
  // again for ForwardEvent.
  EXPECT_TRUE(type->Invoke(filter.Method(), args).AsBoolean());
}

TEST(RttiEventTest, HandlersCallRegisteredMethodsByName) {
  TBox box;
  TBox form;
  auto* notify = TypeOf<TNotifyEvent>();
  auto* click = EventBoxType()->GetProperty("OnClick");
  // The handler joins a registered method with form as its instance. Firing the click of box
  // therefore sets LastSender on form, with box as the sender.
  TMethod handler = notify->MakeMethodHandler(&form, *EventBoxType()->GetMethod("HandleClick"));
  click->SetValue(&box, TValue::FromMethod(notify, handler));
  box.OnClick(&box);
  EXPECT_EQ(form.LastSender, &box);

  // Changed() takes no sender and Scale has other parameters: neither fits.
  EXPECT_THROW(notify->MakeMethodHandler(&form, *EventBoxType()->GetMethod("Changed")),
               EPropertyError);
  EXPECT_THROW(
      TypeOf<TResizeEvent>()->MakeMethodHandler(&form, *EventBoxType()->GetMethod("Scale")),
      EPropertyError);
}

}  // namespace
}  // namespace zt::rttitest
