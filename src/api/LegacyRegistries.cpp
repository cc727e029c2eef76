/*
 * Registers the older script library's cipher, sensor, infrastructure, interface-pack and system
 * classes on a scripter, one RegisterTo for each group. Most groups pass a table of names and host
 * classes to DefineClassRows, then look up single classes by name to add members their type
 * information does not supply, so the table step has to come first. At run time the machine calls
 * the static Procs, which fetch the current object or the arguments, forward to the service
 * classes and hand back a result. Apart from the console object, which is one static instance, the
 * code here keeps no state between calls.
 */
#include "api/LegacyRegistries.h"

#include "api/FactoryProtocol.h"
#include "api/ScriptRegistryDefine.h"
#include "components/NativeSensorWrappers.h"
#include "components/ScriptChart.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/ui/CodeMemo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RadioGroup.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/LegacyBasisControl.h"
#include "services/LegacyColors.h"
#include "services/LegacyComponentSetup.h"
#include "services/LegacyCore.h"
#include "services/LegacyCrypto.h"
#include "services/LegacyLocation.h"
#include "services/LegacyPython.h"
#include "services/LegacyServices.h"
#include "services/LegacyShareService.h"
#include "services/LegacyStreams.h"
#include "services/LegacyValue.h"

#include <span>
#include <vector>

