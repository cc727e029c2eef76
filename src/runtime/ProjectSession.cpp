/*
 * Runs one project's scripts through a script runtime and keeps a registry of the objects
 * registered with it, so that stopping can release them. The state moves from created through
 * starting to running and then to stopped, with no way back; loading, compiling and running need
 * the running state. Runs pass through one busy flag, and a run requested during another is
 * skipped. Free notifications keep the registry in step with components destroyed elsewhere. A
 * timer-driven walkthrough opens and closes units in turn over the same run path and reports
 * memory and object counts.
 */
#include "runtime/ProjectSession.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "runtime/MemoryInfo.h"
#include "runtime/ProjectSessionBridge.h"
#include "runtime/UiText.h"

#include <QTimer>
#include <algorithm>
#include <exception>

namespace zt {

// Watches the session's components: a component freed by its owner or by a script leaves the
// registry at once, so the session never frees it a second time, also while the session itself
// is releasing objects.
class TZtSessionFreeNotifier : public TComponent {
 public:
  explicit TZtSessionFreeNotifier(TZtProjectSession* session)
      : TComponent(nullptr), FSession(session) {
    WantNotifications();
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The component is already being destroyed here; ForgetObject uses its address for lookup and
    // comparison and does not touch the object.
    if (Operation == TOperation::opRemove) FSession->ForgetObject(AComponent);
  }

