/*
 * Teaches a scripter the form API: the TForm entry with its methods and properties, further names
 * for TForm, the legacy form classes and their event handlers. RegisterFormApi drives the work and
 * calls the other three steps in a fixed order, since later steps look up or extend entries that
 * earlier ones made. Most members come from static tables that small helpers pass row by row to
 * the engine, each bound to a static host procedure. No state is kept here; everything lands in
 * the scripter passed in, which must not be null.
 */
#include "api/NativeFactories.h"
#include "api/ScriptRegistry.h"
#include "api/ScriptRegistryDefine.h"
#include "components/LegacyForms.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Control.h"
#include "platform/ui/FmxObject.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

using namespace kinds;
using B = TZentavoRttiBridge;

// One script-visible method of a class, with the fields in the order in which DefineMethods passes
// them on. The rows are filled by position, so a new field in the middle would shift the values of
// every row.
struct TMethodRow {
  // Latin-1 text, because DefineMethods converts it with fromLatin1; UTF-8 characters beyond ASCII
  // would come out garbled.
  const char* Name;
  // Declared parameter count, which has to agree with the entries in Hints: DoAnimateFloat says 6
  // and its hint lists six parameters.
  int ArgCount;
  // Kind of the returned value; tkNone marks a procedure without a result.
  TvxTypeKind Result;
  // Class of the returned object when Result is tkClass, otherwise null. ztTouch returns an object
  // but leaves this null, so its class is not declared.
  TClass ResultClass;
  TMachineProc Proc;
  // True when scripts call the method on the class itself rather than on an instance; in the form
  // table that holds for Create alone.
  bool ClassMethod;
  // How many of the parameters a caller may leave out. The form table sets it equal to ArgCount in
  // each row, so a host procedure has to cope with missing arguments.
  int Optional;
  // Parameter list as "Name:Type" entries separated by "; ", or an empty string for a method
  // without parameters.
  const char* Hints;
};

// One script-visible property, filled by position like TMethodRow.
struct TPropRow {
  const char* Name;
  TvxTypeKind Kind;
  TMachineProc Getter;
  // Left empty as {} for a property that scripts can read but not assign, such as ztSenderRow.
  TMachineProc Setter;
  // Class of the object a tkClass property yields; null for other kinds and for objects whose
  // class is not declared.
  TClass PropClass;
};

// Rows reach the engine in table order and without a check, so an ArgCount that disagrees with its
// Hints is not noticed here.
void DefineMethods(TvxClass* AClass, std::span<const TMethodRow> ARows) {
  for (const TMethodRow& r : ARows)
    AClass->DefineMethod(QString::fromLatin1(r.Name), r.ArgCount, r.Result, r.ResultClass, r.Proc,
                         r.ClassMethod, r.Optional, QString::fromLatin1(r.Hints));
}

// An empty Setter is handed on as it is; that is how read-only rows stay read-only.
void DefineProps(TvxClass* AClass, std::span<const TPropRow> ARows) {
  for (const TPropRow& r : ARows)
    AClass->DefineProp(QString::fromLatin1(r.Name), r.Kind, r.Getter, r.Setter, r.PropClass);
}

// Shared by RegisterFormApi, which defines the indicator class under this name, and
// RegisterFormClassMembers, which looks it up again. Both must use the same text or the lookup
// finds nothing.
const char* const kWaitingIndicator = "TUIPackWaitingIndicator";

// Used by each step that adds to TForm. It counts on DefineClass handing back the entry that
// exists already, so that members from separate steps gather on one class.
TvxClass* FormClassOf(TvxCustomScripter* AScripter) {
  return AScripter->DefineClass(TForm::StaticClass(), QStringLiteral("TForm"));
}

// The constructor of every form class scripts name: a form of the class it is called on.
void DefineFormCreate(TvxClass* AEntry, TClass AResultClass) {
  // Registered as a class method, so scripts write TForm.Create. The owner is optional, and
  // AResultClass gives the result its static type, letting a script use members of that particular
  // form class on the new object.
  AEntry->DefineMethod(QStringLiteral("Create"), 1, tkClass, AResultClass,
                       Host<&B::FormCreateProc>(), true, 1, QStringLiteral("AOwner:TComponent"));
}

