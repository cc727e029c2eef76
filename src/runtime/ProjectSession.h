#pragma once

#include "runtime/ScriptRuntimeContract.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class QTimer;

namespace zt {

class TObject;
class TComponent;
class TZtSessionFreeNotifier;

enum class TZtProjectSessionState { psCreated, psStarting, psRunning, psStopping, psStopped };

// One running project: its identity, its script runtime, the run guard that keeps a second run
// out while one is under way, and the registry of every object the scripts created, so that
// closing a script form or stopping the project frees what is left. It also drives the automatic
// screen walkthrough and stress test that scripts can start.
//
// Main thread only, except TryEnterRun, LeaveRun and IsBusy, which are atomic.
class TZtProjectSession {
 public:
  TZtProjectSession(QString firmGuid, QString projectGuid, QString projectName,
                    std::shared_ptr<IZtScriptRuntime> runtime);
  ~TZtProjectSession();
  TZtProjectSession(const TZtProjectSession&) = delete;
  TZtProjectSession& operator=(const TZtProjectSession&) = delete;

  void Start();
  void Stop();

  void LoadUnit(const QString& unitName, const QString& sourceCode, const QString& designResource);
  void Compile();
  // Guarded runs: a busy session logs that it skipped the run and returns normally.
  void RunUnit(const QString& unitName);
  void RunProc(const QString& procPath);

  void SetLogHandler(TZtRuntimeLogEvent handler);
  void LogMessage(const QString& message);

  bool TryEnterRun();
  void LeaveRun();
  bool IsBusy() const;

  void RegisterObject(TObject* obj);
  void UnregisterObjectTree(TObject* form);
  void ForgetObject(TObject* obj);
  std::int32_t ObjectCount() const { return static_cast<std::int32_t>(FRegisteredObjects.size()); }
  bool IsRegistered(TObject* obj) const { return FRegisteredObjects.contains(obj); }

  void RunAutoWalkthrough(const QStringList& unitNames, std::int32_t stepDelayMs,
                          std::int32_t repeatCount);
  void RunAutoWalkthroughCsv(const QString& unitNamesCsv, std::int32_t stepDelayMs,
                             std::int32_t repeatCount);
  void StopAutoWalkthrough();
  bool IsWalkthroughRunning() const { return FAutoTimer != nullptr; }

  std::int64_t SessionId() const { return FSessionId; }
  const QString& FirmGUID() const { return FFirmGUID; }
  const QString& ProjectGUID() const { return FProjectGUID; }
  const QString& ProjectName() const { return FProjectName; }
  TZtProjectSessionState State() const { return FState; }
  const QString& LastRunUnitName() const { return FLastRunUnitName; }
  const std::shared_ptr<IZtScriptRuntime>& Runtime() const { return FRuntime; }

 private:
  enum class TAutoStep { Open, Close };

  void EnsureRunning() const;
  // Runs `run` under the run guard; a busy session logs the skip instead.
  void GuardedRun(const std::function<void()>& run);
  void LogBusySkip();
  void ReleaseAllObjects();
  void BindScriptHooks();
  void UnbindScriptHooks();
  void AddToRegistry(TObject* obj);
  void RemoveFromRegistry(TObject* obj);
  std::vector<TObject*> RegisteredInOrder() const;
  TZtSessionFreeNotifier* FreeNotifierFor(const TComponent* component) const;

  void ScheduleAutoStep(TAutoStep step, int intervalMs);
  void AutoTimerFired();
  void AutoStepOpen();
  void AutoStepClose();
  void FinishAutoWalkthrough();
  TObject* FindWalkthroughForm() const;
  void EndAutoTimer();

  std::int64_t FSessionId = 0;
  QString FFirmGUID;
  QString FProjectGUID;
  QString FProjectName;
  std::shared_ptr<IZtScriptRuntime> FRuntime;
  TZtRuntimeLogEvent FOnLog;
  TZtProjectSessionState FState = TZtProjectSessionState::psStopped;

  // Insertion-ordered set: hash lookups for membership and removal, a stable enumeration order.
  std::list<TObject*> FRegistryOrder;
  std::unordered_map<TObject*, std::list<TObject*>::iterator> FRegisteredObjects;
  std::unordered_map<TObject*, TObject*> FNonComponentOwners;
  TObject* FCurrentBuildForm = nullptr;
  // Several watchers share the components, because a watcher's list of watched components is
  // searched on every registration.
  std::vector<std::unique_ptr<TZtSessionFreeNotifier>> FFreeNotifiers;

  std::atomic<std::int32_t> FBusy{0};

  std::unique_ptr<QTimer> FAutoTimer;
  TAutoStep FAutoNextStep = TAutoStep::Open;
  QStringList FAutoUnits;
  std::int32_t FAutoIndex = -1;
  std::int32_t FAutoStepDelayMs = 0;
  std::vector<TObject*> FAutoBaselineForms;
  std::int32_t FAutoBaseUnitCount = 0;
  std::int32_t FAutoRepeatCount = 0;
  bool FAutoQuiet = false;
  double FAutoMemBefore = 0;
  double FAutoHeapBefore = 0;
  std::int32_t FAutoObjBefore = 0;
  QString FLastRunUnitName;
};

}  // namespace zt