 private:
  TZtProjectSession* FSession;
};

namespace {

std::atomic<std::int64_t> GSessionCounter{0};

constexpr int kFirstAutoStepMs = 50;
constexpr int kQuietLapThreshold = 5;
constexpr int kQuietProgressLaps = 100;
constexpr int kFreeNotifierCount = 64;

bool IsForm(TObject* obj) {
  return ObjectAs<TCustomForm>(obj) != nullptr;
}

// A negative number brings its own minus, so 3 gives "+3", 0 gives "+0" and -2 gives "-2".
QString SignedCount(std::int32_t value) {
  return (value < 0 ? QStringLiteral("") : QStringLiteral("+")) + QString::number(value);
}

}  // namespace

TZtProjectSession::TZtProjectSession(QString firmGuid, QString projectGuid, QString projectName,
                                     std::shared_ptr<IZtScriptRuntime> runtime) {
  // A session whose construction fails must never be stopped, so the state says "stopped" first.
  FState = TZtProjectSessionState::psStopped;
  if (!runtime) throw EArgumentException(QStringLiteral("ARuntime"));
  FSessionId = ++GSessionCounter;
  FFirmGUID = std::move(firmGuid);
  FProjectGUID = std::move(projectGuid);
  FProjectName = std::move(projectName);
  FRuntime = std::move(runtime);
  // They have to exist before a component is registered: FreeNotifierFor takes a remainder by
  // their number, which must not be zero.
  for (int i = 0; i < kFreeNotifierCount; ++i)
    FFreeNotifiers.push_back(std::make_unique<TZtSessionFreeNotifier>(this));
  FState = TZtProjectSessionState::psCreated;
  FRuntime->SetLogHandler([this](const QString& message) { LogMessage(message); });
}

TZtProjectSession::~TZtProjectSession() {
  if (FState != TZtProjectSessionState::psStopped) {
    try {
      Stop();
    } catch (...) {
      // A destructor must not throw; Stop has already reached the stopped state.
    }
  }
  // The handler holds a bare pointer to this session while the runtime is shared and may live on,
  // so it is removed before the session goes.
  if (FRuntime) FRuntime->SetLogHandler({});
  FRuntime.reset();
  FFreeNotifiers.clear();
}

// A second call while running does nothing, but a stopped session cannot be started again; a new
// one is needed.
void TZtProjectSession::Start() {
  if (FState == TZtProjectSessionState::psRunning) return;
  if (FState != TZtProjectSessionState::psCreated)
    throw Exception(QStringLiteral("Project session cannot be started from its current state"));
  FState = TZtProjectSessionState::psStarting;
  LogMessage(
      Format(PickUiText("[Session] Starting: %s|[Oturum] Başlatılıyor: %s"), {FProjectName}));
  try {
    BindScriptHooks();
    FRuntime->Prepare();
    // Set after Prepare has succeeded, so LoadUnit, Compile and the runs throw if called during
    // preparation.
    FState = TZtProjectSessionState::psRunning;
    LogMessage(PickUiText("[Session] Running|[Oturum] Çalışıyor"));
  } catch (...) {
    Stop();
    throw;
  }
}

// A nested call, for example from a form's close handler during the release, returns at once. A
// session that was created but never started goes through the whole sequence too.
void TZtProjectSession::Stop() {
  if (FState == TZtProjectSessionState::psStopping || FState == TZtProjectSessionState::psStopped)
    return;
  FState = TZtProjectSessionState::psStopping;
  LogMessage(PickUiText("[Session] Stopping|[Oturum] Durduruluyor"));
  std::exception_ptr failure;
  // The walkthrough ends first so that no further step starts a run during the teardown. An error
  // here is held back so that the objects are still released.
  try {
    StopAutoWalkthrough();
    UnbindScriptHooks();
    FRuntime->Stop();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    ReleaseAllObjects();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  FState = TZtProjectSessionState::psStopped;
  LogMessage(PickUiText("[Session] Stopped|[Oturum] Durduruldu"));
  if (failure) std::rethrow_exception(failure);
}

void TZtProjectSession::EnsureRunning() const {
  if (FState != TZtProjectSessionState::psRunning)
    throw Exception(QStringLiteral("Project session is not running"));
}

void TZtProjectSession::LoadUnit(const QString& unitName, const QString& sourceCode,
                                 const QString& designResource) {
  EnsureRunning();
  FRuntime->AddUnit(unitName, sourceCode, designResource);
}

void TZtProjectSession::Compile() {
  EnsureRunning();
  FRuntime->Compile();
}

// Not running is an error and throws, while being busy is not: the call logs a line and returns. A
// script that starts a unit from inside a run therefore gets the skip, not a nested run.
void TZtProjectSession::GuardedRun(const std::function<void()>& run) {
  EnsureRunning();
  if (!TryEnterRun()) {
    LogBusySkip();
    return;
  }
  // Clears the flag also when the script throws; otherwise later runs would be skipped as busy.
  struct Leave {
    TZtProjectSession* Session;
    ~Leave() { Session->LeaveRun(); }
  } leave{this};
  run();
}

void TZtProjectSession::RunUnit(const QString& unitName) {
  GuardedRun([&] {
    // Set before the run because RegisterObject logs it when a form opens, and inside the guard so
    // that a skipped run does not change it.
    FLastRunUnitName = unitName;
    FRuntime->RunUnit(unitName);
  });
}

void TZtProjectSession::RunProc(const QString& procPath) {
  GuardedRun([&] { FRuntime->RunProc(procPath); });
}

void TZtProjectSession::LogBusySkip() {
  LogMessage(Format(PickUiText("[Session] Busy; the run was skipped, session %s|[Oturum] Meşgul; "
                               "çalıştırma atlandı, oturum %s"),
                    {QString::number(FSessionId)}));
}

void TZtProjectSession::SetLogHandler(TZtRuntimeLogEvent handler) {
  FOnLog = std::move(handler);
}

void TZtProjectSession::LogMessage(const QString& message) {
  if (FOnLog) FOnLog(message);
}

bool TZtProjectSession::TryEnterRun() {
  std::int32_t expected = 0;
  return FBusy.compare_exchange_strong(expected, 1);
}

void TZtProjectSession::LeaveRun() {
  FBusy.exchange(0);
}

bool TZtProjectSession::IsBusy() const {
  return FBusy.load() != 0 || (FRuntime && FRuntime->IsRunning());
}

// ---- object registry ----

void TZtProjectSession::AddToRegistry(TObject* obj) {
  if (FRegisteredObjects.contains(obj)) return;
  FRegistryOrder.push_back(obj);
  // The map stores the object's place in the order, so removal needs no search. This depends on a
  // container, such as std::list, whose other positions survive an insert or erase.
  FRegisteredObjects.emplace(obj, std::prev(FRegistryOrder.end()));
}

void TZtProjectSession::RemoveFromRegistry(TObject* obj) {
  const auto found = FRegisteredObjects.find(obj);
  if (found == FRegisteredObjects.end()) return;
  FRegistryOrder.erase(found->second);
  FRegisteredObjects.erase(found);
}

TZtSessionFreeNotifier* TZtProjectSession::FreeNotifierFor(const TComponent* component) const {
  // The same address picks the same notifier each time. The low four bits are dropped because
  // aligned addresses barely differ there: 0x1230 gives 0x123, or 291, and 291 % 64 is slot 35.
  const auto slot = (reinterpret_cast<std::uintptr_t>(component) >> 4) % FFreeNotifiers.size();
  return FFreeNotifiers[slot].get();
}

std::vector<TObject*> TZtProjectSession::RegisteredInOrder() const {
  return {FRegistryOrder.begin(), FRegistryOrder.end()};
}

// Components report their own destruction through a free notification. Other objects cannot, so
// they are attributed to the form being built, and UnregisterObjectTree deletes them with it.
void TZtProjectSession::RegisterObject(TObject* obj) {
  if (!obj) return;
  AddToRegistry(obj);
  if (auto* component = ObjectAs<TComponent>(obj)) {
    component->FreeNotification(FreeNotifierFor(component));
  } else if (FCurrentBuildForm) {
    FNonComponentOwners[obj] = FCurrentBuildForm;
  }
  if (IsForm(obj)) {
    // Assigned after the attribution above, so the form starts a new group: plain objects
    // registered from now on are attributed to it.
    FCurrentBuildForm = obj;
    if (!FAutoQuiet)
      LogMessage(
          Format(PickUiText("[Test] Form opened (unit=%s) — %s — objects: %d|[Test] Ekran açıldı "
                            "(unit=%s) — %s — Canlı nesne: %d"),
                 {FLastRunUnitName, MemorySummary(), ObjectCount()}));
  }
}

void TZtProjectSession::ForgetObject(TObject* obj) {
  if (!obj) return;
  RemoveFromRegistry(obj);
  FNonComponentOwners.erase(obj);
  if (FCurrentBuildForm == obj) FCurrentBuildForm = nullptr;
  FAutoBaselineForms.erase(std::remove(FAutoBaselineForms.begin(), FAutoBaselineForms.end(), obj),
                           FAutoBaselineForms.end());
}

// Sorts the registered objects of a closing form into two groups: the form with the components
// that have it anywhere in their owner chain, and the plain objects attributed to it. A button
// owned by a panel owned by the form is found by walking from button to panel to form.
void TZtProjectSession::UnregisterObjectTree(TObject* form) {
  if (!form) return;
  std::vector<TObject*> owned;
  std::vector<TObject*> plain;
  for (TObject* obj : RegisteredInOrder()) {
    if (obj == form) {
      owned.push_back(obj);
      continue;
    }
    if (auto* component = ObjectAs<TComponent>(obj)) {
      for (TComponent* owner = component->Owner(); owner; owner = owner->Owner()) {
        if (owner == form) {
          owned.push_back(obj);
          break;
        }
      }
    } else {
      const auto attributed = FNonComponentOwners.find(obj);
      if (attributed != FNonComponentOwners.end() && attributed->second == form)
        plain.push_back(obj);
    }
  }
  // The form frees what it owns; the session only forgets those.
  for (TObject* obj : owned) RemoveFromRegistry(obj);
  for (TObject* obj : plain) {
    FNonComponentOwners.erase(obj);
    RemoveFromRegistry(obj);
    delete obj;
  }
  if (FCurrentBuildForm == form) FCurrentBuildForm = nullptr;
  if ((!owned.empty() || !plain.empty()) && !FAutoQuiet)
    LogMessage(
        Format(PickUiText("[Session] Form closed: %d objects released (+%d non-components) — %s — "
                          "objects: %d|[Oturum] Form kapatıldı: %d nesne serbest (+%d TComponent "
                          "olmayan) — %s — Canlı nesne: %d"),
               {static_cast<int>(owned.size()), static_cast<int>(plain.size()), MemorySummary(),
                ObjectCount()}));
}

void TZtProjectSession::ReleaseAllObjects() {
  const std::int32_t before = ObjectCount();
  // A form whose close handler raises must not keep the rest alive: the first error is passed on
  // once everything has been released.
  std::exception_ptr closeFailure;
  for (TObject* obj : RegisteredInOrder()) {
    auto* form = ObjectAs<TCustomForm>(obj);
    if (!form || !IsRegistered(obj)) continue;
    if (TComponent* owner = form->Owner()) owner->RemoveComponent(form);
    try {
      form->Close();
    } catch (...) {
      if (!closeFailure) closeFailure = std::current_exception();
    }
  }
  std::vector<TObject*> toFree;
  for (TObject* obj : RegisteredInOrder()) {
    if (IsForm(obj)) continue;
    if (auto* component = ObjectAs<TComponent>(obj)) {
      // Left to its owner: when a button and the panel that owns it are both registered, the
      // button is not collected.
      if (component->Owner() && IsRegistered(component->Owner())) continue;
    }
    toFree.push_back(obj);
  }
  for (TObject* obj : toFree) {
    // Freeing one object may have freed another (an owner its components, a closing form its
    // children); only what is still registered and alive is freed here.
    if (!IsRegistered(obj) || !IsLiveObject(obj)) continue;
    RemoveFromRegistry(obj);
    FNonComponentOwners.erase(obj);
    delete obj;
  }
  // Drops what is left, such as forms, which are closed above but not deleted here.
  FRegistryOrder.clear();
  FRegisteredObjects.clear();
  FNonComponentOwners.clear();
  FCurrentBuildForm = nullptr;
  LogMessage(Format(PickUiText("[Session] Cleanup: %s objects released|[Oturum] Temizlik: %s nesne "
                               "serbest bırakıldı"),
                    {QString::number(before)}));
  if (closeFailure) std::rethrow_exception(closeFailure);
}

// ---- automatic walkthrough ----

void TZtProjectSession::RunAutoWalkthroughCsv(const QString& unitNamesCsv, std::int32_t stepDelayMs,
                                              std::int32_t repeatCount) {
  QStringList names;
  for (const QString& entry : unitNamesCsv.split(u',')) {
    const QString name = entry.trimmed();
    if (!name.isEmpty()) names.append(name);
  }
  RunAutoWalkthrough(names, stepDelayMs, repeatCount);
}

void TZtProjectSession::RunAutoWalkthrough(const QStringList& unitNames, std::int32_t stepDelayMs,
                                           std::int32_t repeatCount) {
  EnsureRunning();
  // The timer's existence marks a walkthrough as active, also after a step has failed, so a new
  // one is refused until the old one is stopped.
  if (FAutoTimer) {
    LogMessage(
        PickUiText("[Test] Walkthrough already running; ignored|[Test] Otomatik gezinti zaten "
                   "çalışıyor, yok sayıldı"));
    return;
  }
  if (unitNames.isEmpty()) {
    LogMessage(
        PickUiText("[Test] Walkthrough: unit list is empty|[Test] Otomatik gezinti: unit listesi "
                   "boş"));
    return;
  }
  const std::int32_t laps = std::max<std::int32_t>(repeatCount, 1);
  FAutoBaseUnitCount = static_cast<std::int32_t>(unitNames.size());
  FAutoRepeatCount = laps;
  FAutoQuiet = laps > kQuietLapThreshold;
  FAutoUnits.clear();
  // The laps are laid out as one list: 3 units over 2 laps give 6 entries, and index 4 belongs to
  // lap 4 / 3 = 1, the second one when counted from zero.
  for (std::int32_t lap = 0; lap < laps; ++lap) FAutoUnits.append(unitNames);
  // AutoStepOpen increments before it reads, so the first step uses entry 0.
  FAutoIndex = -1;
  FAutoStepDelayMs = stepDelayMs;
  FAutoMemBefore = ProcessMemoryMB();
  FAutoHeapBefore = HeapMB();
  FAutoObjBefore = ObjectCount();
  // Forms open before the walkthrough are remembered so that FindWalkthroughForm passes over them
  // and they stay open.
  FAutoBaselineForms.clear();
  for (TObject* obj : RegisteredInOrder())
    if (IsForm(obj)) FAutoBaselineForms.push_back(obj);
  if (laps == 1)
    LogMessage(
        Format(PickUiText("[Test] Walkthrough starting: %d screens — %s — objects: %d|[Test] "
                          "Otomatik gezinti başlıyor: %d ekran — %s — Canlı nesne: %d"),
               {FAutoBaseUnitCount, MemorySummary(), ObjectCount()}));
  else
    LogMessage(
        Format(PickUiText("[Test] Stress test starting: %d laps x %d screens = %d steps — %s — "
                          "objects: %d|[Test] Stres testi başlıyor: %d tur x %d ekran = %d adım — "
                          "%s — Canlı nesne: %d"),
               {laps, FAutoBaseUnitCount, static_cast<int>(FAutoUnits.size()), MemorySummary(),
                ObjectCount()}));
  FAutoTimer = std::make_unique<QTimer>();
  // Each step arms the next one itself, so a slow step cannot overlap with its successor.
  FAutoTimer->setSingleShot(true);
  QObject::connect(FAutoTimer.get(), &QTimer::timeout, [this] { AutoTimerFired(); });
  ScheduleAutoStep(TAutoStep::Open, kFirstAutoStepMs);
}

void TZtProjectSession::ScheduleAutoStep(TAutoStep step, int intervalMs) {
  // A step may have stopped the walkthrough while running its unit; then there is nothing left to
  // schedule.
  if (!FAutoTimer) return;
  FAutoNextStep = step;
  FAutoTimer->start(std::max(intervalMs, 0));
}

void TZtProjectSession::AutoTimerFired() {
  // Errors must not unwind through the event loop: they go to the application's handler, and
  // the walkthrough stays halted until it is stopped.
  try {
    if (FAutoNextStep == TAutoStep::Open)
      AutoStepOpen();
    else
      AutoStepClose();
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

void TZtProjectSession::AutoStepOpen() {
  FAutoTimer->stop();
  ++FAutoIndex;
  if (FAutoIndex >= FAutoUnits.size() || FState != TZtProjectSessionState::psRunning) {
    FinishAutoWalkthrough();
    return;
  }
  const QString unitName = FAutoUnits[FAutoIndex];
  const std::int32_t lap = FAutoIndex / FAutoBaseUnitCount;
  if (!FAutoQuiet) {
    LogMessage(PickUiText("[Test] Opening: |[Test] Açılıyor: ") + unitName);
  } else if (FAutoIndex % (FAutoBaseUnitCount * kQuietProgressLaps) == 0) {
    // Reached at the first screen of every hundredth lap: with 2 units that is index 0, 200 and
    // 400, shown as laps 1, 101 and 201.
    LogMessage(
        Format(PickUiText("[Test] Progress: lap %d/%d — %s — objects: %d|[Test] İlerleme: tur "
                          "%d/%d — %s — Canlı nesne: %d"),
               {lap + 1, FAutoRepeatCount, MemorySummary(), ObjectCount()}));
  }
  RunUnit(unitName);
  // Scheduled even when RunUnit was skipped as busy; the close step may then find no form and log
  // its warning.
  ScheduleAutoStep(TAutoStep::Close, FAutoStepDelayMs);
}

void TZtProjectSession::AutoStepClose() {
  FAutoTimer->stop();
  if (FState != TZtProjectSessionState::psRunning) {
    FinishAutoWalkthrough();
    return;
  }
  const QString unitName = FAutoUnits.value(FAutoIndex);
  if (auto* form = ObjectAs<TCustomForm>(FindWalkthroughForm())) {
    if (!FAutoQuiet) LogMessage(PickUiText("[Test] Closing: |[Test] Kapatılıyor: ") + unitName);
    form->Close();
  } else {
    LogMessage(PickUiText("[Test] Warning: no open form for |[Test] UYARI: açık ekran yok: ") +
               unitName);
  }
  ScheduleAutoStep(TAutoStep::Open, FAutoStepDelayMs);
}

// Returns the first registered form that was not open at the start. One form is closed per step,
// so a second one opened by the same unit stays for a later step.
TObject* TZtProjectSession::FindWalkthroughForm() const {
  for (TObject* obj : FRegistryOrder) {
    if (!IsForm(obj)) continue;
    if (std::find(FAutoBaselineForms.begin(), FAutoBaselineForms.end(), obj) ==
        FAutoBaselineForms.end())
      return obj;
  }
  return nullptr;
}

void TZtProjectSession::EndAutoTimer() {
  // Does nothing without a timer. Afterwards FAutoTimer is empty at once, even though Qt deletes
  // the object later, so ScheduleAutoStep has no effect and a new walkthrough can start.
  if (!FAutoTimer) return;
  FAutoTimer->stop();
  // The timer may be the one whose signal is running now: let Qt delete it after the signal.
  FAutoTimer.release()->deleteLater();
  FAutoBaselineForms.clear();
}

void TZtProjectSession::FinishAutoWalkthrough() {
  EndAutoTimer();
  const double memNow = ProcessMemoryMB();
  const double heapNow = HeapMB();
  const std::int32_t objNow = ObjectCount();
  // Both translations share one argument list, so their placeholders must keep the same order and
  // types.
  QString text = PickUiText(
      "[Test] Walkthrough finished: %d laps — memory: %.1f MB -> %.1f MB (%s MB) — %s: %.1f MB -> "
      "%.1f MB (%s MB) — objects: %d -> %d (%s)|[Test] Otomatik gezinti bitti: %d tur — Bellek: "
      "%.1f MB -> %.1f MB (%s MB) — %s: %.1f MB -> %.1f MB (%s MB) — Canlı nesne: %d -> %d (%s)");
  LogMessage(
      Format(text, {FAutoRepeatCount, FAutoMemBefore, memNow, SignedMBText(memNow - FAutoMemBefore),
                    HeapLabel(), FAutoHeapBefore, heapNow, SignedMBText(heapNow - FAutoHeapBefore),
                    FAutoObjBefore, objNow, SignedCount(objNow - FAutoObjBefore)}));
}

void TZtProjectSession::StopAutoWalkthrough() {
  // Stop calls this on each shutdown, so having no walkthrough is normal and logs nothing.
  if (!FAutoTimer) return;
  EndAutoTimer();
  LogMessage(PickUiText("[Test] Walkthrough stopped|[Test] Otomatik gezinti durduruldu"));
}

// ---- script hooks ----

void TZtProjectSession::BindScriptHooks() {
  // Called by Start before the runtime prepares, and undone by Stop before the runtime is stopped.
  BindSessionBridgeHooks(*this);
}

void TZtProjectSession::UnbindScriptHooks() {
  UnbindSessionBridgeHooks(*this);
}

}  // namespace zt
