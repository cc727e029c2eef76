/*
 * Drives one scripter through the life of a project: the script API and the hooks are prepared
 * first, units are added with their directives rewritten, and then they are compiled and run by
 * unit name or routine path. The hooks lead scripts back into the same object, so a running script
 * can start other units and routines. Log text leaves through one method that redacts stack
 * content. Stopping takes the hooks down, halts the machines and removes the units, unless a
 * machine is still running.
 */
#include "runtime/EngineScriptRuntime.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/fmx/ScripterInit.h"
#include "engine/machine/VirtualMachine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Dialogs.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/LifecycleScriptForm.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/ScriptSourceRewrite.h"
#include "runtime/ScriptValidator.h"
#include "runtime/Scripter.h"
#include "runtime/StackRedaction.h"
#include "runtime/UiText.h"

#include <QRegularExpression>
#include <QThread>

namespace zt {

namespace {

std::unique_ptr<TvxVirtualMachine> CreateZtScripterMachine(IvxMachineUnit* unit) {
  return std::make_unique<TZtScripterMachine>(unit);
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString SourceText(const TvxScript* unit) {
  return unit->SourceCode()->Text();
}

// A design that is more than blanks makes a form unit. For classes the source is searched as plain
// text for the directive, in either letter case, with no parsing.
bool IsFormOrClassUnit(const TvxScript* unit) {
  return !TrimControls(unit->DesignFormResource()).isEmpty() ||
         AsciiUpper(SourceText(unit)).contains(QLatin1String("$CLASS"));
}

// The unit name before the last point and the routine after it; false when there is no point
// after the first character.
bool SplitRoutinePath(const QString& path, QString& unitName, QString& routine) {
  // For example, "Main.Sub.Run" gives unit "Main.Sub" and routine "Run", while "Run" and ".Run"
  // give false. "Main." passes with an empty routine, so callers must still look the routine up.
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot <= 0) return false;
  unitName = path.left(dot);
  routine = path.mid(dot + 1);
  return true;
}

}  // namespace

TZtEngineScriptRuntime::TZtEngineScriptRuntime() {
  // Forms that scripts create need the framework's factory; the runtime's machine replaces the
  // framework's for every unit made from now on.
  InitializeScripterFramework();
  DefaultVirtualMachineClass = &CreateZtScripterMachine;
  DeclareScriptBasedFormClass(TZtLifecycleScriptForm::StaticClass());
  FScripter = std::make_unique<TZtScripter>();
  FScripter->SetScriptFormClass(TZtLifecycleScriptForm::StaticClass());
  InstallDebugHandlers();
}

TZtEngineScriptRuntime::~TZtEngineScriptRuntime() {
  try {
    // Stop needs the scripter, and the hooks it takes down capture this object, so it has to run
    // before either goes away.
    Stop();
  } catch (...) {
    // The scripter goes whatever stopping reported.
  }
  FScripter.reset();
}

// ---- log ----------------------------------------------------------------------------------------

void TZtEngineScriptRuntime::SetLogHandler(TZtRuntimeLogEvent handler) {
  FOnLog = std::move(handler);
}

void TZtEngineScriptRuntime::EmitLog(const QString& text) {
  // The handler is called from nowhere else, so stack content is redacted on every way to the log.
  // Without a handler the text is dropped.
  if (FOnLog) FOnLog(RedactStackContent(text));
}

void TZtEngineScriptRuntime::EmitPicked(const QString& bilingual, const QString& suffix) {
  // The suffix joins after the language is chosen, so a unit name or an error message never takes
  // part in that choice.
  EmitLog(PickUiText(bilingual) + suffix);
}

// ---- preparation --------------------------------------------------------------------------------

void TZtEngineScriptRuntime::Prepare() {
  try {
    if (RegisterScriptApiHook) RegisterScriptApiHook(FScripter.get());
    // This follows the registration of the script API, so the validator is handed a scripter that
    // already has the API in it.
    TZtScriptValidator::BuildKnownIdentifiers(FScripter.get());
    InstallHooks();
    PublishSelfObject();
    EmitPicked(QStringLiteral("[Runtime] Script engine ready.|[Runtime] Script motoru hazır"));
  } catch (...) {
    // Publishing "Self" can fail when the hooks are already set; Stop takes them down before the
    // error goes on to the caller.
    Stop();
    throw;
  }
}

void TZtEngineScriptRuntime::InstallHooks() {
  // These hooks live outside the runtime and most capture this object, so they must be cleared
  // before it is destroyed. FHooksInstalled is what lets ClearHooks do so.
  OnScriptLog = [this](const QString& text) { ScriptLog(text); };
  OnRunUnit = [this](const QString& unitName) { RunUnit(unitName); };
  OnRegisterScriptForm = [this](TComponent* form, const QString& name) {
    RegisterScriptForm(form, name);
  };
  OnSleep = [](int milliseconds) { SleepMilliseconds(milliseconds); };
  OnAskAndCall = [this](const QString& question, const QString& yesProc, const QString& noProc) {
    AskAndCallHandler(question, yesProc, noProc);
  };
  OnCallRoutine = [this](const QString& path) { CallRoutineByPath(path); };
  FHooksInstalled = true;
}

void TZtEngineScriptRuntime::ClearHooks() {
  // Only when this runtime set them: a runtime that was never prepared leaves the current
  // project's hooks alone.
  if (!FHooksInstalled) return;
  FHooksInstalled = false;
  OnScriptLog = nullptr;
  OnRunUnit = nullptr;
  OnRegisterScriptForm = nullptr;
  OnSleep = nullptr;
  OnAskAndCall = nullptr;
  OnCallRoutine = nullptr;
}

void TZtEngineScriptRuntime::PublishSelfObject() {
  auto self = std::make_unique<TComponent>(nullptr);
  FScripter->AddObject(QStringLiteral("Self"), self.get());
  // The session frees the objects reported to it; without a session the runtime keeps it.
  if (!OnScriptObjectCreated) {
    FOwnedSelf = std::move(self);
    return;
  }
  OnScriptObjectCreated(self.release());
}

// ---- units --------------------------------------------------------------------------------------

TvxScript* TZtEngineScriptRuntime::FindUnit(const QString& unitName) const {
  // Debug scripts are passed over, and when two units share a name the first one wins. The pointer
  // must not be used after Stop has removed the scripts.
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    TvxScript* unit = FScripter->Scripts(i);
    if (!unit->FIsDebugScript && SameName(unit->UnitName, unitName)) return unit;
  }
  return nullptr;
}

