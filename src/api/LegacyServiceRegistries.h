#pragma once

namespace zt {

class TvxCustomScripter;
class TztConsole;

// The registries of the legacy script library's service classes, each run once per prepared
// scripter at its step of the script API's registration.

// Step 7: the location manager and the motion sensor.
class TZtLegacySensorsRegistry {
 public:
  TZtLegacySensorsRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

// Step 8: the basis control, the Python engine, the share service and the value holder, and the
// event-kind constants.
class TZtLegacyInfrastructureRegistry {
 public:
  TZtLegacyInfrastructureRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

// Step 11: utilities, streams, printing, the console, the device and game services, colours,
// component setup and the operating-system links; the global object Console.
class TZtLegacySystemRegistry {
 public:
  TZtLegacySystemRegistry() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

// The process-wide legacy console that Console names until the global object takes the name.
TztConsole& LegacyConsoleObject();

}  // namespace zt
