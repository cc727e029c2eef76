// Small form procedures of scripts: finding and re-parenting components, collision tests, SQL
// dates, property animations, touch gestures, placeholders and the form's flags.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/TValue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TouchManager.h"
#include "runtime/BridgeHooks.h"
#include "runtime/LegacyBasisForm.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

// A grid being filled: its updates are held and the dataset's controls disabled until the end,
// also when reading a field fails.
class TGridFillScope {
 public:
  TGridFillScope(TStringGrid* AGrid, TDataSet* ADataSet) : FGrid(AGrid), FDataSet(ADataSet) {
    FGrid->BeginUpdate();
    FDataSet->DisableControls();
  }
  ~TGridFillScope() {
    FDataSet->EnableControls();
    FGrid->EndUpdate();
  }
  TGridFillScope(const TGridFillScope&) = delete;
  TGridFillScope& operator=(const TGridFillScope&) = delete;

 private:
  TStringGrid* FGrid;
  TDataSet* FDataSet;
};

// Frees the form's component of that name, unless it is one the binding is about to use: a
// binding named after its own grid or dataset must not free them under the caller.
void FreeBindingComponent(TForm* AForm, const QString& AName, const TObject* AGrid,
                          const TObject* ADataSet) {
  TComponent* found = AForm->FindComponent(AName);
  if (found && found != AGrid && found != ADataSet) delete found;
}

// What SQL dates become when they are empty or do not parse: the day before year 1.
constexpr double kNoSqlDate = -693594;

// Touching edges do not count: the overlap must have an area.
bool BoundsIntersect(const TControl* A, const TControl* B) {
  const TRectF a = A->BoundsRect();
  const TRectF b = B->BoundsRect();
  return std::min(a.Right, b.Right) > std::max(a.Left, b.Left) &&
         std::min(a.Bottom, b.Bottom) > std::max(a.Top, b.Top);
}

TControl* VisibleControl(TObject* AObject) {
  auto* control = ObjectAs<TControl>(AObject);
  return control && control->Visible() ? control : nullptr;
}

// The visible, named direct children of AOwner other than A whose bounds meet A's, in child
// order; with AFirstOnly the search stops at the first.
std::vector<TControl*> IntersectingChildren(TControl* A, TControl* AOwner, bool AFirstOnly) {
  std::vector<TControl*> hits;
  if (!A || !AOwner) return hits;
  for (TFmxObject* child : AOwner->Children()) {
    TControl* other = VisibleControl(child);
    if (!other || other == A || other->Name().isEmpty() || !BoundsIntersect(A, other)) continue;
    hits.push_back(other);
    if (AFirstOnly) break;
  }
  return hits;
}

const TRttiProperty* PublishedProperty(TObject* AObject, const QString& AName) {
  const TRttiInstanceType* type = AObject ? RttiTypeOf(AObject->ClassType()) : nullptr;
  return type ? type->GetProperty(AName) : nullptr;
}

}  // namespace

void TZentavoRttiBridge::FormFindComponentProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(
      ObjectToVariant(form ? form->FindComponent(InputString(AMachine, 0)) : nullptr));
}

void TZentavoRttiBridge::FormZtGetChildProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  if (!form) return;
  if (auto* child = ObjectAs<TFmxObject>(InputObject(AMachine, 0))) child->SetParent(form);
}

void TZentavoRttiBridge::FormZtGetChildExProc(TvxVirtualMachine* AMachine) {
  auto* child = ObjectAs<TFmxObject>(InputObject(AMachine, 0));
  auto* parent = ObjectAs<TFmxObject>(InputObject(AMachine, 1));
  if (child && parent) child->SetParent(parent);
}

void TZentavoRttiBridge::FormZtIsIntersectsWithProc(TvxVirtualMachine* AMachine) {
  TControl* a = VisibleControl(InputObject(AMachine, 0));
  TControl* b = VisibleControl(InputObject(AMachine, 1));
  AMachine->ReturnOutputArg(a && b && BoundsIntersect(a, b));
}

