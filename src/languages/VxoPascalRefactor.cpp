/*
 * Builds the source text of headers, routine skeletons, uses clauses and form directives, and
 * hands insertion into the script to the inherited refactor class. A routine declaration starts in
 * DeclareRoutine, which asks the virtual RoutineDeclarationLines for the text; that in turn calls
 * the virtual BuildRoutineHeader. The derived class overrides those two, so it changes the
 * language of new routines while sharing the argument grouping and the insertion code.
 */
#include "languages/VxoPascalRefactor.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/NameRules.h"

namespace zt {

ZT_DEFINE_CLASS(TvxVXOPascalRefactor, TvxScriptRefactor)
ZT_DEFINE_CLASS(TzuVezaruRefactor, TvxVXOPascalRefactor)

namespace {

const TvxScriptRefactor::TArgumentSyntax kPascalArguments{
    QStringLiteral("; "), QStringLiteral("var "), QStringLiteral(": ")};

}  // namespace

QString TvxVXOPascalRefactor::DoBuildMethodArgs(const TvxMethod* method) {
  return MethodArguments(method, kPascalArguments);
}

QString TvxVXOPascalRefactor::DoBuildRoutineArgs(const TvxRoutineInfo* routine) {
  return RoutineArguments(routine, kPascalArguments);
}

// A result type of tkNone selects "procedure". Unlike BuildRoutineHeader, the text has no closing
// semicolon and leaves out the function's result type.
QString TvxVXOPascalRefactor::BuildMethodHeader(const TvxMethod* method) {
  const QString args = Parenthesised(DoBuildMethodArgs(method));
  return (method->ResultDataType != TvxTypeKind::tkNone ? QStringLiteral("function %1%2")
                                                        : QStringLiteral("procedure %1%2"))
      .arg(method->Name, args);
}

QString TvxVXOPascalRefactor::BuildPropertyDeclaration(const TvxProperty* property) {
  const QString args = DoBuildPropertyArgs(property);
  // Brackets appear just for an indexed property, so one without arguments reads "property Name"
  // and not "property Name[]".
  return QStringLiteral("property %1%2")
      .arg(property->Name, args.isEmpty() ? QString() : u'[' + args + u']');
}

QString TvxVXOPascalRefactor::RoutineArgumentList(const TvxRoutineInfo* routine) {
  std::vector<const TvxVariableInfo*> args;
  const TvxVariablesInfo& variables = routine->Variables();
  // Variables with a negative ArgIndex are not arguments and are skipped. The rest keep the order
  // of the variable list; they are not sorted by ArgIndex.
  for (int i = 0; i < variables.Count(); ++i)
    if (variables[i]->ArgIndex >= 0) args.push_back(variables[i]);
  QStringList groups;
  QStringList names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const TvxVariableInfo* arg = args[i];
    names << arg->VarName;
    const TvxVariableInfo* next = i + 1 < args.size() ? args[i + 1] : nullptr;
    // A name waits in the list while its successor has the same type text and modifier. With x:
    // Integer, y: Integer, z: string, x is held, y closes "x, y: Integer", and z closes "z:
    // string". The last argument has no successor, so it closes the final group.
    if (next && SameText(next->TypeDecl, arg->TypeDecl) && next->Modifier == arg->Modifier)
      continue;
    QString group =
        (arg->Modifier == TvxArgumentModifier::moVar ? QStringLiteral("var ") : QString()) +
        names.join(QStringLiteral(", "));
    // Untyped neighbours compare as equal too, giving "a, b" with no colon.
    if (!arg->TypeDecl.isEmpty()) group += QStringLiteral(": ") + arg->TypeDecl;
    groups << group;
    names.clear();
  }
  return Parenthesised(groups.join(QStringLiteral("; ")));
}

namespace {

// Includes the leading colon, so a function without a declared type gets no dangling ": ".
QString ResultPart(const TvxRoutineInfo* routine) {
  return routine->ResultTypeDecl().isEmpty() ? QString()
                                             : QStringLiteral(": ") + routine->ResultTypeDecl();
}

}  // namespace

QString TvxVXOPascalRefactor::BuildRoutineHeader(const TvxRoutineInfo* routine) const {
  const QString list = RoutineArgumentList(routine);
  if (!routine->IsFunction) return QStringLiteral("procedure %1%2;").arg(routine->Name(), list);
  return QStringLiteral("function %1%2%3;").arg(routine->Name(), list, ResultPart(routine));
}

QStringList TvxVXOPascalRefactor::RoutineDeclarationLines(const TvxRoutineInfo* routine) const {
  return {BuildRoutineHeader(routine), QStringLiteral("begin"), QString(), QStringLiteral("end;"),
          QString()};
}

// No semicolon ends these headers, because the opening brace follows on the next line.
QString TzuVezaruRefactor::BuildRoutineHeader(const TvxRoutineInfo* routine) const {
  const QString list = RoutineArgumentList(routine);
  if (!routine->IsFunction) return QStringLiteral("void %1%2").arg(routine->Name(), list);
  return QStringLiteral("function %1%2%3").arg(routine->Name(), list, ResultPart(routine));
}

QStringList TzuVezaruRefactor::RoutineDeclarationLines(const TvxRoutineInfo* routine) const {
  return {BuildRoutineHeader(routine), QStringLiteral("{"), QString(), QStringLiteral("}"),
          QString()};
}

int TvxVXOPascalRefactor::DeclareRoutine(TvxRoutineInfo* routine) {
  // The 2 is the zero-based index of the empty body line, so an override of
  // RoutineDeclarationLines must keep that line third.
  return DeclareRoutineLines(routine, RoutineDeclarationLines(routine), 2);
}

void TvxVXOPascalRefactor::AddUsedUnit(const QString& unitNames) {
  AddUsedUnits(unitNames,
               {QStringLiteral("{$FORM"), QStringLiteral("{$CLASS"), QStringLiteral(";"), true});
}

void TvxVXOPascalRefactor::UpdateFormHeader(const QString& formClassName,
                                            const QString& formFileName) {
  WriteFormDirective(QStringLiteral("{$FORM"), u'}',
                     QStringLiteral("{$FORM %1, %2}").arg(formClassName, formFileName));
}

}  // namespace zt
