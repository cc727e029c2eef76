#pragma once

#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <cstdint>

namespace zt {

class TButton;
class TComponent;
class TFmxObject;
class TObject;
class TRectangle;
class TText;
class TvxVirtualMachine;
class TZtFormEventState;
class TRttiType;
class TValue;
class Variant;

// The script form bridge: where the engine's host routines meet the project runtime. It has no
// instances. The routines ending in Proc are host routines with the engine's signature: they
// read their arguments through the machine's argument protocol, test the class of the call's
// current object and do nothing (or return the neutral value) when it is not the class they
// serve. The script API registry binds them to their script names.
class TZentavoRttiBridge {
 public:
  TZentavoRttiBridge() = delete;

  // ---- argument helpers ------------------------------------------------------------------------
  // Argument AIndex as an object: Null, Empty and 0 give nil; the class is not checked.
  static TObject* InputObject(TvxVirtualMachine* AMachine, int AIndex);
  static QString InputString(TvxVirtualMachine* AMachine, int AIndex);
  // The call's current object when it is a form, else nil.
  static TForm* CurrentForm(TvxVirtualMachine* AMachine);
  // Names the component unless it is nil or the name is empty; the framework's name rules apply.
  static void SetComponentName(TComponent* AComponent, const QString& AName);
  // Reports AComponent to OnScriptObjectFreed once when it is freed.
  static void RegisterForFreeNotification(TComponent* AComponent);

  // ---- form runtime ----------------------------------------------------------------------------
  static void FormCreateProc(TvxVirtualMachine* AMachine);
  static void ApplyScriptFormSafeAreaInsets(TForm* AForm, const TRectF& AInsets);
  static void ScriptFormSafeAreaChangedProc(TObject* Sender, const TRectF& AInsets);
  static void ApplyFormTopBarChrome(TRectangle* ATopBar, TButton* ABack, TButton* AMenu,
                                    TText* ATitle);
  static void ChromeButtonApplyStyleLookup(TObject* Sender);
  static void PinFormChromeToTop(TForm* AForm);
  static void EndUpdateRecursive(TFmxObject* AObject);
  // Ends the updates, pins the chrome, pushes the form on the navigation stack and shows it.
  static void ShowScriptForm(TForm* AForm, bool AModal);

  // Navigation stack.
  static void PushFormNavHistory(TForm* AForm);
  static void HandleBackNavigation(TForm* AForm);
  static void ScriptFormCloseProc(TObject* Sender, TCloseAction& Action);
  static void RemoveOwnedFormsFromNavStack(TComponent* AOwnerComponent);
  static bool HasOpenScriptForm();
  static bool ReloadActiveFormData();
  static bool ScriptFormCanGoBack(TForm* AForm);

  // Handlers of the chrome.
  static void DefaultBtnGoBackClickProc(TObject* Sender);
  static void DefaultFormKeyDownProc(TObject* Sender, std::uint16_t& Key, QChar& KeyChar,
                                     TShiftState Shift);
  static void UserProfileMenuClickProc(TObject* Sender);
  static void UserProfilePanelDismissProc(TObject* Sender);
  static void ShowUserProfilePanel(TForm* AForm, const QString& ADisplayName,
                                   const QString& AUserGuid);

