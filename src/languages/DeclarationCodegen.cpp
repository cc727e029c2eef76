// Declarations: the frame of every routine (label, prepare, end label, result, return), the main
// block, constants, variables, arrays, arguments, forward and external declarations, libraries.
#include "engine/compiler/SymbolInfo.h"
#include "engine/external/ExternalRoutine.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "languages/LabelNames.h"
#include "languages/VxoPascalGrammar.h"
#include "languages/VxoPascalLanguage.h"

namespace zt {

namespace {

// The label and routine name of the main block. BeforeSubroutine jumps to it, BeforeMain opens the
// block under it and OpenRoutine recognises a debug script's main block by it, so all three must
// share this constant.
const QString kMainName = QStringLiteral("___MAIN___");

// Finds an optional trailing part, such as the type after a list of names. A null result means the
// part was not written, and callers then leave the variable untyped.
TNoTerminalNode* LastChildOfRule(TNoTerminalNode* node, int rule) {
  const int count = node->Nodes().Count();
  if (count == 0) return nullptr;
  TNoTerminalNode* last = node->Nodes().Items(count - 1);
  return last->NoTerminalIndex() == rule ? last : nullptr;
}

}  // namespace

// Counts the globals a declaration block will create: one per constant entry, one per name in each
// variable list. With constants A and B, then "x, y: Integer" and "z", the count is 2 + 2 + 1 = 5;
// type nodes are not counted.
void TvxVXOPascalScript::BeforeGlobalDecl(TNoTerminalNode* node) {
  int count = 0;
  for (int i = 0; i < node->Nodes().Count(); ++i) {
    TNoTerminalNode* section = node->Nodes().Items(i);
    if (section->NoTerminalIndex() == prConstDecl) {
      count += section->Nodes().Count();
      continue;
    }
    for (int j = 0; j < section->Nodes().Count(); ++j) {
      TNoTerminalNode* list = section->Nodes().Items(j);
      if (list->NoTerminalIndex() != prVarList) continue;
      for (int k = 0; k < list->Nodes().Count(); ++k)
        if (list->Nodes().Items(k)->NoTerminalIndex() == prId) ++count;
    }
  }
  TSimplifiedCode& code = EmitInstruction(inGlobalPrepare);
  code.vDebugInfo = node->InputInitialPos();
  code.vInteger = count;
}

void TvxVXOPascalScript::AfterUses(TNoTerminalNode* node) {
  LoadUsedLibraries(node, true);
}

// Imported libraries' members are reached only through the library name.
void TvxVXOPascalScript::AfterImports(TNoTerminalNode* node) {
  LoadUsedLibraries(node, false);
}

// Takes one name off the stack for each child of the clause, so the scan must have pushed exactly
// one name per child.
void TvxVXOPascalScript::LoadUsedLibraries(TNoTerminalNode* node, bool isDefault) {
  // The clause is scanned in reverse, so the names come off the stack in source order; each
  // entry keeps where its own name stands (refactoring appends after the last one).
  for (int i = 0; i < node->Nodes().Count(); ++i)
    LoadUsedLibrary(*this, PopCompileStackAsString(stIdentifierList), isDefault,
                    node->Nodes().Items(i)->InputInitialPos());
}

// Code of routines stands before the main block, so the first routine is preceded by a jump over
// them all. The flag keeps later routines from emitting it again. The target is a forward
// reference, resolved when OpenRoutine places the main label.
void TvxVXOPascalScript::BeforeSubroutine(TNoTerminalNode*) {
  if (Codegen().ThereIsAnySubrot) return;
  Emit(inJump);
  ReferenceLabel(kMainName);
  Codegen().ThereIsAnySubrot = true;
}

// Opens a routine from its heading. For the main block the node is the block itself; otherwise the
// subroutine is two levels up, above the procedure or function heading. The main block counts as a
// function so that it gets a result variable too.
void TvxVXOPascalScript::AfterLabel(TNoTerminalNode* node) {
  const QString name = PopCompileStackAsString(stIdentifierList);
  const bool isMain = node->NoTerminalIndex() == prMain;
  TNoTerminalNode* subroutine = isMain ? nullptr : node->ParentNode()->ParentNode();
  // A forward or external clause means that no body follows here, so OpenRoutine must emit neither
  // a label nor a prepare instruction.
  const bool prototype = subroutine && (subroutine->Nodes().IndexOf(prExternal) >= 0 ||
                                        subroutine->Nodes().IndexOf(prForward) >= 0);
  const bool isFunction = isMain || node->ParentNode()->NoTerminalIndex() == prFunction;
  TvxRoutineInfo* routine = OpenRoutine(node, name, prototype, isFunction, nullptr);
  if (!routine || !isFunction || !subroutine) return;
  // The first identifier directly under the subroutine is the result type. It is stored now
  // because DeclareResultAndCheckPrototype copies it to the result variable once the arguments are
  // declared.
  for (int i = 0; i < subroutine->Nodes().Count(); ++i) {
    TNoTerminalNode* child = subroutine->Nodes().Items(i);
    if (child->NoTerminalIndex() == prId) {
      routine->SetResultTypeDecl(child->InputToken());
      break;
    }
  }
}

// A routine heading: the label and declaration instruction of a routine with a body, then the
// routine itself, checked against an earlier declaration of the name (and, when `visibility` is
// given, against the visibility of its forward declaration). Returns the routine, now current;
// nullptr for a refused heading and for a debug script's main block.
TvxRoutineInfo* TvxVXOPascalScript::OpenRoutine(TNoTerminalNode* node, const QString& name,
                                                bool bodiless, bool isFunction,
                                                const TvxRoutineVisibility* visibility) {
  // Stays unassigned for a bodiless heading. That is how a prototype is later told from an
  // implemented routine, here and in AfterSubroutine.
  TCodeRef declaration;
  if (!bodiless) {
    PlaceLabel(name);
    TSimplifiedCode& prepare = EmitInstruction(inPrepare);
    prepare.vString = name;
    prepare.vDebugInfo = node->InputInitialPos();
    // Remembers where the prepare instruction stands, since AfterSubroutine fills in its local
    // variable count after the body is compiled.
    declaration = TCodeRef{&Code(), CodeLine()};
  }
  if (FIsDebugScript && name == kMainName && FDebugScriptMainRoutine) {
    // The text runs in the frame of the routine it was compiled for, and says so: text that
    // this text runs in turn (an Interpret inside an Interpret) then finds that frame's layout.
    if (TSimplifiedCode* prepare = declaration.Get())
      prepare->vString = FDebugScriptMainRoutine->Name();
    FCurrentRoutine = FDebugScriptMainRoutine;
    FDebugScriptMainRoutine->DeclarationInstruction = declaration;
    // Keeps AfterSubroutine from pushing a result variable at the end of the debug text.
    FDebugScriptMainRoutine->IsFunction = false;
    return nullptr;
  }
  TvxRoutineInfo* existing = ScriptInfo()->RoutineByName(name);
  TvxRoutineInfo* routine = nullptr;
  // A bodiless heading must be the first mention of its name, so a second forward declaration is
  // refused even when no body exists yet.
  if (existing && bodiless) {
    ReportCompileError(QStringLiteral("Illegal redeclaration of routine '%1'").arg(name),
                       ScanningPos());
    return nullptr;
  }
  if (existing && existing->DeclarationInstruction.Assigned()) {
    ReportCompileError(QStringLiteral("Illegal reimplementation of routine '%1'.\r\nUse forward "
                                      "clause for prototyping")
                           .arg(name),
                       ScanningPos());
    return nullptr;
  }
  // What remains is a prototype awaiting its body. It is renamed so that the plain name finds the
  // implementation: a forward F becomes "#F", and the new F points back to it through Prototype.
  if (existing) {
    if (visibility && existing->Visibility != *visibility)
      ReportCompileError(QStringLiteral("Cannot redeclare routine \"%1\" with a different "
                                        "visibility (public/private) than its prototype.")
                             .arg(name),
                         ScanningPos());
    existing->SetName(QStringLiteral("#") + existing->Name());
    routine = ScriptInfo()->DeclareRoutine(name, declaration, isFunction);
    routine->Prototype = existing;
  } else {
    routine = ScriptInfo()->DeclareRoutine(name, declaration, isFunction);
  }
  FCurrentRoutine = routine;
  return routine;
}

// Declares the arguments, numbering them across all groups. For "var a, b: Integer; c", a and b
// get indexes 0 and 1, by reference and typed, while c gets index 2 without a type.
void TvxVXOPascalScript::AfterInputArgs(TNoTerminalNode* node) {
  TvxRoutineInfo* routine = FCurrentRoutine;
  if (!routine) return;
  int argIndex = 0;
  for (int i = 0; i < node->Nodes().Count(); ++i) {
    TNoTerminalNode* group = node->Nodes().Items(i);
    TNoTerminalNode* typeNode = LastChildOfRule(group, prVarType);
    const auto modifier = group->NoTerminalIndex() == prByRef ? TvxArgumentModifier::moVar
                                                              : TvxArgumentModifier::moNone;
    for (int j = 0; j < group->Nodes().Count(); ++j) {
      TNoTerminalNode* varName = group->Nodes().Items(j);
      if (varName->NoTerminalIndex() != prVarName || varName->Nodes().Count() == 0) continue;
      TNoTerminalNode* id = varName->Nodes().Items(0);
      TvxVariableInfo* variable = routine->DeclareVariable(
          IdentifierText(id->InputTokenView()), id->InputInitialPos(), argIndex, modifier);
      if (typeNode) {
        variable->TypeDecl = typeNode->InputToken();
        variable->SetTypeFromString(variable->TypeDecl);
      }
      // The name was already read from the tree; the pop only keeps the identifier stack balanced.
      PopCompileStack(stIdentifierList);
      ++argIndex;
    }
  }
  DeclareResultAndCheckPrototype(routine);
}

// After the arguments: a function's result variable, then the implementation of a forward
// declaration must repeat its arguments.
void TvxVXOPascalScript::DeclareResultAndCheckPrototype(TvxRoutineInfo* routine) {
  if (routine->IsFunction) {
    TvxVariableInfo* result =
        DeclareScriptVariable(ResultVariableName(routine), -1, TvxArgumentModifier::moNone, false);
    if (result) {
      routine->ResultIndex = result->VarIndex();
      result->TypeDecl = routine->ResultTypeDecl();
      result->SetTypeFromString(result->TypeDecl);
    }
  }
  // Must run before the body declares locals, while both lists hold just arguments and the result.
  // A forward procedure P(a) has one variable but a function P(a) has two, so the count alone
  // exposes a changed kind.
  TvxRoutineInfo* prototype = routine->Prototype;
  if (!prototype) return;
  const int count = routine->Variables().Count();
  if (count != prototype->Variables().Count()) {
    ReportCompileError(
        QStringLiteral("Implementation of routine '%1' differs from previous declaration")
            .arg(routine->Name()),
        ScanningPos());
    return;
  }
  for (int i = 0; i < count; ++i) {
    TvxVariableInfo* mine = routine->Variables().Items(i);
    if (!mine->SameDeclaration(prototype->Variables().Items(i))) {
      ReportCompileError(
          QStringLiteral("Implementation of routine '%1' differs from previous declaration")
              .arg(routine->Name()),
          mine->DeclarationSourcePos);
      return;
    }
  }
}

// The first child is the name. Without a current routine the constant becomes global, otherwise it
// belongs to that routine.
void TvxVXOPascalScript::AfterConstExpr(TNoTerminalNode* node) {
  if (node->Nodes().Count() == 0) return;
  TNoTerminalNode* nameNode = node->Nodes().Items(0);
  TvxVariableInfo* constant =
      DeclareScriptVariable(nameNode->InputToken(), -1, TvxArgumentModifier::moConst,
                            FCurrentRoutine == nullptr, nameNode->InputInitialPos());
  EmitStoreVariable(constant, true);
}

void TvxVXOPascalScript::AfterVarList(TNoTerminalNode* node) {
  TNoTerminalNode* typeNode = LastChildOfRule(node, prVarType);
  // Only a type that consists solely of an array declaration needs arrays created at run time;
  // other types just set the variable's type.
  const bool isArray = typeNode && typeNode->Nodes().Count() == 1 &&
                       typeNode->Nodes().Items(0)->NoTerminalIndex() == prArrayDecl;
  for (int i = 0; i < node->Nodes().Count(); ++i) {
    TNoTerminalNode* id = node->Nodes().Items(i);
    if (id->NoTerminalIndex() != prId) continue;
    TvxVariableInfo* variable =
        DeclareScriptVariable(IdentifierText(id->InputTokenView()), -1, TvxArgumentModifier::moNone,
                              FCurrentRoutine == nullptr, id->InputInitialPos());
    if (!variable) continue;
    if (typeNode) {
      variable->TypeDecl = typeNode->InputToken();
      variable->SetTypeFromString(variable->TypeDecl);
    }
    // Each name gets its own initialised array, and the drop follows once after the loop. For two
    // arrays a and b the order is init, store a, init, store b, drop.
    if (isArray) {
      Emit(inInitArray).vInteger = 1;
      TSimplifiedCode& store = Emit(variable->Global ? inStoreGlobalVar : inStoreVar);
      store.vInteger = variable->VarIndex();
      store.vString = variable->VarName;
    }
  }
  if (isArray) Emit(inDrop).vInteger = 1;
  PopCompileStack(stIdentifierList);
}

// AfterLabel expects a scanned name on the stack, so the main block's fixed name is pushed first.
// A debug script stops after that, because OpenRoutine has already attached it to an existing
// routine's frame.
void TvxVXOPascalScript::BeforeMain(TNoTerminalNode* node) {
  PushCompileStack(stIdentifierList, Variant(kMainName));
  AfterLabel(node);
  if (FIsDebugScript) return;
  ScriptInfo()->MainRoutine = FCurrentRoutine;
  if (FCurrentRoutine && FCurrentRoutine->IsFunction) {
    // The result is declared here because the main block has no argument list whose handler would
    // do it.
    TvxVariableInfo* result = DeclareScriptVariable(ResultVariableName(FCurrentRoutine), -1,
                                                    TvxArgumentModifier::moNone, false);
    if (result) FCurrentRoutine->ResultIndex = result->VarIndex();
  }
}

void TvxVXOPascalScript::AfterMain(TNoTerminalNode* node) {
  AfterSubroutine(node);
}

// Closes a routine that has a body; prototypes and external routines have no declaration
// instruction and are left alone. The end label stands before the result push, so a jump to it
// still returns the result.
void TvxVXOPascalScript::AfterSubroutine(TNoTerminalNode*) {
  TvxRoutineInfo* routine = FCurrentRoutine;
  if (!routine || !routine->DeclarationInstruction.Assigned()) return;
  const int index = ScriptInfo()->Routines().IndexOfItem(routine);
  PlaceLabel(StatementLabel(kEndSubLabel, index));
  if (routine->IsFunction) {
    TSimplifiedCode& push = Emit(inPushVar);
    push.vInteger = routine->ResultIndex;
    push.vString = ResultVariableName(routine);
  }
  // The number of locals is known only now that the body is compiled, so it is written back into
  // the prepare instruction at the routine's start.
  routine->DeclarationInstruction.Get()->vInteger = routine->LocalVarCount();
  Emit(inRet);
}

// Reads up to three children: an optional calling convention, the library as a string literal, and
// the exported name. With a convention the library is child 1 and the name child 2; without one
// they are children 0 and 1.
void TvxVXOPascalScript::AfterExternal(TNoTerminalNode* node) {
  TvxRoutineInfo* routine = FCurrentRoutine;
  if (!routine) return;
  const int count = node->Nodes().Count();
  int next = 0;
  routine->CallingConvention = ccRegister;
  if (count > 0 && node->Nodes().Items(0)->NoTerminalIndex() == prCallingConvention) {
    routine->CallingConvention = CallingConventionOfName(node->Nodes().Items(0)->InputToken());
    next = 1;
  }
  routine->ExternalDll =
      next < count ? DecodeStringLiteral(node->Nodes().Items(next)->InputToken()) : QString();
  // The routine's own name is the default export name, so it must be read before the "@" is added
  // below; otherwise F would be looked up as "@F".
  routine->ExternalName =
      next + 1 < count ? node->Nodes().Items(next + 1)->InputToken() : routine->Name();
  BindExternalRoutine(routine);
  // Calls by the plain name now reach the "_DLL_" method, not the routine list.
  routine->SetName(QStringLiteral("@") + routine->Name());
}

void TvxVXOPascalScript::BindExternalRoutine(TvxRoutineInfo* routine) {
  PrepareExternalClass(*routine);
}

// Languages may override this, as Basic does, so code that declares or pushes a result asks here
// instead of spelling the name out.
QString TvxVXOPascalScript::ResultVariableName(const TvxRoutineInfo*) const {
  return QStringLiteral("Result");
}

}  // namespace zt