void TZtEngineScriptRuntime::AddUnit(const QString& unitName, const QString& sourceCode,
                                     const QString& designResource) {
  try {
    const QString source = NormalizeScriptSource(sourceCode);
    // A unit that already has this name is reused and LoadUnit gives it the new source, so adding
    // a name twice does not make a second unit.
    TvxScript* unit = FindUnit(unitName);
    if (!unit) {
      unit = AddLanguageUnit(FScripter.get(), TZtScripter::UnitLanguage(source, designResource));
      unit->SourceCode()->SetText(source);
      unit->UnitName = unitName;
    }
    LoadUnit(unit, unitName, source, designResource);
  } catch (const Exception& e) {
    EmitPicked(QStringLiteral("[Runtime] Error (Compile |[Runtime] HATA (Derleme "),
               unitName + QStringLiteral("): ") + e.Message());
    throw;
  }
}

void TZtEngineScriptRuntime::LoadUnit(TvxScript* unit, const QString& unitName,
                                      const QString& source, const QString& design) {
  const bool hasDesign = !TrimControls(design).isEmpty();
  QString text = source;
  QString formClassName;
  if (hasDesign) {
    // The design is stored before the source is touched: the form class name is read from the
    // stored resource, and the form directive is written with that name.
    unit->SetDesignFormResource(FixupDesignResource(NormalizeScriptSource(design), unitName));
    formClassName = DesignFormClassName(unit->DesignFormResource(), unitName);
    text = RewriteFormDirective(text, formClassName, unitName);
  }
  text = RewriteClassDirective(text);
  const bool isClass = AsciiUpper(text).contains(QLatin1String("$CLASS"));
  unit->SourceCode()->SetText(text);
  // A plain unit is done once its source is set. Forms and classes go on to be registered as
  // libraries under their unit name.
  if (!hasDesign && !isClass) return;
  // This puts the resource in place for the compile that registering brings about; the assignment
  // after it restores what that compile rebuilt.
  if (hasDesign) unit->ScriptInfo()->FormResource = unit->DesignFormResource();
  unit->SelfRegisterAsLibrary(unitName);
  if (!hasDesign) return;
  // Registering compiled the unit, which rebuilt its symbol information.
  unit->ScriptInfo()->FormResource = unit->DesignFormResource();
  if (RegisterFormShowMethodsHook) RegisterFormShowMethodsHook(FScripter.get(), formClassName);
}

