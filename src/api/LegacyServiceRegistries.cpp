/*
 * Registers the sensor, infrastructure and system classes on a scripter under their run-time names
 * and adds the few members that need code of their own. Each RegisterTo first defines its classes,
 * then finds one of them by name and attaches properties or methods whose handlers are the free
 * functions above. Those handlers read the current object or the arguments from the machine and
 * forward to the service classes. The infrastructure step also adds event constants, and the
 * system step publishes the one static console.
 */
#include "api/LegacyServiceRegistries.h"

#include "api/ScriptRegistryDefine.h"
#include "components/NativeSensorWrappers.h"
#include "engine/core/ScriptValues.h"
#include "engine/core/Scripter.h"
#include "engine/core/VirtualMachine.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/LegacyBasisControl.h"
#include "services/LegacyColors.h"
#include "services/LegacyComponentSetup.h"
#include "services/LegacyCore.h"
#include "services/LegacyLocation.h"
#include "services/LegacyPython.h"
#include "services/LegacyServices.h"
#include "services/LegacyShareService.h"
#include "services/LegacyStreams.h"
#include "services/LegacyValue.h"

#include <vector>

namespace zt {

namespace {

using M = TvxVirtualMachine;

// Every class here reaches scripts by its run-time type information under its own name.
void DefineByRtti(TvxCustomScripter* AScripter, std::initializer_list<TClass> AClasses) {
  // The script name is read from the class record itself, so the list must not contain a null
  // class.
  for (const TClass cls : AClasses)
    AScripter->DefineClassByRTTI(cls, cls->Name, kPublicAndPublished, false,
                                 TRedefineOption::roInclude);
}

// The motion sensor has no hardware behind it here: it is never active and switching it on
// changes nothing.
void MotionSensorActiveGet(M* m) {
  // The answer does not depend on the current object, which is not looked at.
  m->ReturnOutputArg(false);
}
// Registered so that Active has a setter: a script may assign to it, and the next read still gives
// False.
void MotionSensorActiveSet(M*) {}

// SourceValue: an object (nil when empty) or the held value as a Variant.
void SourceValueGet(M* m) {
  TztValue* value = CheckedCast<TztValue>(m->CurrentObject());
  // Another kind of object leaves the output value unset.
  if (!value) return;
  const TValue& held = value->SourceValue();
  // An empty value goes the object way, so a script sees nil; a held text or number goes out
  // through AsVariant.
  if (held.IsEmpty() || held.IsObject())
    m->ReturnOutputArg(ObjectToVariant(value->AsObject()));
  else
    m->ReturnOutputArg(value->AsVariant());
}
void SourceValueSet(M* m) {
  if (TztValue* value = CheckedCast<TztValue>(m->CurrentObject()))
    value->SetVariant(m->GetInputArg(0));
}

// The link handlers use their arguments alone, since they are registered as class methods and have
// no instance to work on.
void OpenUrlProc(M* m) {
  ShellOpen(m->GetInputArgAsString(0));
}
void OpenSmsProc(M* m) {
  ShellOpenSms(m->GetInputArgAsString(0), m->GetInputArgAsString(1));
}
void DialProc(M* m) {
  ShellOpenTel(m->GetInputArgAsString(0));
}
// Indexes 0, 1 and 2 are the recipient, the subject and the body, as the hint text of OpenEmail
// lists them.
void OpenEmailProc(M* m) {
  ShellOpenMail(m->GetInputArgAsString(0), m->GetInputArgAsString(1), m->GetInputArgAsString(2));
}

}  // namespace

void TZtLegacySensorsRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineByRtti(AScripter, {TZtLocationManager::StaticClass(), TZtMotionSensor::StaticClass()});
  // The lookup works only after the line above has defined the class; if it finds nothing, the
  // property is left out without an error.
  if (TvxClass* sensor = AScripter->ClassByName(QStringLiteral("TZtMotionSensor")))
    sensor->DefineProp(QStringLiteral("Active"), TvxTypeKind::tkVariant,
                       Host<&MotionSensorActiveGet>(), Host<&MotionSensorActiveSet>());
}

void TZtLegacyInfrastructureRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineByRtti(AScripter, {TBasisControl::StaticClass(), TPythonEngine::StaticClass(),
                           TztPythonEngine::StaticClass(), TztShareService::StaticClass(),
                           TztValue::StaticClass()});
  if (TvxClass* value = AScripter->ClassByName(QStringLiteral("TztValue")))
    value->DefineProp(QStringLiteral("SourceValue"), TvxTypeKind::tkVariant,
                      Host<&SourceValueGet>(), Host<&SourceValueSet>());
  std::vector<TScriptIntConstant> events;
  // The limit is exclusive: code 39 becomes a constant and 40 does not. The order of
  // kBasisEventCodes is kept.
  for (const TBasisEventCode& code : kBasisEventCodes)
    if (code.Code < 40) events.push_back({code.Name, code.Code});
  AddIntegerConstants(AScripter, events);
}

void TZtLegacySystemRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineByRtti(AScripter, {TZtUtils::StaticClass(), TZtMath::StaticClass(), TztUnit::StaticClass(),
                           TZTMemoryStream::StaticClass(), TZTFileStream::StaticClass(),
                           TztPrinterServices::StaticClass(), TztConsole::StaticClass(),
                           TztDeviceManager::StaticClass(), TztGameEngine::StaticClass(),
                           TztAlphaColor::StaticClass(), TztComponentSetup::StaticClass(),
                           TZentavoOS::StaticClass()});
  // Without the class entry the four link methods are skipped, while Console below is still added.
  if (TvxClass* os = AScripter->ClassByName(QStringLiteral("TZentavoOS"))) {
    // The argument count appears twice and again as names in the hint text; the three have to be
    // changed together with the handler.
    os->DefineMethod(QStringLiteral("OpenURL"), 1, TvxTypeKind::tkNone, nullptr,
                     Host<&OpenUrlProc>(), true, 1, QStringLiteral("AUrl:String"));
    os->DefineMethod(QStringLiteral("OpenSMS"), 2, TvxTypeKind::tkNone, nullptr,
                     Host<&OpenSmsProc>(), true, 2,
                     QStringLiteral("APhoneNumber:String; ABody:String"));
    os->DefineMethod(QStringLiteral("Dial"), 1, TvxTypeKind::tkNone, nullptr, Host<&DialProc>(),
                     true, 1, QStringLiteral("APhoneNumber:String"));
    os->DefineMethod(QStringLiteral("OpenEmail"), 3, TvxTypeKind::tkNone, nullptr,
                     Host<&OpenEmailProc>(), true, 3,
                     QStringLiteral("ARecipient:String; ASubject:String; ABody:String"));
  }
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("Console"), &LegacyConsoleObject());
}

// One console serves the whole process. It is created on the first call and stays alive until
// exit, so the address given to each scripter remains valid.
TztConsole& LegacyConsoleObject() {
  static TztConsole console;
  return console;
}

}  // namespace zt
