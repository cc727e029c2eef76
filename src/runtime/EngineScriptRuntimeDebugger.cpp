// The runtime as the session's debugger: breakpoints by unit and line, watches, stepping, and a
// pause on a script exception that keeps the user interface alive until the script is stopped.
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/debugger/Breakpoints.h"
#include "engine/debugger/DebugWatches.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "runtime/EngineScriptRuntime.h"
#include "runtime/ScriptSourceRewrite.h"
#include "runtime/Scripter.h"
#include "runtime/UiText.h"

#include <QCoreApplication>

namespace zt {

namespace {

// The farthest a breakpoint may move from the requested line, in either direction.
constexpr int kBreakpointSearchLines = 20;

QString Blank(const QString& text) {
  return text.trimmed();
}

// Runs the events that are waiting, or waits for the next one. The wait keeps a paused script
// from spinning the processor; every resume command arrives as an event.
void HandleOneMessage() {
  // Without an application there are no events to wait for; PauseOnException leaves its loop in
  // that case through ApplicationEnding.
  if (!QCoreApplication::instance()) return;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool ApplicationEnding() {
  // The instance is tested first, so Application() is not asked once the Qt application is gone.
  return !QCoreApplication::instance() || Application().Terminated() ||
         QCoreApplication::closingDown();
}

// The routine whose code holds the machine's next instruction: routines' code follows their
// prepare instructions, so it is the last routine that starts at or before it.
const TvxRoutineInfo* RunningRoutine(TvxScript* unit) {
  TvxVirtualMachine* machine = unit->VirtualMachine();
  TvxScriptInfo* info = unit->ScriptInfo();
  if (!machine || !info || !machine->NextInstruction()) return nullptr;
  const int at = unit->Code().IndexOf(machine->NextInstruction());
  if (at < 0) return nullptr;
  // With routines starting at 10, 40 and 90 and the next instruction at 55, the one at 40 is
  // found: 90 lies after it and 10 is farther back. Before the first start the result is null, and
  // GetDebugState names the main routine instead.
  const TvxRoutineInfo* found = nullptr;
  for (int i = 0; i < info->Routines().Count(); ++i) {
    const TvxRoutineInfo* routine = info->Routines().Items(i);
    const TCodeRef& start = routine->DeclarationInstruction;
    // An index into another code list cannot be compared with this one.
    if (start.List != &unit->Code() || start.Index > at) continue;
    if (!found || start.Index > found->DeclarationInstruction.Index) found = routine;
  }
  return found;
}

}  // namespace

void TZtEngineScriptRuntime::InstallDebugHandlers() {
  // The constructor sets these once and they stay in place while debugging is off; the methods
  // they call test FDebugEnabled themselves.
  FScripter->OnBreakpointStop = [this](TObject*) { BreakpointStop(); };
  FScripter->OnPauseChanged() = [this](TvxVirtualMachine*) { PauseChanged(); };
}

void TZtEngineScriptRuntime::SetDebugEnabled(bool enabled) {
  FDebugEnabled = enabled;
  FPauseLatched = false;
  // Besides forgetting the exception, this ends a wait in PauseOnException.
  if (!enabled) ClearExceptionPause();
  if (!FScripter) return;
  if (enabled) {
    FScripter->OnDebugHook = [this](TObject*) { DebugHook(); };
    // Machines get the handler as well as the scripter, and the latch in PauseChanged keeps one
    // pause from being reported twice. Switching debugging off leaves these handlers set, but they
    // then return at once.
    for (int i = 0; i < FScripter->ScriptCount(); ++i)
      if (TvxVirtualMachine* machine = FScripter->Scripts(i)->VirtualMachine())
        machine->OnPauseChanged = [this](TvxVirtualMachine*) { PauseChanged(); };
  } else {
    FScripter->OnDebugHook = nullptr;
  }
  // Switching in either direction lets a paused script go on.
  FScripter->SetPaused(false);
}

void TZtEngineScriptRuntime::SetOnDebugPaused(TZtDebugPausedEvent handler) {
  FOnDebugPaused = std::move(handler);
}

void TZtEngineScriptRuntime::SetWatchExpressions(const QStringList& expressions) {
  FWatchExprs = expressions;
}

// ---- engine handlers ----------------------------------------------------------------------------

void TZtEngineScriptRuntime::BreakpointStop() {
  // The latch turns one stop into one report: whichever of this method and PauseChanged comes
  // first reports it, and the other returns.
  if (!FDebugEnabled || FPauseLatched) return;
  FPauseLatched = true;
  NotifyDebugPaused(true);
}

void TZtEngineScriptRuntime::PauseChanged() {
  if (!FDebugEnabled || !FScripter) return;
  if (FScripter->Paused()) {
    if (FPauseLatched) return;
    FPauseLatched = true;
    NotifyDebugPaused(true);
  } else {
    // Resuming opens the latch, so the next stop is reported again.
    FPauseLatched = false;
  }
}

void TZtEngineScriptRuntime::DebugHook() {
  PauseChanged();
  // One round of events is handled per call, not a loop, so pause and halt are looked at afresh on
  // the next call. A halted script does not wait, or it would be held up until another event
  // arrived.
  if (FScripter && FScripter->Paused() && !FScripter->Halted()) HandleOneMessage();
}

void TZtEngineScriptRuntime::NotifyDebugPaused(bool log) {
  // Building the state evaluates watches, which may run script code and lead back here; the flag
  // turns such a nested report away.
  if (FNotifyingPause || !FOnDebugPaused) return;
  FNotifyingPause = true;
  // A destructor clears the flag, so an exception from the handler does not block later reports.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FNotifyingPause};
  TZtDebugState state = GetDebugState();
  if (state.Line < 0) state.Line = 0;
  // Set by hand because a stop can be reported before the scripter's own flag shows it.
  state.Paused = true;
  if (log) {
    if (!state.UnitName.isEmpty() || state.Line != 0)
      EmitLog(PickUiText(QStringLiteral("[Debug] Paused at %1:%2|[Debug] Duraklatıldı %1:%2"))
                  .arg(state.UnitName)
                  .arg(state.Line));
    else
      EmitPicked(QStringLiteral("[Debug] Paused|[Debug] Duraklatıldı"));
  }
  FOnDebugPaused(state);
}

// ---- breakpoints --------------------------------------------------------------------------------

void TZtEngineScriptRuntime::SetBreakpoints(const std::vector<TZtBreakpoint>& items) {
  if (!FScripter) return;
  // The given list replaces the old one as a whole, so the breakpoints of every unit and its
  // machine are cleared first.
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    TvxScript* unit = FScripter->Scripts(i);
    unit->Breaks().Clear();
    if (TvxVirtualMachine* machine = unit->VirtualMachine()) machine->BreakPoints().Clear();
  }
  // Looking up lines needs expanded positions. Units compiled since the last Compile, for example
  // by RunUnit, get theirs here.
  PrepareDebugInfo();
  const TZtCurrentScriptScope restore(*FScripter);
  for (const TZtBreakpoint& item : items) {
    const QString name = Blank(item.UnitName);
    if (name.isEmpty() || item.Line <= 0) continue;
    TvxScript* unit = FindUnit(name);
    if (!unit) {
      EmitLog(PickUiText(QStringLiteral("[Debug] Breakpoint unit not found: %1:%2|[Debug] Kesme "
                                        "unit bulunamadı: %1:%2"))
                  .arg(name)
                  .arg(item.Line));
      continue;
    }
    FScripter->SetCurrentScript(unit);
    const int line = NearestCodeLine(unit, item.Line);
    if (line == 0) {
      EmitLog(PickUiText(QStringLiteral("[Debug] No executable code at %1:%2|[Debug] "
                                        "Çalıştırılabilir kod yok: %1:%2"))
                  .arg(name)
                  .arg(item.Line));
      continue;
    }
    // A breakpoint that the engine refuses is logged, and the loop goes on with the next one.
    try {
      unit->Breaks().Add()->SetLine(line);
      if (line != item.Line)
        EmitLog(PickUiText(QStringLiteral("[Debug] Breakpoint moved %1:%2 -> %3|[Debug] Kesme "
                                          "taşındı %1:%2 -> %3"))
                    .arg(name)
                    .arg(item.Line)
                    .arg(line));
    } catch (const Exception& e) {
      EmitLog(PickUiText(QStringLiteral("[Debug] Could not set %1:%2 (%3)|[Debug] Ayarlanamadı "
                                        "%1:%2 (%3)"))
                  .arg(name, QString::number(item.Line), e.Message()));
    }
  }
}

int TZtEngineScriptRuntime::NearestCodeLine(TvxScript* unit, int line) const {
  TvxVirtualMachine* machine = unit ? unit->VirtualMachine() : nullptr;
  if (!machine || line <= 0) return 0;
  if (machine->InstructionByLine(line)) return line;
  for (int d = 1; d <= kBreakpointSearchLines; ++d) {
    if (machine->InstructionByLine(line + d)) return line + d;
    if (d < line && machine->InstructionByLine(line - d)) return line - d;
  }
  return 0;
}

// ---- state --------------------------------------------------------------------------------------

int TZtEngineScriptRuntime::CurrentDebugLine(TvxScript* unit) const {
  TvxVirtualMachine* machine = unit ? unit->VirtualMachine() : nullptr;
  if (!machine) return 0;
  // The runtime adds no line to a unit (its form directive goes below the last line), so the
  // engine's line is the user's, for form units too.
  return std::max(machine->DebugExecutionLine(), 0);
}

TZtDebugState TZtEngineScriptRuntime::GetDebugState() {
  TZtDebugState state;
  if (!FScripter) return state;
  state.Running = FScripter->Running();
  state.Paused = FScripter->Paused() || FExceptionPaused;
  state.ExceptionText = FExceptionText;
  TvxScript* current = FScripter->CurrentScript();
  TvxScript* debugUnit = FScripter->CurrentDebugScript();
  if (!debugUnit) debugUnit = current;
  state.UnitName = debugUnit ? Blank(debugUnit->UnitName) : QString();
  if (state.UnitName.isEmpty() && current) state.UnitName = Blank(current->UnitName);
  state.Line = CurrentDebugLine(current);
  if (state.Line < 1) state.Line = CurrentDebugLine(debugUnit);
  if (state.UnitName.isEmpty()) state.UnitName = FExceptionUnit;
  if (state.Line < 1 && FExceptionLine > 0) state.Line = FExceptionLine;
  if (!state.UnitName.isEmpty() || state.Line > 0) {
    // The stack holds at most this one frame, the place of the pause; callers are not listed.
    TZtDebugFrame frame{state.UnitName, state.Line, {}};
    if (TvxScript* source = current ? current : debugUnit) {
      const TvxRoutineInfo* running = RunningRoutine(source);
      if (running && !Blank(running->Name()).isEmpty())
        frame.Routine = running->Name();
      else if (source->ScriptInfo() && source->ScriptInfo()->MainRoutine)
        frame.Routine = source->ScriptInfo()->MainRoutine->Name();
    }
    state.Stack.push_back(frame);
  }
  for (const QString& expression : FWatchExprs) {
    // A blank expression still gets an entry, so the results match FWatchExprs in number and
    // order. An expression that raises keeps the error in its own entry and the rest are still
    // evaluated.
    TZtWatchValue watch{expression, {}, {}};
    if (!Blank(expression).isEmpty()) {
      try {
        EvaluateWatchExpression(expression, watch.Value, watch.Error);
      } catch (const Exception& e) {
        watch.Error = e.Message();
      }
    }
    state.Watches.push_back(watch);
  }
  return state;
}

// ---- watches ------------------------------------------------------------------------------------

void TZtEngineScriptRuntime::EvaluateWatchExpression(const QString& expression, QString& value,
                                                     QString& error) {
  value.clear();
  error.clear();
  static const QString kNotAccessible = QStringLiteral("Process is not accessible");
  TvxScript* unit = FScripter ? FScripter->CurrentScript() : nullptr;
  TvxVirtualMachine* machine = unit ? unit->VirtualMachine() : nullptr;
  // Watches are evaluated only against a running machine, since they read the state of its current
  // execution.
  if (!machine || !machine->Running()) {
    error = kNotAccessible;
    return;
  }
  TvxDebugWatches& watches = machine->DebugWatches();
  TvxDebugWatch* watch = watches.Add();
  // The watch exists for this one evaluation, and the destructor removes it on every way out, so
  // none pile up in the machine.
  struct TRelease {
    TvxDebugWatches& Watches;
    TvxDebugWatch* Watch;
    ~TRelease() { Watches.Delete(Watch); }
  } release{watches, watch};
  watch->SetExpression(expression);
  watch->CompileAndEvaluate();
  const auto lastMessage = [&](const QString& fallback) {
    const QString message = FScripter->LastExceptionMessage();
    return Blank(message).isEmpty() ? fallback : message;
  };
  switch (watch->WatchStatus) {
    case wsEvaluated:
      value = FormatWatchValue(watch->LastResult());
      return;
    case wsCompileError:
      error = lastMessage(QStringLiteral("Compile error"));
      return;
    case wsRuntimeError:
      error = lastMessage(QStringLiteral("Runtime error"));
      return;
    case wsProcessNotAvailable:
      error = kNotAccessible;
      return;
    // This status leaves the switch for the general text below it.
    case wsNotEvaluated:
      break;
  }
  error = QStringLiteral("Not evaluated");
}

QString TZtEngineScriptRuntime::FormatWatchValue(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.IsNull() || v.IsEmpty()) return QStringLiteral("(empty)");
  QString text;
  try {
    if (VariantIsString(v)) {
      text = VariantToString(v);
      // Strings are quoted and inner quotes doubled, so it's is shown as 'it''s'. An empty string
      // therefore shows as two quotes and stays distinct from "(empty)".
      text.replace(u'\'', QLatin1String("''"));
      return u'\'' + text + u'\'';
    }
    // An object reference is held as an integer. Only when a live object is found at that address
    // is its class shown, as in "(TComponent)"; other integers are printed as numbers.
    if (v.IsInt64())
      if (TObject* object = FindLiveObject(static_cast<std::uintptr_t>(v.AsInt64Unchecked())))
        return u'(' + object->ClassName() + u')';
    text = VariantToString(v);
  } catch (const Exception&) {
    return QStringLiteral("?");
  }
  return text.isEmpty() ? QStringLiteral("(empty)") : text;
}

