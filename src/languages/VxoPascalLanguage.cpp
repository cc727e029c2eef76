/*
 * Turns a language scheme into a working front-end. The scheme supplies the grammar, keywords,
 * comment marks and operator spellings; InstallGrammar loads them into the parser, and
 * BindHandlers ties grammar rules to the Before and After methods that run as the parse tree is
 * walked. Those methods share the code generation state that Clear resets between compiles. During
 * matching the parser calls back into AcceptIdentifierNode to tell names from keywords, and
 * extracted comments go to HandleRemarkDirective, which may declare a form or a class. Lookup
 * tables for keywords and operators are made once for a scheme and shared by its units.
 */
#include "languages/VxoPascalLanguage.h"

#include "engine/parser/GrammarRules.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "languages/VxoPascalGrammar.h"
#include "languages/VxoPascalRefactor.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(TvxVXOPascalScript, TvxScript)

namespace {

// Word operators are spelt in upper case, like those of DefaultOperatorText, although the keyword
// list is in lower case. The final true selects the {$CLASS and {$FORM directives and the Pascal
// text of BuildAssignmentScript. A // comment closes at the carriage return.
const TVxoLanguageScheme& PascalScheme() {
  static const TVxoLanguageScheme scheme{&VxoPascalGrammar(),
                                         &VxoPascalKeywords(),
                                         {{QStringLiteral("/*"), QStringLiteral("*/")},
                                          {QStringLiteral("(*"), QStringLiteral("*)")},
                                          {QStringLiteral("//"), QStringLiteral("\r")}},
                                         QStringLiteral("="),
                                         QStringLiteral("OR"),
                                         QStringLiteral("AND"),
                                         true};
  return scheme;
}

// Upper-cased operator texts by opcode; "XXXX" keeps concatenation out of reach, and unary minus
// has no binary text.
QString DefaultOperatorText(TInstruction op) {
  // Equality, or, and and concatenation have no case here and come back empty, because
  // MakeLookupTables fills them from the scheme afterwards.
  switch (op) {
    case inOperNE:
      return QStringLiteral("<>");
    case inOperGE:
      return QStringLiteral(">=");
    case inOperLE:
      return QStringLiteral("<=");
    case inOperGreater:
      return QStringLiteral(">");
    case inOperLess:
      return QStringLiteral("<");
    case inOperAdd:
      return QStringLiteral("+");
    case inOperSub:
      return QStringLiteral("-");
    case inOperXor:
      return QStringLiteral("XOR");
    case inOperMul:
      return QStringLiteral("*");
    case inOperSlash:
      return QStringLiteral("/");
    case inOperDiv:
      return QStringLiteral("DIV");
    case inOperMod:
      return QStringLiteral("MOD");
    case inOperShl:
      return QStringLiteral("SHL");
    case inOperShr:
      return QStringLiteral("SHR");
    case inOperExp:
      return QStringLiteral("^");
    case inOperIs:
      return QStringLiteral("IS");
    case inOperNot:
      return QStringLiteral("NOT");
    default:
      return {};
  }
}

}  // namespace

const TFrontEndRules& PascalFrontEndRules() {
  static const TFrontEndRules rules = [] {
    // The values in braces go to the fields by position. They all have the same enum type, so two
    // swapped entries would still compile and send a rule to the wrong role; the last two are set
    // by name and do not depend on the order.
    TFrontEndRules r = {prExpression,       prOperator, prReal,        prHex,         prArgList,
                        prIndexing,         prAssign,   prDataValCode, prDataRefCode, prCall,
                        prForDowntoControl, prStep,     prCaseTest,    prCaseBranch,  prExcept,
                        prWithObj};
    r.ElseIf = prElseIf;
    r.CaseElse = prCaseElse;
    return r;
  }();
  return rules;
}

TvxVXOPascalScript::TvxVXOPascalScript(TvxCustomScripter* scripter)
    : TvxVXOPascalScript(scripter, PascalScheme()) {}

TvxVXOPascalScript::TvxVXOPascalScript(TvxCustomScripter* scripter,
                                       const TVxoLanguageScheme& scheme)
    : TvxScript(scripter), FScheme(scheme) {
  DeferGrammar();
  // A unit just made holds nothing that Clear would drop, and its own counters start as Clear
  // leaves them; each script object's unit is made so.
  StartCleared();
}