namespace zt {

namespace {

using namespace kinds;

// Gives null for a row without a class. The cipher registry uses some of the results without a
// test, so its rows must name a real class.
TvxClass* DefineByReflection(TvxCustomScripter* AScripter, const TScriptClassRow& ARow) {
  if (!ARow.HostClass) return nullptr;
  return AScripter->DefineClassByRTTI(ARow.HostClass, QString::fromLatin1(ARow.ScriptName),
                                      kPublicAndPublished, false, TRedefineOption::roInclude);
}

// Null when the current object is not a TZTAES. That is an ordinary case, because the cipher
// settings are also defined on TZTCrypto, so the Procs below test the result before using it.
TZTAES* AES(TvxVirtualMachine* AMachine) {
  return ObjectAs<TZTAES>(AMachine->CurrentObject());
}

// Rows without a class are library classes this program does not have; they are skipped.
const TScriptClassRow kSensorClasses[] = {
    {"TZtLocationManager", TZtLocationManager::StaticClass()},
    {"TZtMotionSensor", TZtMotionSensor::StaticClass()},
    {"TCustomMotionSensor", TCustomMotionSensor::StaticClass()},
};

// TztValue has to stay in this table, since RegisterTo finds the class by name to add SourceValue
// and skips that property when the lookup fails.
const TScriptClassRow kInfrastructureClasses[] = {
    {"TBasisControl", TBasisControl::StaticClass()},
    {"TPythonEngine", TPythonEngine::StaticClass()},
    {"TztPythonEngine", TztPythonEngine::StaticClass()},
    {"TztShareService", TztShareService::StaticClass()},
    {"TztValue", TztValue::StaticClass()},
};

// These classes reach scripts through their type information alone; their registry adds no members
// by hand.
const TScriptClassRow kPackClasses[] = {
    {"TUIPackPageControl", TUIPackPageControl::StaticClass()},
    {"TUIPackPageControlPages", TUIPackPageControlPages::StaticClass()},
    {"TUIPackMemo", TUIPackMemo::StaticClass()},
    {"TUIPackRadioGroupTitle", TUIPackRadioGroupTitle::StaticClass()},
    {"TUIPackChartSeries", TUIPackChartSeries::StaticClass()},
    {"TUIPackChartSerie", TUIPackChartSerie::StaticClass()},
};

// TZentavoOS must keep its row: RegisterTo looks it up straight after this table is defined and
// uses the entry without a null test.
const TScriptClassRow kSystemClasses[] = {
    {"TZtUtils", TZtUtils::StaticClass()},
    {"TZtMath", TZtMath::StaticClass()},
    {"TztUnit", TztUnit::StaticClass()},
    {"TZTMemoryStream", TZTMemoryStream::StaticClass()},
    {"TZTFileStream", TZTFileStream::StaticClass()},
    {"TztPrinterServices", TztPrinterServices::StaticClass()},
    {"TztConsole", TztConsole::StaticClass()},
    {"TztDeviceManager", TztDeviceManager::StaticClass()},
    {"TztGameEngine", TztGameEngine::StaticClass()},
    {"TztAlphaColor", TztAlphaColor::StaticClass()},
    {"TztComponentSetup", TztComponentSetup::StaticClass()},
    {"TZentavoOS", TZentavoOS::StaticClass()},
};

// Switching the sensor on runs its choosing and state events; with no hardware behind it here no
// reading follows.
void MotionSensorActiveGet(TvxVirtualMachine* AMachine) {
  // Reads False when the current object is not a motion sensor.
  const auto* sensor = ObjectAs<TZtMotionSensor>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(sensor && sensor->Active());
}
void MotionSensorActiveSet(TvxVirtualMachine* AMachine) {
  if (auto* sensor = ObjectAs<TZtMotionSensor>(AMachine->CurrentObject()))
    sensor->SetActive(AMachine->GetInputArgAsBoolean(0));
}

// SourceValue: an object (nil when empty) or the held value as a Variant.
void SourceValueGet(TvxVirtualMachine* AMachine) {
  TztValue* value = CheckedCast<TztValue>(AMachine->CurrentObject());
  // On another kind of object the getter leaves without setting an output value.
  if (!value) return;
  const TValue& held = value->SourceValue();
  // The empty case is tested together with the object case so that a script can compare an unset
  // value with nil. A held number such as 5 takes the other branch and arrives as a plain Variant.
  if (held.IsEmpty() || held.IsObject())
    AMachine->ReturnOutputArg(ObjectToVariant(value->AsObject()));
  else
    AMachine->ReturnOutputArg(value->AsVariant());
}
// Passes the argument on as the raw Variant, without converting it first, so the choice of how to
// hold it is left to SetVariant.
void SourceValueSet(TvxVirtualMachine* AMachine) {
  if (TztValue* value = CheckedCast<TztValue>(AMachine->CurrentObject()))
    value->SetVariant(AMachine->GetInputArg(0));
}

// Describes one class method for the loop in the system registry. ArgCount has to agree with the
// names listed in Hints and with the arguments the Proc reads; OpenEmail has 3, and its Proc reads
// indexes 0 to 2.
struct TClassMethodRow {
  const char* Name;
  int ArgCount;
  TMachineProc Proc;
  const char* Hints;
};

}  // namespace

void TZtLegacyCryptoRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  using R = TZtLegacyCryptoRegistry;
  // Both entries are kept because the loop below adds the same three properties to each of them.
  TvxClass* crypto = DefineByReflection(AScripter, {"TZTCrypto", TZTCrypto::StaticClass()});
  TvxClass* aes = DefineByReflection(AScripter, {"TZTAES", TZTAES::StaticClass()});
  // Mended: a variable that holds the bundle rather than its cipher read the cipher's settings
  // as unknown members; they read 0 there (and writes do nothing), as on any other object.
  for (TvxClass* entry : {aes, crypto}) {
    // One getter and setter pair serves both classes. The Procs do not know which entry they were
    // called through; they decide by the kind of the current object.
    entry->DefineProp(QStringLiteral("AType"), tkInteger, Host<&R::AESTypeGetProc>(),
                      Host<&R::AESTypeSetProc>());
    entry->DefineProp(QStringLiteral("IVMode"), tkInteger, Host<&R::AESIVModeGetProc>(),
                      Host<&R::AESIVModeSetProc>());
    entry->DefineProp(QStringLiteral("paddingMode"), tkInteger, Host<&R::AESPaddingModeGetProc>(),
                      Host<&R::AESPaddingModeSetProc>());
  }
  // The cipher operations are added to TZTAES alone, not to the bundle. Each takes one argument
  // and returns a text.
  aes->DefineMethod(QStringLiteral("Encrypt"), 1, tkString, nullptr, Host<&R::AESEncryptProc>());
  aes->DefineMethod(QStringLiteral("Decrypt"), 1, tkString, nullptr, Host<&R::AESDecryptProc>());
  aes->DefineMethod(QStringLiteral("DecryptStr"), 1, tkString, nullptr,
                    Host<&R::AESDecryptStrProc>());
  // Nothing is added by hand to the remaining classes, so their entries are not kept.
  DefineByReflection(AScripter, {"TZTSHA2Hash", TZTSHA2Hash::StaticClass()});
  DefineByReflection(AScripter, {"TZTSHA3Hash", TZTSHA3Hash::StaticClass()});
  DefineByReflection(AScripter, {"TZTJWT", TZTJWT::StaticClass()});
}