void TZentavoRttiBridge::FormZtIsIntersectsAnyProc(TvxVirtualMachine* AMachine) {
  TControl* a = VisibleControl(InputObject(AMachine, 0));
  TControl* owner = VisibleControl(InputObject(AMachine, 1));
  AMachine->ReturnOutputArg(!IntersectingChildren(a, owner, true).empty());
}

void TZentavoRttiBridge::FormZtIsIntersectsListProc(TvxVirtualMachine* AMachine) {
  auto list = std::make_unique<TStringList>();
  TStringList* result = list.get();
  // The session frees the list with the project; without a session the script owns it.
  if (OnScriptObjectCreated) OnScriptObjectCreated(result);
  list.release();
  TControl* a = VisibleControl(InputObject(AMachine, 0));
  TControl* owner = VisibleControl(InputObject(AMachine, 1));
  for (TControl* hit : IntersectingChildren(a, owner, false)) result->AddObject(hit->Name(), hit);
  AMachine->ReturnOutputArg(ObjectToVariant(result));
}

void TZentavoRttiBridge::FormZtSQLDateTimeToDateTimeProc(TvxVirtualMachine* AMachine) {
  const QString text = InputString(AMachine, 0).trimmed();
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = u'-';
  settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  settings.TimeSeparator = u':';
  TDateTime value = kNoSqlDate;
  if (text.isEmpty() || !TryStrToDateTime(text, value, settings)) value = kNoSqlDate;
  AMachine->ReturnOutputArg(value);
}

void TZentavoRttiBridge::FormZtDateTimeToSQLStrProc(TvxVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AMachine->GetInputArgAsDateTime(0)));
}

void TZentavoRttiBridge::FormDoAnimateFloatProc(TvxVirtualMachine* AMachine) {
  auto* target = ObjectAs<TFmxObject>(InputObject(AMachine, 0));
  if (!target) return;
  const int type = AMachine->GetInputArgAsInteger(4);
  const int interpolation = AMachine->GetInputArgAsInteger(5);
  TAnimator::AnimateFloat(
      target, InputString(AMachine, 1), AMachine->GetInputArgAsFloat(2),
      AMachine->GetInputArgAsFloat(3),
      static_cast<TAnimationType>(std::clamp(type, 0, int(TAnimationType::InOut))),
      static_cast<TInterpolationType>(
          std::clamp(interpolation, 0, int(TInterpolationType::Bounce))));
}

// Fills the grid once from the dataset's current content: one column per field headed by its
// display label, one row per record. Later changes of the dataset do not reach the grid.
void TZentavoRttiBridge::FormAddNewGridBindingProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  auto* grid = ObjectAs<TStringGrid>(InputObject(AMachine, 0));
  auto* dataSet = ObjectAs<TDataSet>(InputObject(AMachine, 1));
  if (!form || !grid || !dataSet) return;
  QString name = InputString(AMachine, 2).trimmed();
  if (name.isEmpty()) name = grid->Name() + QStringLiteral("BindingLink");
  FreeBindingComponent(form, name, grid, dataSet);
  FreeBindingComponent(form, QStringLiteral("BS_") + name, grid, dataSet);
  const int fieldCount = dataSet->FieldCount();
  if (fieldCount == 0) return;
  TGridFillScope scope(grid, dataSet);
  if (grid->ColumnCount() < fieldCount) grid->SetColumnCount(fieldCount);
  for (int i = 0; i < fieldCount; ++i)
    grid->Columns(i)->SetHeader(dataSet->Fields(i)->DisplayLabel());
  grid->SetRowCount(dataSet->RecordCount());
  int row = 0;
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next(), ++row)
    for (int i = 0; i < fieldCount; ++i) grid->SetCells(i, row, dataSet->Fields(i)->AsString());
}

void TZentavoRttiBridge::FormRemoveGridBindingProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  const QString name = InputString(AMachine, 0).trimmed();
  if (!form || name.isEmpty()) return;
  delete form->FindComponent(name);
  delete form->FindComponent(QStringLiteral("BS_") + name);
}

void TZentavoRttiBridge::FormZtTouchProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(ObjectToVariant(form ? form->Touch() : nullptr));
}

