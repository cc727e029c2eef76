/*
 * Carries events from controls, the form and the application into script code. A Notify handler
 * records the sender and the event's details in the form's event state, then calls
 * InvokeScriptProc, which runs the named routine on the bound machine or hands the text to
 * RunInlineCode. The state has to be written before that call, because a routine without
 * parameters learns from it what happened. The close query and the handler before web navigation
 * also read an answer back from the state once the script has returned. Application events reach
 * Notify through Qt connections tied to one helper object.
 */
#include "runtime/ScriptEventSlot.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/ui/Grid.h"
#include "runtime/BridgeHooks.h"
#include "runtime/FormEventState.h"
#include "runtime/ZentavoRttiBridge.h"

#include <QGuiApplication>
#include <QObject>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtScriptEventSlot, TComponent)

namespace {

constexpr std::uint16_t kHardwareBackKey = 137;

// A word of letters, digits and underscores names a routine; anything else is inline code.
bool IsPlainIdentifier(const QString& AText) {
  // Empty text passes this loop and counts as a word, so InvokeScriptProc tests for emptiness
  // itself.
  for (QChar c : AText)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
          c == u'_'))
      return false;
  return true;
}

int ShiftMask(TShiftState AShift) {
  // The bits add up: Shift with Ctrl gives 1 + 4 = 5, and no modifier gives 0.
  int mask = 0;
  if (AShift.Contains(TShiftStateItem::ssShift)) mask |= 1;
  if (AShift.Contains(TShiftStateItem::ssAlt)) mask |= 2;
  if (AShift.Contains(TShiftStateItem::ssCtrl)) mask |= 4;
  return mask;
}

// Removes the temporary unit of an inline call even when compiling or running it fails.
class TTemporaryUnit {
 public:
  // Members are initialised in the order they are declared, so the current script is noted before
  // AddScript runs and could change it.
  explicit TTemporaryUnit(TvxCustomScripter* AScripter)
      : FScripter(AScripter),
        FPrevious(AScripter->CurrentScript()),
        FUnit(AScripter->AddScript()) {}
  ~TTemporaryUnit() {
    FScripter->RemoveScript(FUnit);
    // The earlier script comes back only when removing the unit left none current; a script made
    // current meanwhile stays.
    if (FScripter->CurrentScript() == nullptr) FScripter->SetCurrentScript(FPrevious);
  }
  // A copy would remove the same unit a second time in its destructor.
  TTemporaryUnit(const TTemporaryUnit&) = delete;
  TTemporaryUnit& operator=(const TTemporaryUnit&) = delete;
  TvxScript* operator->() const { return FUnit; }

 private:
  TvxCustomScripter* FScripter;
  TvxScript* FPrevious;
  TvxScript* FUnit;
};

// The number of a clicked column. A grid column is counted among the grid's columns only: a
// script may give a grid other children (a label, a shape) that are no columns. Other column
// objects count by their place among their parent's children.
int CellClickColumn(TObject* AColumn) {
  if (auto* column = ObjectAs<TColumn>(AColumn)) {
    const int index = column->Index();
    // A negative index falls through to the place among the parent's children.
    if (index >= 0) return index;
  }
  auto* column = ObjectAs<TFmxObject>(AColumn);
  TFmxObject* parent = column ? column->Parent() : nullptr;
  if (!parent) return -1;
  const auto& children = parent->Children();
  // Counts from 0, so the third child gives 2.
  return int(std::find(children.begin(), children.end(), column) - children.begin());
}

}  // namespace

// The machine, form and bound control are borrowed pointers; the destructor deletes none of them.
TZtScriptEventSlot::TZtScriptEventSlot(TComponent* AOwner, TvxVirtualMachine* AMachine,
                                       TForm* AForm, const QString& AProcName, bool AIsGridRowClick,
                                       TObject* ABoundControl)
    : TComponent(AOwner),
      FMachine(AMachine),
      FForm(AForm),
      FProcName(AProcName),
      FIsGridRowClick(AIsGridRowClick),
      FBoundControl(ABoundControl) {}