// Event values that event routines read and write by the property's own name. ztSenderKeyChar
// follows ztSenderKey and FormOrientationSensorType follows NewObject, so they sit in the list.
const char* const kEventValueNames[] = {
    "ztSenderItem",
    "ztSenderCol",
    "ztSenderMousePosX",
    "ztSenderMousePosY",
    "ztSenderKey",
    "ztSenderKeyChar",
    "ztSenderKeyShift",
    "ztSenderNavigateURL",
    "ztSenderNavigateCancel",
    "ztSenderNavigateSuccess",
    "ztSenderNavigateErrorCode",
    "ztTopic",
    "ztPayload",
    "ztSenderClientID",
    "ztCanClose",
    "ztVKVisible",
    "ztVKBoundsLeft",
    "ztVKBoundsRight",
    "ztVKBoundsWidth",
    "ztVKBoundsHeight",
    "ztFormGestureEvent",
    "ztFormGestureEvent_GestureID",
    "ztFormMousePosX",
    "ztFormMousePosY",
    "ztObjectGestureEvent",
    "ztObjectGestureEvent_GestureID",
    "NewObject",
    "FormOrientationSensorType",
    "OwnerObject",
};

// Decides the kind and accessors per name inside one loop, so that the definition order follows
// kEventValueNames. Defining the two special names separately would move them out of their place
// in the list.
void DefineEventValueProps(TvxClass* AForm) {
  for (const char* name : kEventValueNames) {
    const QString propName = QString::fromLatin1(name);
    // This one has its own integer getter and an empty setter, so scripts can only read it.
    // FormOrientationSensorType is an integer as well but can be written. The remaining names
    // share one Variant getter and setter, which therefore have to tell the properties apart by
    // the name being accessed.
    if (propName == QLatin1String("ztSenderKeyChar"))
      AForm->DefineProp(propName, tkInteger, Host<&B::ZtSenderKeyCharGetProc>(), {});
    else if (propName == QLatin1String("FormOrientationSensorType"))
      AForm->DefineProp(propName, tkInteger, Host<&B::FormOrientationSensorTypeGetProc>(),
                        Host<&B::FormOrientationSensorTypeSetProc>());
    else
      AForm->DefineProp(propName, tkVariant, Host<&B::LegacyFormValueGetProc>(),
                        Host<&B::LegacyFormValueSetProc>());
  }
}

// Legacy form classes of old projects. TFrmZentavoBasisForm publishes only its published
// members.
const TScriptClassRow kLegacyFormClasses[] = {
    {"TFrmZentavoBasisForm", TFrmZentavoBasisForm::StaticClass()},
    {"TFrmZentavoBasisGuide", TFrmZentavoBasisGuide::StaticClass()},
    {"TztForm", TztForm::StaticClass()},
    {"TztGuideForm", TztGuideForm::StaticClass()},
    {"TztGameForm", TztGameForm::StaticClass()},
    {"TztStyleForm", TztStyleForm::StaticClass()},
    {"TztDrawForm", TztDrawForm::StaticClass()},
    {"TztSyntaxForm", TztSyntaxForm::StaticClass()},
    {"TztPythonForm", TztPythonForm::StaticClass()},
};

// Finds the host class for a script name used in kNoOpHandlers. Callers must test the result,
// because null is a normal answer.
TClass LegacyFormClass(const char* AName) {
  // The comparison is exact and case-sensitive. A matching row with a null class also returns
  // null, so callers treat it just like an unknown name.
  for (const TScriptClassRow& row : kLegacyFormClasses)
    if (qstrcmp(row.ScriptName, AName) == 0) return row.HostClass;
  return nullptr;
}

// One event handler to register as a method without effect.
struct TNoOpHandler {
  // Must equal a ScriptName in kLegacyFormClasses; otherwise RegisterFormMenuStubs drops the row
  // without a message.
  const char* FormClass;
  const char* Name;
  // Number of parameters the event passes; RegisterNoOpFormMethod turns it into that many optional
  // Variant parameters.
  int ArgCount;
};