// Derives two aids from a scheme: operator texts with an index by first character, and bit sets of
// the keyword lengths and first letters that IsKeyword tries before the list. The result depends
// on nothing but the scheme, which is what allows LookupTablesOf to share it.
TvxVXOPascalScript::TLookupTables TvxVXOPascalScript::MakeLookupTables(
    const TVxoLanguageScheme& scheme) {
  TLookupTables tables;
  for (int op = inOperNE; op <= inOperNot; ++op)
    tables.OperatorTexts[op - inOperNE] = DefaultOperatorText(static_cast<TInstruction>(op));
  // These come after the loop, which leaves the four entries empty. The slot is the opcode's
  // distance from inOperNE, so inOperNE must remain the lowest operator opcode and inOperNot the
  // highest.
  tables.OperatorTexts[inOperEqual - inOperNE] = scheme.EqualText;
  tables.OperatorTexts[inOperOr - inOperNE] = scheme.OrText;
  tables.OperatorTexts[inOperAnd - inOperNE] = scheme.AndText;
  tables.OperatorTexts[inOperConcat - inOperNE] = scheme.ConcatText;
  for (std::size_t i = 0; i < tables.OperatorTexts.size(); ++i) {
    const QString& text = tables.OperatorTexts[i];
    // Each bit stands for one operator slot, so a character can lead to several: under '<' the
    // bits of <>, <= and < are all set. An empty text sets none. The 32-bit mask limits the table
    // to 32 operators.
    if (!text.isEmpty() && text.front().unicode() < 128)
      tables.OperatorsByFirst[text.front().unicode()] |= std::uint32_t{1} << i;
  }
  for (const QString& keyword : *scheme.Keywords) {
    const auto length = static_cast<std::size_t>(keyword.size());
    const char16_t first = length == 0 ? 0 : keyword[0].unicode();
    // A keyword the quick test cannot describe leaves every name to the list.
    if (length == 0 || length >= tables.KeywordLengths.size() || first >= 128)
      tables.KeywordFilter = false;
    // The bit sets may be half filled at this point, which does no harm because IsKeyword ignores
    // them once KeywordFilter is false.
    if (!tables.KeywordFilter) break;
    // For begin this sets length 5 and letter b. Letters are folded to lower case here and again
    // in IsKeyword; the two must fold alike, or a keyword could be ruled out by its first letter.
    tables.KeywordLengths.set(length);
    tables.KeywordFirsts.set(first >= u'A' && first <= u'Z' ? first + 32 : first);
  }
  return tables;
}

// The tables depend on the keyword list and the four operator spellings of a scheme alone; the
// few schemes there are are kept for the life of the process.
const TvxVXOPascalScript::TLookupTables& TvxVXOPascalScript::LookupTablesOf(
    const TVxoLanguageScheme& scheme) {
  struct TKept {
    const QStringList* Keywords;
    QString EqualText, OrText, AndText, ConcatText;
    TLookupTables Tables;
  };
  // The lock covers both the search and the append, so two threads asking for a new scheme cannot
  // both add it or read the list while it grows. The tables themselves are not changed after they
  // are added, so callers read them without the lock.
  static std::mutex mutex;
  // A deque keeps references to its elements valid when more are added at the end. With a vector,
  // the references returned earlier would dangle after a reallocation.
  static std::deque<TKept> kept;
  const std::lock_guard<std::mutex> lock(mutex);
  // Keywords are compared by address, not by content, so a scheme must point to a list that lasts
  // and does not change after its first use.
  for (const TKept& k : kept)
    if (k.Keywords == scheme.Keywords && k.EqualText == scheme.EqualText &&
        k.OrText == scheme.OrText && k.AndText == scheme.AndText &&
        k.ConcatText == scheme.ConcatText)
      return k.Tables;
  kept.push_back({scheme.Keywords, scheme.EqualText, scheme.OrText, scheme.AndText,
                  scheme.ConcatText, MakeLookupTables(scheme)});
  return kept.back().Tables;
}