// ---- compiling ----------------------------------------------------------------------------------

void TZtEngineScriptRuntime::Compile() {
  QStringList failures;
  int taken = 0;
  // Forms and classes are compiled in the first pass, so they are ready when Main follows in the
  // second. Other plain units are left out here: they are compiled when a unit uses them or when
  // RunUnit first runs them.
  for (const bool formPass : {true, false}) {
    // By index: compiling may add units (library files named in uses clauses).
    for (int i = 0; i < FScripter->ScriptCount(); ++i) {
      TvxScript* unit = FScripter->Scripts(i);
      const QString name = unit->UnitName.trimmed();
      if (name.isEmpty() || unit->FIsDebugScript) continue;
      const bool formOrClass = IsFormOrClassUnit(unit);
      if (formPass ? !formOrClass : (formOrClass || !SameName(name, QStringLiteral("Main"))))
        continue;
      // A failure is collected instead of raised at once, so one call reports the errors of both
      // passes together.
      try {
        if (!unit->Compiled()) unit->Compile();
        // Compiling rebuilds the symbol information, so the form resource has to be set on it
        // again. A unit that was compiled earlier takes this step too, which does no harm, and it
        // counts as taken.
        if (!TrimControls(unit->DesignFormResource()).isEmpty())
          unit->ScriptInfo()->FormResource = unit->DesignFormResource();
        ++taken;
        EmitLog(PickUiText(QStringLiteral("[Compile] Success: %1|[Derleme] Başarılı: %1"))
                    .arg(unit->UnitName));
      } catch (const Exception& e) {
        // Redacting here as well as in EmitLog matters because this text also ends up in the
        // exception raised below.
        const QString message = RedactStackContent(e.Message());
        const TvxScript* atFault = UnitAtFault(message, unit);
        const QString translated =
            TranslateCompileError(atFault->UnitName, message, SourceText(atFault));
        failures << translated;
        EmitPicked(QStringLiteral("[Compile] Error: |[Derleme] HATA: "), translated);
      }
    }
  }
  // With two failures, %1 becomes 2, %2 a line break and %3 both messages on lines of their own.
  // The one call to arg fills all places in a single pass, so a "%1" inside a message stays as it
  // is.
  if (!failures.isEmpty())
    throw Exception(
        PickUiText(QStringLiteral("Compile failed: %1 unit(s) have errors. The script was not "
                                  "run.%2%3|Derleme başarısız: %1 unit hatalı. Script "
                                  "çalıştırılmadı.%2%3"))
            .arg(QString::number(failures.size()), QStringLiteral("\r\n"),
                 failures.join(QLatin1String("\r\n")).trimmed()));
  EmitLog(PickUiText(QStringLiteral("[Compile] Project ready: %1 unit(s) compiled.|[Derleme] "
                                    "Proje hazır: %1 unit başarıyla derlendi."))
              .arg(taken));
  // This point is reached only when no unit failed.
  PrepareDebugInfo();
}

// A unit that the one being compiled uses is compiled on its behalf, and its error names it
// ("Unit TaskList: ..."). The error's line and source line are that unit's, so the report names
// it rather than the unit whose compile reached it.
const TvxScript* TZtEngineScriptRuntime::UnitAtFault(const QString& message,
                                                     const TvxScript* compiled) const {
  static const QString kPrefix = QStringLiteral("Unit ");
  const TvxScript* found = compiled;
  qsizetype foundLength = -1;
  if (!message.startsWith(kPrefix)) return found;
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    const TvxScript* unit = FScripter->Scripts(i);
    const QString& name = unit->UnitName;
    // For "Unit TaskList: ...", a unit "Task" does not match because ": " must follow the name,
    // while "TaskList" matches and sets foundLength to 8. After that only longer names are tried,
    // so the longest match wins whatever the order of the units.
    if (unit->FIsDebugScript || name.isEmpty() || name.size() <= foundLength) continue;
    if (QStringView(message).mid(kPrefix.size()).startsWith(name + QStringLiteral(": "))) {
      found = unit;
      foundLength = name.size();
    }
  }
  return found;
}

