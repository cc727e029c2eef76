#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/TPersistent.h"

#include <QString>
#include <QStringList>

namespace zt {

class TStrings;
class TvxMethod;
class TvxProperty;
class TvxRoutineInfo;
class TvxScript;

// A refactor operation that the unit's language does not provide.
ZT_EXCEPTION(EAbstractError, Exception)

// Edits a unit's source text in the unit's own language: declares routines, adds used units,
// writes the form header and builds declaration texts. Each language derives its own class; this
// base builds no text of any one language.
//
// Every edit runs between BeginRefactor and EndRefactor (TRefactorScope): the source changes
// clear the unit, and while an edit is under way that clearing leaves the unit's event bindings
// in place, so adding a handler routine keeps the handlers already bound.
class TvxScriptRefactor : public TPersistent {
  ZT_CLASS(TvxScriptRefactor, TPersistent)
 public:
  explicit TvxScriptRefactor(TvxScript* script);

  TvxScript* Script() const { return FScript; }
  void BeginRefactor();
  void EndRefactor();

  QString BuildMethodArgs(const TvxMethod* method) { return DoBuildMethodArgs(method); }
  QString BuildPropertyArgs(const TvxProperty* property) { return DoBuildPropertyArgs(property); }
  QString BuildRoutineArgs(const TvxRoutineInfo* routine) { return DoBuildRoutineArgs(routine); }

  // Declares a routine of that name (no arguments, not a function); the 0-based line where its
  // body is to be written.
  int DeclareRoutine(const QString& name);
  virtual int DeclareRoutine(TvxRoutineInfo* routine);
  // Adds the names of the comma text that the unit does not use yet to its uses clause.
  virtual void AddUsedUnit(const QString& unitNames) { (void)unitNames; }
  virtual void UpdateFormHeader(const QString& formClassName, const QString& formFileName) {
    (void)formClassName;
    (void)formFileName;
  }

  virtual QString DoBuildMethodArgs(const TvxMethod* method) { return {}; }
  virtual QString DoBuildRoutineArgs(const TvxRoutineInfo* routine) { return {}; }
  // "Index" for one index, "Index0;Index1" for two, empty without.
  virtual QString DoBuildPropertyArgs(const TvxProperty* property);
  virtual bool IsStatementSeparator(QChar c);
  // ASCII letters and digits, "." and "_".
  virtual bool IsIdentChar(QChar c);
  virtual QString BuildMethodHeader(const TvxMethod* method);
  virtual QString BuildPropertyDeclaration(const TvxProperty* property);

  // The unit's source lines; nullptr without a unit.
  TStrings* SourceLines() const;
  // The whole source (lines ended by CR LF) with ASCII letters in upper case, so that positions
  // match the source's.
  const QString& UpcaseSource();
  // The 1-based position of `text` (already upper case) in UpcaseSource at or after the 1-based
  // position `start`; 0 when there is none.
  int FindSourceText(const QString& text, int start);
  // The source changed: the upper-case copy is rebuilt on its next use.
  void SourceChanged() { FDirtySource = true; }

  // How a language writes an argument list: "a: Integer; var b" or "a AS Integer, ByRef b".
  struct TArgumentSyntax {
    QString Separator;
    QString ByRefPrefix;
    QString TypePrefix;
  };
  // How a language writes a uses clause and the directives it may follow.
  struct TUsesSyntax {
    QString FormDirective;
    QString ClassDirective;
    QString ClauseEnd;
    // Without directive and used units the clause goes at the start of the text.
    bool ClauseAtStart;
  };

  // Runs BeginRefactor and EndRefactor around a scope, also when it is left by an exception.
  class TRefactorScope {
   public:
    explicit TRefactorScope(TvxScriptRefactor& refactor) : FRefactor(refactor) {
      FRefactor.BeginRefactor();
    }
    ~TRefactorScope() { FRefactor.EndRefactor(); }
    TRefactorScope(const TRefactorScope&) = delete;
    TRefactorScope& operator=(const TRefactorScope&) = delete;

   private:
    TvxScriptRefactor& FRefactor;
  };

 protected:
  // The arguments of a host method: by-reference prefix, name ("Param<i>" when it has none),
  // type and default.
  static QString MethodArguments(const TvxMethod* method, const TArgumentSyntax& syntax);
  // The arguments of a script routine, from its variables.
  static QString RoutineArguments(const TvxRoutineInfo* routine, const TArgumentSyntax& syntax);
  // The 0-based line of the routine's body: an existing routine of its name stays where it is,
  // else `lines` are inserted before the main code. `bodyLine` is the body's line within `lines`.
  int DeclareRoutineLines(const TvxRoutineInfo* routine, const QStringList& lines, int bodyLine);
  // Appends the new names to the uses clause, or writes a clause after the directives.
  void AddUsedUnits(const QString& unitNames, const TUsesSyntax& syntax);
  // Replaces the form directive, from `directive` to `terminator` inclusive, or puts it on a new
  // first line.
  void WriteFormDirective(const QString& directive, QChar terminator, const QString& text);

  // "(list)", or empty for an empty list.
  static QString Parenthesised(const QString& list);
  // Names joined by ", ", wrapped before a name that would pass column 60; continuation lines are
  // indented by two blanks.
  static QString WrapUnitNames(const QStringList& names, int startColumn);

 private:
  // Silently compiles the unit when needed and expands its debug information, so that routines
  // and used units carry the row and column of their declarations.
  void PrepareDeclarationPositions();
  // Inserts `lines` before the unit's main code, splitting the line where that code starts
  // when text precedes it and keeping an empty line above; the 0-based line of the first one.
  int InsertRoutineBeforeMain(const QStringList& lines);
  // The names of the comma text that are neither used by the unit nor given before.
  QStringList FilterNewUnitNames(const QString& unitNames) const;
  // The position just after the last name of the unit's uses clause; 0 without used units.
  int EndOfUsesClause() const;
  // The position of the line after the form directive (or the class directive following it), 0
  // without a form directive.
  int AfterDirectiveLine(const QString& formDirective, const QString& classDirective);
  // Inserts text at a 1-based position of the whole source (at its start for 0).
  void InsertSourceText(int position, const QString& text);

  TvxScript* FScript;
  bool FDirtySource = true;
  QString FUpcaseSource;
};

}  // namespace zt
