#include "engine/compiler/Script.h"

#include "engine/compiler/Refactor.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/parser/Parser.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TMemoryStream.h"

namespace zt {

ZT_DEFINE_CLASS(TvxScript, TObject)

TvxScript::TvxScript(TvxScripterServices* scripter)
    : FScripter(scripter),
      FCustomScripter(scripter ? scripter->AsScripter() : nullptr),
      FDefaultInstances(scripter ? &scripter->Classes() : nullptr) {
  FMachineClass = scripter ? scripter->MachineClass() : DefaultVirtualMachineClass;
  CreateCompileParts();
}

TvxVirtualMachine* TvxScript::VirtualMachine() const {
  if (!FVirtualMachine && FMachineClass) {
    FVirtualMachine = FMachineClass(const_cast<TvxScript*>(this));
    if (FMachineSolvesByName) FVirtualMachine->SetFastSolving(false);
  }
  return FVirtualMachine.get();
}

void TvxScript::SolveStoredReferencesByName() {
  if (FVirtualMachine)
    FVirtualMachine->SetFastSolving(false);
  else
    FMachineSolvesByName = true;
}

TvxScript::~TvxScript() {
  DropSpares();
  // Events bound to the unit's routines must not outlive it, nor the host's "_DLL_" methods
  // of its external declarations.
  UnbindEvents();
  UnbindExternalRoutines();
  ReleaseLibraries();
  FBreaks.reset();
  if (OnDestroy) OnDestroy(this);
  ReleaseInstanceLinks();
  ReleaseIntInstance();
}

QString TvxScript::BuildAssignmentScript(const QString&, const QString&) const {
  return {};
}

std::unique_ptr<TvxScriptRefactor> TvxScript::NewRefactor() {
  return nullptr;
}

TvxScriptRefactor* TvxScript::Refactor() const {
  if (!FRefactorMade) {
    FRefactorMade = true;
    FRefactor = const_cast<TvxScript*>(this)->NewRefactor();
  }
  return FRefactor.get();
}

int TvxScript::DeclareRoutineInSource(const QString& name) {
  TvxScriptRefactor* refactor = Refactor();
  return refactor ? refactor->DeclareRoutine(name) : 0;
}

void TvxScript::SetCode(TCodeList code, bool debugInfoExpanded) {
  if (FVirtualMachine && FVirtualMachine->Running())
    RaiseScripterFatal(QStringLiteral("Cannot change code while script is running."));
  // The stream of an earlier compile no longer describes this code (the code loader writes the
  // new one): one still to be written is dropped rather than written and emptied.
  FCodeStreamPending = false;
  Clear();
  SetCodeOfClearedUnit(std::move(code), debugInfoExpanded);
}

void TvxScript::SetCodeOfClearedUnit(TCodeList code, bool debugInfoExpanded) {
  FCodeStreamPending = false;
  // A unit that never had a stream (an object's) is not given an empty one.
  if (FCodeStream) FCodeStream->SetSize(0);
  FCode = std::move(code);
  FCompiled = true;
  FExpandedDebugInfo = debugInfoExpanded;
}

TRoutineSignature TvxScript::DeclaredSignature(const QString& routine) const {
  // Read where the routine is declared: a call of an object's method needs no table of its own.
  const TvxRoutinesInfo& routines = FScriptInfo->DeclaredRoutines();
  const int index = routines.IndexOf(routine);
  if (index < 0) return {};
  const TvxRoutineInfo* info = routines[index];
  return {info->ArgCount, static_cast<std::uint32_t>(info->ByRefArgMask)};
}

void TvxScript::GetInstructionRowCol(const TSimplifiedCode* code, int& row, int& col) const {
  row = col = 0;
  if (!code) return;
  if (!FExpandedDebugInfo) return GetRowColFromSource(code->vDebugInfo, row, col);
  row = code->Row();
  col = code->Col();
}

QString TvxScript::SourcePositionText(const TSimplifiedCode* code) const {
  int row, col;
  GetInstructionRowCol(code, row, col);
  return QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col);
}

void TvxScript::RuntimeError(const QString& message) {
  if (FScripter) FScripter->RuntimeError(message, this);
  int row = 0, col = 0;
  if (FVirtualMachine) GetInstructionRowCol(FVirtualMachine->CurrentInstruction(), row, col);
  throw EvxScripterRuntime(this, row, col, message);
}

}  // namespace zt