void TZtEngineScriptRuntime::PrepareDebugInfo() {
  // The loop switches the current script for each named unit, and this scope is there to put the
  // earlier one back on leaving.
  const TZtCurrentScriptScope restore(*FScripter);
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    TvxScript* unit = FScripter->Scripts(i);
    if (unit->UnitName.trimmed().isEmpty()) continue;
    FScripter->SetCurrentScript(unit);
    try {
      if (TvxVirtualMachine* machine = unit->VirtualMachine()) machine->SolveAbsoluteAddressing();
    } catch (const Exception&) {
      // A unit that cannot be bound yet is bound when it first runs.
    }
    // The two steps have separate try blocks, so a unit whose addresses cannot be solved yet still
    // gets its debug positions.
    try {
      if (!unit->ExpandedDebugInfo()) unit->ExpandDebugInfo(false);
    } catch (const Exception&) {
      // Without expanded positions its breakpoints are refused later; nothing else depends on it.
    }
  }
}

// ---- running ------------------------------------------------------------------------------------

void TZtEngineScriptRuntime::RunUnit(const QString& unitName) {
  TvxScript* unit = FindUnit(unitName);
  // A missing unit is only logged, whereas a script error below is raised to the caller when
  // debugging is off.
  if (!unit) {
    EmitPicked(QStringLiteral("[Runtime] Error: unit not found |[Runtime] HATA: unit bulunamadı "),
               unitName);
    return;
  }
  // Forgets the text and place of an earlier exception, which GetDebugState would otherwise report
  // for this run. It also ends a wait in PauseOnException that is still open further up the call
  // stack.
  ClearExceptionPause();
  try {
    // Units that Compile left out, such as plain units other than Main, are compiled on their
    // first run.
    if (!unit->Compiled()) unit->Compile();
    unit->VirtualMachine()->Execute();
  } catch (const Exception& e) {
    const QString message = FormatRuntimeError(e.Message(), SourceText(unit));
    if (FDebugEnabled) {
      // This returns only when the pause is over. The runtime may have been destroyed by then, so
      // no member may be used after it.
      PauseOnException(message);
      return;
    }
    EmitPicked(QStringLiteral("[Runtime] Error (RunUnit |[Runtime] HATA (RunUnit "),
               unitName + QStringLiteral("): ") + message);
    throw Exception(message);
  }
}

// In contrast to RunUnit, a script error does not leave this method: it becomes a log line, or a
// pause when debugging is on. The unit is not compiled here either.
void TZtEngineScriptRuntime::RunProc(const QString& procPath) {
  QString unitName;
  QString routine;
  if (!SplitRoutinePath(procPath, unitName, routine)) {
    EmitPicked(QStringLiteral("[Runtime] Error (RunProc): invalid path |[Runtime] HATA (RunProc): "
                              "geçersiz yol "),
               procPath);
    return;
  }
  TvxScript* unit = FindUnit(unitName);
  if (!unit) {
    EmitPicked(QStringLiteral("[Runtime] Error (RunProc): unit not found |[Runtime] HATA "
                              "(RunProc): unit bulunamadı "),
               unitName);
    return;
  }
  try {
    unit->VirtualMachine()->ExecuteSubroutine(routine);
  } catch (const Exception& e) {
    if (FDebugEnabled) {
      PauseOnException(e.Message());
      return;
    }
    EmitPicked(QStringLiteral("[Runtime] Error (RunProc |[Runtime] HATA (RunProc "),
               procPath + QStringLiteral("): ") + e.Message());
  }
}

bool TZtEngineScriptRuntime::IsRunning() const {
  return FScripter && FScripter->Running();
}