// The 0 given for another object looks the same to a script as a real setting of 0.
void TZtLegacyCryptoRegistry::AESTypeGetProc(TvxVirtualMachine* AMachine) {
  TZTAES* aes = AES(AMachine);
  AMachine->ReturnOutputArg(aes ? aes->AType() : 0);
}
void TZtLegacyCryptoRegistry::AESTypeSetProc(TvxVirtualMachine* AMachine) {
  // The argument is read only when there is a cipher to receive it; otherwise the assignment has
  // no effect.
  if (TZTAES* aes = AES(AMachine)) aes->SetAType(AMachine->GetInputArgAsInteger(0));
}
void TZtLegacyCryptoRegistry::AESIVModeGetProc(TvxVirtualMachine* AMachine) {
  TZTAES* aes = AES(AMachine);
  AMachine->ReturnOutputArg(aes ? aes->IVMode() : 0);
}
void TZtLegacyCryptoRegistry::AESIVModeSetProc(TvxVirtualMachine* AMachine) {
  if (TZTAES* aes = AES(AMachine)) aes->SetIVMode(AMachine->GetInputArgAsInteger(0));
}
void TZtLegacyCryptoRegistry::AESPaddingModeGetProc(TvxVirtualMachine* AMachine) {
  TZTAES* aes = AES(AMachine);
  AMachine->ReturnOutputArg(aes ? aes->PaddingMode() : 0);
}
void TZtLegacyCryptoRegistry::AESPaddingModeSetProc(TvxVirtualMachine* AMachine) {
  if (TZTAES* aes = AES(AMachine)) aes->SetPaddingMode(AMachine->GetInputArgAsInteger(0));
}
// Takes the text from argument 0 and returns what the cipher gives. The mode, the padding and the
// other settings come from the object, so a script has to set them before this call.
void TZtLegacyCryptoRegistry::AESEncryptProc(TvxVirtualMachine* AMachine) {
  TZTAES* aes = AES(AMachine);
  AMachine->ReturnOutputArg(aes ? aes->Encrypt(FactoryArgString(AMachine, 0)) : QString());
}
void TZtLegacyCryptoRegistry::AESDecryptProc(TvxVirtualMachine* AMachine) {
  TZTAES* aes = AES(AMachine);
  AMachine->ReturnOutputArg(aes ? aes->Decrypt(FactoryArgString(AMachine, 0)) : QString());
}
// Differs from AESDecryptProc only in the TZTAES method it forwards to; the argument and the empty
// text for another object are the same.
void TZtLegacyCryptoRegistry::AESDecryptStrProc(TvxVirtualMachine* AMachine) {
  TZTAES* aes = AES(AMachine);
  AMachine->ReturnOutputArg(aes ? aes->DecryptStr(FactoryArgString(AMachine, 0)) : QString());
}

void TZtLegacySensorsRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineClassRows(AScripter, kSensorClasses);
  // Active is added after the rows are defined because the lookup needs the class to be
  // registered. It is declared as a Variant, though the getter returns a Boolean and the setter
  // reads one.
  if (TvxClass* sensor = AScripter->ClassByName(QStringLiteral("TZtMotionSensor")))
    sensor->DefineProp(QStringLiteral("Active"), tkVariant, Host<&MotionSensorActiveGet>(),
                       Host<&MotionSensorActiveSet>());
}