TZtScriptEventSlot::~TZtScriptEventSlot() {
  // Zero means that StartApplicationEventNotifications was never called on this slot.
  if (FApplicationEventKind != 0) StopApplicationEventNotifications();
}

TZtFormEventState* TZtScriptEventSlot::State() const {
  return TZentavoRttiBridge::GetFormEventState(FForm, true);
}

void TZtScriptEventSlot::Notify(TObject* Sender) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  int row = -1;
  int col = -1;
  // The grid position is asked for only by slots bound as row clicks, and it counts only when the
  // hook is installed and returns true.
  if (FIsGridRowClick && OnProGridLastClick && OnProGridLastClick(Sender, row, col)) {
    state->SetZtSenderRow(row);
    state->SetValue(QStringLiteral("ztSenderCol"), col);
  } else {
    // The hook may have written to both variables before returning false. Resetting them keeps
    // InvokeScriptProc from choosing the call with three arguments.
    row = col = -1;
    state->SetZtSenderRow(-1);
  }
  InvokeScriptProc(Sender, col, row);
}

void TZtScriptEventSlot::NotifyMouseMove(TObject* Sender, TShiftState Shift, float X, float Y) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  state->SetValue(QStringLiteral("ztSenderMousePosX"), double(X));
  state->SetValue(QStringLiteral("ztSenderMousePosY"), double(Y));
  // The null sender makes InvokeScriptProc call the routine without arguments, whatever its
  // parameter count; the script finds the sender and position in the event state.
  InvokeScriptProc(nullptr, -1, -1);
}

void TZtScriptEventSlot::NotifyMouseButtonEvent(TObject* Sender, TMouseButton Button,
                                                TShiftState Shift, float X, float Y) {
  NotifyMouseMove(Sender, Shift, X, Y);
}

void TZtScriptEventSlot::NotifyKeyEvent(TObject* Sender, std::uint16_t& Key, QChar& KeyChar,
                                        TShiftState Shift) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  // The hardware back key navigates before the script sees the key (as 0).
  if (Key == kHardwareBackKey && FForm) {
    // Key is a reference, so the zero also reaches the code that raised the event.
    Key = 0;
    TZentavoRttiBridge::HandleBackNavigation(FForm);
  }
  state->SetValue(QStringLiteral("ztSenderKey"), int(Key));
  state->SetZtSenderKeyChar(KeyChar.unicode());
  state->SetValue(QStringLiteral("ztSenderKeyShift"), ShiftMask(Shift));
  InvokeScriptProc(nullptr, -1, -1);
}

void TZtScriptEventSlot::NotifyFormClose(TObject* Sender, TCloseAction& Action) {
  State()->SetZtSender(Sender);
  try {
    InvokeScriptProc(nullptr, -1, -1);
  } catch (...) {
    // The close procedure runs even when the script fails, so Action is still handled before the
    // exception goes on to the caller.
    TZentavoRttiBridge::ScriptFormCloseProc(Sender, Action);
    throw;
  }
  TZentavoRttiBridge::ScriptFormCloseProc(Sender, Action);
}

void TZtScriptEventSlot::NotifyFormCloseQuery(TObject* Sender, bool& CanClose) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  // Preset on each query, so a script that never touches the value lets the form close and a
  // refusal from an earlier query does not linger.
  state->SetValue(QStringLiteral("ztCanClose"), true);
  InvokeScriptProc(nullptr, -1, -1);
  // Read only after the script has returned; 0 refuses the close and any other number allows it.
  CanClose = VariantToIntegerLenient(state->Value(QStringLiteral("ztCanClose"))) != 0;
}

