#pragma once

namespace zt {

class TvxCustomScripter;
class TvxVirtualMachine;
class TztConsole;

// The small registries that put the legacy script library's classes on a scripter: each runs
// as one step of the script API's registration, once per prepared scripter. Classes come from
// their type information under their own names (members defined earlier are kept); a few members
// are added by hand where the type information cannot say what older scripts expect.

class TZtLegacyCryptoRegistry {
 public:
  TZtLegacyCryptoRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);

  // TZTAES members; on another object a getter answers 0 or an empty text, the rest do nothing.
  static void AESTypeGetProc(TvxVirtualMachine* AMachine);
  static void AESTypeSetProc(TvxVirtualMachine* AMachine);
  static void AESIVModeGetProc(TvxVirtualMachine* AMachine);
  static void AESIVModeSetProc(TvxVirtualMachine* AMachine);
  static void AESPaddingModeGetProc(TvxVirtualMachine* AMachine);
  static void AESPaddingModeSetProc(TvxVirtualMachine* AMachine);
  static void AESEncryptProc(TvxVirtualMachine* AMachine);
  static void AESDecryptProc(TvxVirtualMachine* AMachine);
  static void AESDecryptStrProc(TvxVirtualMachine* AMachine);
};

// The location manager and the motion sensor.
class TZtLegacySensorsRegistry {
 public:
  TZtLegacySensorsRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

// The basis control, the Python engine, the share service and the value holder, and the
// event-kind constants.
class TZtLegacyInfrastructureRegistry {
 public:
  TZtLegacyInfrastructureRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

class TZtLegacyPackRegistry {
 public:
  TZtLegacyPackRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

// Utilities, streams, printing, the console, the device and game services, colours, component
// setup and the operating-system links; the global object Console.
class TZtLegacySystemRegistry {
 public:
  TZtLegacySystemRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);

  // Class methods of TZentavoOS: hand a link to the desktop (web, text message, phone, mail).
  static void OSOpenURLProc(TvxVirtualMachine* AMachine);
  static void OSOpenSMSProc(TvxVirtualMachine* AMachine);
  static void OSDialProc(TvxVirtualMachine* AMachine);
  static void OSOpenEmailProc(TvxVirtualMachine* AMachine);
};

// The process-wide legacy console that Console names until the global object takes the name.
TztConsole& LegacyConsoleObject();

}  // namespace zt
