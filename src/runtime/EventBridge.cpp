// AddNewEvent: binding an event of a form or component, chosen by an event-kind number, to a
// script routine or to inline code; and the form's event properties that scripts read back.
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/TValue.h"
#include "platform/ui/Control.h"
#include "platform/ui/WebBrowser.h"
#include "runtime/BridgeHooks.h"
#include "runtime/FormEventState.h"
#include "runtime/ScriptEventSlot.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

const QString kPrefix = QStringLiteral("AddNewEvent: ");

// Ends the binding by exception, so nothing after the call runs. [[noreturn]] lets callers such as
// BindWebLoad finish on it without a return.
[[noreturn]] void Fail(const QString& AText) {
  throw Exception(kPrefix + AText);
}

// Also raised when the property exists but has another event type, which is why the expected type
// is part of the text. AControl must not be null; AddNewEventProc makes sure of that before it
// binds.
[[noreturn]] void FailNoProperty(TObject* AControl, const QString& AProperty,
                                 const QString& ATypeName) {
  Fail(QStringLiteral("%1 sinifinda %2 (%3) property'si yok")
           .arg(AControl->ClassName(), AProperty, ATypeName));
}

// Decides whether the script passed inline code or a routine name: "SaveClick" is a name,
// "Save(1)" and "x = 2" are code. The answer controls both the clean-up of the text and the check
// that the routine exists.
bool LooksLikeCode(const QString& AName) {
  const QString trimmed = AName.trimmed();
  return trimmed.contains(u'(') || trimmed.contains(u';') || trimmed.contains(u'=') ||
         trimmed.startsWith(QLatin1String("begin"), Qt::CaseInsensitive);
}

// For names only: " Save Click\r\n" becomes "SaveClick". On inline code it would run words
// together, so AddNewEventProc skips it there.
QString Compacted(const QString& AName) {
  QString name = AName.trimmed();
  name.remove(u'\r').remove(u'\n').remove(u'\t').remove(u' ');
  return name;
}

// The published event property of that name when its type is AType (any type for nullptr).
const TRttiProperty* EventProperty(TObject* AControl, const QString& AName,
                                   const TRttiType* AType) {
  // A class without type information gives a null type, which is treated like a missing property.
  const TRttiInstanceType* type = RttiTypeOf(AControl->ClassType());
  const TRttiProperty* property = type ? type->GetProperty(AName) : nullptr;
  // A property that is not an event is refused even when its name fits, so a handler cannot be
  // written into a plain value.
  if (!property || !property->PropertyType()->AsMethodType()) return nullptr;
  // Types are compared by address, so the property must be declared with this very event type; one
  // with the same parameters but another type is refused.
  if (AType && property->PropertyType() != AType) return nullptr;
  return property;
}

// What one binding needs: the script side and the target.
struct TBindRequest {
  TvxVirtualMachine* Machine;
  TForm* Form;
  TObject* Control;
  // Either a routine name without blanks or a piece of inline code, as LooksLikeCode decided.
  QString Name;
  // Chooses the event in BindByKind and also affects how NewSlot sets up the slot.
  int Kind;
};

// Makes one slot per binding. It is allocated on its own because the handler stored in the control
// still refers to it after the binding call has returned.
TZtScriptEventSlot* NewSlot(const TBindRequest& ARequest) {
  // Kinds 30 and 31 are the cell click and double click that arrive as plain notifications; the
  // slot is told that they come from a grid row.
  const bool gridRow = ARequest.Kind == 30 || ARequest.Kind == 31;
  // Kind 25 is the typed cell click, and it alone hands the control itself to the slot.
  TObject* bound = ARequest.Kind == 25 ? ARequest.Control : nullptr;
  return new TZtScriptEventSlot(ARequest.Form, ARequest.Machine, ARequest.Form, ARequest.Name,
                                gridRow, bound);
}

// Binds the slot handler M (of event type E) to the property; false when the control has no
// such property of that type. Binding replaces whatever handler the event had.
template <class E, auto M>
bool TryBind(const TBindRequest& ARequest, const QString& AProperty) {
  const TRttiProperty* property = EventProperty(ARequest.Control, AProperty, TypeOf<E>());
  if (!property) return false;
  // Made after the property has been found, so a failed attempt allocates nothing and callers can
  // try several events in turn.
  TZtScriptEventSlot* slot = NewSlot(ARequest);
  const TMethod handler = E::template Bind<M>(slot).Method();
  // The raw method is wrapped with the property's own method type, which EventProperty has already
  // matched to E.
  property->SetValue(ARequest.Control,
                     TValue::FromMethod(property->PropertyType()->AsMethodType(), handler));
  return true;
}