// Designer event handlers that old form designs name: they load and do nothing.
const TNoOpHandler kNoOpHandlers[] = {
    {"TFrmZentavoBasisForm", "FormActivate", 1},
    {"TFrmZentavoBasisForm", "FormZtListViewItemClick", 2},
    {"TFrmZentavoBasisForm", "FormClose", 2},
    {"TFrmZentavoBasisForm", "FormCloseQuery", 2},
    {"TFrmZentavoBasisForm", "FormCreate", 1},
    {"TFrmZentavoBasisForm", "FormDeactivate", 1},
    {"TFrmZentavoBasisForm", "FormDestroy", 1},
    {"TFrmZentavoBasisForm", "FormGesture", 3},
    {"TFrmZentavoBasisForm", "FormHide", 1},
    {"TFrmZentavoBasisForm", "FormKeyDown", 4},
    {"TFrmZentavoBasisForm", "FormKeyUp", 4},
    {"TFrmZentavoBasisForm", "FormMouseDown", 5},
    {"TFrmZentavoBasisForm", "FormMouseMove", 4},
    {"TFrmZentavoBasisForm", "FormMouseUp", 5},
    {"TFrmZentavoBasisForm", "FormOrientationSensorSensorChoosing", 3},
    {"TFrmZentavoBasisForm", "FormResize", 1},
    {"TFrmZentavoBasisForm", "FormSafeAreaChanged", 2},
    {"TFrmZentavoBasisForm", "FormShow", 1},
    {"TFrmZentavoBasisForm", "FormVirtualKeyboardHidden", 3},
    {"TFrmZentavoBasisForm", "FormVirtualKeyboardShown", 3},
    {"TFrmZentavoBasisForm", "HandleLifeCycle", 1},
    {"TFrmZentavoBasisForm", "ShowShareSheetBeforeExecute", 1},
    {"TFrmZentavoBasisForm", "TBasisCommonExecScript", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnChange", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnChangeTracking", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnClick", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnEnter", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnExit", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnGesture", 3},
    {"TFrmZentavoBasisForm", "TBasisEventOnGetQRCode", 2},
    {"TFrmZentavoBasisForm", "TBasisEventOnKeyDown", 4},
    {"TFrmZentavoBasisForm", "TBasisEventOnKeyUp", 4},
    {"TFrmZentavoBasisForm", "TBasisEventOnMotionSensorChoosing", 3},
    {"TFrmZentavoBasisForm", "TBasisEventOnMotionSensorStateChanged", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnMouseDown", 5},
    {"TFrmZentavoBasisForm", "TBasisEventOnMouseMove", 4},
    {"TFrmZentavoBasisForm", "TBasisEventOnMouseUp", 5},
    {"TFrmZentavoBasisForm", "TBasisEventOnMQTTClientConnected", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnMQTTClientDisconnected", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnMQTTClientMessage", 4},
    {"TFrmZentavoBasisForm", "TBasisEventOnMQTTPublishReceived", 4},
    {"TFrmZentavoBasisForm", "TBasisEventOnMQTTStatusChanged", 3},
    {"TFrmZentavoBasisForm", "TBasisEventOnProWebBrowserBeforeNavigate", 2},
    {"TFrmZentavoBasisForm", "TBasisEventOnProWebBrowserNavigateComplete", 2},
    {"TFrmZentavoBasisForm", "TBasisEventOnResize", 1},
    {"TFrmZentavoBasisForm", "TBasisEventOnTap", 2},
    {"TFrmZentavoBasisForm", "TBasisEventOnTimer", 1},
    {"TFrmZentavoBasisGuide", "FormCreate", 1},
    {"TFrmZentavoBasisGuide", "FormZtListViewItemClick", 2},
    {"TztGameForm", "FormCreate", 1},
    {"TztGameForm", "ztAnimateOnFinish", 1},
    {"TztGameForm", "ztAnimatedPaintBoxAnimationDraw", 5},
    {"TztGameForm", "ztAnimatedPaintBoxGesture", 3},
    {"TztGameForm", "ztAnimatedPaintBoxMouseDown", 5},
    {"TztGameForm", "FormKeyDown", 4},
    {"TztGameForm", "FormKeyUp", 4},
    {"TztStyleForm", "FormCreate", 1},
    {"TztDrawForm", "BackgroundColorBoxChange", 1},
    {"TztDrawForm", "DrawListBoxChange", 1},
    {"TztDrawForm", "DrawListBoxClick", 1},
    {"TztDrawForm", "ForegroundColorBoxChange", 1},
    {"TztDrawForm", "FormCreate", 1},
    {"TztDrawForm", "FormDestroy", 1},
    {"TztDrawForm", "FormMouseMove", 4},
    {"TztDrawForm", "IconsListBoxMouseMove", 4},
    {"TztDrawForm", "IconsListBoxMouseUp", 5},
    {"TztDrawForm", "ImageMenuClick", 1},
    {"TztDrawForm", "LineThicknessTBChange", 1},
    {"TztDrawForm", "ListBoxItem1MouseDown", 5},
    {"TztDrawForm", "ScreenshotButtonClick", 1},
    {"TztDrawForm", "TakePhotoButtonClick", 1},
    {"TztDrawForm", "TakePhotoFromCameraDidFinishTaking", 1},
    {"TztSyntaxForm", "BtnClearAllClick", 1},
    {"TztSyntaxForm", "BtnLoadClick", 1},
    {"TztSyntaxForm", "BtnRunClick", 1},
    {"TztSyntaxForm", "BtnSaveClick", 1},
    {"TztSyntaxForm", "CmbLanguageChange", 1},
    {"TztSyntaxForm", "FormCreate", 1},
    {"TztSyntaxForm", "FormKeyDown", 4},
    {"TztSyntaxForm", "FormVirtualKeyboardHidden", 3},
    {"TztSyntaxForm", "FormVirtualKeyboardShown", 3},
    {"TztPythonForm", "FormCreate", 1},
    {"TztPythonForm", "FormDestroy", 1},
    {"TztPythonForm", "PyFormInputOutputSendUniData", 2},
};

// "A1:Variant; A2:Variant; ..."
QString NoOpHints(int AArgCount) {
  // Joining puts the separator only between entries, as in the handwritten hints. FormClose with 2
  // arguments gives "A1:Variant; A2:Variant", and a count of 0 gives an empty string.
  QStringList entries;
  for (int i = 1; i <= AArgCount; ++i) entries << QStringLiteral("A%1:Variant").arg(i);
  return entries.join(QStringLiteral("; "));
}

// Adds a single do-nothing method to the class entry. It fetches the entry anew on each call, so
// handlers of different classes may stand in any order in the table.
void RegisterNoOpFormMethod(TvxCustomScripter* AScripter, TClass AClass, const QString& AName,
                            int AArgCount) {
  TvxClass* entry = AScripter->DefineClass(AClass, AClass->Name);
  // Variant parameters, all of them optional, let the handler accept whatever argument types an
  // event or script passes, and also a call with fewer arguments. The name and count are the only
  // things that differ between these handlers, since one host procedure serves them all.
  entry->DefineMethod(AName, AArgCount, tkNone, nullptr, Host<&B::FormNoOpProc>(), false, AArgCount,
                      NoOpHints(AArgCount));
}

}  // namespace

