/*
 * Edits a script unit's source as plain text and writes the result back to its line list. The
 * edits that need declaration positions first compile the unit silently, then turn the recorded
 * rows, columns or character positions into an insertion point. Directives are instead searched
 * for in a cached upper-case copy, whose positions also hold in the real text. Whatever depends on
 * the language comes in through syntax records, ready-made lines or overridden methods. Text
 * positions are 1-based with 0 for "not found", while line numbers are 0-based.
 */
#include "engine/compiler/Refactor.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/parser/Parser.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TStringList.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(EAbstractError, Exception)
ZT_DEFINE_CLASS(TvxScriptRefactor, TPersistent)

namespace {

// A name that ends exactly here still fits: at column 50 a name of 10 characters stays on the line
// and one of 11 wraps.
constexpr int kWrapColumn = 60;

// An empty line counts as blank, as do tabs and other control characters.
bool IsBlank(const QString& line) {
  return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= u' '; });
}

// Upper case that keeps every position: only ASCII letters change.
QString AsciiUpperText(QString text) {
  // A full Unicode conversion could lengthen the text ("ß" becomes "SS") and shift every position
  // after it.
  for (QChar& c : text)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return text;
}

void ReplaceLines(TStrings& target, const QStringList& lines) {
  target.BeginUpdate();
  target.Clear();
  target.AddStrings(lines);
  target.EndUpdate();
}

}  // namespace

TvxScriptRefactor::TvxScriptRefactor(TvxScript* script) : FScript(script) {}

// A count rather than a flag, so scopes may nest; each call needs its matching EndRefactor.
void TvxScriptRefactor::BeginRefactor() {
  if (FScript) ++FScript->FRefactoring;
}

void TvxScriptRefactor::EndRefactor() {
  if (FScript) --FScript->FRefactoring;
}

// The routine record lives only for this call, so an override of the other overload must not keep
// the pointer.
int TvxScriptRefactor::DeclareRoutine(const QString& name) {
  TvxRoutineInfo routine(nullptr);
  routine.SetName(name);
  return DeclareRoutine(&routine);
}

int TvxScriptRefactor::DeclareRoutine(TvxRoutineInfo*) {
  return 0;
}

QString TvxScriptRefactor::DoBuildPropertyArgs(const TvxProperty* property) {
  if (property->IndexCount == 1) return QStringLiteral("Index");
  QStringList names;
  for (int i = 0; i < property->IndexCount; ++i) names << QStringLiteral("Index%1").arg(i);
  return names.join(u';');
}

// Throws instead of being pure virtual, so the base class can still be instantiated; a language
// that needs the answer has to override it.
bool TvxScriptRefactor::IsStatementSeparator(QChar) {
  throw EAbstractError(QStringLiteral("Abstract Error"));
}

// The dot is included, so a qualified name such as "Unit1.Run" scans as one identifier.
bool TvxScriptRefactor::IsIdentChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'.' || c == u'_';
}

QString TvxScriptRefactor::BuildMethodHeader(const TvxMethod*) {
  throw EAbstractError(QStringLiteral("Abstract Error"));
}

QString TvxScriptRefactor::BuildPropertyDeclaration(const TvxProperty*) {
  throw EAbstractError(QStringLiteral("Abstract Error"));
}

TStrings* TvxScriptRefactor::SourceLines() const {
  return FScript ? FScript->SourceCode() : nullptr;
}

// The reference is to the cached member itself, so its content changes when a later call rebuilds
// the copy after SourceChanged.
const QString& TvxScriptRefactor::UpcaseSource() {
  if (FDirtySource) {
    FUpcaseSource = SourceLines() ? AsciiUpperText(SourceLines()->Text()) : QString();
    FDirtySource = false;
  }
  return FUpcaseSource;
}

int TvxScriptRefactor::FindSourceText(const QString& text, int start) {
  const QString& source = UpcaseSource();
  // The upper bound is the last start at which the text still fits: 3 characters in a source of 10
  // can start at 8 at the latest. Refusing 0 lets a failed search be passed on as the start of the
  // next one.
  if (start <= 0 || start > source.size() - text.size() + 1) return 0;
  // indexOf gives -1 for no match, which the added 1 turns into 0.
  return static_cast<int>(source.indexOf(text, start - 1)) + 1;
}

// ---- helpers of the languages' edits ------------------------------------------------------------

void TvxScriptRefactor::PrepareDeclarationPositions() {
  // FScript is not tested here; both callers return early without a unit.
  if (!FScript->SilentCompiled()) {
    // A silent compile reports nothing; a unit that does not parse keeps what it declared.
    try {
      FScript->SilentCompile();
    } catch (const Exception&) {
    }
  }
  // Tested after the compile, because installing code sets this flag afresh (TvxScript::SetCode).
  if (!FScript->ExpandedDebugInfo()) FScript->ExpandDebugInfo(false);
}