// The demanding form of TryBind: it throws where that returns false. ATypeName is used for the
// error text alone and need not equal the C++ type name; kind 34 binds TZtMessageEvent but reports
// "TZTOnMessage".
template <class E, auto M>
void Bind(const TBindRequest& ARequest, const QString& AProperty, const QString& ATypeName) {
  if (!TryBind<E, M>(ARequest, AProperty)) FailNoProperty(ARequest.Control, AProperty, ATypeName);
}

void BindNotify(const TBindRequest& ARequest, const QString& AProperty) {
  Bind<TNotifyEvent, &TZtScriptEventSlot::Notify>(ARequest, AProperty,
                                                  QStringLiteral("TNotifyEvent"));
}

// For events with a fallback, where a missing property must lead to the next attempt and not to an
// exception.
bool TryBindNotify(const TBindRequest& ARequest, const QString& AProperty) {
  return TryBind<TNotifyEvent, &TZtScriptEventSlot::Notify>(ARequest, AProperty);
}

void BindKey(const TBindRequest& ARequest, const QString& AProperty) {
  Bind<TKeyEvent, &TZtScriptEventSlot::NotifyKeyEvent>(ARequest, AProperty,
                                                       QStringLiteral("TKeyEvent"));
}

void BindMouseButton(const TBindRequest& ARequest, const QString& AProperty) {
  Bind<TMouseEvent, &TZtScriptEventSlot::NotifyMouseButtonEvent>(ARequest, AProperty,
                                                                 QStringLiteral("TMouseEvent"));
}

// For bindings whose error text names no event type, among them those that have tried more than
// one.
[[noreturn]] void FailPlain(TObject* AControl, const QString& AProperty) {
  Fail(QStringLiteral("%1 sinifinda %2 property'si yok").arg(AControl->ClassName(), AProperty));
}

// Web load events: a framework web browser's did-finish-load, else the given notify property.
void BindWebLoad(const TBindRequest& ARequest, const QString& ALastProperty) {
  // The order matters: the first event that fits is bound and the rest are left alone, so one load
  // does not reach the script through two handlers.
  if (ObjectAs<TWebBrowser>(ARequest.Control) &&
      TryBindNotify(ARequest, QStringLiteral("OnDidFinishLoad")))
    return;
  // Tried on any control that has the typed event, whichever of the two web load kinds was asked
  // for.
  if (TryBind<TWebNavigateCompleteEvent, &TZtScriptEventSlot::NotifyWebNavigateComplete>(
          ARequest, QStringLiteral("OnNavigateComplete")))
    return;
  // Kind 36 passes OnNavigateComplete, which is thereby tried a second time, now as a plain
  // notification. Kind 41 passes OnDidFinishLoad, which lets a control that is not a TWebBrowser
  // offer it too.
  if (TryBindNotify(ARequest, ALastProperty)) return;
  Fail(QStringLiteral("%1 sinifinda desteklenen web yukleme olayi yok")
           .arg(ARequest.Control->ClassName()));
}

// The keyboard pan of the form calls the slot after its own work. The event comes only where
// the platform shows an on-screen keyboard; on a desktop with a hardware keyboard it never does.
void BindVirtualKeyboard(const TBindRequest& ARequest) {
  auto* form = ObjectAs<TForm>(ARequest.Control);
  if (!form)
    Fail(QStringLiteral("%1 sanal klavye olayi icin TForm olmali")
             .arg(ARequest.Control->ClassName()));
  // With no hook installed the request is dropped without an error, and before a slot is made for
  // it.
  if (!OnKeyboardPanSetHandler) return;
  TZtScriptEventSlot* slot = NewSlot(ARequest);
  // The second argument is true for kind 23 and false for kind 24, the two kinds that BindByKind
  // sends here.
  OnKeyboardPanSetHandler(
      form, ARequest.Kind == 23,
      TVirtualKeyboardEvent::Bind<&TZtScriptEventSlot::NotifyVirtualKeyboard>(slot));
}