// Entry point of the form registration. The order matters: the waiting indicator has to be defined
// before RegisterFormClassMembers looks it up, and the legacy classes get their entries in
// RegisterScriptFormBasics before RegisterFormMenuStubs adds handlers to them.
void TZtScriptRegistry::RegisterFormApi(TvxCustomScripter* AScripter) {
  AScripter->DefineClassByRTTI(TButton::StaticClass(), QStringLiteral("TButton"),
                               kPublicAndPublished, false, TRedefineOption::roInclude);
  // The form's waiting indicator is the framework's activity indicator; scripts know its class by
  // the name the original's component pack gave it.
  AScripter->DefineClassByRTTI(TAniIndicator::StaticClass(), QString::fromLatin1(kWaitingIndicator),
                               kPublicAndPublished, false, TRedefineOption::roNone);
  // TFmxObject and TControl are defined by name only, without reading their type information as is
  // done for TButton. Click is thus the one member this function adds to TControl by hand.
  AScripter->DefineClass(TFmxObject::StaticClass(), QStringLiteral("TFmxObject"));
  AScripter->DefineClass(TControl::StaticClass(), QStringLiteral("TControl"))
      ->DefineMethod(QStringLiteral("Click"), 0, tkNone, nullptr,
                     Host<&TZtNativeFactory::ControlClickProc>());
  // Needs the indicator entry from above: without it the FormWaiting property would still be
  // defined, but with no declared class.
  RegisterFormClassMembers(AScripter);
  // Mended: the engine's own script form class is named TScriptForm, and its entry kept the
  // constructor of forms declared in script units, which fails without a declaring unit; as a
  // further name of the form class it creates a form as TForm.Create does.
  for (const char* alias : {"TScriptForm", "TBaseForm"})
    DefineFormCreate(
        AScripter->DefineClassByRTTI(TForm::StaticClass(), QString::fromLatin1(alias),
                                     kPublicAndPublished, false, TRedefineOption::roInclude),
        TForm::StaticClass());
  // From here on the legacy classes are handled; the handler step that follows relies on the same
  // class names.
  RegisterScriptFormBasics(AScripter);
  RegisterFormMenuStubs(AScripter);
  // Fetches the TForm entry once more, as RegisterFormClassMembers keeps its own pointer local.
  TvxClass* form = FormClassOf(AScripter);
  form->DefineProp(QStringLiteral("SoundIsActive"), tkVariant, Host<&B::FormSoundIsActiveGetProc>(),
                   Host<&B::FormSoundIsActiveSetProc>());
  // Bound to the same host procedure as AddAssetFromUrl, so the two names behave alike and a
  // change to that procedure affects both.
  form->DefineMethod(QStringLiteral("AddGameAssetFromUrl"), 1, tkNone, nullptr,
                     Host<&B::FormAddAssetFromUrlProc>(), false, 1,
                     QStringLiteral("AssetFilenameURL:String"));
}