namespace {

QString ArgumentText(const TvxScriptRefactor::TArgumentSyntax& syntax, bool byRef, QString name,
                     int index, const QString& typeName, const QString& defaultText) {
  if (name.isEmpty()) name = QStringLiteral("Param%1").arg(index);
  // No blanks are added around the prefixes, so the syntax must bring its own: "var " and ": "
  // give "var b: Integer = 5" for a by-reference b with default 5.
  QString text = (byRef ? syntax.ByRefPrefix : QString()) + name;
  if (!typeName.isEmpty()) text += syntax.TypePrefix + typeName;
  if (!defaultText.isEmpty()) text += QStringLiteral(" = ") + defaultText;
  return text;
}

}  // namespace

QString TvxScriptRefactor::MethodArguments(const TvxMethod* method, const TArgumentSyntax& syntax) {
  QStringList args;
  for (int i = 0; i < method->ArgCount(); ++i) {
    const TvxDataDef& def = method->ArgDefs[static_cast<std::size_t>(i)];
    args << ArgumentText(syntax, method->IsByRefArg(i), def.Name, i, def.DataTypeName,
                         def.DefaultValueText);
  }
  return args.join(syntax.Separator);
}

QString TvxScriptRefactor::RoutineArguments(const TvxRoutineInfo* routine,
                                            const TArgumentSyntax& syntax) {
  QStringList args;
  const TvxVariablesInfo& variables = routine->Variables();
  for (int i = 0; i < routine->ArgCount; ++i) {
    // A routine may have fewer variables than arguments; the missing ones become "Param<i>"
    // without a type.
    const TvxVariableInfo* variable = i < variables.Count() ? variables[i] : nullptr;
    args << ArgumentText(syntax, routine->IsByRefArg(i), variable ? variable->VarName : QString(),
                         i, variable ? variable->TypeDecl : QString(), QString());
  }
  return args.join(syntax.Separator);
}

int TvxScriptRefactor::DeclareRoutineLines(const TvxRoutineInfo* routine, const QStringList& lines,
                                           int bodyLine) {
  if (!FScript) return 0;
  TRefactorScope scope(*this);
  PrepareDeclarationPositions();
  // Needs the compile above to know the routines. The body of an existing routine is taken to lie
  // `bodyLine` rows below its declaration, as in `lines`.
  if (const TvxRoutineInfo* existing = FScript->ScriptInfo()->RoutineByName(routine->Name()))
    return InstructionRow(existing->DeclarationInstruction.Get()) + bodyLine;
  return InsertRoutineBeforeMain(lines) + bodyLine;
}

void TvxScriptRefactor::AddUsedUnits(const QString& unitNames, const TUsesSyntax& syntax) {
  if (!FScript) return;
  TRefactorScope scope(*this);
  PrepareDeclarationPositions();
  const QStringList names = FilterNewUnitNames(unitNames);
  if (names.isEmpty()) return;
  // The end is where the clause's terminator stands: in "uses A, Foo;" Foo begins at 9, so the end
  // is 12 and the new names go in before the semicolon.
  if (const int end = EndOfUsesClause(); end > 0) {
    int row = 0, col = 0;
    PositionToRowCol(SourceLines(), end, row, col);
    InsertSourceText(end, QStringLiteral(", ") + WrapUnitNames(names, col));
    return;
  }
  const int at = AfterDirectiveLine(syntax.FormDirective, syntax.ClassDirective);
  // Without a directive, a language that does not allow the clause at the start gets no edit at
  // all.
  if (at == 0 && !syntax.ClauseAtStart) return;
  InsertSourceText(at, (at > 0 ? QStringLiteral("\r\n") : QString()) +
                           QStringLiteral("uses\r\n  ") + WrapUnitNames(names, 4) +
                           syntax.ClauseEnd + QStringLiteral("\r\n"));
}

