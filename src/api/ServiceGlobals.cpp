/*
 * Gives scripts four process-wide service objects by global name: Toast, InAppBrowser,
 * ztAlphaColor and ztComponent. Each Define function adds the address of one static object to the
 * scripter's system library, so all scripters registered here work on the same instances. Toast
 * and InAppBrowser also get a class with methods: a script call reaches a small host routine,
 * which takes the current object and the arguments from the virtual machine and forwards them to
 * the service.
 */
#include "api/ServiceGlobals.h"

#include "api/ScriptRegistryDefine.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "services/InAppBrowser.h"
#include "services/LegacyColors.h"
#include "services/LegacyComponentSetup.h"
#include "services/Toast.h"

namespace zt {

namespace {

// Gives null when the current object is not a TZtToast, so callers test the result before they use
// it.
TZtToast* CalledOnToast(TvxVirtualMachine* m) {
  return ObjectAs<TZtToast>(m->CurrentObject());
}

// The options are read only when the script passed them.
void ShowToast(TvxVirtualMachine* m, const char* AForcedType) {
  TZtToast* toast = CalledOnToast(m);
  if (!toast) return;
  // Arguments count from 0, so a count of 1 means the message alone: Success("Saved") shows
  // "Saved" without options and with the forced type "success".
  const QString options = m->InputArgCount() > 1 ? m->GetInputArgAsString(1) : QString();
  toast->Show(m->GetInputArgAsString(0), options, QString::fromLatin1(AForcedType));
}

void ToastShowProc(TvxVirtualMachine* m) {
  ShowToast(m, "");
}
void ToastSuccessProc(TvxVirtualMachine* m) {
  ShowToast(m, "success");
}
void ToastErrorProc(TvxVirtualMachine* m) {
  ShowToast(m, "error");
}
void ToastWarningProc(TvxVirtualMachine* m) {
  ShowToast(m, "warning");
}
void ToastInfoProc(TvxVirtualMachine* m) {
  ShowToast(m, "info");
}
void ToastDismissProc(TvxVirtualMachine* m) {
  if (TZtToast* toast = CalledOnToast(m)) toast->Dismiss();
}

// The object comes from the machine, not from InAppBrowserObject(), so the call acts on the
// browser the script named and ignores an object of another class.
void BrowserOpenProc(TvxVirtualMachine* m) {
  if (auto* browser = ObjectAs<TZtInAppBrowser>(m->CurrentObject()))
    browser->Open(m->GetInputArgAsString(0));
}
void BrowserCloseProc(TvxVirtualMachine* m) {
  if (auto* browser = ObjectAs<TZtInAppBrowser>(m->CurrentObject())) browser->Close();
}

}  // namespace

// The static is built on the first call and lives until the process ends, so the address given to
// a library outlasts the scripters. The three accessors below work the same way.
TZtInAppBrowser& InAppBrowserObject() {
  static TZtInAppBrowser object;
  return object;
}

TztAlphaColor& AlphaColorObject() {
  static TztAlphaColor object;
  return object;
}

TZtToast& ToastObject() {
  static TZtToast object;
  return object;
}

TztComponentSetup& ComponentSetupObject() {
  static TztComponentSetup object;
  return object;
}

// Adds the object alone; unlike the browser and toast steps it defines no class or host routine.
void DefineAlphaColorGlobal(TvxCustomScripter* AScripter) {
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("ztAlphaColor"), &AlphaColorObject());
}

void DefineInAppBrowserGlobal(TvxCustomScripter* AScripter) {
  TvxClass* browser = AScripter->DefineClassByRTTI(TZtInAppBrowser::StaticClass(),
                                                   QStringLiteral("TZtInAppBrowser"));
  browser->DefineMethod(QStringLiteral("Open"), 1, TvxTypeKind::tkNone, nullptr,
                        Host<&BrowserOpenProc>(), false, 1, QStringLiteral("AUrl:String"));
  browser->DefineMethod(QStringLiteral("Close"), 0, TvxTypeKind::tkNone, nullptr,
                        Host<&BrowserCloseProc>());
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("InAppBrowser"), &InAppBrowserObject());
}

void DefineToastGlobal(TvxCustomScripter* AScripter) {
  TvxClass* toast =
      AScripter->DefineClassByRTTI(TZtToast::StaticClass(), QStringLiteral("TZtToast"));
  const QString hints = QStringLiteral("AMessage:String; AOptionsJson:String");
  // The showing methods share one signature and differ only in their routine, so another toast
  // type needs a routine and a row here. The argument count must stay in step with the hints and
  // with the indexes ShowToast reads.
  const struct {
    const char* Name;
    TMachineProc Proc;
  } shows[] = {{"Show", Host<&ToastShowProc>()},
               {"Success", Host<&ToastSuccessProc>()},
               {"Error", Host<&ToastErrorProc>()},
               {"Warning", Host<&ToastWarningProc>()},
               {"Info", Host<&ToastInfoProc>()}};
  for (const auto& show : shows)
    toast->DefineMethod(QString::fromLatin1(show.Name), 2, TvxTypeKind::tkNone, nullptr, show.Proc,
                        false, 1, hints);
  // Two script names for one routine: Hide does exactly what Dismiss does.
  for (const char* name : {"Dismiss", "Hide"})
    toast->DefineMethod(QString::fromLatin1(name), 0, TvxTypeKind::tkNone, nullptr,
                        Host<&ToastDismissProc>());
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("Toast"), &ToastObject());
}

void DefineComponentSetupGlobal(TvxCustomScripter* AScripter) {
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("ztComponent"), &ComponentSetupObject());
}

}  // namespace zt
