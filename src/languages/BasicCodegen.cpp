// Basic's own handlers: where Basic compiles differently from the shared front-end (the unit's
// frame, routine headings with visibility, arguments, typed and initialised declarations,
// externals, the loop tests after do and after loop, elseif, exit and return, literals and the
// special names).
#include "engine/compiler/SymbolInfo.h"
#include "engine/external/ExternalRoutine.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "languages/BasicGrammar.h"
#include "languages/BasicLanguage.h"
#include "languages/LabelNames.h"
#include "platform/rtl/StrConvert.h"

#include <vector>

namespace zt {

namespace {

TNoTerminalNode* ChildOfRule(TNoTerminalNode* node, int rule) {
  const int i = node->Nodes().IndexOf(rule);
  return i < 0 ? nullptr : node->Nodes().Items(i);
}

TNoTerminalNode* LastChild(TNoTerminalNode* node) {
  const int count = node->Nodes().Count();
  return count == 0 ? nullptr : node->Nodes().Items(count - 1);
}

bool FirstChildIsRule(TNoTerminalNode* node, int rule) {
  return node->Nodes().Count() > 0 && node->Nodes().Items(0)->NoTerminalIndex() == rule;
}

// A visibility word ("public", "private", "dim") written before a declaration.
bool DeclaredPrivate(TNoTerminalNode* node, int visibilityRule) {
  TNoTerminalNode* visibility = ChildOfRule(node, visibilityRule);
  return visibility && visibility->InputToken().trimmed().compare(QLatin1String("private"),
                                                                  Qt::CaseInsensitive) == 0;
}

}  // namespace

QString TvxBasicScript::ResultVariableName(const TvxRoutineInfo* routine) const {
  if (routine && routine == ScriptInfo()->MainRoutine) return QStringLiteral("Main");
  return routine ? routine->Name() : QString();
}

// ---- the unit's frame -------------------------------------------------------------------------

void TvxBasicScript::BeforeProgram(TNoTerminalNode* node) {
  TSimplifiedCode& prepare = EmitInstruction(inGlobalPrepare);
  prepare.vInteger = 0;
  prepare.vDebugInfo = node->InputInitialPos();
}

// Globals are declared before the first routine, so their number is known only at the end.
void TvxBasicScript::AfterProgram(TNoTerminalNode*) {
  if (Code().Count() > 0) Code()[0].vInteger = ScriptInfo()->Globals().Count();
}

// ---- routines ---------------------------------------------------------------------------------

void TvxBasicScript::AfterLabel(TNoTerminalNode* node) {
  const QString name = PopCompileStackAsString(stIdentifierList);
  const bool isMain = node->NoTerminalIndex() == brMain;
  TNoTerminalNode* heading = isMain ? nullptr : node->ParentNode();
  TNoTerminalNode* last = heading ? LastChild(heading) : nullptr;
  const bool bodiless =
      last && (last->NoTerminalIndex() == brExternal || last->NoTerminalIndex() == brForward);
  const TvxRoutineVisibility visibility =
      heading && DeclaredPrivate(heading, brSubVisibility) ? rvPrivate : rvPublic;
  const bool isFunction = isMain || heading->NoTerminalIndex() == brFunction;
  TvxRoutineInfo* routine = OpenRoutine(node, name, bodiless, isFunction, &visibility);
  if (!routine) return;
  // The implementation of a forward function takes its own result type too: without it, a
  // result of a registered class would never match the forward declaration's.
  if (isFunction && heading)
    if (TNoTerminalNode* type = ChildOfRule(heading, brArgType))
      routine->SetResultTypeDecl(type->InputToken());
  routine->Visibility = visibility;
}

// One name per argument; the result variable of a function is named after the function.
void TvxBasicScript::AfterInputArgs(TNoTerminalNode* node) {
  TvxRoutineInfo* routine = FCurrentRoutine;
  if (!routine) return;
  for (int i = 0; i < node->Nodes().Count(); ++i) {
    TNoTerminalNode* argument = node->Nodes().Items(i);
    if (argument->Nodes().Count() == 0) continue;
    TNoTerminalNode* id = argument->Nodes().Items(0);
    const auto modifier = argument->NoTerminalIndex() == brByRef ? TvxArgumentModifier::moVar
                                                                 : TvxArgumentModifier::moNone;
    TvxVariableInfo* variable = routine->DeclareVariable(IdentifierText(id->InputTokenView()),
                                                         id->InputInitialPos(), i, modifier);
    TNoTerminalNode* type = LastChild(argument);
    if (variable && type->NoTerminalIndex() == brArgType) {
      variable->TypeDecl = type->InputToken();
      variable->SetTypeFromString(variable->TypeDecl);
    }
    PopCompileStack(stIdentifierList);
  }
  DeclareResultAndCheckPrototype(routine);
}

// A routine of a library file: "lib" file name, optional "alias" entry name and calling
// convention (stdcall when none is written).
void TvxBasicScript::AfterExternal(TNoTerminalNode* node) {
  TvxRoutineInfo* routine = FCurrentRoutine;
  if (!routine || !FirstChildIsRule(node, brFilename)) return;
  const QChar quote = Parser()->StringDelimitter();
  routine->ExternalDll = DecodeStringLiteral(node->Nodes().Items(0)->InputToken(), quote);
  routine->ExternalName = routine->Name();
  routine->CallingConvention = ccStdCall;
  for (int i = 1; i < node->Nodes().Count(); ++i) {
    TNoTerminalNode* child = node->Nodes().Items(i);
    if (child->NoTerminalIndex() == brExternalName) {
      routine->ExternalName = DecodeStringLiteral(child->InputToken(), quote);
    } else if (child->NoTerminalIndex() == brCallingConvention) {
      routine->CallingConvention = CallingConventionOfName(child->InputToken().trimmed());
    }
  }
  BindExternalRoutine(routine);
  routine->SetName(QStringLiteral("@") + routine->Name());
}

// ---- declarations -----------------------------------------------------------------------------

// dim, public and private lists: names with an optional type and an optional initial value.
// The values were computed while the lists were scanned, so they lie on the stack in source
// order and are stored from the last list back to the first; a global's value is stored before
// the main code runs.
void TvxBasicScript::AfterVarList(TNoTerminalNode* node) {
  const auto visibility = DeclaredPrivate(node, brGlobalVisibility) ? vvPrivate : vvPublic;
  struct TInitialised {
    std::vector<TvxVariableInfo*> Names;
  };
  std::vector<TInitialised> stores;
  for (int i = 0; i < node->Nodes().Count(); ++i) {
    TNoTerminalNode* list = node->Nodes().Items(i);
    if (list->NoTerminalIndex() != brVarList) continue;
    TNoTerminalNode* type = ChildOfRule(list, brArgType);
    TInitialised initialised;
    for (int j = 0; j < list->Nodes().Count(); ++j) {
      TNoTerminalNode* id = list->Nodes().Items(j);
      if (id->NoTerminalIndex() != brId) continue;
      TvxVariableInfo* variable = DeclareScriptVariable(
          IdentifierText(id->InputTokenView()), -1, TvxArgumentModifier::moNone,
          FCurrentRoutine == nullptr, id->InputInitialPos());
      PopCompileStack(stIdentifierList);
      if (!variable) continue;
      variable->Visibility = visibility;
      if (type) {
        variable->TypeDecl = type->InputToken();
        variable->SetTypeFromString(variable->TypeDecl);
      }
      initialised.Names.push_back(variable);
    }
    if (ChildOfRule(list, brExpression)) stores.push_back(std::move(initialised));
  }
  for (auto it = stores.rbegin(); it != stores.rend(); ++it) {
    TvxVariableInfo* first = nullptr;
    for (TvxVariableInfo* variable : it->Names) {
      // One value for several names: each further name takes a copy of the first one's.
      if (first) EmitPushVariable(first);
      EmitStoreVariable(variable, false);
      if (!first) first = variable;
    }
  }
}

// ---- loops ------------------------------------------------------------------------------------

// do while / do until: the test before the body.
void TvxBasicScript::AfterTestLoopExpr(TNoTerminalNode* node) {
  EmitJump(FirstChildIsRule(node, brWhile) ? inJumpIfFalse : inJumpIfTrue,
           StatementLabel(kEndWhileLabel, Codegen().CurrentWhile));
}

// loop while / loop until: the test after the body.
void TvxBasicScript::AfterUntil(TNoTerminalNode* node) {
  CloseRepeat(FirstChildIsRule(node, brWhile) ? inJumpIfTrue : inJumpIfFalse);
}

// ---- exit and return --------------------------------------------------------------------------

void TvxBasicScript::AfterExitRoutine(TNoTerminalNode* node) {
  const bool exitFunction = node->NoTerminalIndex() == brExitFunction;
  if (!FCurrentRoutine || FCurrentRoutine->IsFunction != exitFunction) {
    ReportCompileError(QStringLiteral("Invalid EXIT"), ScanningPos());
    return;
  }
  EmitExit();
}

void TvxBasicScript::AfterExitLoop(TNoTerminalNode* node) {
  const bool exitFor = node->NoTerminalIndex() == brExitFor;
  TNumberedLabel label;
  if (Codegen().CurrentLoop == lsFor && exitFor)
    label = StatementLabel(kEndForLabel, Codegen().CurrentFor);
  else if (Codegen().CurrentLoop == lsWhile && !exitFor)
    label = StatementLabel(kEndWhileLabel, Codegen().CurrentWhile);
  else if (Codegen().CurrentLoop == lsRepeat && !exitFor)
    label = StatementLabel(kEndRepeatLabel, Codegen().CurrentRepeat);
  if (!label.Kind) {
    ReportCompileError(QStringLiteral("Invalid EXIT"), ScanningPos());
    return;
  }
  EmitLeave(label, -1, QStringLiteral("EXIT"));
}

void TvxBasicScript::AfterReturn(TNoTerminalNode* node) {
  TvxRoutineInfo* routine = FCurrentRoutine;
  if (ChildOfRule(node, brExpression)) {
    if (!routine || !routine->IsFunction) {
      ReportCompileError(QStringLiteral("RETURN statement cannot return a value from SUB"),
                         ScanningPos());
      return;
    }
    const int at = routine->ResultIndex + routine->ArgCount;
    if (at >= 0 && at < routine->Variables().Count())
      EmitStoreVariable(routine->Variables().Items(at), false);
  }
  EmitExit();
}

// ---- literals and special names ---------------------------------------------------------------

// A decimal literal too large for a signed 64-bit integer is pushed as an unsigned one.
void TvxBasicScript::AfterReal(TNoTerminalNode* node) {
  if (node->Nodes().Count() == 0 && EmitShortDecimal(node)) return;
  const QString text = node->InputToken();
  if (node->Nodes().Count() > 0) {
    Emit(inPushDouble).vDouble = text.toDouble();
    return;
  }
  std::int64_t value = 0;
  if (TryStrToInt64(text, value)) {
    Emit(inPushInteger).valueInt64 = value;
    return;
  }
  bool ok = false;
  const qulonglong unsignedValue = text.toULongLong(&ok);
  if (!ok) StrToInt64(text);  // raises the conversion error of an integer out of range
  TSimplifiedCode& code = Emit(inPushInteger);
  code.valueUInt64 = unsignedValue;
  code.vByte = 1;
}

void TvxBasicScript::AfterHex(TNoTerminalNode* node) {
  Emit(inPushInteger).valueInt64 = HexLiteralValue(node->InputToken(), 2);
}

bool TvxBasicScript::SolveSpecialIdentifier(const QString& upperName, TDataOperation operation) {
  if (operation != doRead) return false;
  static const QStringList constants = {QStringLiteral("TRUE"), QStringLiteral("FALSE"),
                                        QStringLiteral("NULL"), QStringLiteral("EMPTY"),
                                        QStringLiteral("NOTHING")};
  return EmitScriptConstant(constants, upperName);
}

}  // namespace zt
