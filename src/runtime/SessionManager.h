#pragma once

#include "runtime/ProjectModel.h"
#include "runtime/ScriptLanguage.h"
#include "runtime/ScriptRuntimeContract.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zt {

class TZtImplicitUses;
class TZtProjectSession;

// The services the manager draws on, open so that tests can stand in for the engine.
struct TZtSessionManagerServices {
  std::function<std::shared_ptr<IZtScriptRuntime>()> CreateRuntime;
  std::function<void(const QString& unitName, const QString& source, TZtScriptLanguage language)>
      RegisterUserDeclaredNames;
  std::function<void(const QString& unitName, const QString& source, TZtScriptLanguage language,
                     QStringList& messages)>
      FindUnknownMembers;
  std::function<QString(const QString& source, TZtScriptLanguage language)> StripStringsAndComments;
  // The user's documents folder, where relative project file names go.
  std::function<QString()> DocumentsFolder;
};

// The engine's real runtime and validator, the user's documents folder.
TZtSessionManagerServices DefaultSessionManagerServices();

// Turns a downloaded project into a running project session and takes it down again: orders the
// units dependencies first, completes their uses clauses, validates, loads, compiles and runs the
// entry unit. Holds at most one session. Main thread only.
class TZtSessionManager {
 public:
  // The longest unit source, in characters, that an open compiles. The engine holds some 36 bytes
  // per source character while it compiles, so a unit of tens of megabytes took gigabytes; real
  // units are far below this.
  static constexpr qsizetype kMaxUnitSourceLength = 8'000'000;

  explicit TZtSessionManager(TZtSessionManagerServices services = DefaultSessionManagerServices());
  ~TZtSessionManager();
  TZtSessionManager(const TZtSessionManager&) = delete;
  TZtSessionManager& operator=(const TZtSessionManager&) = delete;

  void LoadAndCompile(const TZtProject& project, TZtRuntimeLogEvent logHandler,
                      const QString& userGuid, const QString& userDisplayName,
                      std::int32_t userProfile);
  void OpenProject(const TZtProject& project, TZtRuntimeLogEvent logHandler,
                   const QString& userGuid, const QString& userDisplayName,
                   std::int32_t userProfile);
  void RunEntry();
  void CloseSession();

  bool IsBusy() const;
  std::int32_t CurrentObjectCount() const;
  bool IsCleanAfterClose() const;
  IZtScriptDebugger* Debugger() const;
  void ExportApiJSON(const QString& fileName);

  // Form template ordinals as the legacy form parameters number them (0 = none).
  std::int32_t OpenLegacyForm(std::int32_t formTemplate, const QString& customFormName);
  void SaveProjectAs(const QString& fileName);
  void ReloadFormData();
  void RunBusyGuardTest();

  TZtProjectSession* Session() const { return FSession.get(); }
  const TZtProject& Project() const { return FProject; }

  // The load order and the source rewriting, open for tests.
  std::vector<TZtScriptUnit> OrderUnitsForLoad(const TZtProject& project) const;
  QString InjectImplicitUses(const QString& source, const QString& unitName,
                             const TZtProject& project, TZtScriptLanguage language) const;
  static QString FormClassOfUnit(const TZtScriptUnit& unit);
  static std::int32_t LineFromValidatorMessage(const QString& message);
  static QString LegacyFormBaseName(std::int32_t formTemplate);

  // How long the busy-guard diagnostic's second caller waits before it knocks.
  void SetBusyGuardProbeDelay(std::chrono::milliseconds delay) { FBusyGuardProbeDelay = delay; }

 private:
  static void CheckUnitSizes(const TZtProject& project);
  std::vector<TZtScriptUnit> OrderUnitsForLoad(const TZtProject& project,
                                               const TZtImplicitUses& uses) const;
  void LoadUnitsInto(TZtProjectSession& session, const std::vector<TZtScriptUnit>& ordered,
                     const TZtImplicitUses& uses);
  void LetGoOfFailedSession();
  bool ProjectHasUnit(const QString& unitName) const;
  QString StripStringsAndComments(const QString& source, TZtScriptLanguage language) const;
  void Log(const TZtRuntimeLogEvent& handler, const QString& message) const;

  TZtSessionManagerServices FServices;
  std::unique_ptr<TZtProjectSession> FSession;
  TZtProject FProject;
  std::chrono::milliseconds FBusyGuardProbeDelay{300};
};

}  // namespace zt
