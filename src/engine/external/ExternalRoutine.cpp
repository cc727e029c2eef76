// External routines: a routine a script declares with a shared library and entry name becomes a
// method of the host's "_DLL_" library; calling it marshals each argument by its declared type
// into the tagged values the DLL call bridge takes, and writes var arguments back afterwards.
#include "engine/external/ExternalRoutine.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScripterServices.h"

#include <array>
#include <cmath>
#include <cstring>
#include <deque>

namespace zt {

ZT_DEFINE_CLASS(TvxDLL, TvxScripterLibrary)

namespace {

const QString kDllLibraryName = QStringLiteral("_DLL_");

TDllCallFunction& InstalledDllCall() {
  static TDllCallFunction function = nullptr;
  return function;
}

// Memory one call hands to the DLL routine: cells for values passed by address and the kept
// strings. Every container keeps its elements in place as it grows, so the addresses given to
// the routine stay valid until the call has returned and the results have been read. Texts are
// handed over through data(), which gives the kept copy a buffer of its own: a routine that
// writes into a text must not change the script values that shared it.
struct TCallMemory {
  std::deque<std::int64_t> Cells;
  std::deque<QByteArray> Ansi;
  std::deque<QString> Unicode;
  std::deque<std::vector<char16_t>> Wide;
  std::deque<std::array<std::uint8_t, 256>> ShortStrings;
  std::deque<Variant> Variants;
  std::deque<const void*> Pointers;