void BindItemClick(const TBindRequest& ARequest) {
  // The list's own click event is preferred; a control that declares OnItemClick as a plain
  // notification is served by the fallback, which throws if that is missing too.
  if (TryBind<TListViewItemClickEvent, &TZtScriptEventSlot::NotifyItemClick>(
          ARequest, QStringLiteral("OnItemClick")))
    return;
  BindNotify(ARequest, QStringLiteral("OnItemClick"));
}

// The Pro controls live above this layer, so the Pro browser is known by its class name.
bool IsClassNamed(TObject* AObject, const QString& AName) {
  // Climbs from the object's own class to the root, so classes derived from the named one match as
  // well. The name must agree in case.
  for (TClass cls = AObject->ClassType(); cls; cls = cls->Parent)
    if (cls->Name == AName) return true;
  return false;
}

// A Pro web browser reports the coming navigation as a plain notification; a browser with the
// before-navigate event of its own passes the address and can cancel.
void BindBeforeNavigate(const TBindRequest& ARequest) {
  const QString property = QStringLiteral("OnBeforeNavigate");
  // A control of this class without the plain notification is not refused here but goes on to the
  // typed event below.
  if (IsClassNamed(ARequest.Control, QStringLiteral("TZTProWebBrowser")) &&
      TryBindNotify(ARequest, property))
    return;
  if (TryBind<TWebBeforeNavigateEvent, &TZtScriptEventSlot::NotifyWebBeforeNavigate>(ARequest,
                                                                                     property))
    return;
  FailPlain(ARequest.Control, property);
}

// Maps the script's event number to a property and a handler type. The numbers are part of what
// scripts write, so an existing one must keep its meaning. Some events have two numbers: 15 and 39
// both bind OnKeyDown, 16 and 38 both bind OnKeyUp.
void BindByKind(const TBindRequest& r) {
  switch (r.Kind) {
    case 0:
      return BindNotify(r, QStringLiteral("OnClick"));
    case 1:
      return BindNotify(r, QStringLiteral("OnEnter"));
    case 2:
      return BindNotify(r, QStringLiteral("OnExit"));
    case 3:
      return BindItemClick(r);
    case 4:
      return BindNotify(r, QStringLiteral("OnChange"));
    case 5:
      return BindNotify(r, QStringLiteral("OnChangeTracking"));
    case 6:
      if (!TryBind<TQRCodeEvent, &TZtScriptEventSlot::NotifyQRCode>(r,
                                                                    QStringLiteral("OnGetQRCode")))
        FailPlain(r.Control, QStringLiteral("OnGetQRCode"));
      return;
    case 7:
      return BindNotify(r, QStringLiteral("OnTimer"));
    case 8:
      return BindNotify(r, QStringLiteral("OnResize"));
    case 9:
      return BindNotify(r, QStringLiteral("OnActivate"));
    case 10:
      return Bind<TCloseEvent, &TZtScriptEventSlot::NotifyFormClose>(r, QStringLiteral("OnClose"),
                                                                     QStringLiteral("TCloseEvent"));
    case 11:
      return Bind<TCloseQueryEvent, &TZtScriptEventSlot::NotifyFormCloseQuery>(
          r, QStringLiteral("OnCloseQuery"), QStringLiteral("TCloseQueryEvent"));
    case 12:
      return BindNotify(r, QStringLiteral("OnDeactivate"));
    case 13:
      return BindNotify(r, QStringLiteral("OnHide"));
    case 14:
      return BindNotify(r, QStringLiteral("OnShow"));
    case 15:
      return BindKey(r, QStringLiteral("OnKeyDown"));
    case 16:
      return BindKey(r, QStringLiteral("OnKeyUp"));
    case 17:
    case 18:
      // Application events belong to no property of the control, so the slot subscribes by itself
      // and receives the kind to tell the two apart.
      NewSlot(r)->StartApplicationEventNotifications(r.Kind);
      return;
    case 19:
      if (!TryBind<TSensorChoosingEvent, &TZtScriptEventSlot::NotifySensorChoosing>(
              r, QStringLiteral("OnSensorChoosing")))
        FailPlain(r.Control, QStringLiteral("OnSensorChoosing"));
      return;
    case 20:
      return BindNotify(r, QStringLiteral("OnStateChanged"));
    case 21:
      return BindNotify(r, QStringLiteral("OnStatusChanged"));
    case 22:
      return BindNotify(r, QStringLiteral("OnPublishReceived"));
    case 23:
    case 24:
      return BindVirtualKeyboard(r);
    case 25:
      // The same property name as in kind 30, but here it must be of type TCellClick, while kind
      // 30 needs a TNotifyEvent. A control fits one of the two.
      return Bind<TCellClick, &TZtScriptEventSlot::NotifyCellClick>(
          r, QStringLiteral("OnCellClick"), QStringLiteral("TCellClick"));
    case 26:
      return Bind<TGestureEvent, &TZtScriptEventSlot::NotifyGesture>(
          r, QStringLiteral("OnGesture"), QStringLiteral("TGestureEvent"));
    case 27:
      return BindMouseButton(r, QStringLiteral("OnMouseDown"));
    case 28:
      return Bind<TMouseMoveEvent, &TZtScriptEventSlot::NotifyMouseMove>(
          r, QStringLiteral("OnMouseMove"), QStringLiteral("TMouseMoveEvent"));
    case 29:
      return BindMouseButton(r, QStringLiteral("OnMouseUp"));
    case 30:
      return BindNotify(r, QStringLiteral("OnCellClick"));
    case 31:
      return BindNotify(r, QStringLiteral("OnCellDblClick"));
    case 32:
      return BindNotify(r, QStringLiteral("OnConnected"));
    case 33:
      return BindNotify(r, QStringLiteral("OnDisconnected"));
    case 34:
      return Bind<TZtMessageEvent, &TZtScriptEventSlot::NotifyMQTTMessage>(
          r, QStringLiteral("OnMessage"), QStringLiteral("TZTOnMessage"));
    case 35:
      return BindBeforeNavigate(r);
    case 36:
      return BindWebLoad(r, QStringLiteral("OnNavigateComplete"));
    case 37:
      return BindNotify(r, QStringLiteral("OnTap"));
    case 38:
      return BindKey(r, QStringLiteral("OnKeyUp"));
    case 39:
      return BindKey(r, QStringLiteral("OnKeyDown"));
    case 40:
      // Binds nothing: the routine or code is run at once through the slot, with the control as
      // sender.
      NewSlot(r)->Notify(r.Control);
      return;
    case 41:
      return BindWebLoad(r, QStringLiteral("OnDidFinishLoad"));
    case 100:
      return BindNotify(r, QStringLiteral("OnSwitch"));
    default:
      // An unknown number is ignored without an error, so a script gets no sign that nothing was
      // bound.
      return;
  }
}

