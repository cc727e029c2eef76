#pragma once

#include "engine/machine/SimplifiedCode.h"

#include <QString>

namespace zt {

class TvxCustomScripter;
class TvxObjects;
class TvxScript;
class TvxScripterServices;

// What a routine declares of its arguments.
struct TRoutineSignature {
  int ArgCount = -1;
  // Bit n set: argument n is a var parameter (as TvxRoutineInfo::IsByRefArg reads it).
  std::uint32_t ByRefArgMask = 0;
  bool IsByRefArg(int n) const { return (ByRefArgMask >> (n & 31)) & 1; }
};

// The unit a machine runs, as the machine sees it: its code and compile state, its default
// instances and its reports. The unit (TvxScript) owns its machine and compiles the code the
// machine runs, so it sits above the machine and is reached through this. None of it is on the
// instruction loop: the machine asks when it binds code, starts a run or reports an error.
class IvxMachineUnit {
 public:
  virtual TvxScript* AsScript() = 0;
  virtual TvxCustomScripter* Scripter() const = 0;
  virtual TvxScripterServices* ScripterServices() const = 0;

  virtual TCodeList& Code() = 0;
  virtual TSimplifiedCode* FirstInstruction() = 0;
  virtual bool Compiled() const = 0;
  virtual void Compile() = 0;
  virtual void ExpandDebugInfo(bool requiresCompilation) = 0;
  // Whether the machine has bound the code (successors and resolved references rewritten).
  virtual bool AddressingSolved() const = 0;
  virtual void SetAddressingSolved(bool value) = 0;
  // A debug unit (a watch or an in-process execution) reports no running state of its own.
  virtual bool IsDebugUnit() const = 0;
  // The unit's default instances, searched before those of the host component.
  virtual TvxObjects& DefaultInstances() = 0;
  // What the routine of that name declares: how many arguments (-1 for a name the unit does not
  // know: code without its routines' symbols, whose arguments are taken as the host gives them)
  // and which of them are var parameters.
  virtual TRoutineSignature DeclaredSignature(const QString& routine) const = 0;

  // The source row and column of an instruction (0, 0 when unknown).
  virtual void GetInstructionRowCol(const TSimplifiedCode* code, int& row, int& col) const = 0;
  // ".\r\nSource position: row,col" of an instruction.
  virtual QString SourcePositionText(const TSimplifiedCode* code) const = 0;
  // Hands a runtime error to the host component's report.
  [[noreturn]] virtual void RuntimeError(const QString& message) = 0;

 protected:
  ~IvxMachineUnit() = default;
};

}  // namespace zt