  // Form methods and properties of scripts.
  static void FormShowProc(TvxVirtualMachine* AMachine);
  static void FormZtShowProc(TvxVirtualMachine* AMachine);
  static void FormRunModalProc(TvxVirtualMachine* AMachine);
  static void FormHideProc(TvxVirtualMachine* AMachine);
  static void FormZtHideProc(TvxVirtualMachine* AMachine);
  static void FormCloseProc(TvxVirtualMachine* AMachine);
  static void FormZtSetCaptionProc(TvxVirtualMachine* AMachine);
  static void FormCaptionGetProc(TvxVirtualMachine* AMachine);
  static void FormCaptionSetProc(TvxVirtualMachine* AMachine);
  static void FormWidthGetProc(TvxVirtualMachine* AMachine);
  static void FormWidthSetProc(TvxVirtualMachine* AMachine);
  static void FormHeightGetProc(TvxVirtualMachine* AMachine);
  static void FormHeightSetProc(TvxVirtualMachine* AMachine);
  static void FormZtWidthProc(TvxVirtualMachine* AMachine);
  static void FormZtHeightProc(TvxVirtualMachine* AMachine);
  static void ZtWidthGetProc(TvxVirtualMachine* AMachine);
  static void FormZtSetWindowStateProc(TvxVirtualMachine* AMachine);
  static void FormZtSetPositionProc(TvxVirtualMachine* AMachine);
  static void FormNamedComponentGetProc(TvxVirtualMachine* AMachine);
  static void FormBtnGoBackClickProc(TvxVirtualMachine* AMachine);
  static void FormBtnFormMenuClickProc(TvxVirtualMachine* AMachine);

  // ---- event bridge ----------------------------------------------------------------------------
  static TZtFormEventState* GetFormEventState(TForm* AForm, bool ACreateIfMissing);
  // The bounds are stored as integers (the top is not kept).
  static void PublishVirtualKeyboard(TForm* AForm, bool AVisible, const TRectF& ABounds);
  static void AddNewEventProc(TvxVirtualMachine* AMachine);
  static void ZtSenderGetProc(TvxVirtualMachine* AMachine);
  static void ZtSenderSetProc(TvxVirtualMachine* AMachine);
  static void ZtSenderRowGetProc(TvxVirtualMachine* AMachine);
  static void ZtSenderKeyCharGetProc(TvxVirtualMachine* AMachine);
  static void LegacyFormValueGetProc(TvxVirtualMachine* AMachine);
  static void LegacyFormValueSetProc(TvxVirtualMachine* AMachine);

  // ---- global script procedures ----------------------------------------------------------------
  static void ZentavoLogProc(TvxVirtualMachine* AMachine);
  static void ConsoleTextProc(TvxVirtualMachine* AMachine);
  static void SendNotificationProc(TvxVirtualMachine* AMachine);
  static void SendNotifyAllUsersProc(TvxVirtualMachine* AMachine);
  static void GetLastNotificationErrorProc(TvxVirtualMachine* AMachine);
  static void ZentavoRunUnitProc(TvxVirtualMachine* AMachine);
  static void ZentavoSleepProc(TvxVirtualMachine* AMachine);
  static void ZentavoRunAutoTestProc(TvxVirtualMachine* AMachine);
  static void ZentavoRunStressTestProc(TvxVirtualMachine* AMachine);
  static void ZentavoAskAndCallProc(TvxVirtualMachine* AMachine);
  static void ShowMessageProc(TvxVirtualMachine* AMachine);
  static void ZentavoPlatformIsMobileProc(TvxVirtualMachine* AMachine);
  static void ZtHexToColorProc(TvxVirtualMachine* AMachine);
  static void RTMethodProc(TvxVirtualMachine* AMachine);
  static void RTGetPropertyProc(TvxVirtualMachine* AMachine);
  static void RTSetPropertyProc(TvxVirtualMachine* AMachine);

