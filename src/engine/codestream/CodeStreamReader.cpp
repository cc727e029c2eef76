#include "engine/codestream/CodeStream.h"
#include "engine/codestream/CodeStreamSymbols.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/machine/SharedBinding.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TMemoryStream.h"

#include <QByteArray>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zt {

// What a stream holds, read but not yet given to a unit; for the copies of a unit, also the
// bytes it was read from.
struct TDecodedCompiledCode {
  explicit TDecodedCompiledCode(TvxScript* script)
      : Info(std::make_shared<TvxScriptInfo>(script)) {}
  std::vector<TvxClassRef> ImplicitClasses;
  std::vector<TvxUsedUnit> UsedUnits;
  // Shared with the copies that read their tables from it (TvxScriptInfo::ReadTablesOf).
  std::shared_ptr<TvxScriptInfo> Info;
  TCodeList Code;
  QByteArray Bytes;
};

namespace {

struct THeader {
  std::int32_t ImplicitClassCount = 0;
  std::int32_t UsedUnitCount = 0;
  std::int32_t SymbolInfoSize = 0;
};

std::int64_t BytesLeft(TStream& stream) {
  return stream.Size() - stream.Position();
}

[[noreturn]] void Damaged(const QString& what) {
  throw Exception(what);
}

// A count or size from the stream may not promise more than the bytes that are left.
void CheckFits(TStream& stream, std::int32_t count, std::int64_t itemBytes, const char* what) {
  if (count < 0 || count > BytesLeft(stream) / itemBytes)
    Damaged(
        QStringLiteral("%1 %2 beyond the end of the stream").arg(QLatin1String(what)).arg(count));
}

std::int32_t ReadLength(TStream& stream) {
  const std::int32_t length = ReadInt32LE(stream);
  if (length < 0) Damaged(QStringLiteral("negative text length %1").arg(length));
  return length;
}

THeader ReadHeader(TStream& stream) {
  if (BytesLeft(stream) < kCompiledCodeHeaderSize)
    RaiseInternalError(QStringLiteral("Invalid executable file signature"));
  const QString signature = ReadUtf16LE(stream, CompiledCodeSignature().size());
  if (signature != CompiledCodeSignature())
    RaiseInternalError(QStringLiteral("Invalid executable file signature"));
  const int version = ReadUInt8(stream);
  if (version != kCompiledCodeVersion)
    RaiseInternalError(QStringLiteral("%1 not is a valid executable file version, expected %2")
                           .arg(version)
                           .arg(kCompiledCodeVersion));
  ReadUInt8(stream);
  THeader header;
  header.ImplicitClassCount = ReadInt32LE(stream);
  header.UsedUnitCount = ReadInt32LE(stream);
  header.SymbolInfoSize = ReadInt32LE(stream);
  std::uint8_t reserved[28];
  stream.ReadBuffer(reserved, sizeof reserved);
  return header;
}

std::vector<TvxClassRef> ReadImplicitClasses(TStream& stream, std::int32_t count) {
  CheckFits(stream, count, kImplicitClassRecordSize, "implicit class count");
  std::vector<TvxClassRef> refs(static_cast<std::size_t>(count));
  for (TvxClassRef& ref : refs) {
    ref.ClassIndex = ReadInt32LE(stream);
    ref.ElementIndex = ReadInt32LE(stream);
    ref.ElementIsMethod = ReadUInt8(stream) != 0;
    std::uint8_t reserved[3];
    stream.ReadBuffer(reserved, sizeof reserved);
    const std::int32_t classNameLength = ReadLength(stream);
    const std::int32_t elementNameLength = ReadLength(stream);
    ref.ElementClassIndex = ReadInt32LE(stream);
    const std::int32_t elementClassNameLength = ReadLength(stream);
    ref.ClassName = ReadUtf16LE(stream, classNameLength);
    ref.ElementName = ReadUtf16LE(stream, elementNameLength);
    ref.ElementClassName = ReadUtf16LE(stream, elementClassNameLength);
  }
  return refs;
}

std::vector<TvxUsedUnit> ReadUsedUnits(TStream& stream, std::int32_t count) {
  CheckFits(stream, count, kUsedUnitRecordSize, "used unit count");
  std::vector<TvxUsedUnit> units(static_cast<std::size_t>(count));
  for (TvxUsedUnit& unit : units) {
    const std::int32_t nameLength = ReadLength(stream);
    unit.IsDefault = ReadUInt8(stream) != 0;
    unit.IsScript = ReadUInt8(stream) != 0;
    ReadUInt16LE(stream);
    unit.DeclSourcePos = ReadInt32LE(stream);
    unit.UnitName = ReadUtf16LE(stream, nameLength);
  }
  return units;
}

void ReadSymbolBlock(TStream& stream, std::int32_t size, TvxScriptInfo& info) {
  CheckFits(stream, size, 1, "symbol information size");
  if (size == 0) return;
  TMemoryStream block;
  block.CopyFrom(&stream, size);
  block.SetPosition(0);
  ReadSymbolInfo(info, block);
  if (block.Position() != block.Size()) Damaged(QStringLiteral("symbol information size mismatch"));
}

void ReadInstruction(TStream& stream, TCodeList& code) {
  const std::int32_t stringLength = ReadLength(stream);
  const std::int32_t string2Length = ReadLength(stream);
  const int opcode = ReadUInt8(stream);
  if (opcode >= kInstructionCount) Damaged(QStringLiteral("unknown opcode %1").arg(opcode));
  TSimplifiedCode& c = code.Add(static_cast<TInstruction>(opcode));
  c.vByte = ReadUInt8(stream);
  c.vSmallInt = ReadInt16LE(stream);
  c.vDebugInfo = ReadInt32LE(stream);
  c.vInteger = ReadInt32LE(stream);
  c.vInteger1 = ReadInt32LE(stream);
  // The variant word is either the constant or the two spare integers; no instruction uses both,
  // so each reading gets it.
  c.vSave1 = ReadUInt64LE(stream);
  c.vInteger2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.vSave1));
  c.vInteger3 = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.vSave1 >> 32));
  c.vSave2 = ReadUInt64LE(stream);
  c.vString = ReadUtf16LE(stream, stringLength);
  c.vString2 = ReadUtf16LE(stream, string2Length);
}