  std::int64_t* Cell(std::int64_t value = 0) { return &Cells.emplace_back(value); }
};

// Where a by-reference argument keeps its value during the call.
struct TByRefSlot {
  int Index = 0;
  std::int32_t Type = 0;
  void* Address = nullptr;
};

std::int64_t AddressOf(const void* pointer) {
  return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

TVarRec PointerRec(std::uint8_t kind, const void* pointer) {
  TVarRec rec;
  rec.VType = kind;
  rec.VInt64 = AddressOf(pointer);
  return rec;
}

TVarRec RawRec(std::uint8_t kind, std::int64_t payload) {
  TVarRec rec;
  rec.VType = kind;
  rec.VInt64 = payload;
  return rec;
}

// The script's text in the ANSI code page of this platform (the locale's 8-bit encoding).
QByteArray ToAnsi(const QString& text) {
  return text.toLocal8Bit();
}

// A text as the original's wide strings are laid out: a 32-bit byte length before the
// characters, and a terminating zero after them; the routine gets the address of the first
// character.
std::vector<char16_t> WideStringBuffer(const QString& text) {
  std::vector<char16_t> buffer(static_cast<std::size_t>(text.size()) + 3, u'\0');
  const std::uint32_t bytes = static_cast<std::uint32_t>(text.size()) * 2u;
  std::memcpy(buffer.data(), &bytes, sizeof bytes);
  std::memcpy(buffer.data() + 2, text.utf16(), static_cast<std::size_t>(text.size()) * 2u);
  return buffer;
}

// A short string of at most 255 one-byte characters, in a 256-byte buffer so that a routine
// that writes a full short string back stays inside it.
std::array<std::uint8_t, 256> ShortStringBuffer(const QString& text) {
  std::array<std::uint8_t, 256> buffer{};
  const QByteArray bytes = ToAnsi(text).left(255);
  buffer[0] = static_cast<std::uint8_t>(bytes.size());
  std::memcpy(buffer.data() + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return buffer;
}

QString ShortStringText(const std::uint8_t* buffer) {
  return QString::fromLocal8Bit(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

std::int64_t ScaledCurrency(double value) {
  return Currency::FromDouble(value).Scaled;
}

template <class T>
T ReadCellAs(const void* address) {
  T value{};
  std::memcpy(&value, address, sizeof value);
  return value;
}

template <class T>
std::int64_t* CellHolding(TCallMemory& memory, T value) {
  std::int64_t* cell = memory.Cell();
  std::memcpy(cell, &value, sizeof value);
  return cell;
}

const void* ObjectArgument(TvxVirtualMachine* machine, int index) {
  return machine->GetInputArgAsObject(index);
}

// A by-value argument (the first table of the external call).
TVarRec ByValueArgument(TvxVirtualMachine* machine, int i, std::int32_t type, TCallMemory& memory) {
  switch (type) {
    case 0:
    case 100:
    case 200:
    case 300:
      return RawRec(TVarRec::vtInteger, machine->GetInputArgAsInteger(i));
    case 1:
      return RawRec(TVarRec::vtBoolean, machine->GetInputArgAsBoolean(i) ? 1 : 0);
    case 2:
    case 502:
    case 602:
      return RawRec(TVarRec::vtChar, machine->GetInputArgAsChar(i) & 0xFF);
    case 3:
      return PointerRec(TVarRec::vtExtended, CellHolding(memory, machine->GetInputArgAsFloat(i)));
    case 4:
      return PointerRec(
          TVarRec::vtString,
          memory.ShortStrings.emplace_back(ShortStringBuffer(machine->GetInputArgAsString(i)))
              .data());
    case 5:
      return PointerRec(TVarRec::vtPointer, ObjectArgument(machine, i));
    case 6:
      return PointerRec(TVarRec::vtPChar,
                        memory.Ansi.emplace_back(ToAnsi(machine->GetInputArgAsString(i))).data());
    case 7:
      return PointerRec(TVarRec::vtObject, ObjectArgument(machine, i));
    case 8:
      return PointerRec(TVarRec::vtClass, machine->GetInputArgAsClass(i));
    case 9:
    case 709:
    case 809:
      return RawRec(TVarRec::vtWideChar, machine->GetInputArgAsWideChar(i));
    case 10:
      return PointerRec(TVarRec::vtPWideChar,
                        memory.Unicode.emplace_back(machine->GetInputArgAsString(i)).data());
    case 11:
      return PointerRec(TVarRec::vtAnsiString,
                        memory.Ansi.emplace_back(ToAnsi(machine->GetInputArgAsString(i))).data());
    case 12:
      return PointerRec(TVarRec::vtCurrency,
                        memory.Cell(ScaledCurrency(machine->GetInputArgAsFloat(i))));
    case 13:
      return PointerRec(TVarRec::vtVariant, &memory.Variants.emplace_back(machine->GetInputArg(i)));
    case 14:
      return PointerRec(TVarRec::vtInterface, ObjectArgument(machine, i));
    case 15:
      return PointerRec(
          TVarRec::vtWideString,
          memory.Wide.emplace_back(WideStringBuffer(machine->GetInputArgAsString(i))).data() + 2);
    case 16:
      return PointerRec(TVarRec::vtInt64, memory.Cell(machine->GetInputArgAsInt64(i)));
    case 17:
      return PointerRec(TVarRec::vtUnicodeString,
                        memory.Unicode.emplace_back(machine->GetInputArgAsString(i)).data());
    case 400: {
      const float single = static_cast<float>(machine->GetInputArgAsFloat(i));
      std::uint32_t bits = 0;
      std::memcpy(&bits, &single, sizeof bits);
      return RawRec(TVarRec::vtInteger, bits);
    }
    case 912:
    case 1012:
    case 1112:
      return PointerRec(TVarRec::vtCurrency, CellHolding(memory, machine->GetInputArgAsFloat(i)));
    case 1212:
      return PointerRec(TVarRec::vtCurrency,
                        memory.Cell(static_cast<std::int64_t>(machine->GetInputArgAsInteger(i))));
    default:
      // The call side refuses the type by its code.
      return RawRec(static_cast<std::uint8_t>(type % 100), 0);
  }
}

// The cell of a by-reference argument (the second table): its address, filled with the
// argument's current value.
void* ByRefCell(TvxVirtualMachine* machine, int i, std::int32_t type, TCallMemory& memory) {
  switch (type) {
    case 0:
    case 100:
    case 200:
    case 300:
      return CellHolding(memory, machine->GetInputArgAsInteger(i));
    case 1:
      return CellHolding(memory, static_cast<std::uint8_t>(machine->GetInputArgAsBoolean(i)));
    case 2:
    case 502:
    case 602:
      return CellHolding(memory, machine->GetInputArgAsChar(i));
    case 3:
    case 912:
    case 1012:
    case 1112:
      return CellHolding(memory, machine->GetInputArgAsFloat(i));
    case 4:
      return memory.ShortStrings.emplace_back(ShortStringBuffer(machine->GetInputArgAsString(i)))
          .data();
    case 5:
    case 7:
    case 14:
      return memory.Cell(AddressOf(ObjectArgument(machine, i)));
    case 6:
      return memory.Cell(
          AddressOf(memory.Ansi.emplace_back(ToAnsi(machine->GetInputArgAsString(i))).data()));
    case 8:
      return memory.Cell(AddressOf(machine->GetInputArgAsClass(i)));
    case 9:
    case 709:
    case 809:
      return CellHolding(memory, machine->GetInputArgAsWideChar(i));
    case 10:
      return memory.Cell(
          AddressOf(memory.Unicode.emplace_back(machine->GetInputArgAsString(i)).data()));
    case 11:
      return &memory.Pointers.emplace_back(
          memory.Ansi.emplace_back(ToAnsi(machine->GetInputArgAsString(i))).data());
    case 12:
      return memory.Cell(ScaledCurrency(machine->GetInputArgAsFloat(i)));
    case 13:
      return &memory.Variants.emplace_back(machine->GetInputArg(i));
    case 15:
      return &memory.Pointers.emplace_back(
          memory.Wide.emplace_back(WideStringBuffer(machine->GetInputArgAsString(i))).data() + 2);
    case 16:
      return memory.Cell(machine->GetInputArgAsInt64(i));
    case 17:
      return &memory.Pointers.emplace_back(
          memory.Unicode.emplace_back(machine->GetInputArgAsString(i)).data());
    case 400:
      return CellHolding(memory, static_cast<float>(machine->GetInputArgAsFloat(i)));
    case 1212:
      return memory.Cell(static_cast<std::int64_t>(machine->GetInputArgAsInteger(i)));
    default:
      return nullptr;
  }
}

QString ZeroTerminatedAnsi(const void* address) {
  return address ? QString::fromLocal8Bit(static_cast<const char*>(address)) : QString();
}

QString ZeroTerminatedUtf16(const void* address) {
  return address ? QString::fromUtf16(static_cast<const char16_t*>(address)) : QString();
}

QString OneCharacter(char16_t code) {
  return QString(QChar(code));
}

// The value a by-reference cell holds after the call, as the caller's variable receives it.
Variant WrittenBack(const TByRefSlot& slot) {
  const void* cell = slot.Address;
  switch (slot.Type) {
    case 0:
    case 100:
    case 200:
    case 300:
      return Variant(ReadCellAs<std::int32_t>(cell));
    case 1:
      return Variant(ReadCellAs<std::uint8_t>(cell) != 0);
    case 2:
    case 502:
    case 602:
    case 9:
    case 709:
    case 809:
      return Variant(OneCharacter(ReadCellAs<char16_t>(cell)));
    case 3:
    case 912:
    case 1012:
    case 1112:
      return Variant(ReadCellAs<double>(cell));
    case 4:
      return Variant(ShortStringText(static_cast<const std::uint8_t*>(cell)));
    // Addresses come back as integers; an object among them is checked when a script uses it.
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 14:
    case 16:
      return Variant::FromInt64(ReadCellAs<std::int64_t>(cell));
    case 11:
      return Variant(ZeroTerminatedAnsi(ReadCellAs<const void*>(cell)));
    case 12:
      return Variant(Currency::FromScaled(ReadCellAs<std::int64_t>(cell)));
    case 13:
      return *static_cast<const Variant*>(cell);
    case 15:
    case 17:
      return Variant(ZeroTerminatedUtf16(ReadCellAs<const void*>(cell)));
    case 400:
      return Variant(static_cast<double>(ReadCellAs<float>(cell)));
    case 1212:
      return Variant(static_cast<double>(ReadCellAs<std::int64_t>(cell)));
    default:
      return Variant();
  }
}

void WriteBack(TvxVirtualMachine* machine, const std::vector<TByRefSlot>& byRef) {
  for (auto it = byRef.rbegin(); it != byRef.rend(); ++it)
    machine->SetInputArg(it->Index, WrittenBack(*it));
}

}  // namespace

void SetDllCallFunction(TDllCallFunction function) {
  InstalledDllCall() = function;
}

TDllCallFunction DllCallFunction() {
  return InstalledDllCall();
}

// ---- bindings ---------------------------------------------------------------------------------

ZT_DEFINE_CLASS(TvxExternalBindings, TComponent)

TvxExternalBindings::TvxExternalBindings(TvxScripterServices* scripter) : TComponent(scripter) {}

TvxExternalBindings::~TvxExternalBindings() = default;

TvxExternalBindings& TvxExternalBindings::Of(TvxScripterServices& scripter) {
  for (int i = 0; i < scripter.ComponentCount(); ++i)
    if (auto* bindings = ObjectAs<TvxExternalBindings>(scripter.Components(i))) return *bindings;
  // Owned by the host component, which frees it with its other components.
  return *new TvxExternalBindings(&scripter);
}

TvxExternalBinding* TvxExternalBindings::Bind(TvxScript* script, const QString& name,
                                              TvxRoutineInfo* routine) {
  TvxExternalBinding* found = nullptr;
  TvxExternalBinding* unused = nullptr;
  for (const auto& binding : FBindings) {
    if (!SameText(binding->Name, name)) continue;
    if (binding->Script == script) found = binding.get();
    if (!binding->Routine) unused = binding.get();
  }
  // A binding whose declaration is gone calls the latest declaration of its name, which this one
  // now is: taking it over keeps the list as short as the declarations alive at one time, however
  // many objects of a class unit (each binding its declarations again) come and go.
  if (!found && unused) {
    found = unused;
    found->Script = script;
  }
  if (!found) {
    FBindings.push_back(std::make_unique<TvxExternalBinding>());
    found = FBindings.back().get();
    found->Owner = this;
    found->Script = script;
    found->Name = name;
  }
  found->Routine = routine;
  found->Sequence = ++FSequence;
  return found;
}

TvxExternalBinding* TvxExternalBindings::LatestLive(const QString& name) const {
  TvxExternalBinding* latest = nullptr;
  for (const auto& binding : FBindings)
    if (binding->Routine && (name.isEmpty() || SameText(binding->Name, name)) &&
        (!latest || binding->Sequence > latest->Sequence))
      latest = binding.get();
  return latest;
}

void TvxExternalBinding::Call(TvxVirtualMachine* machine) {
  if (Routine) return CallExternalRoutine(*Routine, machine);
  // The unit that declared the routine was cleared or freed after this call was compiled: the
  // name now stands for its latest remaining declaration, if any.
  if (TvxExternalBinding* current = Owner ? Owner->LatestLive(Name) : nullptr)
    return CallExternalRoutine(*current->Routine, machine);
  RaiseRuntimeError(QStringLiteral("Cannot call external function \"@%1\". Its declaration "
                                   "is no longer available.")
                        .arg(Name));
}

// ---- the library ------------------------------------------------------------------------------

TvxDLL::TvxDLL(TvxScripterServices* scripter) : FScripter(scripter) {}

TvxDLL::~TvxDLL() = default;

void TvxDLL::Init() {
  FatClass = FScripter->DefineClass(StaticClass());
}

void TvxDLL::Finalize() {
  if (FScript) Unbind(FScript);
}

void TvxDLL::Bind(TvxRoutineInfo& routine) {
  TvxScript* script = routine.ScriptInfo() ? routine.ScriptInfo()->Script() : nullptr;
  QString name = routine.Name();
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  TvxExternalBinding* binding = TvxExternalBindings::Of(*FScripter).Bind(script, name, &routine);
  const int variables = routine.Variables().Count();
  const bool isFunction = routine.IsFunction;
  TClass resultClass = routine.ResultClass ? routine.ResultClass->ClassRef : nullptr;
  TvxMethod* method = FatClass->DefineMethod(
      name, isFunction ? variables - 1 : variables,
      isFunction ? TvxTypeKind::tkVariant : TvxTypeKind::tkNone, isFunction ? resultClass : nullptr,
      TMachineProc::Of<&TvxExternalBinding::Call>(binding));
  // A redefinition must not keep the var arguments of the routine it replaces.
  method->ByRefArgMask = 0;
  for (TvxDataDef& def : method->ArgDefs) def.Modifier = TvxArgumentModifier::moNone;
  if (routine.ByRefArgMask > 0) {
    std::vector<int> byRef;
    for (int i = 0; i < method->ArgCount(); ++i)
      if (routine.Variables()[i]->Modifier == TvxArgumentModifier::moVar) byRef.push_back(i);
    method->SetVarArgs(byRef);
  }
}

void TvxDLL::Unbind(const TvxScript* script) {
  TvxExternalBindings& bindings = TvxExternalBindings::Of(*FScripter);
  std::vector<TvxExternalBinding*> held;
  bindings.ForgetScript(script, [this, &held](TvxExternalBinding* binding) {
    TvxMethod* method = FatClass ? FatClass->MethodByName(binding->Name) : nullptr;
    if (method && method->Proc.Data == binding) held.push_back(binding);
  });
  for (TvxExternalBinding* binding : held) {
    if (TvxExternalBinding* latest = bindings.LatestLive(binding->Name))
      Bind(*latest->Routine);
    else if (TvxMethod* method = FatClass->MethodByName(binding->Name))
      FatClass->Methods.Remove(method);
  }
}

// ---- binding ---------------------------------------------------------------------------------

TvxCallingConvention CallingConventionOfName(const QString& word) {
  static const struct {
    const char* Name;
    TvxCallingConvention Convention;
  } kConventions[] = {{"stdcall", ccStdCall},
                      {"register", ccRegister},
                      {"pascal", ccPascal},
                      {"cdecl", ccCDecl},
                      {"safecall", ccSafeCall}};
  for (const auto& entry : kConventions)
    if (SameText(word, QLatin1String(entry.Name))) return entry.Convention;
  return ccRegister;
}

// ---- preparing --------------------------------------------------------------------------------

void PrepareExternalClass(TvxRoutineInfo& routine) {
  TvxScript* script = routine.ScriptInfo() ? routine.ScriptInfo()->Script() : nullptr;
  TvxScripterServices* scripter = script ? script->ScripterServices() : nullptr;
  if (!scripter) return;
  auto* library =
      ObjectAs<TvxDLL>(TvxHostLibraries::Of(*scripter).LoadLibrary(kDllLibraryName, true, false));
  if (!library) return;
  library->FScript = script;
  library->FFileName = routine.ExternalDll;
  script->FLoadedDLL = true;
  // One entry serves every declaration of the unit; an entry per declaration would grow the
  // list each time loaded code binds its routines again.
  if (!script->UsedUnits().FindByName(kDllLibraryName)) {
    TvxUsedUnit* used = script->UsedUnits().Add();
    used->UnitName = kDllLibraryName;
    used->IsDefault = true;
    used->IsScript = false;
    used->DeclSourcePos = -1;
  }
  library->Bind(routine);
}

void TvxScript::UnbindExternalRoutines() {
  if (!FLoadedDLL) return;
  FLoadedDLL = false;
  TvxScripterServices* scripter = FScripter;
  if (!scripter) return;
  TvxHostLibraries& libraries = TvxHostLibraries::Of(*scripter);
  for (int i = libraries.Count() - 1; i >= 0; --i) {
    auto* library = ObjectAs<TvxDLL>(libraries.Items(i));
    if (!library) continue;
    // Methods of this unit's declarations go even when a later declaration of another unit is
    // the one recorded: they must not run once the routines they stand for are gone.
    library->Unbind(this);
    if (library->FScript != this) continue;
    // The library goes with the unit of the latest declaration, unless declarations of other
    // units remain (copies of a class unit declare the same routines as their original): their
    // methods keep the library, which records the latest of them instead.
    if (TvxExternalBinding* latest = TvxExternalBindings::Of(*scripter).LatestLive()) {
      library->FScript = latest->Script;
      library->FFileName = latest->Routine->ExternalDll;
    } else {
      libraries.RemoveLibraryInstance(library, library->LibraryName());
    }
  }
}

void TvxScript::PrepareExternalRoutines() {
  // Asked first of the routines as declared: a unit that reads its original's tables and declares
  // no external routine needs no tables of its own.
  const TvxRoutinesInfo& declared = FScriptInfo->DeclaredRoutines();
  bool any = false;
  for (int i = 0; i < declared.Count() && !any; ++i) any = !declared[i]->ExternalDll.isEmpty();
  if (!any) return;
  for (int i = 0; i < FScriptInfo->Routines().Count(); ++i)
    if (!FScriptInfo->Routines()[i]->ExternalDll.isEmpty())
      PrepareExternalClass(*FScriptInfo->Routines()[i]);
}

// ---- the call ---------------------------------------------------------------------------------

void CallExternalRoutine(TvxRoutineInfo& routine, TvxVirtualMachine* machine) {
  TvxScript* script = routine.ScriptInfo() ? routine.ScriptInfo()->Script() : nullptr;
  TvxScripterServices* scripter = script ? script->ScripterServices() : nullptr;
  if (!scripter || !scripter->AllowDLLCalls())
    RaiseRuntimeError(
        QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
            .arg(routine.Name()));
  const TvxVariablesInfo& variables = routine.Variables();
  const int count = routine.IsFunction ? variables.Count() - 1 : variables.Count();
  // The declaration decides how many values are read; a call that passed another number would
  // read slots that hold no argument of it.
  const int passed = machine->InputArgCount();
  if (passed != count && passed != 255)
    RaiseRuntimeError(QStringLiteral("%1 argument values but %2 types").arg(passed).arg(count));
  const std::int32_t resultType = routine.IsFunction ? variables[count]->SystemType : 0;

  TCallMemory memory;
  std::vector<TVarRec> values;
  std::vector<std::int32_t> types;
  std::vector<TByRefSlot> byRef;
  values.reserve(static_cast<std::size_t>(count));
  types.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TvxVariableInfo* variable = variables[i];
    const std::int32_t type = variable->SystemType;
    if (variable->Modifier != TvxArgumentModifier::moVar) {
      values.push_back(ByValueArgument(machine, i, type, memory));
      types.push_back(type);
      continue;
    }
    void* cell = ByRefCell(machine, i, type, memory);
    // A var argument of a type outside the table has no cell of a known size: the call side
    // refuses it by its code instead of handing the routine an address it could overrun.
    types.push_back(cell ? 5 : type);
    values.push_back(PointerRec(TVarRec::vtPointer, cell));
    if (cell) byRef.push_back({i, type, cell});
  }

  TDllCallFunction call = DllCallFunction();
  Variant result;
  try {
    if (!call) throw Exception(QStringLiteral("Cannot load library %1").arg(routine.ExternalDll));
    result = call(routine.ExternalDll, routine.ExternalName, values, types, resultType,
                  routine.CallingConvention);
  } catch (...) {
    // The routine may have written some var arguments before it failed; they reach the caller
    // all the same, and the call's own error is the one reported.
    try {
      WriteBack(machine, byRef);
    } catch (const Exception&) {
    }
    throw;
  }
  if (routine.IsFunction) machine->ReturnOutputArg(result);
  WriteBack(machine, byRef);
}

}  // namespace zt
