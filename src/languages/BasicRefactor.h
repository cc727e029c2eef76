#pragma once

#include "engine/compiler/Refactor.h"

namespace zt {

// Writes Basic source: SUB and FUNCTION blocks before the main code, "uses" clauses without ";"
// and the "#FORM" directive. Basic has no texts for host method headers or property
// declarations.
class TvxBasicRefactor : public TvxScriptRefactor {
  ZT_CLASS(TvxBasicRefactor, TvxScriptRefactor)
 public:
  using TvxScriptRefactor::DeclareRoutine;
  using TvxScriptRefactor::TvxScriptRefactor;

  QString DoBuildMethodArgs(const TvxMethod* method) override;
  QString DoBuildRoutineArgs(const TvxRoutineInfo* routine) override;
  // A line end or ":".
  bool IsStatementSeparator(QChar c) override;
  void UpdateFormHeader(const QString& formClassName, const QString& formFileName) override;
  int DeclareRoutine(TvxRoutineInfo* routine) override;
  void AddUsedUnit(const QString& unitNames) override;

  // "SUB Name(BYREF a AS Integer, b)" or "FUNCTION Name(a) AS Integer".
  static QString BuildRoutineHeader(const TvxRoutineInfo* routine);
};

}  // namespace zt
