#pragma once

#include "engine/core/DefaultInstances.h"
#include "engine/core/SimplifiedCode.h"
#include "platform/rtl/TObject.h"

#include <QString>
#include <memory>

namespace zt {

class TvxCustomScripter;
class TvxVirtualMachine;

// One script unit of a host component: its instructions, its own default instances and the
// machine that runs it. The unit is an object of the live-object table, because routine names of
// the form "[unit]name" carry its identity as a number.
class TvxScript : public TObject {
  ZT_CLASS(TvxScript, TObject)
 public:
  explicit TvxScript(TvxCustomScripter* scripter);
  ~TvxScript() override;

  TvxCustomScripter* Scripter() const { return FScripter; }
  TvxVirtualMachine* VirtualMachine() const { return FVirtualMachine.get(); }
  // The unit's default instances, searched before those of the host component.
  TvxObjects& DefaultInstances() { return FDefaultInstances; }

  QString UnitName;
  bool FIsDebugScript = false;
  bool FSolvedAddressing = false;

  TCodeList& Code() { return FCode; }
  TSimplifiedCode* FirstInstruction() { return FCode.First(); }
  bool Compiled() const { return FCompiled; }
  // Installs compiled instructions (what the compiler or the code loader produce); the machine
  // binds them before their first run. Refused while the machine runs.
  void SetCode(TCodeList code, bool debugInfoExpanded = true);
  // Compiles the unit when it is not compiled. Units get their source and front-end from the
  // compile driver; a unit without one stays as it is.
  virtual void Compile();
  void Clear();
  bool ExpandedDebugInfo() const { return FExpandedDebugInfo; }
  void ExpandDebugInfo(bool requiresCompilation);

  // The source row and column of an instruction (0, 0 when unknown).
  void GetInstructionRowCol(const TSimplifiedCode* code, int& row, int& col) const;
  // ".\r\nSource position: row,col" of an instruction.
  QString SourcePositionText(const TSimplifiedCode* code) const;
  // Hands a runtime error to the host component's report (position of the current instruction).
  [[noreturn]] void RuntimeError(const QString& message);

 private:
  TvxCustomScripter* FScripter;
  TvxObjects FDefaultInstances;
  TCodeList FCode;
  bool FCompiled = false;
  bool FExpandedDebugInfo = true;
  std::unique_ptr<TvxVirtualMachine> FVirtualMachine;
};

}  // namespace zt