TForm* CurrentFormChecked(TvxVirtualMachine* AMachine) {
  return CheckedCast<TForm>(AMachine->CurrentObject());
}

}  // namespace

// Finds the form's state by its component name, so no separate map from forms to states is needed.
// Getters for the sender values pass false and treat a null result as "no event yet"; writers pass
// true so that there is a place to store into.
TZtFormEventState* TZentavoRttiBridge::GetFormEventState(TForm* AForm, bool ACreateIfMissing) {
  if (!AForm) return nullptr;
  TComponent* found = AForm->FindComponent(TZtFormEventState::kComponentName);
  // The type is checked as well as the name, because another component could carry the same name.
  if (auto* state = ObjectAs<TZtFormEventState>(found)) return state;
  if (!ACreateIfMissing) return nullptr;
  auto* state = new TZtFormEventState(AForm);
  // A foreign component under that name keeps it; the state then stays unnamed.
  if (!found) state->SetName(TZtFormEventState::kComponentName);
  return state;
}

// Stores the keyboard's state in the same name-to-value store that the LegacyFormValue methods
// use, so a script can read it back through a property of the same name.
void TZentavoRttiBridge::PublishVirtualKeyboard(TForm* AForm, bool AVisible,
                                                const TRectF& ABounds) {
  TZtFormEventState* state = GetFormEventState(AForm, true);
  if (!state) return;
  state->SetValue(QStringLiteral("ztVKVisible"), AVisible);
  // Each figure is rounded on its own, halves away from zero, so they need not add up: a left of
  // 0.4 and a right of 10.6 give 0 and 11, while the width of 10.2 gives 10.
  state->SetValue(QStringLiteral("ztVKBoundsLeft"), int(std::lround(ABounds.Left)));
  state->SetValue(QStringLiteral("ztVKBoundsRight"), int(std::lround(ABounds.Right)));
  state->SetValue(QStringLiteral("ztVKBoundsWidth"), int(std::lround(ABounds.Width())));
  state->SetValue(QStringLiteral("ztVKBoundsHeight"), int(std::lround(ABounds.Height())));
}