// Gestures are only added, never removed. The desktop's gesture recognition does not consult
// the set; it is kept so that scripts read back what they asked for.
void TZentavoRttiBridge::FormZtSetTouchIGProc(TvxVirtualMachine* AMachine) {
  const int gesture = AMachine->GetInputArgAsInteger(0);
  TControl* control =
      AMachine->InputArgCount() > 1 ? CheckedCast<TControl>(InputObject(AMachine, 1)) : nullptr;
  if (control) {
    control->Touch()->AddInteractiveGesture(gesture);
  } else if (TForm* form = CurrentForm(AMachine)) {
    form->Touch()->AddInteractiveGesture(gesture);
  }
}

void TZentavoRttiBridge::FormNoOpProc(TvxVirtualMachine* AMachine) {}

void TZentavoRttiBridge::FormSoundIsActiveGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(form && form->Tag() != 0);
}

void TZentavoRttiBridge::FormSoundIsActiveSetProc(TvxVirtualMachine* AMachine) {
  if (TForm* form = CurrentForm(AMachine)) form->SetTag(AMachine->GetInputArgAsBoolean(0) ? 1 : 0);
}

void TZentavoRttiBridge::FormOrientationSensorGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(ObjectToVariant(
      form ? form->FindComponent(QStringLiteral("FormOrientationSensor")) : nullptr));
}

void TZentavoRttiBridge::FormOrientationSensorTypeGetProc(TvxVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiProperty* property =
      PublishedProperty(object, QStringLiteral("FormOrientationSensorType"));
  AMachine->ReturnOutputArg(property ? static_cast<int>(property->GetValue(object).AsOrdinal())
                                     : 0);
}

void TZentavoRttiBridge::FormOrientationSensorTypeSetProc(TvxVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiProperty* property =
      PublishedProperty(object, QStringLiteral("FormOrientationSensorType"));
  if (property)
    property->SetValue(
        object, TValue::FromOrdinal(property->PropertyType(), AMachine->GetInputArgAsInteger(0)));
}

void TZentavoRttiBridge::FormPublishedObjectGetProc(TvxVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiProperty* property = PublishedProperty(object, AMachine->CurrentPropertyName());
  TObject* value = property && property->PropertyType()->IsInstance()
                       ? property->GetValue(object).AsObject()
                       : nullptr;
  AMachine->ReturnOutputArg(ObjectToVariant(value));
}

// The top-bar and status-bar modes belong to the legacy basis form; every other object reads
// the neutral values and ignores writes.
void TZentavoRttiBridge::FormTopBarVolumeGetProc(TvxVirtualMachine* AMachine) {
  IZtLegacyBasisForm* legacy = AsLegacyBasisForm(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(legacy ? legacy->ztTopBarVolume() : true);
}

void TZentavoRttiBridge::FormTopBarVolumeSetProc(TvxVirtualMachine* AMachine) {
  if (IZtLegacyBasisForm* legacy = AsLegacyBasisForm(AMachine->CurrentObject()))
    legacy->SetztTopBarVolume(AMachine->GetInputArgAsBoolean(0));
}

void TZentavoRttiBridge::FormStatusBarStyleGetProc(TvxVirtualMachine* AMachine) {
  IZtLegacyBasisForm* legacy = AsLegacyBasisForm(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(legacy ? legacy->ztStatusBarStyle() : QString());
}

void TZentavoRttiBridge::FormStatusBarStyleSetProc(TvxVirtualMachine* AMachine) {
  if (IZtLegacyBasisForm* legacy = AsLegacyBasisForm(AMachine->CurrentObject()))
    legacy->SetztStatusBarStyle(InputString(AMachine, 0));
}

// Keyboard panning lives with the script components; without it a form never pans.
void TZentavoRttiBridge::FormKeyboardPanGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(form && OnKeyboardPanGetEnabled && OnKeyboardPanGetEnabled(form));
}

void TZentavoRttiBridge::FormKeyboardPanSetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  if (form && OnKeyboardPanSetEnabled)
    OnKeyboardPanSetEnabled(form, AMachine->GetInputArgAsBoolean(0));
}

}  // namespace zt