void TZtEngineScriptRuntime::EvaluateWatch(const QString& expression, QString& value,
                                           QString& error) {
  try {
    EvaluateWatchExpression(expression, value, error);
  } catch (const Exception& e) {
    value.clear();
    // The compact text is preferred, but the full message is used when compacting leaves nothing,
    // so the error is not lost.
    const QString compact = CompactExceptionText(e.Message());
    error = compact.isEmpty() ? e.Message() : compact;
  }
}

// ---- exception pause ----------------------------------------------------------------------------

void TZtEngineScriptRuntime::PauseOnException(const QString& message) {
  // Text and place are stored before the report below, because GetDebugState reads them from these
  // fields.
  FExceptionText = CompactExceptionText(message);
  ParseErrorLocation(message, FExceptionUnit, FExceptionLine);
  FExceptionPaused = true;
  // The latch closes before SetPaused, whose change handler would otherwise report the same pause
  // ahead of the error line.
  FPauseLatched = true;
  FScripter->SetPaused(true);
  if (FExceptionText.isEmpty())
    EmitPicked(
        QStringLiteral("[Runtime] Error: script exception|[Runtime] HATA: script exception"));
  else
    EmitPicked(QStringLiteral("[Runtime] Error: |[Runtime] HATA: "), FExceptionText);
  NotifyDebugPaused(true);
  // An event handled in the loop may destroy the runtime. The weak pointer is a local copy and is
  // tested before any member is read, so the loop can then end without touching the object.
  const std::weak_ptr<bool> alive = FAlive;
  // The wait ends through Stop, a new RunUnit, debugging being switched off or the application
  // closing. DebugContinue and the step commands do not end it.
  while (!alive.expired() && FExceptionPaused && FDebugEnabled && FScripter) {
    if (ApplicationEnding()) break;
    HandleOneMessage();
  }
}