// Fills the TForm entry in four passes: methods, leading properties, event values and chrome
// controls. Except for the indicator class, which it looks up by name, it needs nothing from the
// other steps.
void TZtScriptRegistry::RegisterFormClassMembers(TvxCustomScripter* AScripter) {
  TvxClass* form = FormClassOf(AScripter);
  const TClass formClass = TForm::StaticClass();
  // Several names share a host procedure on purpose of compatibility: Run does what Show does, and
  // TaskDialogMessage uses the ShowMessage procedure. Rows bound to FormNoOpProc, such as
  // StartProcessMessages and ClassAndDefs, keep scripts that call them working without any effect.
  // The Create row repeats what DefineFormCreate registers for the other form classes, so a change
  // to one belongs in the other too.
  const TMethodRow methods[] = {
      {"Create", 1, tkClass, formClass, Host<&B::FormCreateProc>(), true, 1, "AOwner:TComponent"},
      {"Show", 0, tkNone, nullptr, Host<&B::FormShowProc>(), false, 0, ""},
      {"Hide", 0, tkNone, nullptr, Host<&B::FormHideProc>(), false, 0, ""},
      {"Run", 0, tkNone, nullptr, Host<&B::FormShowProc>(), false, 0, ""},
      {"RunModal", 0, tkNone, nullptr, Host<&B::FormRunModalProc>(), false, 0, ""},
      {"Close", 0, tkNone, nullptr, Host<&B::FormCloseProc>(), false, 0, ""},
      {"ztFindComponent", 1, tkClass, TComponent::StaticClass(), Host<&B::FormFindComponentProc>(),
       false, 1, "xObjectName:String"},
      {"SetFormBGImage", 1, tkNone, nullptr, Host<&B::FormSetBGImageProc>(), false, 1,
       "imgURL:String"},
      {"ztShow", 0, tkNone, nullptr, Host<&B::FormZtShowProc>(), false, 0, ""},
      {"ztHide", 0, tkNone, nullptr, Host<&B::FormZtHideProc>(), false, 0, ""},
      {"ztSetCaption", 1, tkNone, nullptr, Host<&B::FormZtSetCaptionProc>(), false, 1,
       "ACaption:String"},
      {"ztWidth", 0, tkFloat, nullptr, Host<&B::FormZtWidthProc>(), false, 0, ""},
      {"ztHeight", 0, tkFloat, nullptr, Host<&B::FormZtHeightProc>(), false, 0, ""},
      {"ztSetWindowState", 1, tkNone, nullptr, Host<&B::FormZtSetWindowStateProc>(), false, 1,
       "AState:Integer"},
      {"ztSetPosition", 1, tkNone, nullptr, Host<&B::FormZtSetPositionProc>(), false, 1,
       "APosition:Integer"},
      {"ztGetChild", 1, tkNone, nullptr, Host<&B::FormZtGetChildProc>(), false, 1,
       "AComponent:TComponent"},
      {"ztGetChildEx", 2, tkNone, nullptr, Host<&B::FormZtGetChildExProc>(), false, 2,
       "AComponent:TComponent; AOnComponent:TComponent"},
      {"ztIsIntersectsWith", 2, tkVariant, nullptr, Host<&B::FormZtIsIntersectsWithProc>(), false,
       2, "AControl:TControl; BControl:TControl"},
      {"ztIsIntersectsAny", 2, tkVariant, nullptr, Host<&B::FormZtIsIntersectsAnyProc>(), false, 2,
       "AControl:TControl; AOwnerControl:TControl"},
      {"ztIsIntersectsList", 2, tkClass, TStringList::StaticClass(),
       Host<&B::FormZtIsIntersectsListProc>(), false, 2,
       "AControl:TControl; AOwnerControl:TControl"},
      {"ztSQLDateTimeToDateTime", 1, tkFloat, nullptr, Host<&B::FormZtSQLDateTimeToDateTimeProc>(),
       false, 1, "AnsiDate:String"},
      {"ztDateTimeToSQLStr", 1, tkString, nullptr, Host<&B::FormZtDateTimeToSQLStrProc>(), false, 1,
       "DateTimeValue:DateTime"},
      {"DoAnimateFloat", 6, tkNone, nullptr, Host<&B::FormDoAnimateFloatProc>(), false, 6,
       "AFMXObject:TObject; APropertyName:String; NewValue:Float; Duration:Float; "
       "AType:Integer; AInterpolation:Integer"},
      {"AddAssetFromUrl", 1, tkNone, nullptr, Host<&B::FormAddAssetFromUrlProc>(), false, 1,
       "AssetFilenameURL:String"},
      {"SetImage", 2, tkNone, nullptr, Host<&B::FormSetImageProc>(), false, 2,
       "xComponent:TComponent; xImageFile:String"},
      {"CallBarcodeReader", 1, tkNone, nullptr, Host<&B::FormCallBarcodeReaderProc>(), false, 1,
       "TargetObject:TComponent"},
      {"CallBarcodeReaderWithScript", 2, tkNone, nullptr,
       Host<&B::FormCallBarcodeReaderWithScriptProc>(), false, 2,
       "TargetObject:TComponent; OnAfterScript:String"},
      {"ActivateFormScripts", 0, tkNone, nullptr, Host<&B::FormNoOpProc>(), false, 0, ""},
      {"AddNewGridBinding", 3, tkNone, nullptr, Host<&B::FormAddNewGridBindingProc>(), false, 3,
       "AGridControl:TComponent; ADataSet:TObject; ABindingName:String"},
      {"RemoveGridBinding", 1, tkNone, nullptr, Host<&B::FormRemoveGridBindingProc>(), false, 1,
       "ABindingName:String"},
      {"TaskDialogMessage", 1, tkNone, nullptr, Host<&B::ShowMessageProc>(), false, 1,
       "AMessage:String"},
      {"StartProcessMessages", 1, tkNone, nullptr, Host<&B::FormNoOpProc>(), false, 1,
       "TimeOut:Integer"},
      {"StopProcessMessages", 0, tkNone, nullptr, Host<&B::FormNoOpProc>(), false, 0, ""},
      {"ztTouch", 0, tkClass, nullptr, Host<&B::FormZtTouchProc>(), false, 0, ""},
      {"ztSetTouchIG", 2, tkNone, nullptr, Host<&B::FormZtSetTouchIGProc>(), false, 2,
       "igT:Integer; AObject:TControl"},
      {"StringGridDefaultDrawColumnCell", 7, tkNone, nullptr, Host<&B::FormNoOpProc>(), false, 7,
       "Sender:TObject; Canvas:TCanvas; Column:TColumn; Bounds:Variant; Row:Integer; "
       "Value:Variant; State:Variant"},
      {"ClassAndDefs", 1, tkNone, nullptr, Host<&B::FormNoOpProc>(), false, 1, "ztClass:TObject"},
      {"AddNewEvent", 3, tkNone, nullptr, Host<&B::AddNewEventProc>(), false, 3,
       "AControl:TFmxObject; AEventType:Integer; AProcName:String"},
      {"SetFormColor", 3, tkNone, nullptr, Host<&B::SetFormColorProc>(), false, 3,
       "AColor:String; ABorderColor:String; AGradientKind:Integer"},
  };
  DefineMethods(form, methods);

  const TClass fmxObject = TFmxObject::StaticClass();
  const TClass button = TButton::StaticClass();
  // ClassByName gives null when the indicator was not registered. The class then stays null and
  // the FormWaiting row is defined like the late-bound rows instead of failing here.
  TvxClass* waitingEntry = AScripter->ClassByName(QString::fromLatin1(kWaitingIndicator));
  const TClass waiting = waitingEntry ? waitingEntry->ClassRef : nullptr;
  // Width and Height are integers that scripts can set, while ztWidth is a read-only float.
  // ZtSender is typed as TFmxObject, the common base, because the sender of an event can be any
  // kind of control.
  const TPropRow leading[] = {
      {"Caption", tkString, Host<&B::FormCaptionGetProc>(), Host<&B::FormCaptionSetProc>(),
       nullptr},
      {"Width", tkInteger, Host<&B::FormWidthGetProc>(), Host<&B::FormWidthSetProc>(), nullptr},
      {"Height", tkInteger, Host<&B::FormHeightGetProc>(), Host<&B::FormHeightSetProc>(), nullptr},
      {"ZtSender", tkClass, Host<&B::ZtSenderGetProc>(), Host<&B::ZtSenderSetProc>(), fmxObject},
      {"ztSenderRow", tkInteger, Host<&B::ZtSenderRowGetProc>(), {}, nullptr},
      {"ztWidth", tkFloat, Host<&B::ZtWidthGetProc>(), {}, nullptr},
  };
  // The properties are split into two tables because the event values are defined between them;
  // merging the tables would change the definition order.
  DefineProps(form, leading);
  DefineEventValueProps(form);
  // The chrome controls by name. The orientation sensor and grid draw-cell classes are late-bound
  // until those controls exist.
  const TPropRow chrome[] = {
      {"BtnFormMenu", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, button},
      {"BtnGoBack", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, button},
      {"BtnFormPictureShare", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, button},
      {"LytTopBar", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, fmxObject},
      {"LblFormTitle", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, fmxObject},
      {"FormZtListView", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, fmxObject},
      {"FormWaiting", tkClass, Host<&B::FormNamedComponentGetProc>(), {}, waiting},
      {"FormOrientationSensor", tkClass, Host<&B::FormOrientationSensorGetProc>(), {}, nullptr},
      {"FormGridDefaultDrawCell", tkClass, Host<&B::FormPublishedObjectGetProc>(), {}, nullptr},
      {"ztTopBarVolume", tkVariant, Host<&B::FormTopBarVolumeGetProc>(),
       Host<&B::FormTopBarVolumeSetProc>(), nullptr},
      {"ztStatusBarStyle", tkString, Host<&B::FormStatusBarStyleGetProc>(),
       Host<&B::FormStatusBarStyleSetProc>(), nullptr},
  };
  // The button, layout, label, list and indicator rows share FormNamedComponentGetProc, so that
  // getter finds its control by the name of the property being read. Renaming such a row therefore
  // changes which control it looks for. These rows have no setter, so a script can change a
  // control but not replace it.
  DefineProps(form, chrome);
}