// The legacy event kinds as integer constants, in ordinal order; the script constants step adds
// them again later with the same values.
void TZtLegacyInfrastructureRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineClassRows(AScripter, kInfrastructureClasses);
  if (TvxClass* value = AScripter->ClassByName(QStringLiteral("TztValue")))
    value->DefineProp(QStringLiteral("SourceValue"), tkVariant, Host<&SourceValueGet>(),
                      Host<&SourceValueSet>());
  // Collects the codes up to and including tbeOnKeyDown and leaves out those above it. The kept
  // entries stay in the order of kBasisEventCodes, so that table decides the order of the
  // constants.
  std::vector<TScriptIntConstant> eventKinds;
  for (const TBasisEventCode& code : kBasisEventCodes)
    if (code.Code <= static_cast<int>(TBasisEvent::tbeOnKeyDown))
      eventKinds.push_back({code.Name, code.Code});
  AddIntegerConstants(AScripter, eventKinds);
}

void TZtLegacyPackRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineClassRows(AScripter, kPackClasses);
}

void TZtLegacySystemRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  using R = TZtLegacySystemRegistry;
  DefineClassRows(AScripter, kSystemClasses);
  // Safe to use without a test only as long as kSystemClasses contains TZentavoOS under exactly
  // this name.
  TvxClass* os = AScripter->ClassByName(QStringLiteral("TZentavoOS"));
  const TClassMethodRow osMethods[] = {
      {"OpenURL", 1, Host<&R::OSOpenURLProc>(), "AUrl:String"},
      {"OpenSMS", 2, Host<&R::OSOpenSMSProc>(), "APhoneNumber:String; ABody:String"},
      {"Dial", 1, Host<&R::OSDialProc>(), "APhoneNumber:String"},
      {"OpenEmail", 3, Host<&R::OSOpenEmailProc>(),
       "ARecipient:String; ASubject:String; ABody:String"},
  };
  // The true marks these as class methods, which a script calls on TZentavoOS itself without
  // creating an object. ArgCount is passed twice, so both counts change together when a row is
  // edited.
  for (const TClassMethodRow& row : osMethods)
    os->DefineMethod(QString::fromLatin1(row.Name), row.ArgCount, tkNone, nullptr, row.Proc, true,
                     row.ArgCount, QString::fromLatin1(row.Hints));
  // The scripter gets the address of the shared console, so scripters prepared this way all name
  // the same object.
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("Console"), &LegacyConsoleObject());
}

// Built on first use and kept until the program ends, which it must be, since scripters hold its
// address.
TztConsole& LegacyConsoleObject() {
  static TztConsole console;
  return console;
}

// Like the three Procs below, it does not look at the current object, as it is called on the
// class. The text goes to ShellOpen as the script gave it, with no check here, and no result is
// returned to the script.
void TZtLegacySystemRegistry::OSOpenURLProc(TvxVirtualMachine* AMachine) {
  ShellOpen(FactoryArgString(AMachine, 0));
}
void TZtLegacySystemRegistry::OSOpenSMSProc(TvxVirtualMachine* AMachine) {
  ShellOpenSms(FactoryArgString(AMachine, 0), FactoryArgString(AMachine, 1));
}
void TZtLegacySystemRegistry::OSDialProc(TvxVirtualMachine* AMachine) {
  ShellOpenTel(FactoryArgString(AMachine, 0));
}
// The arguments are the recipient, the subject and the body, in the order given by the hint text
// in osMethods.
void TZtLegacySystemRegistry::OSOpenEmailProc(TvxVirtualMachine* AMachine) {
  ShellOpenMail(FactoryArgString(AMachine, 0), FactoryArgString(AMachine, 1),
                FactoryArgString(AMachine, 2));
}

}  // namespace zt
