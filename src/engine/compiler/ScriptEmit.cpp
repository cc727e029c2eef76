#include "engine/compiler/Script.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"

// The emission interface: what the front-ends' code generators call while the parser walks the
// tree. Emission appends in constant time; forward jumps are patched when their label is placed.

namespace zt {

TSimplifiedCode& TvxScript::EmitInstruction(TInstruction op) {
  return FCode.Add(op);
}

TDetachedInstruction TvxScript::UnlinkLastInstruction() {
  if (FCode.IsEmpty()) RaiseInternalError(QStringLiteral("No instruction to unlink"));
  const int line = CodeLine();
  TDetachedInstruction detached{FCode.TakeLast(), CompileState().Labels.TakePending(line)};
  return detached;
}

void TvxScript::RelinkInstruction(TDetachedInstruction instruction) {
  TLabelSpec* label = instruction.PendingLabel;
  const bool placed = label && label->Address >= 0;
  if (placed) instruction.Code.vInteger = static_cast<std::int32_t>(label->Address + 1);
  FCode.Append(std::move(instruction.Code));
  if (label && !placed) {
    label->PendingRefs.push_back(CodeLine());
    CompileState().Labels.NotePending(CodeLine(), label);
  }
}

// ---- labels -----------------------------------------------------------------------------------

void TvxScript::PlaceLabel(const QString& name) {
  PlaceLabel(CompileState().Labels.Obtain(name));
}

void TvxScript::PlaceLabel(const TNumberedLabel& label) {
  PlaceLabel(CompileState().Labels.Obtain(label));
}

int TvxScript::ReferenceLabel(const QString& name) {
  return ReferenceLabel(CompileState().Labels.Obtain(name));
}

int TvxScript::ReferenceLabel(const TNumberedLabel& label) {
  return ReferenceLabel(CompileState().Labels.Obtain(label));
}

void TvxScript::PlaceLabel(TLabelSpec* label) {
  label->Address = CodeLine();
  FLastPlacedLine = CodeLine();
  const auto target = static_cast<std::int32_t>(label->Address + 1);
  for (const std::int32_t ref : label->PendingRefs) {
    if (TSimplifiedCode* code = FCode.At(ref)) code->vInteger = target;
    CompileState().Labels.ForgetPending(ref);
  }
  label->PendingRefs.clear();
}

int TvxScript::ReferenceLabel(TLabelSpec* label) {
  TSimplifiedCode* last = LastInstruction();
  if (label->Address >= 0) {
    const auto target = static_cast<std::int32_t>(label->Address + 1);
    if (last) last->vInteger = target;
    return target;
  }
  label->PendingRefs.push_back(CodeLine());
  CompileState().Labels.NotePending(CodeLine(), label);
  return 0;
}

// ---- compile-time stacks ----------------------------------------------------------------------

void TvxScript::PushCompileStack(TStackType type, const Variant& value) {
  CompileState().Stacks.Push(type, value);
}

void TvxScript::PushCompileStack(TStackType type, Variant&& value) {
  CompileState().Stacks.Push(type, std::move(value));
}

void TvxScript::PushCompileStackEmpty(TStackType type) {
  CompileState().Stacks.Push(type, Variant::Null());
}

Variant TvxScript::PopCompileStack(TStackType type) {
  if (CompileState().Stacks.IsEmpty(type))
    RuntimeError(QStringLiteral("Empty stack when trying to pop element ") + StackTypeName(type));
  return CompileState().Stacks.Pop(type);
}

// Names and texts come off the stacks as the texts they went on as: taken over, not copied.
QString TvxScript::PopCompileStackAsString(TStackType type) {
  Variant value = PopCompileStack(type);
  if (value.IsWideString()) return value.TakeWideStringUnchecked();
  return VariantToString(value);
}

std::int32_t TvxScript::PopCompileStackAsInteger(TStackType type) {
  return PopCompileStack(type).AsInteger();
}

double TvxScript::PopCompileStackAsFloat(TStackType type) {
  return PopCompileStack(type).AsDouble();
}

bool TvxScript::PopCompileStackAsBoolean(TStackType type) {
  return PopCompileStack(type).AsBoolean();
}

Variant TvxScript::PeekCompileStack(TStackType type) {
  return TopOfCompileStack(type);
}

// The peeks that read one thing of the top read it in place: a copy of a text operand would
// take and drop a reference to its payload.
std::int32_t TvxScript::PeekCompileStackAsInteger(TStackType type) {
  return TopOfCompileStack(type).AsInteger();
}

bool TvxScript::PeekCompileStackIsNull(TStackType type) {
  return TopOfCompileStack(type).IsNull();
}

const Variant& TvxScript::TopOfCompileStack(TStackType type) {
  if (CompileState().Stacks.IsEmpty(type))
    RuntimeError(QStringLiteral("Empty stack when trying to pop element ") + StackTypeName(type));
  return CompileState().Stacks.Top(type)->Element;
}

// ---- variables --------------------------------------------------------------------------------

TvxVariableInfo* TvxScript::DeclareScriptVariable(const QString& name, int argIndex,
                                                  TvxArgumentModifier modifier, bool global,
                                                  int sourcePos) {
  if (sourcePos == -1) sourcePos = ScanningPos();
  // A debug script runs in the frame of a routine of another unit, whose machine has no slots for
  // globals beyond that unit's own (the slot after them belongs to a running frame): what the
  // debug script declares as a global lives in the frame of its main routine instead.
  if (FIsDebugScript && FDebugScriptMainRoutine && (global || !FCurrentRoutine)) {
    if (FDebugScriptMainRoutine->Variables().IndexOf(name) >= 0)
      ReportCompileError(QStringLiteral("Redeclaration of identifier '%1'").arg(name), sourcePos);
    return FDebugScriptMainRoutine->DeclareVariable(name, sourcePos, argIndex, modifier);
  }
  // Code outside every routine can only declare globals.
  if (global || !FCurrentRoutine) {
    if (FScriptInfo->Globals().IndexOf(name) >= 0)
      ReportCompileError(QStringLiteral("Redeclaration of global identifier '%1'").arg(name),
                         ScanningPos());
    TvxVariableInfo* variable = FScriptInfo->Globals().Add();
    variable->VarName = name;
    variable->ArgIndex = argIndex;
    variable->Modifier = modifier;
    variable->Global = true;
    variable->DeclarationSourcePos = sourcePos;
    return variable;
  }
  if (FCurrentRoutine->Variables().IndexOf(name) >= 0)
    ReportCompileError(QStringLiteral("Redeclaration of identifier '%1'").arg(name), sourcePos);
  return FCurrentRoutine->DeclareVariable(name, sourcePos, argIndex, modifier);
}

TvxVariableInfo* TvxScript::FindOrDeclareVariable(const QString& name) {
  if (FCurrentRoutine)
    if (TvxVariableInfo* local = FCurrentRoutine->VariableByName(name)) return local;
  if (TvxVariableInfo* global = FScriptInfo->Globals().FindByName(name)) return global;
  const bool explicitOnly = FScripter && FScripter->OptionExplicit();
  // Outside every routine there is no routine to declare a new local in.
  if (FCurrentRoutine && (!explicitOnly || FSilentCompilation))
    return FCurrentRoutine->DeclareVariable(name, ScanningPos(), -1, TvxArgumentModifier::moNone);
  ReportCompileError(QStringLiteral("Undeclared variable '%1'").arg(name), ScanningPos());
  return nullptr;
}

namespace {

// Appends `name` to an instruction's string operand, whose first `kept` characters stay the
// constant (or source name) that the machine reads.
void AppendName(TSimplifiedCode& code, const QString& name) {
  code.vInteger3 = static_cast<std::int32_t>(code.vString.size());
  code.vString += name;
}

}  // namespace

void TvxScript::EmitStoreVariable(TvxVariableInfo* variable, bool allowConst) {
  if (!variable) return;
  if (variable->Modifier == TvxArgumentModifier::moConst && !allowConst)
    ReportCompileError(
        QStringLiteral("Cannot assign a value to constant '%1'").arg(variable->VarName),
        ScanningPos());
  if (variable->Global) {
    if (variable->Modifier == TvxArgumentModifier::moVar) {
      ReportCompileError(QStringLiteral("Internal error: Trying to generate StoreGlobalVarRef(%1)")
                             .arg(variable->VarName),
                         ScanningPos());
      return;
    }
    TSimplifiedCode& store = EmitInstruction(inStoreGlobalVar);
    store.vInteger = variable->VarIndex();
    store.vString = variable->VarName;
    store.vDebugInfo = ScanningPos();
    return;
  }
  const bool byRef = variable->Modifier == TvxArgumentModifier::moVar;
  const int index = variable->VarIndex();
  TSimplifiedCode* last = LastInstruction();
  // A jump that lands after the last instruction (a label placed there) must still reach the
  // store, so the store stays an instruction of its own then.
  if (last && FLastPlacedLine != CodeLine()) {
    switch (last->OpCode) {
      case inPushInteger:
        last->OpCode = byRef ? inStoreVarRefInteger : inStoreVarInteger;
        last->vInteger = index;
        last->vString = variable->VarName;
        return;
      case inPushDouble:
        last->OpCode = byRef ? inStoreVarRefDouble : inStoreVarDouble;
        last->vInteger = index;
        last->vString = variable->VarName;
        return;
      case inPushString:
        last->OpCode = byRef ? inStoreVarRefString : inStoreVarString;
        last->vInteger = index;
        AppendName(*last, variable->VarName);
        return;
      case inPushConst:
        last->OpCode = byRef ? inStoreVarRefConst : inStoreVarConst;
        last->vInteger = index;
        AppendName(*last, variable->VarName);
        return;
      case inPushVar:
        last->OpCode = byRef ? inCopyVarRef : inCopyVar;
        last->vInteger2 = index;
        AppendName(*last, variable->VarName);
        return;
      default:
        break;
    }
  }
  TSimplifiedCode& store = EmitInstruction(byRef ? inStoreVarRef : inStoreVar);
  store.vInteger = index;
  store.vString = variable->VarName;
  store.vDebugInfo = ScanningPos();
}

void TvxScript::EmitVarTest(int varIndex, const QString& varName, const TNumberedLabel& label,
                            std::uint8_t test) {
  TSimplifiedCode& code = EmitInstruction(inVarTest);
  code.vByte = test;
  code.vInteger2 = varIndex;
  code.vString = varName;
  code.vDebugInfo = ScanningPos();
  code.vInteger = ReferenceLabel(label);
}

// ---- member references ------------------------------------------------------------------------

namespace {

enum TMemberKind { mkGetter = 1, mkSetter = 2, mkMethod = 3 };

void EncodeMemberRef(const TvxClass* owner, int memberIndex, TMemberKind kind,
                     TSimplifiedCode& code) {
  code.vSave1 = 0;
  if (!owner) {
    code.vSave2 = kind;
    return;
  }
  const int classIndex = owner->Index();
  // The packed form has 15 bits for each index; a larger one would name another member.
  if (classIndex < 0 || classIndex >= 32768 || memberIndex < 0 || memberIndex >= 32768)
    RaiseInternalError(QStringLiteral("Member reference out of range: class %1, member %2")
                           .arg(classIndex)
                           .arg(memberIndex));
  const auto packed = static_cast<std::int32_t>((static_cast<std::uint32_t>(classIndex) << 17) +
                                                (static_cast<std::uint32_t>(memberIndex) << 2) +
                                                static_cast<std::uint32_t>(kind));
  code.vSave2 = static_cast<std::uint64_t>(static_cast<std::int64_t>(packed));
  code.vString2 = owner->Name;
}

}  // namespace

void TvxScript::EncodeGetterRef(const TvxProperty* property, TSimplifiedCode& code) {
  EncodeMemberRef(property ? property->vxClass() : nullptr, property ? property->Index() : 0,
                  mkGetter, code);
}

void TvxScript::EncodeSetterRef(const TvxProperty* property, TSimplifiedCode& code) {
  EncodeMemberRef(property ? property->vxClass() : nullptr, property ? property->Index() : 0,
                  mkSetter, code);
}

void TvxScript::EncodeMethodRef(const TvxMethod* method, TSimplifiedCode& code) {
  EncodeMemberRef(method ? method->vxClass() : nullptr, method ? method->Index() : 0, mkMethod,
                  code);
}

}  // namespace zt
