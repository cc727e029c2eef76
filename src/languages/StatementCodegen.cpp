// Statements: if, case, for, while, repeat, with, try and the special statements exit, break,
// continue, abort and nothing. Jumps name labels; statement numbers make the labels unique.
#include "engine/compiler/SymbolInfo.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "languages/LabelNames.h"
#include "languages/VxoPascalLanguage.h"

#include <algorithm>
#include <cmath>

namespace zt {

namespace {

// An if statement's node holds the condition, the then part and the parts after it: else-ifs
// (one after another, not nested, so that a long chain is read in a loop) and an else part. A
// then part is followed by another part when a node follows it, or, in an else-if, when a node
// follows that else-if.
bool AnotherPartFollows(TNoTerminalNode* thenNode, int elseIfRule) {
  // A part after the then node within the same parent settles it for both an if and an else-if.
  // Failing that, only an else-if can still be followed, by a sibling in the enclosing if node,
  // which is what the last test looks for.
  TNoTerminalNode* parent = thenNode->ParentNode();
  if (parent->Nodes().Items(parent->Nodes().Count() - 1) != thenNode) return true;
  if (parent->NoTerminalIndex() != elseIfRule) return false;
  TNoTerminalNode* ifNode = parent->ParentNode();
  return ifNode->Nodes().Items(ifNode->Nodes().Count() - 1) != parent;
}

}  // namespace

// Whether a statement inside the node may jump out of it: a call statement that is a single
// name, exit, break or continue, or a statement of its own that leaves. A few false positives
// only cost a reset of the leave code.
bool TvxVXOPascalScript::MayLeave(TNoTerminalNode* node) const {
  const int rule = node->NoTerminalIndex();
  if (rule == Rules().Exit || rule == Rules().Return) return true;
  if (rule == Rules().Call && node->Nodes().Count() > 0) {
    const QString name = node->Nodes().Items(0)->InputToken().toUpper();
    if (name == QLatin1String("EXIT") || name == QLatin1String("BREAK") ||
        name == QLatin1String("CONTINUE"))
      return true;
  }
  // The search covers the whole subtree, so a try statement around another one that holds an exit
  // also answers true. EmitLeave relies on this: each level the jump passes needs a leave variable
  // of its own.
  for (int i = 0; i < node->Nodes().Count(); ++i)
    if (MayLeave(node->Nodes().Items(i))) return true;
  return false;
}

void TvxVXOPascalScript::EmitJump(TInstruction op, const TNumberedLabel& label) {
  Emit(op);
  ReferenceLabel(label);
}

// The variable's kind picks the instruction; the index and the name are filled in the same way for
// both.
void TvxVXOPascalScript::EmitPushVariable(const TvxVariableInfo* variable) {
  TSimplifiedCode& code = Emit(variable->Global ? inPushGlobalVar : inPushVar);
  code.vInteger = variable->VarIndex();
  code.vString = variable->VarName;
}

// ---- if ---------------------------------------------------------------------------------------

// if C1 then S1 else if C2 then S2 else S3: C1, JumpIfFalse @Else n, S1, Jump @EndIf n, @Else n:
// C2, JumpIfFalse @Else m, S2, Jump @EndIf n, @Else m: S3, @EndIf n. Each else-if's test takes a
// number m of its own for the part after it; every part ends at the statement's end.
void TvxVXOPascalScript::BeforeIf(TNoTerminalNode*) {
  // The enclosing if's two numbers are saved here and come back in reverse order in AfterIf, so an
  // if nested in a then or else part leaves the outer labels as they were.
  PushCompileStack(stContext, Codegen().CurrentIf);
  PushCompileStack(stContext, Codegen().NextElse);
  // Statements and else-ifs draw from one counter, which keeps the @Else labels apart. If the
  // outer if gets 1 and its else-if gets 2, an if nested in that else-if's part gets 3.
  Codegen().CurrentIf = ++Codegen().IfCount;
  Codegen().NextElse = Codegen().CurrentIf;
}

// Runs once the condition's value has been computed. With no part to follow, a false condition
// goes straight to @EndIf, since nothing would place the @Else label it would otherwise name.
void TvxVXOPascalScript::BeforeThen(TNoTerminalNode* node) {
  if (AnotherPartFollows(node, Rules().ElseIf))
    EmitJump(inJumpIfFalse, StatementLabel(kElseLabel, Codegen().NextElse));
  else
    EmitJump(inJumpIfFalse, StatementLabel(kEndIfLabel, Codegen().CurrentIf));
}

// The jump keeps a finished then part from running on into the next part. The last part needs
// none, as it falls through to @EndIf.
void TvxVXOPascalScript::AfterThen(TNoTerminalNode* node) {
  if (AnotherPartFollows(node, Rules().ElseIf))
    EmitJump(inJump, StatementLabel(kEndIfLabel, Codegen().CurrentIf));
}

// The label must be placed before the number changes: it is the target of the previous failed
// test, while the new number belongs to the part after this else-if.
void TvxVXOPascalScript::BeforeElseIf(TNoTerminalNode*) {
  PlaceLabel(StatementLabel(kElseLabel, Codegen().NextElse));
  Codegen().NextElse = ++Codegen().IfCount;
}

// NextElse still holds the number of the last test, whether that was the if's own or the last
// else-if's, so this label catches its failure.
void TvxVXOPascalScript::BeforeElse(TNoTerminalNode*) {
  PlaceLabel(StatementLabel(kElseLabel, Codegen().NextElse));
}

void TvxVXOPascalScript::AfterIf(TNoTerminalNode*) {
  PlaceLabel(StatementLabel(kEndIfLabel, Codegen().CurrentIf));
  Codegen().NextElse = PopCompileStackAsInteger(stContext);
  Codegen().CurrentIf = PopCompileStackAsInteger(stContext);
}

// ---- while ------------------------------------------------------------------------------------

void TvxVXOPascalScript::BeforeWhile(TNoTerminalNode*) {
  // The while number is pushed first and the loop kind second; AfterWhile pops them the other way
  // round. The number is the counter's value before it is raised, whereas the other statements
  // raise theirs first.
  PushCompileStack(stContext, Codegen().CurrentWhile);
  Codegen().CurrentWhile = Codegen().WhileCount++;
  PushCompileStack(stContext, static_cast<int>(Codegen().CurrentLoop));
  Codegen().CurrentLoop = lsWhile;
  // Records how many try statements were open when the loop began. EmitLeave compares this with
  // the current number to tell whether a break or continue has to cross a try statement.
  Codegen().LoopTryDepth.push_back(static_cast<int>(Codegen().TryFrames.size()));
}

// The label stands ahead of the condition's code, so the jump back from AfterWhile, and a
// continue, test the condition again.
void TvxVXOPascalScript::BeforeWhileControl(TNoTerminalNode*) {
  PlaceLabel(StatementLabel(kWhileLoopLabel, Codegen().CurrentWhile));
}

void TvxVXOPascalScript::AfterWhileControl(TNoTerminalNode*) {
  EmitJump(inJumpIfFalse, StatementLabel(kEndWhileLabel, Codegen().CurrentWhile));
}

void TvxVXOPascalScript::AfterWhile(TNoTerminalNode*) {
  EmitJump(inJump, StatementLabel(kWhileLoopLabel, Codegen().CurrentWhile));
  PlaceLabel(StatementLabel(kEndWhileLabel, Codegen().CurrentWhile));
  Codegen().LoopTryDepth.pop_back();
  Codegen().CurrentLoop = static_cast<TLoopStatement>(PopCompileStackAsInteger(stContext));
  Codegen().CurrentWhile = PopCompileStackAsInteger(stContext);
}

// ---- repeat -----------------------------------------------------------------------------------

void TvxVXOPascalScript::BeforeRepeat(TNoTerminalNode*) {
  PushCompileStack(stContext, Codegen().CurrentRepeat);
  Codegen().CurrentRepeat = ++Codegen().RepeatCount;
  PushCompileStack(stContext, static_cast<int>(Codegen().CurrentLoop));
  Codegen().CurrentLoop = lsRepeat;
  // Taken on entry, as for while: a try statement opened inside the body raises the number of
  // frames above this depth, one around the loop does not.
  Codegen().LoopTryDepth.push_back(static_cast<int>(Codegen().TryFrames.size()));
  PlaceLabel(StatementLabel(kRepeatLoopLabel, Codegen().CurrentRepeat));
}

// A continue lands here rather than at the top of the body, so the until condition is still tested
// before another round.
void TvxVXOPascalScript::BeforeUntil(TNoTerminalNode*) {
  PlaceLabel(StatementLabel(kRepeatTestLabel, Codegen().CurrentRepeat));
}

// The until condition ends the loop when it is true, so a false value jumps back to the top.
void TvxVXOPascalScript::AfterUntil(TNoTerminalNode*) {
  CloseRepeat(inJumpIfFalse);
}

// The loop goes round again when `jump` takes its test's value.
void TvxVXOPascalScript::CloseRepeat(TInstruction jump) {
  EmitJump(jump, StatementLabel(kRepeatLoopLabel, Codegen().CurrentRepeat));
  PlaceLabel(StatementLabel(kEndRepeatLabel, Codegen().CurrentRepeat));
  Codegen().LoopTryDepth.pop_back();
  Codegen().CurrentLoop = static_cast<TLoopStatement>(PopCompileStackAsInteger(stContext));
  Codegen().CurrentRepeat = PopCompileStackAsInteger(stContext);
}

// ---- for --------------------------------------------------------------------------------------

void TvxVXOPascalScript::BeforeFor(TNoTerminalNode*) {
  PushCompileStack(stContext, Codegen().CurrentFor);
  Codegen().CurrentFor = ++Codegen().ForCount;
  PushCompileStack(stContext, static_cast<int>(Codegen().CurrentLoop));
  Codegen().CurrentLoop = lsFor;
  Codegen().LoopTryDepth.push_back(static_cast<int>(Codegen().TryFrames.size()));
}

// Lays out the head of the loop. The stop value is on top of the machine's stack and is stored
// first, once, so later rounds do not compute it again; the start value beneath it is what the
// store after the loop label takes. AfterFor jumps back to that label with the next value on the
// stack, so one store serves both the first round and the later ones.
void TvxVXOPascalScript::AfterForControl(TNoTerminalNode* node) {
  const int n = Codegen().CurrentFor;
  TvxVariableInfo* stop =
      DeclareScriptVariable(NumberedLabel("#ForStop", n), -1, TvxArgumentModifier::moNone, false);
  EmitStoreVariable(stop, false);
  PlaceLabel(StatementLabel(kForLoopLabel, n));
  const QString name = PopCompileStackAsString(stIdentifierList);
  TvxVariableInfo* v = FindOrDeclareVariable(name);
  if (!v || !stop) {
    PushCompileStack(stContext, name);
    PushCompileStack(stContext, 0);
    PushCompileStack(stContext, false);
    PushCompileStack(stContext, 1);
    return;
  }
  // The store comes before the test, so the variable already holds the value that fails: after
  // "for i := 1 to 3" with an untouched i, it is 4.
  TSimplifiedCode& store = Emit(v->Global                                   ? inStoreGlobalVar
                                : v->Modifier == TvxArgumentModifier::moVar ? inStoreVarRef
                                                                            : inStoreVar);
  store.vInteger = v->VarIndex();
  store.vString = v->VarName;
  // Name, index and global flag wait on the compile stack for AfterFor, which reads the variable
  // again to add the step. The step goes on top of them, so it is popped first.
  PushCompileStack(stContext, v->VarName);
  PushCompileStack(stContext, v->VarIndex());
  PushCompileStack(stContext, v->Global);
  EmitPushVariable(v);
  EmitPushVariable(stop);

  bool descending = false;
  TNoTerminalNode* forNode = node->ParentNode();
  if (node->NoTerminalIndex() == Rules().ForDowntoControl) {
    PushCompileStack(stContext, -1);
    descending = true;
  } else {
    const int stepAt = forNode->Nodes().IndexOf(Rules().Step);
    if (stepAt < 0) {
      PushCompileStack(stContext, 1);
    } else {
      // The comparison is chosen while compiling, from the sign of the step's literal, and
      // AfterStep supplies the step itself. With "for i := 5 to 1 step -2" the test is inOperGE,
      // so i takes 5, 3 and 1, and -1 ends the loop.
      descending = forNode->Nodes().Items(stepAt)->InputToken().toDouble() < 0;
    }
  }
  Emit(descending ? inOperGE : inOperLE);
  EmitJump(inJumpIfFalse, StatementLabel(kEndForLabel, n));
}

void TvxVXOPascalScript::AfterStep(TNoTerminalNode* node) {
  PushCompileStack(stContext, node->InputToken().toDouble());
}

void TvxVXOPascalScript::AfterFor(TNoTerminalNode*) {
  const int n = Codegen().CurrentFor;
  // A continue jumps here, so the step is added before the next test; skipping it would repeat the
  // same value.
  PlaceLabel(StatementLabel(kForStepLabel, n));
  const double step = PopCompileStackAsFloat(stContext);
  // A whole step is emitted as an integer even when written with a fraction part, so 2.0 becomes
  // 2, while 0.5 stays a double.
  if (step != std::floor(step)) {
    Emit(inPushDouble).vDouble = step;
  } else {
    Emit(inPushInteger).valueInt64 = static_cast<std::int64_t>(std::llround(step));
  }
  const bool global = PopCompileStackAsBoolean(stContext);
  const int index = PopCompileStackAsInteger(stContext);
  const QString name = PopCompileStackAsString(stContext);
  // The variable is read afresh, so a value the body assigned to it counts. The sum is left on the
  // machine's stack for the store at the loop label.
  TSimplifiedCode& push = Emit(global ? inPushGlobalVar : inPushVar);
  push.vInteger = index;
  push.vString = name;
  Emit(inOperAdd);
  EmitJump(inJump, StatementLabel(kForLoopLabel, n));
  PlaceLabel(StatementLabel(kEndForLabel, n));
  Codegen().LoopTryDepth.pop_back();
  Codegen().CurrentLoop = static_cast<TLoopStatement>(PopCompileStackAsInteger(stContext));
  Codegen().CurrentFor = PopCompileStackAsInteger(stContext);
}

// ---- case -------------------------------------------------------------------------------------

// The branches follow one another in the case node, not nested, so that a long list is read in
// a loop; the else part, when there is one, is the last of them. Branch k's last test jumps on a
// mismatch to branch k + 1, which is the else part, or the end when there is none.
void TvxVXOPascalScript::BeforeCase(TNoTerminalNode*) {
  // Number, selector index and branch level of an enclosing case are saved together, since a case
  // nested in a branch replaces all three. The level starts again at 0, so the first branch is 1.
  PushCompileStack(stContext, Codegen().CurrentCase);
  Codegen().CurrentCase = ++Codegen().CaseCount;
  PushCompileStack(stContext, Codegen().CaseVarIndex);
  PushCompileStack(stContext, Codegen().CaseBranchLevel);
  Codegen().CaseBranchLevel = 0;
}

// The selector's value goes into a variable numbered after the statement, so its expression runs
// once however many tests read it.
void TvxVXOPascalScript::AfterCaseExpr(TNoTerminalNode*) {
  TvxVariableInfo* selector = DeclareScriptVariable(NumberedLabel("#Case", Codegen().CurrentCase),
                                                    -1, TvxArgumentModifier::moNone, false);
  if (!selector) return;
  Codegen().CaseVarIndex = selector->VarIndex();
  EmitStoreVariable(selector, false);
}

// Also the else part's.
void TvxVXOPascalScript::BeforeCaseBranch(TNoTerminalNode*) {
  ++Codegen().CaseBranchLevel;
  PlaceLabel(StatementLabel(kCaseBranchLabel, Codegen().CurrentCase, Codegen().CaseBranchLevel));
}

// Runs after a test value's code. For "3, 5: S" as branch 1 of case 1, the test for 3 jumps on a
// match to the match label of branch 1 and otherwise goes on to the test for 5. That last test
// jumps on a mismatch to branch 2 and otherwise falls into S.
void TvxVXOPascalScript::AfterCaseTest(TNoTerminalNode* node) {
  const int n = Codegen().CurrentCase;
  const int k = Codegen().CaseBranchLevel;
  const TNoTerminalNodes& siblings = node->ParentNode()->Nodes();
  int i = 0;
  while (siblings.Items(i) != node) ++i;
  const bool moreTests =
      i + 1 < siblings.Count() && siblings.Items(i + 1)->NoTerminalIndex() == Rules().CaseTest;
  const QString name = NumberedLabel("#Case", n);
  if (moreTests)
    EmitVarTest(Codegen().CaseVarIndex, name, StatementLabel(kCaseMatchLabel, n, k), 1);
  else
    EmitVarTest(Codegen().CaseVarIndex, name, StatementLabel(kCaseBranchLabel, n, k + 1), 0);
}

void TvxVXOPascalScript::BeforeCaseMatch(TNoTerminalNode*) {
  PlaceLabel(StatementLabel(kCaseMatchLabel, Codegen().CurrentCase, Codegen().CaseBranchLevel));
}

// Without this jump a finished branch would run on into the tests of the next one, or into the
// else part.
void TvxVXOPascalScript::AfterCaseMatch(TNoTerminalNode*) {
  EmitJump(inJump, StatementLabel(kEndCaseLabel, Codegen().CurrentCase));
}

void TvxVXOPascalScript::AfterCase(TNoTerminalNode* node) {
  // Without an else part, the last branch's mismatch goes to the end.
  const TNoTerminalNodes& parts = node->Nodes();
  // With two branches and no else part, the second one's mismatch names branch 3, which is placed
  // here. An else part has already placed that label through BeforeCaseBranch, and a second
  // placing would define it twice.
  if (parts.Items(parts.Count() - 1)->NoTerminalIndex() != Rules().CaseElse)
    PlaceLabel(
        StatementLabel(kCaseBranchLabel, Codegen().CurrentCase, Codegen().CaseBranchLevel + 1));
  PlaceLabel(StatementLabel(kEndCaseLabel, Codegen().CurrentCase));
  Codegen().CaseBranchLevel = PopCompileStackAsInteger(stContext);
  Codegen().CaseVarIndex = PopCompileStackAsInteger(stContext);
  Codegen().CurrentCase = PopCompileStackAsInteger(stContext);
}

// ---- with -------------------------------------------------------------------------------------

void TvxVXOPascalScript::AfterWithObj(TNoTerminalNode*) {
  // The class left by the object expression becomes the declared class of the hidden variable.
  // After either error the class is null and the variable is still declared, so compiling can go
  // on.
  TvxClass* cls = Codegen().CurrentClass;
  if (!cls) {
    ReportCompileError(FScheme.WithObjectRequiredText, ScanningPos());
  } else if (cls == UndefinedClass()) {
    ReportCompileError(
        QStringLiteral("Undefined class in \"with\" clause. \r\nCast the expression to a known "
                       "class or use a variable that was declared with a defined class"),
        ScanningPos());
    cls = nullptr;
  }
  Codegen().WithCount = ++Codegen().CurrentWith;
  TvxVariableInfo* with = DeclareScriptVariable(NumberedLabel("#With", Codegen().CurrentWith), -1,
                                                TvxArgumentModifier::moNone, false);
  if (!with) return;
  with->DeclaredClass = cls;
  EmitStoreVariable(with, false);
  Codegen().WithVars.push_back(with);
}

// One with statement may name several objects, and each has its own entry in WithVars, so one is
// removed per object node.
void TvxVXOPascalScript::AfterWith(TNoTerminalNode* node) {
  for (int i = 0; i < node->Nodes().Count() && !Codegen().WithVars.empty(); ++i)
    if (node->Nodes().Items(i)->NoTerminalIndex() == Rules().WithObj) Codegen().WithVars.pop_back();
}

// ---- try --------------------------------------------------------------------------------------

void TvxVXOPascalScript::BeforeTry(TNoTerminalNode* node) {
  // A leave variable is made only when the body or handler may jump out. It is set to 0 ahead of
  // the try instruction, so that each entry, such as another round of a surrounding loop, starts
  // without the code of an earlier one; the codes for real jumps start at 1.
  TTryFrame frame;
  frame.Number = ++Codegen().TryCount;
  if (MayLeave(node)) {
    frame.LeaveVar = DeclareScriptVariable(NumberedLabel("#Leave", frame.Number), -1,
                                           TvxArgumentModifier::moNone, false);
    if (frame.LeaveVar) {
      Emit(inPushInteger).valueInt64 = 0;
      EmitStoreVariable(frame.LeaveVar, false);
    }
  }
  const bool isExcept =
      node->Nodes().Count() > 1 && node->Nodes().Items(1)->NoTerminalIndex() == Rules().Except;
  Emit(isExcept ? inTryExcept : inTryFinally);
  // The instruction's two addresses are not known yet. AfterTryStatements and AfterTryUpshot fill
  // them in through this line number.
  frame.TryLine = CodeLine();
  Codegen().TryFrames.push_back(frame);
}

// The protected part ends here, and the next instruction to be emitted begins the handler. From
// now on a leaving jump goes to the statement's end instead of the handler's start, which would
// run the handler again.
void TvxVXOPascalScript::AfterTryStatements(TNoTerminalNode*) {
  TTryFrame& frame = Codegen().TryFrames.back();
  Code()[frame.TryLine].vInteger = CodeLine() + 1;
  PlaceLabel(StatementLabel(kTryPartLabel, frame.Number));
  frame.InHandler = true;
}

void TvxVXOPascalScript::AfterTryUpshot(TNoTerminalNode*) {
  // The frame is copied and removed before the jumps are continued, so EmitLeave sees the next try
  // statement outward as the innermost. An exit inside two try statements thus sets the inner
  // variable, then the outer one, and jumps to the routine's end only after both.
  TTryFrame frame = Codegen().TryFrames.back();
  Codegen().TryFrames.pop_back();
  Code()[frame.TryLine].vInteger2 = CodeLine() + 1;
  PlaceLabel(StatementLabel(kTryEndLabel, frame.Number));
  // Continue the jumps that left the statement, now that the machine runs outside it.
  for (int k = 0; k < static_cast<int>(frame.LeaveTargets.size()); ++k) {
    // Each recorded target gets a test of its own: if the variable does not hold k + 1, control
    // skips to the next. The variable exists whenever this loop runs, because EmitLeave records
    // targets only in frames that have one.
    const TNumberedLabel skip = StatementLabel(kTryLeaveLabel, frame.Number, k + 1);
    Emit(inPushInteger).valueInt64 = k + 1;
    EmitVarTest(frame.LeaveVar->VarIndex(), frame.LeaveVar->VarName, skip, 0);
    const TNumberedLabel& target = frame.LeaveTargets[static_cast<std::size_t>(k)];
    // An exit must cross every try statement still open. For a break or continue, loops inside
    // this statement are closed by now, so the innermost loop is the one the jump was meant for.
    const int loopDepth = target.Kind->Id == kEndSubLabel.Id ? 0 : -1;
    EmitLeave(target, loopDepth, frame.LeaveNames[k]);
    PlaceLabel(skip);
  }
}

// Jumps to `label` from inside the try statements entered since `loopTryDepth` (-1: the
// innermost loop's depth; 0: every try statement of the routine).
void TvxVXOPascalScript::EmitLeave(const TNumberedLabel& label, int loopTryDepth,
                                   const QString& name) {
  // With a loop inside one try statement, the depth is 1 and one frame is open, so a break jumps
  // directly. With the try statement inside the loop, the depth is 0 and the break has to go
  // through the leave variable.
  const int depth = loopTryDepth >= 0                ? loopTryDepth
                    : Codegen().LoopTryDepth.empty() ? 0
                                                     : Codegen().LoopTryDepth.back();
  if (static_cast<int>(Codegen().TryFrames.size()) <= depth ||
      !Codegen().TryFrames.back().LeaveVar) {
    Emit(inJump).vString = name;
    ReferenceLabel(label);
    return;
  }
  TTryFrame& frame = Codegen().TryFrames.back();
  // Jumps to the same label share a code. A break, a continue and a second break in one try
  // statement get 1, 2 and 1, and the position in LeaveTargets plus one is what AfterTryUpshot
  // tests for. LeaveNames grows in step with it.
  const auto known = std::find(frame.LeaveTargets.begin(), frame.LeaveTargets.end(), label);
  int code = static_cast<int>(known - frame.LeaveTargets.begin()) + 1;
  if (known == frame.LeaveTargets.end()) {
    frame.LeaveTargets.push_back(label);
    frame.LeaveNames << name;
    code = static_cast<int>(frame.LeaveTargets.size());
  }
  Emit(inPushInteger).valueInt64 = code;
  EmitStoreVariable(frame.LeaveVar, false);
  // From the protected part the jump goes to the handler's start, so a finally part still runs
  // before control leaves; from the handler it goes to the end, where the tests stand.
  const TNumberedLabel end =
      StatementLabel(frame.InHandler ? kTryEndLabel : kTryPartLabel, frame.Number);
  Emit(inJump).vString = name;
  ReferenceLabel(end);
}

// ---- special statements -----------------------------------------------------------------------

void TvxVXOPascalScript::EmitExit() {
  // The routine's place in the script's list numbers its end label; outside a routine the number
  // is 0. Depth 0 makes the jump pass through every open try statement.
  const int index = FCurrentRoutine ? ScriptInfo()->Routines().IndexOfItem(FCurrentRoutine) : 0;
  EmitLeave(StatementLabel(kEndSubLabel, index), 0, QStringLiteral("EXIT"));
}

void TvxVXOPascalScript::EmitBreakOrContinue(bool isBreak) {
  TNumberedLabel label;
  // Each loop restores the kind it replaced, so this is the innermost open loop. A continue goes
  // to whatever must happen before the next round: the step in a for, the condition in a while,
  // the until test in a repeat. Outside a loop the error is reported and no jump is emitted.
  switch (Codegen().CurrentLoop) {
    case lsFor:
      label = StatementLabel(isBreak ? kEndForLabel : kForStepLabel, Codegen().CurrentFor);
      break;
    case lsWhile:
      label = StatementLabel(isBreak ? kEndWhileLabel : kWhileLoopLabel, Codegen().CurrentWhile);
      break;
    case lsRepeat:
      label = StatementLabel(isBreak ? kEndRepeatLabel : kRepeatTestLabel, Codegen().CurrentRepeat);
      break;
    case lsNone:
      ReportCompileError(isBreak ? QStringLiteral("BREAK allowed only inside FOR, WHILE or REPEAT")
                                 : QStringLiteral("CONTINUE allowed only inside FOR, WHILE or "
                                                  "REPEAT"),
                         ScanningPos());
      return;
  }
  EmitLeave(label, -1, isBreak ? QStringLiteral("BREAK") : QStringLiteral("CONTINUE"));
}

}  // namespace zt