void TZtEngineScriptRuntime::ClearExceptionPause() {
  FExceptionPaused = false;
  FExceptionText.clear();
  FExceptionUnit.clear();
  FExceptionLine = 0;
}

// ---- commands -----------------------------------------------------------------------------------

void TZtEngineScriptRuntime::DebugContinue() {
  // Execution has already left the script through the exception, so there is nothing to resume.
  // The pause is reported again without a second log line.
  if (FExceptionPaused) {
    NotifyDebugPaused(false);
    return;
  }
  FPauseLatched = false;
  if (FScripter) FScripter->SetPaused(false);
}

void TZtEngineScriptRuntime::DebugStepInto() {
  StepLine(true);
}

void TZtEngineScriptRuntime::DebugStepOver() {
  StepLine(false);
}

void TZtEngineScriptRuntime::StepLine(bool intoCalls) {
  if (FExceptionPaused) {
    NotifyDebugPaused(false);
    return;
  }
  // The latch is opened first, so the stop that follows the step is reported.
  FPauseLatched = false;
  if (!FScripter) return;
  // The scripter is kept paused so that it stops again after one line. The flag is set even when
  // no script is running, in which case there is nothing to step.
  FScripter->SetPaused(true);
  if (!FScripter->Running() || !FScripter->CurrentScript()) return;
  if (intoCalls)
    FScripter->DebugTraceIntoLine();
  else
    FScripter->DebugStepOverLine();
}

void TZtEngineScriptRuntime::DebugPause() {
  // This only asks for the pause; the report follows through PauseChanged.
  if (FScripter) FScripter->SetPaused(true);
}

}  // namespace zt