// Gives each legacy form class its entry, built from type information, and then adds the
// constructor and the three basic properties by hand. Caption, Width and Height use the same host
// procedures as on TForm, so they behave the same on both.
void TZtScriptRegistry::RegisterScriptFormBasics(TvxCustomScripter* AScripter) {
  for (const TScriptClassRow& row : kLegacyFormClasses) {
    // The same rule as in DefineClassRows: a row without a host class adds nothing, and the rows
    // after it are still handled.
    if (!row.HostClass) continue;
    // The entry takes the name of the host class, as it does in RegisterNoOpFormMethod and
    // RegisterFormMenuStubs, so all three reach the same entry. ScriptName serves only the search
    // in LegacyFormClass.
    const QString name = row.HostClass->Name;
    const bool publishedOnly = name == QLatin1String("TFrmZentavoBasisForm");
    AScripter->DefineClassByRTTI(row.HostClass, name,
                                 publishedOnly ? kVisibilityPublished : kPublicAndPublished, false,
                                 TRedefineOption::roInclude);
    // Fetches the entry just defined so that members can be added to it; class and name must match
    // the call above.
    TvxClass* entry = AScripter->DefineClass(row.HostClass, name);
    // Passes the row's own class, so that TztGameForm.Create is typed as TztGameForm and not as a
    // plain TForm.
    DefineFormCreate(entry, row.HostClass);
    entry->DefineProp(QStringLiteral("Caption"), tkString, Host<&B::FormCaptionGetProc>(),
                      Host<&B::FormCaptionSetProc>());
    entry->DefineProp(QStringLiteral("Width"), tkInteger, Host<&B::FormWidthGetProc>(),
                      Host<&B::FormWidthSetProc>());
    entry->DefineProp(QStringLiteral("Height"), tkInteger, Host<&B::FormHeightGetProc>(),
                      Host<&B::FormHeightSetProc>());
  }
}