// Prepares the parser for the scheme. The grammar goes in first because BindHandlers looks up its
// rules by index, and the comment pairs are cleared before the scheme's own are added, so none
// from an earlier setting remain.
void TvxVXOPascalScript::InstallGrammar() {
  FRecentNames = std::make_unique<TRecentNames>();
  TvxSyntaxParser* parser = Parser();
  parser->SetBuiltGrammar(*FScheme.Grammar);
  if (FScheme.BindPascalRules) BindHandlers();
  parser->SetStringDelimitter(QChar(u'\''));
  parser->Comments()->Clear();
  for (const auto& [open, close] : FScheme.Comments) parser->Comments()->Add(open, close);
  parser->OnExtractRemark = [this](TvxSyntaxParser* p, int32_t start, int32_t final) {
    HandleRemarkDirective(p, start, final);
  };
}

TvxVXOPascalScript::~TvxVXOPascalScript() = default;

std::unique_ptr<TvxScriptRefactor> TvxVXOPascalScript::NewRefactor() {
  return std::make_unique<TvxVXOPascalRefactor>(this);
}

// Text evaluated inside a running routine (watches, the debugger) compiles in the unit's language.
std::unique_ptr<TvxScript> TvxVXOPascalScript::NewUnitOfSameLanguage() {
  return std::make_unique<TvxVXOPascalScript>(Scripter());
}

