/*
 * Plugs Basic into the front-end inherited from TvxVXOPascalScript. The constructor hands the base
 * a shared scheme with the grammar, keywords, rule indexes and message texts; InstallGrammar then
 * lets the base set up the parser, binds the Basic rules to their handlers and sets the string and
 * comment marks. From there on, control comes in through those handlers as nodes are scanned, some
 * inherited and some defined in BasicCodegen.cpp. Directives take another path: they are written
 * as "#" comments and picked out of the source text while it is still being parsed.
 */
#include "languages/BasicLanguage.h"

#include "engine/parser/GrammarRules.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "languages/BasicGrammar.h"
#include "languages/BasicRefactor.h"

namespace zt {

ZT_DEFINE_CLASS(TvxBasicScript, TvxVXOPascalScript)

namespace {

// Tells the shared front-end which Basic rule plays each part it needs to recognise.
TFrontEndRules BasicRules() {
  // These values go by position, so they must follow the member order of TFrontEndRules; swapping
  // two still compiles, since all are plain rule indexes. The -1 matches no Basic rule, as the
  // indexes start at 0. The members below are set by name and do not depend on the order.
  TFrontEndRules rules = {
      brExpression,  brOperator, brReal, brHex,  brArgList,  brIndexing,   brAssign, brDataValCode,
      brDataRefCode, brCall,     -1,     brStep, brCaseTest, brCaseBranch, brExcept, brWithObj};
  rules.ElseIf = brElseIf;
  rules.CaseElse = brCaseElse;
  rules.Exit = brExit;
  rules.Return = brReturn;
  rules.NewCall = brNewCall;
  return rules;
}

// The scheme holds pointers to the grammar and the keyword list, which is sound because both
// accessors return objects that outlive it.
TVxoLanguageScheme MakeBasicScheme() {
  TVxoLanguageScheme scheme{&BasicGrammar(),      &BasicKeywords(),      {},   QStringLiteral("="),
                            QStringLiteral("OR"), QStringLiteral("AND"), false};
  scheme.Rules = BasicRules();
  scheme.ConcatText = QStringLiteral("&");
  scheme.WithObjectRequiredText = QStringLiteral("Object or variable required in \"with\" clause");
  scheme.PropertyNotReadableText = QStringLiteral("Property '%1' cannot be readed");
  // Basic numbers its rules in its own way, so its handlers are attached by BindBasicHandlers
  // instead.
  scheme.BindPascalRules = false;
  return scheme;
}

// One scheme, built on first use, serves all Basic script objects; it is const because a change
// would reach each of them.
const TVxoLanguageScheme& BasicScheme() {
  static const TVxoLanguageScheme scheme = MakeBasicScheme();
  return scheme;
}

// A comment runs from its opening mark to the next carriage return. The prior delimiters are the
// characters that may stand before the mark; an empty set, as for the apostrophe, puts no such
// condition on it.
void AddComment(TSyntaxComments* comments, const QString& open, const QString& priorDelims) {
  TSyntaxComment* comment = comments->Add(open, QStringLiteral("\r"));
  comment->PriorDelims = priorDelims;
}

}  // namespace

TvxBasicScript::TvxBasicScript(TvxCustomScripter* scripter)
    : TvxVXOPascalScript(scripter, BasicScheme()) {}

std::unique_ptr<TvxScriptRefactor> TvxBasicScript::NewRefactor() {
  return std::make_unique<TvxBasicRefactor>(this);
}

// The base call comes first because the binding step looks rules up by index in the parser, which
// must already hold the Basic grammar.
void TvxBasicScript::InstallGrammar() {
  TvxVXOPascalScript::InstallGrammar();
  BindBasicHandlers();
  TvxSyntaxParser* parser = Parser();
  // AfterExternal asks the parser for this same character when it decodes library and entry names.
  // The single quote is not available for strings, since it opens a comment below.
  parser->SetStringDelimitter(QChar(u'"'));
  // REM and # open a comment only at the start of a line or of a statement, so that a name
  // ending in "rem" or a "#" inside an expression is no comment.
  TSyntaxComments* comments = parser->Comments();
  // Emptying the list first leaves exactly the three marks below, even if this method runs again.
  comments->Clear();
  AddComment(comments, QStringLiteral("'"), {});
  // The blank after REM is part of the mark, so a statement such as "REMOTE = 1" is not swallowed
  // as a comment.
  AddComment(comments, QStringLiteral("REM "), QStringLiteral(" :\r\n"));
  AddComment(comments, QStringLiteral("#"), QStringLiteral(" :\r\n"));
}

std::unique_ptr<TvxScript> TvxBasicScript::NewUnitOfSameLanguage() {
  return std::make_unique<TvxBasicScript>(Scripter());
}

// In each binding the first handler runs before the node's children are scanned and the second
// after them, with nullptr where there is nothing to do. The handlers are bound to this object, so
// it must stay alive while the parser can call them.
void TvxBasicScript::BindBasicHandlers() {
  TNoTerminals* rules = Parser()->NoTerminals();
  // Handlers are named through this class: the shared ones are protected members of the base.
  auto solve = [this](TDataOperation operation) -> TNodeScanProc {
    // The operation is captured by copy because the stored handler runs long after solve has
    // returned.
    return [this, operation](TNoTerminalNode* n) { SolveMemberAccess(n, operation); };
  };
  using B = TvxBasicScript;
  // AfterProgram writes the number of globals into instruction 0, so the one BeforeProgram emits
  // must stay the first in the code.
  BindScanHandlers<&B::BeforeProgram, &B::AfterProgram>(rules->Items(brProgram), this);
  BindScanHandlers<&B::BeforeMain, &B::AfterMain>(rules->Items(brMain), this);
  BindScanHandlers<nullptr, &B::AfterUses>(rules->Items(brUses), this);
  BindScanHandlers<nullptr, &B::AfterImports>(rules->Items(brImports), this);
  BindScanHandlers<&B::BeforeSubroutine, &B::AfterSubroutine>(rules->Items(brSubroutine), this);
  BindScanHandlers<&B::BeforeSubroutine, &B::AfterSubroutine>(rules->Items(brFunction), this);
  // The argument list is nested inside the external rule, so AfterInputArgs runs before
  // AfterExternal: arguments and result are declared under the plain name, and only then is the
  // routine bound and renamed with a leading "@".
  BindScanHandlers<nullptr, &B::AfterExternal>(rules->Items(brExternal), this);
  BindScanHandlers<nullptr, &B::AfterInputArgs>(rules->Items(brInputArgs), this);
  BindScanHandlers<nullptr, &B::AfterVarList>(rules->Items(brVarDecl), this);
  BindScanHandlers<nullptr, &B::AfterConstExpr>(rules->Items(brConstDecl), this);
  BindScanHandlers<nullptr, &B::AfterVarList>(rules->Items(brGlobalDecl), this);
  // The code rules match no text. They stand after the name, arguments and indexes but before the
  // next member, so in "a(1).b" the access to "a" is solved once its argument has been scanned and
  // before "b" is reached.
  rules->Items(brCallCode)->AssignNodeScanningEvents(solve(doExec), nullptr);
  rules->Items(brDataValCode)->AssignNodeScanningEvents(solve(doRead), nullptr);
  rules->Items(brDataRefCode)->AssignNodeScanningEvents(solve(doWrite), nullptr);
  rules->Items(brNewCallCode)->AssignNodeScanningEvents(solve(doRead), nullptr);
  BindScanHandlers<&B::BeforeArgList, &B::AfterArgList>(rules->Items(brArgList), this);
  BindScanHandlers<&B::BeforeIndexing, &B::AfterIndexing>(rules->Items(brIndexing), this);
  BindScanHandlers<&B::BeforeFor, &B::AfterFor>(rules->Items(brFor), this);
  BindScanHandlers<nullptr, &B::AfterForControl>(rules->Items(brForControl), this);
  BindScanHandlers<nullptr, &B::AfterStep>(rules->Items(brStep), this);
  BindScanHandlers<&B::BeforeWhile, &B::AfterWhile>(rules->Items(brTestLoop), this);
  BindScanHandlers<&B::BeforeWhileControl, &B::AfterTestLoopExpr>(rules->Items(brTestLoopExpr),
                                                                  this);
  // No closing handler is needed here: AfterUntil, on the test at the end of the loop, closes it
  // through CloseRepeat.
  BindScanHandlers<&B::BeforeRepeat, nullptr>(rules->Items(brLoopTest), this);
  BindScanHandlers<&B::BeforeUntil, &B::AfterUntil>(rules->Items(brLoopTestExpr), this);
  BindScanHandlers<&B::BeforeWhile, &B::AfterWhile>(rules->Items(brWhileEnd), this);
  BindScanHandlers<&B::BeforeWhileControl, &B::AfterWhileControl>(rules->Items(brWhileEndExpr),
                                                                  this);
  BindScanHandlers<&B::BeforeIf, &B::AfterIf>(rules->Items(brIf), this);
  BindScanHandlers<&B::BeforeThen, &B::AfterThen>(rules->Items(brThen), this);
  BindScanHandlers<&B::BeforeThen, &B::AfterThen>(rules->Items(brThenSingle), this);
  BindScanHandlers<&B::BeforeElseIf, nullptr>(rules->Items(brElseIf), this);
  BindScanHandlers<&B::BeforeElse, nullptr>(rules->Items(brElse), this);
  BindScanHandlers<&B::BeforeElse, nullptr>(rules->Items(brElseSingle), this);
  BindScanHandlers<&B::BeforeExpression, &B::AfterExpression>(rules->Items(brExpression), this);
  BindScanHandlers<nullptr, &B::AfterOperator>(rules->Items(brOperator), this);
  BindScanHandlers<nullptr, &B::AfterUnary>(rules->Items(brUnary), this);
  BindScanHandlers<nullptr, &B::AfterLabel>(rules->Items(brLabel), this);
  BindScanHandlers<nullptr, &B::AfterId>(rules->Items(brId), this);
  // A call statement may be a bare name, so without this test "next" or "loop" could be read as a
  // call and the enclosing block would miss its end.
  rules->Items(brId)->OnAcceptNode = [this](TNoTerminalNode* n) { return AcceptIdentifierNode(n); };
  // The keyword test reads the node's text and the rules of its parent and grandparent.
  rules->Items(brId)->AcceptNodeReach = 2;
  rules->Items(brId)->AcceptNodeScope = &BasicKeywords();
  BindScanHandlers<nullptr, &B::AfterReal>(rules->Items(brReal), this);
  BindScanHandlers<nullptr, &B::AfterHex>(rules->Items(brHex), this);
  BindScanHandlers<nullptr, &B::AfterString>(rules->Items(brString), this);
  BindScanHandlers<nullptr, &B::AfterVector>(rules->Items(brVector), this);
  BindScanHandlers<&B::BeforeTry, nullptr>(rules->Items(brTry), this);
  BindScanHandlers<nullptr, &B::AfterTryStatements>(rules->Items(brTryStatements), this);
  BindScanHandlers<nullptr, &B::AfterTryUpshot>(rules->Items(brTryUpshot), this);
  BindScanHandlers<&B::BeforeCase, &B::AfterCase>(rules->Items(brCase), this);
  BindScanHandlers<nullptr, &B::AfterCaseExpr>(rules->Items(brCaseExpr), this);
  BindScanHandlers<&B::BeforeCaseBranch, nullptr>(rules->Items(brCaseBranch), this);
  BindScanHandlers<&B::BeforeCaseBranch, nullptr>(rules->Items(brCaseElse), this);
  BindScanHandlers<nullptr, &B::AfterCaseTest>(rules->Items(brCaseTest), this);
  BindScanHandlers<&B::BeforeCaseMatch, &B::AfterCaseMatch>(rules->Items(brCaseMatch), this);
  BindScanHandlers<nullptr, &B::AfterExitRoutine>(rules->Items(brExitSub), this);
  BindScanHandlers<nullptr, &B::AfterExitRoutine>(rules->Items(brExitFunction), this);
  BindScanHandlers<nullptr, &B::AfterExitLoop>(rules->Items(brExitDo), this);
  BindScanHandlers<nullptr, &B::AfterExitLoop>(rules->Items(brExitFor), this);
  BindScanHandlers<nullptr, &B::AfterReturn>(rules->Items(brReturn), this);
  BindScanHandlers<nullptr, &B::AfterWith>(rules->Items(brWith), this);
  BindScanHandlers<nullptr, &B::AfterWithObj>(rules->Items(brWithObj), this);
}

// For "x" and "1 + 2" the last two lines are "DIM x" and "x = 1 + 2". The grammar allows global
// declarations only before the first routine, so the empty SUB makes the DIM a statement of the
// main part. All three values go into one arg call, so a "%2" inside one of them is not replaced
// in turn.
QString TvxBasicScript::BuildAssignmentScript(const QString& varName,
                                              const QString& expression) const {
  return QStringLiteral("SUB ____Dummy____ END SUB\r\nDIM %1\r\n%2 = %3")
      .arg(varName, varName, expression);
}

// ---- directives -------------------------------------------------------------------------------

QString TvxBasicScript::DirectiveArgument(const QString& comment) {
  // "#CLASS TFoo" has its first blank at index 6, so the argument starts at 7 and is "TFoo".
  // Without a blank the result is empty, which the caller reports as a syntax error.
  const int blank = comment.indexOf(QLatin1Char(' '));
  if (blank < 0) return {};
  QString argument = comment.mid(blank + 1);
  if (argument.endsWith(QLatin1Char('\r'))) argument.chop(1);
  return argument.trimmed();
}

// Errors point at the directive itself: while the source is being parsed, no node is scanned.
void TvxBasicScript::HandleRemarkDirective(TvxSyntaxParser* parser, int startPos, int finalPos) {
  const QString& input = parser->Input();
  // Positions count from 1 and include the last character: 1 to 6 gives mid(0, 6).
  if (startPos < 1 || finalPos < startPos) return;
  const QString text = input.mid(startPos - 1, finalPos - startPos + 1);
  // The upper-case copy serves only to recognise the directive; the argument is cut from the
  // original text, so names keep their case.
  const QString upper = text.toUpper();
  const bool isForm = upper.startsWith(QLatin1String("#FORM"));
  const bool isClass = upper.startsWith(QLatin1String("#CLASS"));
  if (!isForm && !isClass) return;
  const QString argument = DirectiveArgument(text);
  if (isForm) {
    // Only the first comma separates, so "TMain, a,b.frm" gives the class "TMain" and the file
    // "a,b.frm". With no comma the file name stays empty and the error below is reported.
    const int comma = argument.indexOf(QLatin1Char(','));
    const QString className = comma < 0 ? argument : argument.left(comma).trimmed();
    const QString fileName = comma < 0 ? QString() : argument.mid(comma + 1).trimmed();
    if (className.isEmpty() || fileName.isEmpty())
      ReportCompileError(QStringLiteral("Invalid FORM directive syntax. Correct syntax is: "
                                        "\"#FORM CLASSNAME, FILENAME\""),
                         startPos);
    DeclareFormDirective(className, fileName);
    return;
  }
  if (argument.isEmpty())
    ReportCompileError(
        QStringLiteral("Invalid CLASS directive syntax. Correct syntax is \"#CLASS CLASSNAME\""),
        startPos);
  DeclareClassDirective(argument);
}

}  // namespace zt