void TZtScriptEventSlot::NotifyMQTTMessage(TObject* ASender, const QString& ATopic,
                                           const QString& APayload,
                                           const QString& ASenderClientID) {
  TZtFormEventState* state = State();
  state->SetZtSender(ASender);
  state->SetValue(QStringLiteral("ztTopic"), ATopic);
  state->SetValue(QStringLiteral("ztPayload"), APayload);
  state->SetValue(QStringLiteral("ztSenderClientID"), ASenderClientID);
  InvokeScriptProc(nullptr, -1, -1);
}

void TZtScriptEventSlot::NotifyVirtualKeyboard(TObject* Sender, bool KeyboardVisible,
                                               const TRectF& Bounds) {
  State()->SetZtSender(Sender);
  // Published before the script runs, so the routine starts with the new keyboard state.
  TZentavoRttiBridge::PublishVirtualKeyboard(FForm, KeyboardVisible, Bounds);
  InvokeScriptProc(Sender, -1, -1);
}

void TZtScriptEventSlot::NotifyCellClick(TObject* Column, int Row) {
  TZtFormEventState* state = State();
  // The event delivers a column, not the control it belongs to, so the control noted at binding
  // time serves as the sender.
  state->SetZtSender(FBoundControl);
  state->SetZtSenderRow(Row);
  state->SetValue(QStringLiteral("ztSenderCol"), CellClickColumn(Column));
  InvokeScriptProc(nullptr, -1, -1);
}

void TZtScriptEventSlot::NotifyGesture(TObject* Sender, const TGestureEventInfo& EventInfo,
                                       bool& Handled) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  const QString key = Sender && Sender == FForm ? QStringLiteral("ztFormGestureEvent")
                                                : QStringLiteral("ztObjectGestureEvent");
  state->SetValue(key, true);
  // The identifier goes under a name built from the same key: a gesture on the form fills
  // "ztFormGestureEvent_GestureID".
  state->SetValue(key + QStringLiteral("_GestureID"), EventInfo.GestureID);
  InvokeScriptProc(nullptr, -1, -1);
}

void TZtScriptEventSlot::NotifyItemClick(TObject* Sender, TObject* Item) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  // Without an item or an installed hook the row is -1.
  const int index = Item && OnSelectListViewItem ? OnSelectListViewItem(Sender, Item) : -1;
  state->SetZtSenderRow(index);
  InvokeScriptProc(nullptr, -1, -1);
}

void TZtScriptEventSlot::NotifyQRCode(TObject* Sender, TBitmap* Bitmap) {
  // The bitmap is handed over before Notify, so the hook has already received it when the script
  // starts.
  if (Bitmap && OnAssignGlobalBitmap) OnAssignGlobalBitmap(Bitmap);
  Notify(Sender);
}

// The script sees the choice being made; the sensor chosen stays the component's own.
void TZtScriptEventSlot::NotifySensorChoosing(TObject* Sender, const std::vector<TObject*>&, int&) {
  Notify(Sender);
}

void TZtScriptEventSlot::NotifyWebBeforeNavigate(TObject* Sender,
                                                 TWebBeforeNavigateParams& Params) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  state->SetValue(QStringLiteral("ztSenderNavigateURL"), Params.URL);
  // Seeded with the caller's value, so a script that leaves it alone does not change the decision
  // read back below.
  state->SetValue(QStringLiteral("ztSenderNavigateCancel"), Params.Cancel);
  InvokeScriptProc(Sender, -1, -1);
  Params.Cancel =
      VariantToIntegerLenient(state->Value(QStringLiteral("ztSenderNavigateCancel"))) != 0;
}

void TZtScriptEventSlot::NotifyWebNavigateComplete(TObject* Sender,
                                                   TWebNavigateCompleteParams& Params) {
  TZtFormEventState* state = State();
  state->SetZtSender(Sender);
  state->SetValue(QStringLiteral("ztSenderNavigateURL"), Params.URL);
  state->SetValue(QStringLiteral("ztSenderNavigateSuccess"), Params.Success);
  state->SetValue(QStringLiteral("ztSenderNavigateErrorCode"), Params.ErrorCode);
  InvokeScriptProc(Sender, -1, -1);
}