// Connects rules to handlers: the first handler of a pair runs before a node's children are walked
// and the second after them, with nullptr where nothing is to be done. The same calls serve both
// grammars, since they depend on rule indexes and not on spelling.
void TvxVXOPascalScript::BindHandlers() {
  TNoTerminals* rules = Parser()->NoTerminals();
  using S = TvxVXOPascalScript;
  BindScanHandlers<&S::BeforeGlobalDecl, nullptr>(rules->Items(prGlobalDecl), this);
  BindScanHandlers<&S::BeforeMain, &S::AfterMain>(rules->Items(prMain), this);
  BindScanHandlers<nullptr, &S::AfterUses>(rules->Items(prUses), this);
  BindScanHandlers<nullptr, &S::AfterImports>(rules->Items(prImports), this);
  BindScanHandlers<&S::BeforeSubroutine, &S::AfterSubroutine>(rules->Items(prSubroutine), this);
  BindScanHandlers<nullptr, &S::AfterExternal>(rules->Items(prExternal), this);
  BindScanHandlers<nullptr, &S::AfterInputArgs>(rules->Items(prInputArgs), this);
  BindScanHandlers<nullptr, &S::AfterConstExpr>(rules->Items(prConstExpr), this);
  BindScanHandlers<nullptr, &S::AfterVarList>(rules->Items(prVarList), this);
  // The four code rules have the same text and differ only in the access they ask for. Each stands
  // after the name, arguments and indexes of an element and before the next element, so a member
  // is resolved before the one that follows it. In a.b := c, both a and b arrive with doWrite and
  // c with doRead.
  rules->Items(prCallCode)
      ->AssignNodeScanningEvents([this](TNoTerminalNode* n) { SolveMemberAccess(n, doExec); },
                                 nullptr);
  rules->Items(prCallPtrCode)
      ->AssignNodeScanningEvents([this](TNoTerminalNode* n) { SolveMemberAccess(n, doAddr); },
                                 nullptr);
  rules->Items(prDataValCode)
      ->AssignNodeScanningEvents([this](TNoTerminalNode* n) { SolveMemberAccess(n, doRead); },
                                 nullptr);
  rules->Items(prDataRefCode)
      ->AssignNodeScanningEvents([this](TNoTerminalNode* n) { SolveMemberAccess(n, doWrite); },
                                 nullptr);
  BindScanHandlers<&S::BeforeArgList, &S::AfterArgList>(rules->Items(prArgList), this);
  BindScanHandlers<&S::BeforeIndexing, &S::AfterIndexing>(rules->Items(prIndexing), this);
  BindScanHandlers<&S::BeforeFor, &S::AfterFor>(rules->Items(prFor), this);
  BindScanHandlers<nullptr, &S::AfterForControl>(rules->Items(prForControl), this);
  BindScanHandlers<nullptr, &S::AfterForControl>(rules->Items(prForDowntoControl), this);
  BindScanHandlers<nullptr, &S::AfterStep>(rules->Items(prStep), this);
  BindScanHandlers<&S::BeforeWhile, &S::AfterWhile>(rules->Items(prWhile), this);
  BindScanHandlers<&S::BeforeWhileControl, &S::AfterWhileControl>(rules->Items(prWhileControl),
                                                                  this);
  BindScanHandlers<&S::BeforeRepeat, nullptr>(rules->Items(prRepeat), this);
  BindScanHandlers<&S::BeforeUntil, &S::AfterUntil>(rules->Items(prUntil), this);
  BindScanHandlers<&S::BeforeIf, &S::AfterIf>(rules->Items(prIf), this);
  BindScanHandlers<&S::BeforeThen, &S::AfterThen>(rules->Items(prThen), this);
  // No After handler is needed for an else-if's body: the rule ends in <then>, so BeforeThen and
  // AfterThen run for it just as for the first condition.
  BindScanHandlers<&S::BeforeElseIf, nullptr>(rules->Items(prElseIf), this);
  BindScanHandlers<&S::BeforeElse, nullptr>(rules->Items(prElse), this);
  BindScanHandlers<&S::BeforeExpression, &S::AfterExpression>(rules->Items(prExpression), this);
  BindScanHandlers<nullptr, &S::AfterOperator>(rules->Items(prOperator), this);
  BindScanHandlers<nullptr, &S::AfterUnary>(rules->Items(prUnary), this);
  BindScanHandlers<nullptr, &S::AfterLabel>(rules->Items(prLabel), this);
  BindScanHandlers<nullptr, &S::AfterId>(rules->Items(prId), this);
  // Refusing keywords is what ends a statement list. Without it the word end would fit <call> as a
  // plain name, and the loop in <block> would take it as one more statement.
  rules->Items(prId)->OnAcceptNode = [this](TNoTerminalNode* n) { return AcceptIdentifierNode(n); };
  // The keyword test reads the node's text and the rules of its parent and grandparent.
  rules->Items(prId)->AcceptNodeReach = 2;
  // The keyword list is the other thing the answer depends on, and it differs between the two
  // languages.
  rules->Items(prId)->AcceptNodeScope = FScheme.Keywords;
  BindScanHandlers<nullptr, &S::AfterReal>(rules->Items(prReal), this);
  BindScanHandlers<nullptr, &S::AfterHex>(rules->Items(prHex), this);
  BindScanHandlers<nullptr, &S::AfterString>(rules->Items(prString), this);
  BindScanHandlers<nullptr, &S::AfterVector>(rules->Items(prVector), this);
  BindScanHandlers<&S::BeforeTry, nullptr>(rules->Items(prTry), this);
  BindScanHandlers<nullptr, &S::AfterTryStatements>(rules->Items(prTryStatements), this);
  BindScanHandlers<nullptr, &S::AfterTryUpshot>(rules->Items(prTryUpshot), this);
  BindScanHandlers<&S::BeforeCase, &S::AfterCase>(rules->Items(prCase), this);
  BindScanHandlers<nullptr, &S::AfterCaseExpr>(rules->Items(prCaseExpr), this);
  BindScanHandlers<&S::BeforeCaseBranch, nullptr>(rules->Items(prCaseBranch), this);
  // The else part opens like a branch but holds its block or statement directly, without
  // <case_match>, so BeforeCaseMatch and AfterCaseMatch do not run for it.
  BindScanHandlers<&S::BeforeCaseBranch, nullptr>(rules->Items(prCaseElse), this);
  BindScanHandlers<nullptr, &S::AfterCaseTest>(rules->Items(prCaseTest), this);
  BindScanHandlers<&S::BeforeCaseMatch, &S::AfterCaseMatch>(rules->Items(prCaseMatch), this);
  BindScanHandlers<nullptr, &S::AfterWith>(rules->Items(prWith), this);
  BindScanHandlers<nullptr, &S::AfterWithObj>(rules->Items(prWithObj), this);
  BindScanHandlers<nullptr, &S::AfterAsClass>(rules->Items(prAsClass), this);
}