TCodeList ReadInstructions(TStream& stream) {
  TCodeList code;
  // A trailing byte after the last complete record is tolerated.
  while (stream.Position() < stream.Size() - 1) ReadInstruction(stream, code);
  return code;
}

TvxClass* UnitScope(TvxScript& script) {
  TvxObjects& own = script.DefaultInstances();
  if (own.Count() > 0) return own[0]->vxClass();
  return script.ScripterServices() ? script.ScripterServices()->GlobalScope() : nullptr;
}

std::unique_ptr<TDecodedCompiledCode> Decode(TvxScript& script, TStream& stream) {
  auto decoded = std::make_unique<TDecodedCompiledCode>(&script);
  const THeader header = ReadHeader(stream);
  decoded->ImplicitClasses = ReadImplicitClasses(stream, header.ImplicitClassCount);
  decoded->UsedUnits = ReadUsedUnits(stream, header.UsedUnitCount);
  ReadSymbolBlock(stream, header.SymbolInfoSize, *decoded->Info);
  decoded->Code = ReadInstructions(stream);
  return decoded;
}

// How a unit takes the symbol tables of the code it installs: a copy of its own, or, for the
// copies of a unit, the tables read once for all of them (see TvxScriptInfo::ReadTablesOf).
enum class TSymbolTables { Own, Shared };

// Runs inside LoadGuarded, which has just cleared the unit.
void Install(TvxScript& script, const TDecodedCompiledCode& decoded, TCodeList code,
             TSymbolTables tables = TSymbolTables::Own) {
  TvxScripterServices* scripter = script.ScripterServices();
  if (scripter)
    for (const TvxClassRef& ref : decoded.ImplicitClasses)
      ref.CheckLoaded(scripter->Classes(), UnitScope(script));
  script.SetCodeOfClearedUnit(std::move(code), true);
  const TvxScriptInfo& info = *decoded.Info;
  TvxScriptInfo& target = *script.ScriptInfo();
  if (tables == TSymbolTables::Shared) target.ReadTablesOf(decoded.Info, script.Code());
  target.UnitName = info.UnitName;
  target.ScriptClassName = info.ScriptClassName;
  target.FormResource = info.FormResource;
  target.Behavior = info.Behavior;
  if (tables == TSymbolTables::Own) {
    target.Routines().Assign(info.Routines());
    target.Globals().Assign(info.Globals());
    if (info.MainRoutine) target.SetMainRoutineName(info.MainRoutine->Name());
  }
  for (const TvxUsedUnit& unit : decoded.UsedUnits) *script.UsedUnits().Add() = unit;
  if (tables == TSymbolTables::Own) target.LinkRoutineDeclarations(script.Code());
  if (scripter)
    for (const TvxUsedUnit& unit : decoded.UsedUnits)
      script.LoadLibrary(unit.UnitName, unit.IsDefault);
  script.PrepareExternalRoutines();
}

