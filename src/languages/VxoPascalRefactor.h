#pragma once

#include "engine/compiler/Refactor.h"

namespace zt {

// Writes VXO-Pascal source: routine declarations before the main block, "uses" clauses ended by
// ";", the "{$FORM ...}" directive and Pascal headers of host methods and properties.
class TvxVXOPascalRefactor : public TvxScriptRefactor {
  ZT_CLASS(TvxVXOPascalRefactor, TvxScriptRefactor)
 public:
  using TvxScriptRefactor::DeclareRoutine;
  using TvxScriptRefactor::TvxScriptRefactor;

  QString DoBuildMethodArgs(const TvxMethod* method) override;
  QString DoBuildRoutineArgs(const TvxRoutineInfo* routine) override;
  bool IsStatementSeparator(QChar c) override { return c == u';'; }
  QString BuildMethodHeader(const TvxMethod* method) override;
  QString BuildPropertyDeclaration(const TvxProperty* property) override;
  void UpdateFormHeader(const QString& formClassName, const QString& formFileName) override;
  int DeclareRoutine(TvxRoutineInfo* routine) override;
  void AddUsedUnit(const QString& unitNames) override;

  // "procedure Name(a, b: Integer; var c: string);" from a routine's arguments.
  virtual QString BuildRoutineHeader(const TvxRoutineInfo* routine) const;
  // "(a, b: Integer; var c: string)": neighbours of one type and modifier share a group; empty
  // without arguments.
  static QString RoutineArgumentList(const TvxRoutineInfo* routine);

 protected:
  // The lines of a new routine, its header first and its empty body line third.
  virtual QStringList RoutineDeclarationLines(const TvxRoutineInfo* routine) const;
};

// VXObject units take the VXO-Pascal texts except for the routines they declare, which are
// written in VXObject ("void Name(...)" and a brace block): Pascal routine text would not compile
// in a VXObject unit.
class TzuVezaruRefactor : public TvxVXOPascalRefactor {
  ZT_CLASS(TzuVezaruRefactor, TvxVXOPascalRefactor)
 public:
  using TvxVXOPascalRefactor::TvxVXOPascalRefactor;
  QString BuildRoutineHeader(const TvxRoutineInfo* routine) const override;

 protected:
  QStringList RoutineDeclarationLines(const TvxRoutineInfo* routine) const override;
};

}  // namespace zt