// Adds the designer handlers to the legacy classes. The menu and back button clicks have host
// procedures of their own and are therefore registered by hand; they do not appear in
// kNoOpHandlers, where a row of the same name would define them a second time.
void TZtScriptRegistry::RegisterFormMenuStubs(TvxCustomScripter* AScripter) {
  // The class may be absent from the table, in which case the two click handlers are left out and
  // the loop below still runs.
  if (TClass basisForm = LegacyFormClass("TFrmZentavoBasisForm")) {
    TvxClass* entry = AScripter->DefineClass(basisForm, basisForm->Name);
    entry->DefineMethod(QStringLiteral("BtnFormMenuClick"), 1, tkNone, nullptr,
                        Host<&B::FormBtnFormMenuClickProc>(), false, 1,
                        QStringLiteral("Sender:TObject"));
    entry->DefineMethod(QStringLiteral("BtnGoBackClick"), 1, tkNone, nullptr,
                        Host<&B::FormBtnGoBackClickProc>(), false, 1,
                        QStringLiteral("Sender:TObject"));
  }
  // A row such as FormKeyDown of TztGameForm with 4 arguments becomes a method with four optional
  // Variant parameters on that class. Rows are tied to one class each, which is why FormCreate is
  // listed again for every class that needs it.
  for (const TNoOpHandler& handler : kNoOpHandlers)
    if (TClass cls = LegacyFormClass(handler.FormClass))
      RegisterNoOpFormMethod(AScripter, cls, QString::fromLatin1(handler.Name), handler.ArgCount);
}

}  // namespace zt