// Clears the unit and runs `load`; a load that fails leaves the unit with the stream it had, or
// without one when it had none (`hadStream` false: the unit of an object, made for it).
template <class TLoad>
void LoadGuarded(TvxScript& script, TLoad&& load, bool hadStream = true) {
  // A machine not made yet runs nothing and has nothing to clear.
  TvxVirtualMachine* machine = script.MachineIfMade();
  if (machine && machine->Running())
    RaiseScripterFatal(QStringLiteral("Cannot load code from stream while script is running."));
  script.Clear();
  if (TvxScripterServices* scripter = script.ScripterServices()) scripter->BeforeLoadScriptCode();
  std::optional<TMemoryStream> previous;
  if (hadStream) previous.emplace().LoadFromStream(&script.CodeStream());
  auto fail = [&] {
    script.Clear();
    if (previous) script.CodeStream().LoadFromStream(&*previous);
  };
  try {
    load();
  } catch (const EvxInternalError&) {
    fail();
    throw;
  } catch (const Exception& e) {
    fail();
    RaiseInternalError(QStringLiteral("Unable to read stream (%1)").arg(e.Message()));
  }
}

}  // namespace

void ReadCompiledCode(TvxScript& script, TStream& stream, bool defineBehavior) {
  LoadGuarded(script, [&] {
    std::unique_ptr<TDecodedCompiledCode> decoded = Decode(script, stream);
    Install(script, *decoded, std::move(decoded->Code));
  });
  // The unit keeps the stream as it writes it, whatever wrote the one it read.
  WriteCompiledCode(script, script.CodeStream());
  script.SolveStoredReferencesByName();
  if (defineBehavior) script.DefineScriptBehavior();
}

void TvxScript::TDecodedCodeDeleter::operator()(TDecodedCompiledCode* decoded) const {
  delete decoded;
}

namespace {

// The copies of a unit that run the objects of a script class are many and made one by one:
// each used to read the original's stream again. The stream is read once and kept with its
// bytes, so that a changed stream (a compile, a load) is read anew, and the binding its copies
// shared goes with the reading.
template <class TKept>
const TDecodedCompiledCode& ReadForCopies(TvxScript& original, TvxScript& copy, TKept& kept,
                                          std::shared_ptr<TSharedBinding>& binding) {
  TMemoryStream& stream = original.CodeStream();
  SaveCodeToStream(original, stream);
  const auto size = static_cast<qsizetype>(stream.Size());
  if (!kept || kept->Bytes.size() != size ||
      std::memcmp(kept->Bytes.constData(), stream.Memory(), static_cast<std::size_t>(size)) != 0) {
    kept.reset();
    binding.reset();
    stream.SetPosition(0);
    std::unique_ptr<TDecodedCompiledCode> fresh;
    // A stream that cannot be read fails as reading it into the copy does.
    LoadGuarded(copy, [&] { fresh = Decode(original, stream); });
    // The copies read these tables until they take their own, linked to their own instructions
    // at the same places.
    fresh->Info->LinkRoutineDeclarations(fresh->Code);
    fresh->Bytes = QByteArray(stream.Memory(), size);
    kept.reset(fresh.release());
  }
  return *kept;
}

// The copy's own stream is the same code: it is written when it is first asked for (`pending`).
// `hadStream`: whether the copy had a stream before (LoadGuarded).
void InstallCopy(TvxScript& copy, const TDecodedCompiledCode& decoded, TCodeList code,
                 bool& pending, bool hadStream) {
  LoadGuarded(
      copy, [&] { Install(copy, decoded, std::move(code), TSymbolTables::Shared); }, hadStream);
  pending = true;
  copy.SolveStoredReferencesByName();
}

}  // namespace

void CopyCompiledCode(TvxScript& original, TvxScript& copy) {
  const bool hadStream = copy.FCodeStream || copy.FCodeStreamPending;
  const TDecodedCompiledCode& decoded =
      ReadForCopies(original, copy, original.FDecodedCode, original.FCopiesBinding);
  InstallCopy(copy, decoded, decoded.Code, copy.FCodeStreamPending, hadStream);
}

// The copies share the binding the first of them made, while it still binds as it did; a copy
// that cannot (the host's registry changed) binds its own code, which the next copies share.
void CopyBoundCompiledCode(TvxScript& original, TvxScript& copy) {
  std::shared_ptr<TSharedBinding>& binding = original.FCopiesBinding;
  const bool hadStream = copy.FCodeStream || copy.FCodeStreamPending;
  const TDecodedCompiledCode& decoded =
      ReadForCopies(original, copy, original.FDecodedCode, binding);
  // The machine is asked for once the code is in: installing clears the unit, and a machine
  // cleared reads every slot of its stack.
  if (binding) {
    TCodeList shared;
    shared.Share(binding->Code);
    InstallCopy(copy, decoded, std::move(shared), copy.FCodeStreamPending, hadStream);
    TvxVirtualMachine* machine = copy.VirtualMachine();
    if (machine && machine->AdoptSharedBinding(binding)) return;
    binding.reset();
    copy.Code() = decoded.Code;
  } else {
    InstallCopy(copy, decoded, decoded.Code, copy.FCodeStreamPending, hadStream);
  }
  TvxVirtualMachine* machine = copy.VirtualMachine();
  if (!machine) return;
  machine->SolveAbsoluteAddressing();
  binding = machine->ShareBinding(decoded.Code);
}

}  // namespace zt
