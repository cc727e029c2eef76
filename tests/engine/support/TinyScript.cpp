/*
 * Compiles a tiny statement language to machine instructions while walking a finished parse tree.
 * Handlers bound to grammar rules run before or after a node's children, so operands are emitted
 * ahead of the operators that use them. Identifiers travel on the stIdentifierList stack from
 * AfterId to the handler that consumes them, and stContext holds the numbers of the open if and
 * while statements. Jumps and calls go through labels, which may be referenced before they are
 * placed. FCurrentRoutine is set by BeginRoutine and cleared by AfterRoutine; the handlers for a
 * routine's contents depend on it.
 */
#include "engine/support/TinyScript.h"

#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"

#include <QSet>

namespace zt::test {

// The order of the strings must match TRule, whose values index the parser's rules in Bind.
// Expressions have no precedence: 1 + 2 * 3 compiles as push 1, push 2, add, push 3, multiply and
// yields 9.
QStringList TTinyScript::Grammar() {
  return {
      "<unit>: [<globals>][( <routine>)] <main> ",
      "<globals>:global~ <gname>[( , <gname>)] ;",
      "<gname>:<id>[ = <number>]",
      "<routine>:func~ <label> \"(\" [ <params>] \")\" <routinebody>",
      "<label>:<id>",
      "<params>:<param>[( , <param>)]",
      "<param>:<id>",
      "<main>:main~ <routinebody>",
      "<routinebody>: <body>",
      "<body>:begin~[( <statement>)] end",
      "<statement>:{<if>|<while>|<return>|<var>|<assign>|<callstmt>}[ ;]",
      "<assign>R:<id> := <expr>",
      "<if>:if~ <cond> then~ <body>",
      "<cond>:<expr>",
      "<while>:while~ <wcond> do~ <body>",
      "<wcond>:<expr>",
      "<return>:return~ <expr>",
      "<var>:var~ <id>",
      "<callstmt>:<call>",
      "<call>:<id> \"(\" [ <arg>[( , <arg>)]] \")\"",
      "<arg>:<expr>",
      "<expr>:<term>[( <operation>)]",
      "<operation>:{\"+\"|\"-\"|\"*\"|\"<\"|\">\"|\"=\"} <term>",
      "<term>:{<number>|<string>|<call>|<name>|\"(\" <expr> \")\"}",
      "<number>:(#)",
      "<string>:$",
      "<name>:<id>",
      "<id>:{@|_}[({@|#|_})]",
  };
}

// The grammar must be set first, since Bind looks up the rules it creates.
TTinyScript::TTinyScript(TvxCustomScripter* scripter) : TvxScript(scripter) {
  TvxSyntaxParser* parser = Parser();
  parser->SetGrammar(Grammar());
  Bind(rGlobals, &TTinyScript::BeforeGlobals, nullptr);
  Bind(rGlobalName, nullptr, &TTinyScript::AfterGlobalName);
  // The jump over the routines has to precede the routine's label, so it is emitted before the
  // node's children, and AfterLabel opens the routine once its name is known.
  Bind(rRoutine, &TTinyScript::BeforeRoutine, &TTinyScript::AfterRoutine);
  Bind(rLabel, nullptr, &TTinyScript::AfterLabel);
  Bind(rParam, nullptr, &TTinyScript::AfterParam);
  // The main block ends like any routine, so it shares AfterRoutine.
  Bind(rMain, &TTinyScript::BeforeMain, &TTinyScript::AfterRoutine);
  Bind(rRoutineBody, &TTinyScript::BeforeRoutineBody, nullptr);
  Bind(rAssign, nullptr, &TTinyScript::AfterAssign);
  Bind(rIf, &TTinyScript::BeforeIf, &TTinyScript::AfterIf);
  Bind(rCond, nullptr, &TTinyScript::AfterCond);
  Bind(rWhile, &TTinyScript::BeforeWhile, &TTinyScript::AfterWhile);
  Bind(rWhileCond, nullptr, &TTinyScript::AfterWhileCond);
  Bind(rReturn, nullptr, &TTinyScript::AfterReturn);
  Bind(rVar, nullptr, &TTinyScript::AfterVar);
  Bind(rCall, nullptr, &TTinyScript::AfterCall);
  Bind(rOperation, nullptr, &TTinyScript::AfterOperation);
  Bind(rTerm, nullptr, &TTinyScript::AfterTerm);
  Bind(rNumber, nullptr, &TTinyScript::AfterNumber);
  Bind(rString, nullptr, &TTinyScript::AfterString);
  Bind(rName, nullptr, &TTinyScript::AfterName);
  Bind(rId, nullptr, &TTinyScript::AfterId);
  parser->NoTerminals()->Items(rId)->OnAcceptNode = [this](TNoTerminalNode* node) {
    return AcceptIdentifier(node);
  };
  // Replaces the parser's remark styles with a single one, from two slashes to a carriage return.
  parser->Comments()->Clear();
  parser->Comments()->Add(QStringLiteral("//"), QStringLiteral("\r"));
}

// Wraps member handlers as node callbacks on this object. A null handler becomes an empty
// function, which leaves that side of the rule without a callback.
void TTinyScript::Bind(TRule rule, void (TTinyScript::*before)(TNoTerminalNode*),
                       void (TTinyScript::*after)(TNoTerminalNode*)) {
  auto bound = [this](void (TTinyScript::*handler)(TNoTerminalNode*)) -> TNodeScanProc {
    if (!handler) return {};
    return [this, handler](TNoTerminalNode* node) { (this->*handler)(node); };
  };
  Parser()->NoTerminals()->Items(rule)->AssignNodeScanningEvents(bound(before), bound(after));
}

// Resets the state of one compilation. A stale FThereIsAnySubrot would suppress the jump to the
// main block, and execution would then run into the first routine's body.
void TTinyScript::Clear() {
  TvxScript::Clear();
  FIfCount = FWhileCount = FCounterInit;
  FThereIsAnySubrot = false;
}

// Rejects the language's reserved words, in any letter case, as identifiers. Without this, return
// (x) would also fit <callstmt> as a call of a routine named return.
bool TTinyScript::AcceptIdentifier(TNoTerminalNode* node) {
  static const QSet<QString> keywords{"begin",  "end", "if",     "then", "while", "do",
                                      "return", "var", "global", "func", "main"};
  return !keywords.contains(node->InputToken().toLower());
}

// ---- declarations -----------------------------------------------------------------------------

void TTinyScript::BeforeGlobals(TNoTerminalNode* node) {
  // The tree is complete before the scan, so the number of globals is known before their names are
  // visited: global a, b = 3; gives 2. The instruction comes ahead of the stores of initial
  // values.
  TSimplifiedCode& prepare = EmitInstruction(inGlobalPrepare);
  prepare.vInteger = node->Nodes().Count();
  prepare.vDebugInfo = node->InputInitialPos();
}

void TTinyScript::AfterGlobalName(TNoTerminalNode* node) {
  TvxVariableInfo* global =
      DeclareScriptVariable(PopCompileStackAsString(stIdentifierList), -1,
                            TvxArgumentModifier::moNone, true, node->InputInitialPos());
  // A second child is the number after the equals sign; AfterNumber has already emitted its push,
  // which this store consumes.
  if (node->Nodes().Count() > 1) EmitStoreVariable(global, false);
}

// Emitted once, ahead of the first routine, so that execution passes from the globals' code to the
// main block. Without routines the main block follows directly and needs no jump.
void TTinyScript::BeforeRoutine(TNoTerminalNode*) {
  if (FThereIsAnySubrot) return;
  TSimplifiedCode& jump = EmitInstruction(inJump);
  jump.vDebugInfo = ScanningPos();
  ReferenceLabel(QStringLiteral("___MAIN___"));
  FThereIsAnySubrot = true;
}

// The label goes first so that a call lands on the inPrepare instruction. The code reference must
// be taken right after that instruction is emitted, because AfterRoutine writes the local variable
// count through it.
void TTinyScript::BeginRoutine(const QString& name, int pos) {
  PlaceLabel(name);
  TSimplifiedCode& prepare = EmitInstruction(inPrepare);
  prepare.vString = name;
  prepare.vDebugInfo = pos;
  // A text run inside a running routine compiles its main block as that routine.
  if (FIsDebugScript && name == QLatin1String("___MAIN___") && FDebugScriptMainRoutine) {
    // Reusing the running routine keeps its variables visible to the text. Its declaration
    // reference moves to the new inPrepare, so the count written later covers the existing
    // variables as well as those the text adds.
    FCurrentRoutine = FDebugScriptMainRoutine;
    FCurrentRoutine->DeclarationInstruction = TCodeRef{&Code(), CodeLine()};
    return;
  }
  FCurrentRoutine = ScriptInfo()->DeclareRoutine(name, TCodeRef{&Code(), CodeLine()}, true);
}

std::unique_ptr<TvxScript> TTinyScript::NewUnitOfSameLanguage() {
  return std::make_unique<TTinyScript>(Scripter());
}

void TTinyScript::AfterLabel(TNoTerminalNode* node) {
  BeginRoutine(PopCompileStackAsString(stIdentifierList), node->InputInitialPos());
}

// The routine's current ArgCount serves as the parameter's position; variables that are not
// parameters pass -1.
void TTinyScript::AfterParam(TNoTerminalNode* node) {
  DeclareScriptVariable(PopCompileStackAsString(stIdentifierList), FCurrentRoutine->ArgCount,
                        TvxArgumentModifier::moNone, false, node->InputInitialPos());
}

void TTinyScript::BeforeMain(TNoTerminalNode* node) {
  BeginRoutine(QStringLiteral("___MAIN___"), node->InputInitialPos());
  ScriptInfo()->MainRoutine = FCurrentRoutine;
}

// Runs after the parameters and before any statement, so AfterReturn can find Result by name and
// AfterRoutine can push it by index.
void TTinyScript::BeforeRoutineBody(TNoTerminalNode*) {
  // The routine a text runs inside already has its result.
  if (TvxVariableInfo* existing = FCurrentRoutine->VariableByName(QStringLiteral("Result"));
      existing && FIsDebugScript) {
    FCurrentRoutine->ResultIndex = existing->VarIndex();
    return;
  }
  TvxVariableInfo* result =
      DeclareScriptVariable(QStringLiteral("Result"), -1, TvxArgumentModifier::moNone, false);
  FCurrentRoutine->ResultIndex = result->VarIndex();
}

// The routine's index in the script's list keeps the exit labels of different routines apart.
QString TTinyScript::EndSubLabel() const {
  return QStringLiteral("@EndSub%1").arg(ScriptInfo()->Routines().IndexOfItem(FCurrentRoutine));
}

// Both a return and the natural end of the body arrive at this label, so the result is pushed in
// one place.
void TTinyScript::AfterRoutine(TNoTerminalNode*) {
  PlaceLabel(EndSubLabel());
  TSimplifiedCode& push = EmitInstruction(inPushVar);
  push.vInteger = FCurrentRoutine->ResultIndex;
  push.vString = QStringLiteral("Result");
  push.vDebugInfo = ScanningPos();
  // Filled in only now because var statements and first uses of undeclared names can add locals
  // throughout the body.
  FCurrentRoutine->DeclarationInstruction.Get()->vInteger = FCurrentRoutine->LocalVarCount();
  EmitInstruction(inRet).vDebugInfo = ScanningPos();
  FCurrentRoutine = nullptr;
}

void TTinyScript::AfterVar(TNoTerminalNode* node) {
  DeclareScriptVariable(PopCompileStackAsString(stIdentifierList), -1, TvxArgumentModifier::moNone,
                        false, node->Nodes()[0]->InputInitialPos());
}

// ---- statements -------------------------------------------------------------------------------

void TTinyScript::AfterAssign(TNoTerminalNode*) {
  EmitStoreVariable(FindOrDeclareVariable(PopCompileStackAsString(stIdentifierList)), false);
}

// A fresh number per statement keeps labels unique, and the stack pairs them when nested: with if
// 1 around if 2, the inner AfterIf pops 2 and the outer one pops 1.
void TTinyScript::BeforeIf(TNoTerminalNode*) {
  PushCompileStack(stContext, Variant::FromInteger(++FIfCount));
}

void TTinyScript::AfterCond(TNoTerminalNode*) {
  EmitInstruction(inJumpIfFalse).vDebugInfo = ScanningPos();
  // Only peeks, because AfterIf still needs the number to place the label.
  ReferenceLabel(QStringLiteral("@EndIf%1").arg(PeekCompileStackAsInteger(stContext)));
}

void TTinyScript::AfterIf(TNoTerminalNode*) {
  PlaceLabel(QStringLiteral("@EndIf%1").arg(PopCompileStackAsInteger(stContext)));
}

void TTinyScript::BeforeWhile(TNoTerminalNode*) {
  const int n = ++FWhileCount;
  PushCompileStack(stContext, Variant::FromInteger(n));
  // Placed before the condition's code so that each turn of the loop evaluates it again.
  PlaceLabel(QStringLiteral("@WhileLoop%1").arg(n));
}

void TTinyScript::AfterWhileCond(TNoTerminalNode*) {
  EmitInstruction(inJumpIfFalse).vDebugInfo = ScanningPos();
  ReferenceLabel(QStringLiteral("@EndWhile%1").arg(PeekCompileStackAsInteger(stContext)));
}

// The jump back must precede the end label; otherwise a false condition would land on it and loop
// forever.
void TTinyScript::AfterWhile(TNoTerminalNode*) {
  const int n = PopCompileStackAsInteger(stContext);
  EmitInstruction(inJump).vDebugInfo = ScanningPos();
  ReferenceLabel(QStringLiteral("@WhileLoop%1").arg(n));
  PlaceLabel(QStringLiteral("@EndWhile%1").arg(n));
}

void TTinyScript::AfterReturn(TNoTerminalNode*) {
  EmitStoreVariable(FCurrentRoutine->VariableByName(QStringLiteral("Result")), false);
  EmitInstruction(inJump).vDebugInfo = ScanningPos();
  ReferenceLabel(EndSubLabel());
}

// ---- expressions ------------------------------------------------------------------------------

void TTinyScript::AfterCall(TNoTerminalNode* node) {
  // The first child is the routine's name, so f(1, 2) has three children and two arguments.
  const int argCount = node->Nodes().Count() - 1;
  const QString name = PopCompileStackAsString(stIdentifierList);
  TvxClass* scope = Scripter() ? Scripter()->GlobalScope() : nullptr;
  // A method of the host's global scope takes priority over a script routine of the same name.
  // Without a scripter, calls go to script labels only.
  if (TvxMethod* method = scope ? scope->MethodByName(name) : nullptr) {
    TSimplifiedCode& call = EmitInstruction(inCallProc);
    call.vString = method->Name;
    call.vByte = static_cast<std::uint8_t>(argCount);
    call.vSmallInt = 1;
    call.vInteger =
        Scripter()->DefaultInstances().IndexOfInstance(Scripter()->InternalInstance()->Instance);
    call.vDebugInfo = node->InputInitialPos();
    EncodeMethodRef(method, call);
    return;
  }
  TSimplifiedCode& call = EmitInstruction(inCall);
  call.vString = name;
  call.vByte = static_cast<std::uint8_t>(argCount);
  call.vDebugInfo = node->InputInitialPos();
  // Calling through a label lets a routine be called before its definition has been compiled.
  ReferenceLabel(name);
}

void TTinyScript::AfterOperation(TNoTerminalNode* node) {
  TInstruction op = inOperAdd;
  // The node begins at the operator, and character positions count from 1. Plus has no case of its
  // own and keeps the initial inOperAdd.
  switch (node->GetInputChar(1).unicode()) {
    case u'-':
      op = inOperSub;
      break;
    case u'*':
      op = inOperMul;
      break;
    case u'<':
      op = inOperLess;
      break;
    case u'>':
      op = inOperGreater;
      break;
    case u'=':
      op = inOperEqual;
      break;
    default:
      break;
  }
  EmitInstruction(op).vDebugInfo = node->InputInitialPos();
}

// A call used as an operand needs its result pushed; a call statement has no <term> around it, so
// no unused value is left on the stack.
void TTinyScript::AfterTerm(TNoTerminalNode* node) {
  if (node->Nodes().Count() == 1 && node->Nodes()[0]->NoTerminalIndex() == rCall)
    EmitInstruction(inPushOutput).vDebugInfo = ScanningPos();
}

void TTinyScript::AfterNumber(TNoTerminalNode* node) {
  TSimplifiedCode& push = EmitInstruction(inPushInteger);
  // The grammar has no sign, so a negative value is written as 0 - 5. Digits beyond the 64-bit
  // range convert to 0.
  push.valueInt64 = node->InputToken().toLongLong();
  push.vDebugInfo = node->InputInitialPos();
}

void TTinyScript::AfterString(TNoTerminalNode* node) {
  const QString text = node->InputToken();
  TSimplifiedCode& push = EmitInstruction(inPushString);
  // Drops the enclosing quotes, then turns each doubled quote into one: 'it''s' becomes it's.
  push.vString = text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  push.vDebugInfo = node->InputInitialPos();
}

void TTinyScript::AfterName(TNoTerminalNode* node) {
  TvxVariableInfo* variable = FindOrDeclareVariable(PopCompileStackAsString(stIdentifierList));
  if (!variable) return;
  // Globals and locals are indexed separately, so the instruction must match the kind of variable
  // found.
  TSimplifiedCode& push = EmitInstruction(variable->Global ? inPushGlobalVar : inPushVar);
  push.vInteger = variable->VarIndex();
  push.vString = variable->VarName;
  push.vDebugInfo = node->InputInitialPos();
}

void TTinyScript::AfterId(TNoTerminalNode* node) {
  PushCompileStack(stIdentifierList, Variant(node->InputToken()));
}

}  // namespace zt::test