void TZtScriptEventSlot::StartApplicationEventNotifications(int AEventKind) {
  // Dropping the earlier connections first keeps a second start from running the script twice for
  // one event.
  StopApplicationEventNotifications();
  FApplicationEventKind = AEventKind;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  // This object is the context of the connections below. Destroying it disconnects the lambdas,
  // which capture this and must not outlive the slot.
  FApplicationEvents = std::make_unique<QObject>();
  if (AEventKind == 17) {
    QObject::connect(app, &QGuiApplication::applicationStateChanged, FApplicationEvents.get(),
                     [this](Qt::ApplicationState AState) {
                       // Other states, such as merely inactive, do not run the script.
                       if (AState == Qt::ApplicationSuspended || AState == Qt::ApplicationHidden)
                         Notify(FForm);
                     });
  } else if (AEventKind == 18) {
    QObject::connect(app, &QCoreApplication::aboutToQuit, FApplicationEvents.get(),
                     [this] { Notify(FForm); });
  }
}

void TZtScriptEventSlot::StopApplicationEventNotifications() {
  // Deleting the context object is enough, because Qt then removes its connections.
  FApplicationEvents.reset();
}

void TZtScriptEventSlot::InvokeScriptProc(TObject* Sender, int ACol, int ARow) {
  // The machine belongs to the unit that bound the event; a slot outliving it does nothing.
  if (!FMachine ||
      !FindLiveObject(reinterpret_cast<std::uintptr_t>(FMachine), TvxVirtualMachine::StaticClass()))
    return;
  TvxScriptInfo* info = FMachine->Script() ? FMachine->Script()->ScriptInfo() : nullptr;
  if (TvxRoutineInfo* routine = info ? info->RoutineByName(FProcName) : nullptr) {
    // Three parameters are filled only with a sender and a real row: a click in column 2, row 5
    // passes (Sender, 2, 5). With row -1 the same routine is called without arguments.
    if (Sender && ARow >= 0 && routine->ArgCount == 3) {
      const Variant arguments[] = {ObjectToVariant(Sender), Variant(ACol), Variant(ARow)};
      FMachine->ExecuteSubroutine(FProcName, std::span<const Variant>(arguments));
    } else if (Sender && routine->ArgCount == 1) {
      const Variant arguments[] = {ObjectToVariant(Sender)};
      FMachine->ExecuteSubroutine(FProcName, std::span<const Variant>(arguments));
    } else {
      FMachine->ExecuteSubroutine(FProcName);
    }
    // A name that matched a routine must not go on to be run as inline code.
    return;
  }
  const QString code = FProcName.trimmed();
  // An unknown routine name is ignored; only code runs.
  if (!code.isEmpty() && IsPlainIdentifier(code)) return;
  RunInlineCode(code);
}

void TZtScriptEventSlot::RunInlineCode(const QString& ACode) {
  QString code = ACode;
  // Closes the last statement: "Save()" becomes "Save();", while text already ending in a
  // semicolon or a closing brace stays as it is.
  if (!code.isEmpty() && !code.endsWith(u';') && !code.endsWith(u'}')) code += u';';
  // A machine in the middle of a run executes the code itself, so no temporary unit is made.
  if (FMachine->Running()) {
    FMachine->InProcessExecute(code);
    return;
  }
  TvxCustomScripter* scripter = FMachine->Scripter();
  if (!scripter) return;
  // Lives on the stack, so its destructor also removes the unit when a call below throws.
  TTemporaryUnit unit(scripter);
  // Makes the form reachable by its name in the code; a form without a name cannot be offered this
  // way.
  if (FForm && !FForm->Name().isEmpty()) unit->AddObject(FForm->Name(), FForm);
  // The braces turn the bare statements into a block, so "Save()" compiles as the three lines "{",
  // "Save();" and "}".
  unit->SetSourceCode(QStringList{QStringLiteral("{"), code, QStringLiteral("}")});
  unit->Compile();
  unit->VirtualMachine()->Execute();
}

}  // namespace zt