int TvxScriptRefactor::InsertRoutineBeforeMain(const QStringList& lines) {
  const TvxRoutineInfo* main = FScript->ScriptInfo()->MainRoutine;
  const TSimplifiedCode* code = main ? main->DeclarationInstruction.Get() : nullptr;
  const int row = InstructionRow(code);
  const int col = InstructionCol(code);
  QStringList source = SourceLines()->ToStringList();
  int n = std::clamp(row, 0, static_cast<int>(source.size()));
  // Text before the main code stays above the new routine: for "x; begin" with column 4, "x; "
  // keeps its line and "begin" moves to the next, which n then points to. Mere indentation does
  // not split the line.
  if (n < source.size() && col > 1) {
    const QString line = source[n];
    const QString head = line.left(col - 1);
    if (!IsBlank(head)) {
      source.insert(n + 1, line.mid(col - 1));
      source[n] = head;
      ++n;
    }
  }
  // Advancing n past the added empty line keeps it the index of the routine's first line, which is
  // what the caller gets back.
  if (n > 0 && !IsBlank(source[n - 1])) source.insert(n++, QString());
  for (int i = 0; i < lines.size(); ++i) source.insert(n + i, lines[i]);
  ReplaceLines(*SourceLines(), source);
  return n;
}

QStringList TvxScriptRefactor::FilterNewUnitNames(const QString& unitNames) const {
  TStringList given;
  given.SetCommaText(unitNames);
  QStringList kept;
  for (int i = 0; i < given.Count(); ++i) {
    const QString name = given.Strings(i);
    if (FScript->UsedUnits().FindByName(name)) continue;
    // Compared without regard to case, so "Foo,foo" keeps only the first spelling.
    if (std::any_of(kept.begin(), kept.end(), [&](const QString& k) { return SameText(k, name); }))
      continue;
    kept << name;
  }
  return kept;
}

int TvxScriptRefactor::EndOfUsesClause() const {
  int end = 0;
  const TvxUsedUnits& used = FScript->UsedUnits();
  // Takes the furthest end of all entries, so the result does not depend on their order in the
  // list.
  for (int i = 0; i < used.Count(); ++i)
    end = std::max(
        end, used.GetItem(i)->DeclSourcePos + static_cast<int>(used.GetItem(i)->UnitName.size()));
  return end;
}

int TvxScriptRefactor::AfterDirectiveLine(const QString& formDirective,
                                          const QString& classDirective) {
  int p = FindSourceText(formDirective, 1);
  // The search starts at the form directive, so a class directive before it is ignored, and
  // without a form directive p is 0 and this finds nothing.
  if (const int classPos = FindSourceText(classDirective, p); classPos > 0) p = classPos;
  if (p <= 0) return 0;
  const QString& source = UpcaseSource();
  while (p <= source.size() && source[p - 1] != u'\r') ++p;
  // Skips the CR LF: in "AB\r\nC" the scan stops at 3 and the result is 5, the C. On a last line
  // without a break, the minimum below limits it to just past the end.
  p += 2;
  return std::min(p, static_cast<int>(source.size()) + 1);
}

void TvxScriptRefactor::WriteFormDirective(const QString& directive, QChar terminator,
                                           const QString& text) {
  if (!FScript) return;
  TRefactorScope scope(*this);
  QString source = SourceLines()->Text();
  // Found in the upper-case copy but used on the original text, 0-based from here on; not found
  // becomes -1.
  int at = FindSourceText(directive, 1) - 1;
  if (at >= 0) {
    const qsizetype end = source.indexOf(terminator, at);
    source.remove(at, end < 0 ? source.size() - at : end - at + 1);
  } else {
    // The line break goes in first, so the directive inserted at 0 gets a line of its own.
    source.prepend(QStringLiteral("\r\n"));
    at = 0;
  }
  source.insert(at, text);
  SourceLines()->SetText(source);
}

void TvxScriptRefactor::InsertSourceText(int position, const QString& text) {
  QString source = SourceLines()->Text();
  // Positions 0 and 1 both mean the start, and one past the end appends.
  source.insert(std::clamp<qsizetype>(position - 1, 0, source.size()), text);
  SourceLines()->SetText(source);
}

QString TvxScriptRefactor::Parenthesised(const QString& list) {
  return list.isEmpty() ? QString() : u'(' + list + u')';
}

QString TvxScriptRefactor::WrapUnitNames(const QStringList& names, int startColumn) {
  QString result;
  int col = startColumn;
  for (const QString& name : names) {
    const int length = static_cast<int>(name.size());
    QString item;
    // With start column 4 and two names of 30 characters, the first ends at 34 and the second
    // would reach 64, so it wraps. Even the first name can wrap when the start column is far to
    // the right.
    if (col + length > kWrapColumn) {
      item = QStringLiteral("\r\n  ") + name;
      col = length + 2;
    } else {
      item = name;
      col += length;
    }
    // The separator is added before the item, so a wrapped line ends with the comma and the next
    // begins with its indentation.
    if (!result.isEmpty()) {
      result += QStringLiteral(", ");
      col += 1;
    }
    result += item;
  }
  return result;
}

}  // namespace zt