// Returns the unit to the state it had before compiling. The base class is cleared in every case;
// the code generation state is touched only if it exists or its counters have to start at a value
// other than zero.
void TvxVXOPascalScript::Clear() {
  TvxScript::Clear();
  // A state not made yet is a new one, whose counters start at zero: it is made here only when
  // they start elsewhere.
  if (!FCodegen && FCounterInit == 0) return;
  TCodegenState& state = Codegen();
  // These counters restart at FCounterInit, whereas TryCount and ExpressionDepth below go back to
  // zero. A counter added to the state must be put in one of the two groups, or its value carries
  // over into the next compile.
  for (std::int32_t* counter :
       {&state.ForCount, &state.CurrentFor, &state.WhileCount, &state.CurrentWhile,
        &state.RepeatCount, &state.CurrentRepeat, &state.IfCount, &state.CurrentIf, &state.NextElse,
        &state.CaseCount, &state.CurrentCase, &state.WithCount, &state.CurrentWith,
        &state.OperatorCount, &state.CurrentOperator, &state.CaseVarIndex, &state.CaseBranchLevel})
    *counter = FCounterInit;
  state.CurrentLoop = lsNone;
  state.ThereIsAnySubrot = false;
  state.PushVarListStack.clear();
  state.PushVarList.clear();
  state.LastPushVarList.clear();
  state.ClassContext.clear();
  state.ClassRefContext.clear();
  state.MaskContext.clear();
  state.IndexPushVarContext.clear();
  state.TryFrames.clear();
  state.WithVars.clear();
  state.LoopTryDepth.clear();
  state.TryCount = 0;
  state.ExpressionDepth = 0;
}

// Makes a small program that assigns an expression to a variable, in the unit's own syntax. The
// empty procedure comes first so that the var section follows a subroutine, where the grammar can
// only match it as part of <main> and not as <globaldecl>. For x and a + 1 the Pascal body reads x
// := a + 1. All values go into one arg call, so a %1 inside the expression is not replaced in its
// turn.
QString TvxVXOPascalScript::BuildAssignmentScript(const QString& varName,
                                                  const QString& expression) const {
  if (!FScheme.PascalDirectives)
    return QStringLiteral("void ____Dummy\r\n{\r\n}\r\nvar %1;\r\n{\r\n  %2 = %3;\r\n}")
        .arg(varName, varName, expression);
  return QStringLiteral(
             "procedure ____Dummy; begin end;\r\nvar %1;\r\nbegin\r\n  %2 := %3;\r\nend;")
      .arg(varName, varName, expression);
}

// Every identifier the matcher reads comes here, so the common case reads the text in place: an
// ASCII text equals a lower-case keyword exactly when it does so without regard to ASCII case.
// Other texts are lowered as a whole, as the keywords are compared.
bool TvxVXOPascalScript::IsKeyword(QStringView text) const {
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
  if (!ascii) return FScheme.Keywords->contains(text.toString().toLower());
  // Most names are told apart by their length or first letter alone.
  const TLookupTables& tables = Tables();
  // Height is ruled out here in VXO-Pascal: length 6 occurs, as in repeat, but no keyword starts
  // with h. Count passes both tests, because of begin and case, and is only settled by the list.
  // An empty text is never a keyword.
  if (tables.KeywordFilter) {
    const auto length = static_cast<std::size_t>(text.size());
    if (length == 0 || length >= tables.KeywordLengths.size() ||
        !tables.KeywordLengths.test(length))
      return false;
    const char16_t first = text[0].unicode();
    if (!tables.KeywordFirsts.test(first >= u'A' && first <= u'Z' ? first + 32 : first))
      return false;
  }
  return std::any_of(FScheme.Keywords->begin(), FScheme.Keywords->end(),
                     [text](const QString& keyword) {
                       return keyword.size() == text.size() &&
                              QStringView(keyword).compare(text, Qt::CaseInsensitive) == 0;
                     });
}