// Takes the control, the event number and the routine name or code as script arguments 0, 1 and 2.
// A missing form or control, or a blank text, ends the call quietly; an unknown routine or an
// unsuitable control throws.
void TZentavoRttiBridge::AddNewEventProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentFormChecked(AMachine);
  TObject* control = InputObject(AMachine, 0);
  const int kind = AMachine->GetInputArgAsInteger(1);
  QString name = InputString(AMachine, 2);
  const bool code = LooksLikeCode(name);
  // Inline code keeps its blanks and line breaks, since they separate its words.
  if (!code) name = Compacted(name);
  if (!form || !control || name.trimmed().isEmpty()) return;

  if (!code) {
    TvxScriptInfo* info = AMachine->Script() ? AMachine->Script()->ScriptInfo() : nullptr;
    // Checked while binding, so a misspelt name shows up here and not at the first event. A
    // machine without a script or script info counts as not having the routine. Inline code is
    // exempt, as it names no single routine.
    if (!info || !info->RoutineByName(name))
      Fail(QStringLiteral("'%1' adinda bir prosedur script icinde tanimli degil. Once 'void %1 "
                          "{ ... }' ile tanimlayin.")
               .arg(name));
  }
  // The values are matched to the fields of TBindRequest by position, so both lists must change
  // together.
  BindByKind({AMachine, form, control, name, kind});
  // Kinds 0 and 37 are OnClick and OnTap, which need a control that takes pointer hits. This runs
  // after a successful binding, since a failed one has thrown, and objects that are not a TControl
  // are passed over.
  if (kind == 0 || kind == 37)
    if (auto* target = ObjectAs<TControl>(control)) target->SetHitTest(true);
}

void TZentavoRttiBridge::ZtSenderGetProc(TvxVirtualMachine* AMachine) {
  // Reading does not create the state; without one the script receives a null object.
  TZtFormEventState* state = GetFormEventState(CurrentFormChecked(AMachine), false);
  AMachine->ReturnOutputArg(ObjectToVariant(state ? state->ZtSender() : nullptr));
}

void TZentavoRttiBridge::ZtSenderSetProc(TvxVirtualMachine* AMachine) {
  if (TZtFormEventState* state = GetFormEventState(CurrentFormChecked(AMachine), true))
    state->SetZtSender(InputObject(AMachine, 0));
}

void TZentavoRttiBridge::ZtSenderRowGetProc(TvxVirtualMachine* AMachine) {
  TZtFormEventState* state = GetFormEventState(CurrentFormChecked(AMachine), false);
  // Without a state the answer is -1, because 0 could be read as a row number.
  AMachine->ReturnOutputArg(state ? state->ZtSenderRow() : -1);
}

void TZentavoRttiBridge::ZtSenderKeyCharGetProc(TvxVirtualMachine* AMachine) {
  TZtFormEventState* state = GetFormEventState(CurrentFormChecked(AMachine), false);
  // The character is handed over as its number, and 0 means that no state exists.
  AMachine->ReturnOutputArg(state ? int(state->ZtSenderKeyChar()) : 0);
}

void TZentavoRttiBridge::LegacyFormValueGetProc(TvxVirtualMachine* AMachine) {
  // One getter serves several form properties and picks the value by the name being read. Unlike
  // the sender getters it creates the state when needed, so Null is returned here when the current
  // object is not a form.
  TZtFormEventState* state = GetFormEventState(ObjectAs<TForm>(AMachine->CurrentObject()), true);
  AMachine->ReturnOutputArg(state ? state->Value(AMachine->CurrentPropertyName())
                                  : Variant::Null());
}

void TZentavoRttiBridge::LegacyFormValueSetProc(TvxVirtualMachine* AMachine) {
  // The counterpart of the getter, keyed by the same property name; when the current object is not
  // a form the assignment has no effect.
  if (TZtFormEventState* state =
          GetFormEventState(ObjectAs<TForm>(AMachine->CurrentObject()), true))
    state->SetValue(AMachine->CurrentPropertyName(), AMachine->GetInputArg(0));
}

}  // namespace zt
