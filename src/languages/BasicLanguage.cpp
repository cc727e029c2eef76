#include "languages/BasicLanguage.h"

#include "engine/parser/GrammarRules.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "languages/BasicGrammar.h"
#include "languages/BasicRefactor.h"

namespace zt {

ZT_DEFINE_CLASS(TvxBasicScript, TvxVXOPascalScript)

namespace {

TFrontEndRules BasicRules() {
  TFrontEndRules rules = {
      brExpression,  brOperator, brReal, brHex,  brArgList,  brIndexing,   brAssign, brDataValCode,
      brDataRefCode, brCall,     -1,     brStep, brCaseTest, brCaseBranch, brExcept, brWithObj};
  rules.Exit = brExit;
  rules.Return = brReturn;
  rules.NewCall = brNewCall;
  return rules;
}

TVxoLanguageScheme BasicScheme() {
  TVxoLanguageScheme scheme{&BasicGrammar(),      &BasicKeywords(),      {},   QStringLiteral("="),
                            QStringLiteral("OR"), QStringLiteral("AND"), false};
  scheme.Rules = BasicRules();
  scheme.ConcatText = QStringLiteral("&");
  scheme.WithObjectRequiredText = QStringLiteral("Object or variable required in \"with\" clause");
  scheme.PropertyNotReadableText = QStringLiteral("Property '%1' cannot be readed");
  scheme.BindPascalRules = false;
  return scheme;
}

void AddComment(TSyntaxComments* comments, const QString& open, const QString& priorDelims) {
  TSyntaxComment* comment = comments->Add(open, QStringLiteral("\r"));
  comment->PriorDelims = priorDelims;
}

}  // namespace

TvxBasicScript::TvxBasicScript(TvxCustomScripter* scripter)
    : TvxVXOPascalScript(scripter, BasicScheme()) {
  SetRefactor(std::make_unique<TvxBasicRefactor>(this));
  BindBasicHandlers();
  TvxSyntaxParser* parser = Parser();
  parser->SetStringDelimitter(QChar(u'"'));
  // REM and # open a comment only at the start of a line or of a statement, so that a name
  // ending in "rem" or a "#" inside an expression is no comment.
  TSyntaxComments* comments = parser->Comments();
  comments->Clear();
  AddComment(comments, QStringLiteral("'"), {});
  AddComment(comments, QStringLiteral("REM "), QStringLiteral(" :\r\n"));
  AddComment(comments, QStringLiteral("#"), QStringLiteral(" :\r\n"));
}

std::unique_ptr<TvxScript> TvxBasicScript::NewUnitOfSameLanguage() {
  return std::make_unique<TvxBasicScript>(Scripter());
}

void TvxBasicScript::BindBasicHandlers() {
  TNoTerminals* rules = Parser()->NoTerminals();
  // Handlers are named through this class: the shared ones are protected members of the base.
  auto bind = [&](int rule, auto before, auto after) {
    TNodeScanProc b, a;
    if (before) b = [this, before](TNoTerminalNode* n) { (this->*before)(n); };
    if (after) a = [this, after](TNoTerminalNode* n) { (this->*after)(n); };
    rules->Items(rule)->AssignNodeScanningEvents(b, a);
  };
  auto solve = [this](TDataOperation operation) -> TNodeScanProc {
    return [this, operation](TNoTerminalNode* n) { SolveMemberAccess(n, operation); };
  };
  using B = TvxBasicScript;
  constexpr void (B::*none)(TNoTerminalNode*) = nullptr;
  bind(brProgram, &B::BeforeProgram, &B::AfterProgram);
  bind(brMain, &B::BeforeMain, &B::AfterMain);
  bind(brUses, none, &B::AfterUses);
  bind(brImports, none, &B::AfterImports);
  bind(brSubroutine, &B::BeforeSubroutine, &B::AfterSubroutine);
  bind(brFunction, &B::BeforeSubroutine, &B::AfterSubroutine);
  bind(brExternal, none, &B::AfterExternal);
  bind(brInputArgs, none, &B::AfterInputArgs);
  bind(brVarDecl, none, &B::AfterVarList);
  bind(brConstDecl, none, &B::AfterConstExpr);
  bind(brGlobalDecl, none, &B::AfterVarList);
  rules->Items(brCallCode)->AssignNodeScanningEvents(solve(doExec), nullptr);
  rules->Items(brDataValCode)->AssignNodeScanningEvents(solve(doRead), nullptr);
  rules->Items(brDataRefCode)->AssignNodeScanningEvents(solve(doWrite), nullptr);
  rules->Items(brNewCallCode)->AssignNodeScanningEvents(solve(doRead), nullptr);
  bind(brArgList, &B::BeforeArgList, &B::AfterArgList);
  bind(brIndexing, &B::BeforeIndexing, &B::AfterIndexing);
  bind(brFor, &B::BeforeFor, &B::AfterFor);
  bind(brForControl, none, &B::AfterForControl);
  bind(brStep, none, &B::AfterStep);
  bind(brTestLoop, &B::BeforeWhile, &B::AfterWhile);
  bind(brTestLoopExpr, &B::BeforeWhileControl, &B::AfterTestLoopExpr);
  bind(brLoopTest, &B::BeforeRepeat, none);
  bind(brLoopTestExpr, &B::BeforeUntil, &B::AfterUntil);
  bind(brWhileEnd, &B::BeforeWhile, &B::AfterWhile);
  bind(brWhileEndExpr, &B::BeforeWhileControl, &B::AfterWhileControl);
  bind(brIf, &B::BeforeIf, &B::AfterIf);
  bind(brThen, &B::BeforeThen, &B::AfterThen);
  bind(brThenSingle, &B::BeforeThen, &B::AfterThen);
  bind(brElseIf, &B::BeforeElseIf, &B::AfterIf);
  bind(brElse, &B::BeforeElse, none);
  bind(brElseSingle, &B::BeforeElse, none);
  bind(brExpression, &B::BeforeExpression, &B::AfterExpression);
  bind(brOperator, none, &B::AfterOperator);
  bind(brUnary, none, &B::AfterUnary);
  bind(brLabel, none, &B::AfterLabel);
  bind(brId, none, &B::AfterId);
  rules->Items(brId)->OnAcceptNode = [this](TNoTerminalNode* n) { return AcceptIdentifierNode(n); };
  // The keyword test reads the node's text and the rules of its parent and grandparent.
  rules->Items(brId)->AcceptNodeReach = 2;
  rules->Items(brId)->AcceptNodeScope = &BasicKeywords();
  bind(brReal, none, &B::AfterReal);
  bind(brHex, none, &B::AfterHex);
  bind(brString, none, &B::AfterString);
  bind(brVector, none, &B::AfterVector);
  bind(brTry, &B::BeforeTry, none);
  bind(brTryStatements, none, &B::AfterTryStatements);
  bind(brTryUpshot, none, &B::AfterTryUpshot);
  bind(brCase, &B::BeforeCase, &B::AfterCase);
  bind(brCaseExpr, none, &B::AfterCaseExpr);
  bind(brCaseBranch, &B::BeforeCaseBranch, &B::AfterCaseBranch);
  bind(brCaseTest, none, &B::AfterCaseTest);
  bind(brCaseMatch, &B::BeforeCaseMatch, &B::AfterCaseMatch);
  bind(brExitSub, none, &B::AfterExitRoutine);
  bind(brExitFunction, none, &B::AfterExitRoutine);
  bind(brExitDo, none, &B::AfterExitLoop);
  bind(brExitFor, none, &B::AfterExitLoop);
  bind(brReturn, none, &B::AfterReturn);
  bind(brWith, none, &B::AfterWith);
  bind(brWithObj, none, &B::AfterWithObj);
}

QString TvxBasicScript::BuildAssignmentScript(const QString& varName,
                                              const QString& expression) const {
  return QStringLiteral("SUB ____Dummy____ END SUB\r\nDIM %1\r\n%2 = %3")
      .arg(varName, varName, expression);
}

// ---- directives -------------------------------------------------------------------------------

QString TvxBasicScript::DirectiveArgument(const QString& comment) {
  const int blank = comment.indexOf(QLatin1Char(' '));
  if (blank < 0) return {};
  QString argument = comment.mid(blank + 1);
  if (argument.endsWith(QLatin1Char('\r'))) argument.chop(1);
  return argument.trimmed();
}

// Errors point at the directive itself: while the source is being parsed, no node is scanned.
void TvxBasicScript::HandleRemarkDirective(TvxSyntaxParser* parser, int startPos, int finalPos) {
  const QString& input = parser->Input();
  if (startPos < 1 || finalPos < startPos) return;
  const QString text = input.mid(startPos - 1, finalPos - startPos + 1);
  const QString upper = text.toUpper();
  const bool isForm = upper.startsWith(QLatin1String("#FORM"));
  const bool isClass = upper.startsWith(QLatin1String("#CLASS"));
  if (!isForm && !isClass) return;
  const QString argument = DirectiveArgument(text);
  if (isForm) {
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
