#pragma once

#include "runtime/ScriptRuntimeContract.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zt {

class TComponent;
class Variant;
class TvxScript;
class TZtScripter;

// The script engine behind the project session: one scripter per session, prepared with the whole
// script API, loaded unit by unit with the right language and form directives, compiled, run, and
// stopped. It also serves the hooks through which scripts log, run units and routines, register
// forms, sleep and ask questions, and it is the session's debugger.
class TZtEngineScriptRuntime : public IZtScriptRuntime, public IZtScriptDebugger {
 public:
  TZtEngineScriptRuntime();
  ~TZtEngineScriptRuntime() override;
  TZtEngineScriptRuntime(const TZtEngineScriptRuntime&) = delete;
  TZtEngineScriptRuntime& operator=(const TZtEngineScriptRuntime&) = delete;

  // IZtScriptRuntime.
  void Prepare() override;
  void AddUnit(const QString& unitName, const QString& sourceCode,
               const QString& designResource) override;
  void Compile() override;
  void RunUnit(const QString& unitName) override;
  void RunProc(const QString& procPath) override;
  void Stop() override;
  bool IsRunning() const override;
  void SetLogHandler(TZtRuntimeLogEvent handler) override;
  void ExportApiJSON(const QString& fileName) override;

  // IZtScriptDebugger.
  void SetDebugEnabled(bool enabled) override;
  void SetBreakpoints(const std::vector<TZtBreakpoint>& items) override;
  void SetWatchExpressions(const QStringList& expressions) override;
  void EvaluateWatch(const QString& expression, QString& value, QString& error) override;
  void DebugContinue() override;
  void DebugStepInto() override;
  void DebugStepOver() override;
  void DebugPause() override;
  TZtDebugState GetDebugState() override;
  void SetOnDebugPaused(TZtDebugPausedEvent handler) override;

  TZtScripter* Scripter() const { return FScripter.get(); }

  // What the hooks that Prepare installs do.
  void ScriptLog(const QString& text);
  void RegisterScriptForm(TComponent* form, const QString& name);
  static void SleepMilliseconds(int milliseconds);
  void AskAndCallHandler(const QString& question, const QString& yesProc, const QString& noProc);
  void CallRoutineByPath(const QString& routinePath);

 private:
  void EmitLog(const QString& text);
  void EmitPicked(const QString& bilingual, const QString& suffix = {});
  TvxScript* FindUnit(const QString& unitName) const;
  void LoadUnit(TvxScript* unit, const QString& unitName, const QString& source,
                const QString& design);
  const TvxScript* UnitAtFault(const QString& message, const TvxScript* compiled) const;
  void PrepareDebugInfo();
  void InstallHooks();
  void ClearHooks();
  void PublishSelfObject();

  // Debugger (EngineScriptRuntimeDebugger.cpp).
  void InstallDebugHandlers();
  void BreakpointStop();
  void PauseChanged();
  void DebugHook();
  void NotifyDebugPaused(bool log);
  void PauseOnException(const QString& message);
  void StepLine(bool intoCalls);
  void ClearExceptionPause();
  int NearestCodeLine(TvxScript* unit, int line) const;
  int CurrentDebugLine(TvxScript* unit) const;
  void EvaluateWatchExpression(const QString& expression, QString& value, QString& error);
  static QString FormatWatchValue(const Variant& value);

  std::unique_ptr<TZtScripter> FScripter;
  TZtRuntimeLogEvent FOnLog;
  bool FDebugEnabled = false;
  TZtDebugPausedEvent FOnDebugPaused;
  QStringList FWatchExprs;
  bool FNotifyingPause = false;
  bool FPauseLatched = false;
  bool FExceptionPaused = false;
  QString FExceptionText;
  QString FExceptionUnit;
  int FExceptionLine = 0;
  bool FHooksInstalled = false;
  // Published as "Self" when no session took it over.
  std::unique_ptr<TComponent> FOwnedSelf;
  // Lets a wait loop tell that the runtime went away while it handled messages.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zt