  // ---- form, style and list procedures ---------------------------------------------------------
  static void FormFindComponentProc(TvxVirtualMachine* AMachine);
  static void FormZtGetChildProc(TvxVirtualMachine* AMachine);
  static void FormZtGetChildExProc(TvxVirtualMachine* AMachine);
  static void FormZtIsIntersectsWithProc(TvxVirtualMachine* AMachine);
  static void FormZtIsIntersectsAnyProc(TvxVirtualMachine* AMachine);
  static void FormZtIsIntersectsListProc(TvxVirtualMachine* AMachine);
  static void FormZtSQLDateTimeToDateTimeProc(TvxVirtualMachine* AMachine);
  static void FormZtDateTimeToSQLStrProc(TvxVirtualMachine* AMachine);
  static void FormDoAnimateFloatProc(TvxVirtualMachine* AMachine);
  static void FormAddAssetFromUrlProc(TvxVirtualMachine* AMachine);
  static void FormSetBGImageProc(TvxVirtualMachine* AMachine);
  static void FormSetImageProc(TvxVirtualMachine* AMachine);
  static void FormCallBarcodeReaderProc(TvxVirtualMachine* AMachine);
  static void FormCallBarcodeReaderWithScriptProc(TvxVirtualMachine* AMachine);
  static void FormAddNewGridBindingProc(TvxVirtualMachine* AMachine);
  static void FormRemoveGridBindingProc(TvxVirtualMachine* AMachine);
  static void FormZtTouchProc(TvxVirtualMachine* AMachine);
  static void FormZtSetTouchIGProc(TvxVirtualMachine* AMachine);
  static void FormNoOpProc(TvxVirtualMachine* AMachine);
  static void FormSoundIsActiveGetProc(TvxVirtualMachine* AMachine);
  static void FormSoundIsActiveSetProc(TvxVirtualMachine* AMachine);
  static void FormOrientationSensorGetProc(TvxVirtualMachine* AMachine);
  static void FormOrientationSensorTypeGetProc(TvxVirtualMachine* AMachine);
  static void FormOrientationSensorTypeSetProc(TvxVirtualMachine* AMachine);
  static void FormPublishedObjectGetProc(TvxVirtualMachine* AMachine);
  static void FormTopBarVolumeGetProc(TvxVirtualMachine* AMachine);
  static void FormTopBarVolumeSetProc(TvxVirtualMachine* AMachine);
  static void FormStatusBarStyleGetProc(TvxVirtualMachine* AMachine);
  static void FormStatusBarStyleSetProc(TvxVirtualMachine* AMachine);
  static void FormKeyboardPanGetProc(TvxVirtualMachine* AMachine);
  static void FormKeyboardPanSetProc(TvxVirtualMachine* AMachine);
  static void SetFormColorProc(TvxVirtualMachine* AMachine);

  static void ComponentVisibleGetProc(TvxVirtualMachine* AMachine);
  static void ComponentVisibleSetProc(TvxVirtualMachine* AMachine);
  static void StringsSaveToFileProc(TvxVirtualMachine* AMachine);
  static void StringsLoadFromFileProc(TvxVirtualMachine* AMachine);
  static void StringsCountGetProc(TvxVirtualMachine* AMachine);
  static void StringListCapacityGetProc(TvxVirtualMachine* AMachine);
  static void StringListCapacitySetProc(TvxVirtualMachine* AMachine);
  static void StringListSortedGetProc(TvxVirtualMachine* AMachine);
  static void StringListSortedSetProc(TvxVirtualMachine* AMachine);
  static void StringsTextGetProc(TvxVirtualMachine* AMachine);
  static void StringsTextSetProc(TvxVirtualMachine* AMachine);
  static void StringsItemGetProc(TvxVirtualMachine* AMachine);
  static void StringsItemSetProc(TvxVirtualMachine* AMachine);
  static void StringsAddProc(TvxVirtualMachine* AMachine);
  static void StringListInsertProc(TvxVirtualMachine* AMachine);
  static void StringsDeleteProc(TvxVirtualMachine* AMachine);
  static void StringsClearProc(TvxVirtualMachine* AMachine);
  static void StringsIndexOfProc(TvxVirtualMachine* AMachine);
};

// The typed value ztRTSetProperty writes: V converted to the property's type (enumerations by
// name or ordinal, colours from "#RRGGBB" texts, numbers, texts); other kinds as they are.
TValue VariantToPropertyValue(const Variant& V, const TRttiType* AType);

// The object as class T, or EInvalidCast "Invalid class typecast" when it is another class
// (nil stays nil): the original's checked "as" cast.
[[noreturn]] void RaiseInvalidCast();
template <class T>
T* CheckedCast(TObject* AObject) {
  if (!AObject) return nullptr;
  if (T* typed = ObjectAs<T>(AObject)) return typed;
  RaiseInvalidCast();
}

}  // namespace zt