void TZtEngineScriptRuntime::Stop() {
  // The wait loop in PauseOnException ends once it sees this flag cleared.
  FExceptionPaused = false;
  // The hooks go before the machines are halted, so a script that keeps running for a while no
  // longer reaches this runtime through them.
  ClearHooks();
  if (!FScripter) return;
  if (FScripter->Running())
    for (int i = 0; i < FScripter->ScriptCount(); ++i)
      if (TvxVirtualMachine* machine = FScripter->Scripts(i)->VirtualMachine()) machine->Halt();
  // A halted machine may still be inside a native call, and removing its script would take away
  // what it is executing. The units then stay where they are, and a later Stop can try again.
  if (FScripter->Running()) {
    EmitPicked(
        QStringLiteral("[Runtime] Stop: VM is still running (blocked in a native call); "
                       "Clear was skipped.|[Runtime] Stop: VM hâlâ çalışıyor (native "
                       "çağrıda bloke); Clear atlandı."));
    return;
  }
  // The scripter itself stays, so units can be added again, but the hooks come back only through
  // Prepare.
  FScripter->RemoveAllScripts();
}

void TZtEngineScriptRuntime::ExportApiJSON(const QString& fileName) {
  // Without the script API layer there is no catalog to write, and nothing to report as written.
  if (!ExportScriptApiJsonHook) return;
  ExportScriptApiJsonHook(FScripter.get(), fileName);
  EmitPicked(QStringLiteral("[Runtime] Script API JSON exported: |[Runtime] Script API JSON dışa "
                            "aktarıldı: "),
             fileName);
}

// ---- hooks --------------------------------------------------------------------------------------

void TZtEngineScriptRuntime::ScriptLog(const QString& text) {
  EmitLog(QStringLiteral("[Script] ") + text);
}

void TZtEngineScriptRuntime::RegisterScriptForm(TComponent* form, const QString& name) {
  if (!form) return;
  if (!form->Name().trimmed().isEmpty()) FScripter->AddForm(form);
  if (!name.trimmed().isEmpty()) FScripter->AddObject(name, form);
  // The form's components are published under their own names, so scripts can use them directly.
  // One without a name has nothing to be published under and is skipped.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* child = form->Components(i);
    if (!child->Name().trimmed().isEmpty()) FScripter->AddObject(child->Name(), child);
  }
}

void TZtEngineScriptRuntime::SleepMilliseconds(int milliseconds) {
  // The test keeps a negative value from becoming a huge unsigned one: -1 would turn into at least
  // 4294967295 milliseconds. The calling thread is blocked and handles no events meanwhile.
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void TZtEngineScriptRuntime::AskAndCallHandler(const QString& question, const QString& yesProc,
                                               const QString& noProc) {
  const bool yes = AskYesNo(QStringLiteral("Soru"), question);
  // A blank routine name for the chosen answer means that nothing happens, since CallRoutineByPath
  // returns on a blank path.
  CallRoutineByPath(yes ? yesProc : noProc);
}

void TZtEngineScriptRuntime::CallRoutineByPath(const QString& routinePath) {
  const QString path = routinePath.trimmed();
  if (path.isEmpty()) return;
  QString unitName;
  QString routine;
  TvxScript* unit = nullptr;
  // A path with a point names its unit. A bare routine name is looked up in the units in order,
  // debug scripts left out, and the first unit that has it is used.
  if (SplitRoutinePath(path, unitName, routine)) {
    unit = FindUnit(unitName);
  } else {
    routine = path;
    for (int i = 0; i < FScripter->ScriptCount() && !unit; ++i) {
      TvxScript* candidate = FScripter->Scripts(i);
      if (!candidate->FIsDebugScript && candidate->ScriptInfo()->RoutineByName(routine))
        unit = candidate;
    }
  }
  // FindUnit checks only the unit name, so for a path with a point this is where a wrong routine
  // name is caught.
  if (!unit || !unit->ScriptInfo()->RoutineByName(routine)) {
    EmitPicked(QStringLiteral("[Runtime] Error (AskAndCall): routine not found |[Runtime] HATA "
                              "(AskAndCall): rutin bulunamadı "),
               path);
    return;
  }
  // A script error is logged here even while debugging, with no exception pause, and is not passed
  // on to the caller.
  try {
    unit->VirtualMachine()->ExecuteSubroutine(routine);
  } catch (const Exception& e) {
    EmitPicked(QStringLiteral("[Runtime] Error (AskAndCall |[Runtime] HATA (AskAndCall "),
               path + QStringLiteral("): ") + e.Message());
  }
}

}  // namespace zt
