/*
 * Supplies Basic's wording for source text that refactoring writes into a script: argument lists,
 * empty SUB and FUNCTION blocks, used-unit entries and the #FORM line. DeclareRoutine gets its
 * first line from BuildRoutineHeader and passes the finished lines to the inherited
 * DeclareRoutineLines, and the other writers likewise hand Basic's keywords to inherited helpers.
 * No state is kept here between calls.
 */
#include "languages/BasicRefactor.h"

#include "engine/compiler/SymbolInfo.h"

namespace zt {

ZT_DEFINE_CLASS(TvxBasicRefactor, TvxScriptRefactor)

namespace {

const TvxScriptRefactor::TArgumentSyntax kBasicArguments{
    QStringLiteral(", "), QStringLiteral("ByRef "), QStringLiteral(" AS ")};

}  // namespace

QString TvxBasicRefactor::DoBuildMethodArgs(const TvxMethod* method) {
  return MethodArguments(method, kBasicArguments);
}

QString TvxBasicRefactor::DoBuildRoutineArgs(const TvxRoutineInfo* routine) {
  return RoutineArguments(routine, kBasicArguments);
}

bool TvxBasicRefactor::IsStatementSeparator(QChar c) {
  return c == u'\n' || c == u'\r' || c == u':';
}

QString TvxBasicRefactor::BuildRoutineHeader(const TvxRoutineInfo* routine) {
  QStringList args;
  const TvxVariablesInfo& variables = routine->Variables();
  for (int i = 0; i < variables.Count(); ++i) {
    const TvxVariableInfo* arg = variables[i];
    // A routine's variable list also holds its result variable and locals, which carry argument
    // index -1 and must not appear in the heading.
    if (arg->ArgIndex < 0) continue;
    QString text =
        (arg->Modifier == TvxArgumentModifier::moVar ? QStringLiteral("BYREF ") : QString()) +
        arg->VarName;
    if (!arg->TypeDecl.isEmpty()) text += QStringLiteral(" AS ") + arg->TypeDecl;
    args << text;
  }
  const QString list = Parenthesised(args.join(QStringLiteral(", ")));
  if (!routine->IsFunction) return QStringLiteral("SUB %1%2").arg(routine->Name(), list);
  // A function without a declared result type gets no AS part, so its heading ends after the
  // arguments.
  const QString result = routine->ResultTypeDecl().isEmpty()
                             ? QString()
                             : QStringLiteral(" AS ") + routine->ResultTypeDecl();
  return QStringLiteral("FUNCTION %1%2%3").arg(routine->Name(), list, result);
}

int TvxBasicRefactor::DeclareRoutine(TvxRoutineInfo* routine) {
  // The closing line depends on the same IsFunction flag as the heading, so the two must change
  // together or the block will not match.
  const QString end =
      routine->IsFunction ? QStringLiteral("END FUNCTION") : QStringLiteral("END SUB");
  return DeclareRoutineLines(routine, {BuildRoutineHeader(routine), QString(), end, QString()}, 1);
}

void TvxBasicRefactor::AddUsedUnit(const QString& unitNames) {
  AddUsedUnits(unitNames, {QStringLiteral("#FORM"), QStringLiteral("#CLASS"), QString(), false});
}

void TvxBasicRefactor::UpdateFormHeader(const QString& formClassName, const QString& formFileName) {
  WriteFormDirective(QStringLiteral("#FORM"), u'\r',
                     QStringLiteral("#FORM %1, %2").arg(formClassName, formFileName));
}

}  // namespace zt
