// The host component's debug commands: each works on the current unit's machine.
#include "engine/compiler/Script.h"
#include "engine/debugger/Breakpoints.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"

namespace zt {

// The result of CheckCurrentScript is used without a null test, here and in the commands below, so
// they need a current script. DoBreakpointStop and InProcessExecute are the two that get by
// without one.
void TvxCustomScripter::SetRunning(bool value) {
  CheckCurrentScript()->SetRunning(value);
}

TSimplifiedCode* TvxCustomScripter::InstructionByLine(int row) {
  return CheckCurrentScript()->InstructionByLine(row);
}

TSimplifiedCode* TvxCustomScripter::EntryPoint(const QString& label) {
  return CheckCurrentScript()->EntryPoint(label);
}

void TvxCustomScripter::DebugTraceInto() {
  CheckCurrentScript()->DebugTraceInto();
}

void TvxCustomScripter::DebugStepOver() {
  CheckCurrentScript()->DebugStepOver();
}

void TvxCustomScripter::DebugTraceIntoLine() {
  CheckCurrentScript()->DebugTraceIntoLine();
}

void TvxCustomScripter::DebugStepOverLine() {
  CheckCurrentScript()->DebugStepOverLine();
}

void TvxCustomScripter::DebugRunUntilReturn() {
  CheckCurrentScript()->DebugRunUntilReturn();
}

void TvxCustomScripter::DebugRunToPoint(TSimplifiedCode* instruction) {
  CheckCurrentScript()->DebugRunToPoint(instruction);
}

void TvxCustomScripter::DebugRunToLine(int line) {
  CheckCurrentScript()->DebugRunToLine(line);
}

bool TvxCustomScripter::DebugToggleBreakPoint(TSimplifiedCode* instruction) {
  return CheckCurrentScript()->DebugToggleBreakPoint(instruction);
}

TSimplifiedCode* TvxCustomScripter::DebugToggleBreakLine(int line) {
  return CheckCurrentScript()->DebugToggleBreakLine(line);
}

int TvxCustomScripter::DebugExecutionLine() {
  return CheckCurrentScript()->DebugExecutionLine();
}

bool TvxCustomScripter::CallExecHookEvent() {
  return CheckCurrentScript()->CallExecHookEvent();
}

void TvxCustomScripter::SetCallExecHookEvent(bool value) {
  CheckCurrentScript()->SetCallExecHookEvent(value);
}

// Hands out the current script's own event by reference: a handler assigned through it stays with
// that script and does not follow when another one becomes current.
TvxMachineNotifyEvent& TvxCustomScripter::OnExecHook() {
  return CheckCurrentScript()->OnExecHook;
}

TvxMachineNotifyEvent& TvxCustomScripter::OnPauseChanged() {
  return CheckCurrentScript()->OnPauseChanged;
}

// The reference belongs to the script that is current at the time of the call, so fetch it again
// after a change of script.
TvxScriptBreakPoints& TvxCustomScripter::BreakPoints() {
  return CheckCurrentScript()->BreakPoints();
}

void TvxCustomScripter::DoBreakpointStop() {
  if (OnBreakpointStop) OnBreakpointStop(this);
}

// A missing script or machine is reported by false rather than through CheckCurrentScript. True
// means only that the text was handed to the machine; what came of running it is not returned.
bool TvxCustomScripter::InProcessExecute(const QString& scriptText) {
  TvxVirtualMachine* machine = FCurrentScript ? FCurrentScript->VirtualMachine() : nullptr;
  if (!machine) return false;
  machine->InProcessExecute(scriptText);
  return true;
}

}  // namespace zt
