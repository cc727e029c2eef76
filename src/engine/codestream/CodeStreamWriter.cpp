#include "engine/codestream/CodeStream.h"
#include "engine/codestream/CodeStreamSymbols.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/debugger/Breakpoints.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TMemoryStream.h"

#include <cstring>

namespace zt {

namespace {

void WriteZeros(TStream& stream, int count) {
  for (int i = 0; i < count; ++i) WriteUInt8(stream, 0);
}

void WriteHeader(TStream& stream, int implicitCount, int usedCount, std::int64_t symbolSize) {
  WriteUtf16LE(stream, CompiledCodeSignature());
  WriteUInt8(stream, kCompiledCodeVersion);
  WriteUInt8(stream, 0);
  WriteInt32LE(stream, implicitCount);
  WriteInt32LE(stream, usedCount);
  WriteInt32LE(stream, static_cast<std::int32_t>(symbolSize));
  WriteZeros(stream, 28);
}

int ImplicitClassCount(const TvxCustomScripter* scripter) {
  return scripter ? scripter->Classes().ImplicitClassCount() : 0;
}

void WriteImplicitClasses(TStream& stream, const TvxCustomScripter* scripter) {
  if (!scripter) return;
  const TvxClasses& classes = scripter->Classes();
  for (int i = 0; i < classes.Count(); ++i) {
    const TvxClass* entry = classes.Items(i);
    if (!entry->IsImplicit()) continue;
    const TvxClassRef& ref = *entry->FImplicitClassRef;
    WriteInt32LE(stream, i);
    WriteInt32LE(stream, ref.ElementIndex);
    WriteUInt8(stream, ref.ElementIsMethod ? 1 : 0);
    WriteZeros(stream, 3);
    WriteInt32LE(stream, static_cast<std::int32_t>(entry->Name.size()));
    WriteInt32LE(stream, static_cast<std::int32_t>(ref.ElementName.size()));
    WriteInt32LE(stream, ref.ElementClassIndex);
    WriteInt32LE(stream, static_cast<std::int32_t>(ref.ElementClassName.size()));
    WriteUtf16LE(stream, entry->Name);
    WriteUtf16LE(stream, ref.ElementName);
    WriteUtf16LE(stream, ref.ElementClassName);
  }
}

void WriteUsedUnits(TStream& stream, TvxUsedUnits& units) {
  for (int i = 0; i < units.Count(); ++i) {
    const TvxUsedUnit* unit = units.GetItem(i);
    WriteInt32LE(stream, static_cast<std::int32_t>(unit->UnitName.size()));
    WriteUInt8(stream, unit->IsDefault ? 1 : 0);
    WriteUInt8(stream, unit->IsScript ? 1 : 0);
    WriteZeros(stream, 2);
    WriteInt32LE(stream, unit->DeclSourcePos);
    WriteUtf16LE(stream, unit->UnitName);
  }
}

// A breakpoint patches its instruction in place and keeps the original aside; saved code carries
// the original, so that a unit saved while being debugged loads without the debugger's patches.
const TSimplifiedCode& UnpatchedInstruction(const TSimplifiedCode& code) {
  const TSimplifiedCode* original = &code;
  while (original->OpCode == inBreakPoint && original->vPointer)
    original = &static_cast<TvxScriptBreakPoint*>(original->vPointer)->OriginalInst();
  return *original;
}

void WriteInstruction(TStream& stream, const TSimplifiedCode& patched) {
  const TSimplifiedCode& code = UnpatchedInstruction(patched);
  WriteInt32LE(stream, static_cast<std::int32_t>(code.vString.size()));
  WriteInt32LE(stream, static_cast<std::int32_t>(code.vString2.size()));
  WriteUInt8(stream, static_cast<std::uint8_t>(code.OpCode));
  WriteUInt8(stream, code.vByte);
  WriteInt16LE(stream, code.vSmallInt);
  WriteInt32LE(stream, code.vDebugInfo);
  WriteInt32LE(stream, code.vInteger);
  WriteInt32LE(stream, code.vInteger1);
  // The variant word: the constant when there is one, else the two spare integers (try-block
  // ends, copy targets) that this machine keeps apart from it.
  std::uint64_t word = code.vSave1;
  if (word == 0)
    word = static_cast<std::uint32_t>(code.vInteger2) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code.vInteger3)) << 32);
  WriteUInt64LE(stream, word);
  WriteUInt64LE(stream, code.vSave2);
  WriteUtf16LE(stream, code.vString);
  WriteUtf16LE(stream, code.vString2);
}

}  // namespace

QString CompiledCodeSignature() {
  return QStringLiteral("zuVezaru Executable File") + QChar(0x1A);
}

void WriteCompiledCode(TvxScript& script, TStream& stream) {
  script.ExpandDebugInfo(false);
  try {
    stream.SetSize(0);
    TMemoryStream symbols;
    WriteSymbolInfo(*script.ScriptInfo(), symbols);
    TvxCustomScripter* scripter = script.Scripter();
    WriteHeader(stream, ImplicitClassCount(scripter), script.UsedUnits().Count(), symbols.Size());
    WriteImplicitClasses(stream, scripter);
    WriteUsedUnits(stream, script.UsedUnits());
    if (symbols.Size() > 0) stream.CopyFrom(&symbols, 0);
    const TCodeList& code = script.Code();
    for (int i = 0; i < code.Count(); ++i) WriteInstruction(stream, code[i]);
  } catch (const EvxInternalError&) {
    throw;
  } catch (const Exception& e) {
    RaiseInternalError(QStringLiteral("Unable to write stream (%1)").arg(e.Message()));
  }
}

}  // namespace zt