// Called by the matcher for the <id> rule. In Form.End the second name sits in a <call> inside
// another <call>, so parent and grandparent have the same index and the keyword is allowed. A lone
// end has a <statement> above its <call> and is refused, as is a keyword without a parent or
// grandparent.
bool TvxVXOPascalScript::AcceptIdentifierNode(TNoTerminalNode* node) const {
  if (!IsKeyword(node->InputTokenView())) return true;
  // A keyword is a member name after a period: the element's rule nests in itself.
  TNoTerminalNode* parent = node->ParentNode();
  TNoTerminalNode* grandparent = parent ? parent->ParentNode() : nullptr;
  return parent && grandparent && parent->NoTerminalIndex() == grandparent->NoTerminalIndex();
}

// ---- directives -------------------------------------------------------------------------------

void TvxVXOPascalScript::HandleRemarkDirective(TvxSyntaxParser* parser, int startPos,
                                               int finalPos) {
  // Positions count from 1 and include both ends, so 3 to 5 becomes mid(2, 3). An empty or
  // reversed range is ignored.
  const QString& input = parser->Input();
  if (startPos < 1 || finalPos < startPos) return;
  const QString text = input.mid(startPos - 1, finalPos - startPos + 1);
  if (!FScheme.PascalDirectives) {
    HandleVxoDirective(text);
    return;
  }
  // The upper-case copy is used only for finding the directive, so it may be written in any case
  // while the names taken from the original text keep theirs. A comment with neither mark is an
  // ordinary one and is left alone.
  const QString upper = text.toUpper();
  const int classAt = upper.indexOf(QLatin1String("{$CLASS"));
  const int formAt = upper.indexOf(QLatin1String("{$FORM"));
  if (classAt < 0 && formAt < 0) return;
  const bool isClass = classAt >= 0;
  const int at = isClass ? classAt : formAt;
  // The numbers 7 and 6 are the lengths of {$CLASS and {$FORM. From //{$FORM TMain, main.dfm} the
  // mark is found at 2 and the text from 8 on is trimmed and loses its closing brace, which leaves
  // "TMain, main.dfm". If a comment holds both marks, CLASS is the one handled.
  QString argument = text.mid(at + (isClass ? 7 : 6)).trimmed();
  if (argument.endsWith(QLatin1Char('}'))) argument = argument.chopped(1).trimmed();
  if (!isClass) {
    // Only the first comma separates, so a file name may contain more of them. Without a comma
    // both parts stay empty, and the error is reported at the start of the comment.
    const int comma = argument.indexOf(QLatin1Char(','));
    const QString className = comma < 0 ? QString() : argument.left(comma).trimmed();
    const QString fileName = comma < 0 ? QString() : argument.mid(comma + 1).trimmed();
    if (className.isEmpty() || fileName.isEmpty()) {
      ReportCompileError(QStringLiteral("Invalid FORM directive syntax. Correct syntax is: "
                                        "\"$FORM CLASSNAME, FILENAME\""),
                         startPos);
      return;
    }
    DeclareFormDirective(className, fileName);
    return;
  }
  QString name = argument.trimmed();
  name.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  name = name.trimmed();
  if (name.isEmpty()) {
    ReportCompileError(
        QStringLiteral("Invalid CLASS directive syntax. Correct syntax is \"$CLASS CLASSNAME\""),
        startPos);
    return;
  }
  // Class names get a capital T in front unless they already begin with one: Main becomes TMain,
  // and Table stays as it is. The class name of a FORM directive is passed on as written.
  if (!name.startsWith(QLatin1Char('T'))) name.prepend(QLatin1Char('T'));
  DeclareClassDirective(name);
}

// The pair is recorded before the form is declared, and a later FORM directive overwrites it, so
// the fields describe the last one handled.
void TvxVXOPascalScript::DeclareFormDirective(const QString& className, const QString& fileName) {
  DeclaredFormClass = className;
  DeclaredFormFile = fileName;
  DeclareScriptForm(className, fileName);
}

void TvxVXOPascalScript::DeclareClassDirective(const QString& className) {
  DeclaredScriptClass = className;
  DeclareScriptClass(className);
}

// VXObject looks for a directive only at the start of a comment's text, which always begins
// with the comment opener, so no directive takes effect; forms and classes are declared in
// VXO-Pascal units.
void TvxVXOPascalScript::HandleVxoDirective(const QString& text) {
  (void)text;
}

}  // namespace zt
