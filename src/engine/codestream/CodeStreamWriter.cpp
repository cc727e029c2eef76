#include "engine/codestream/CodeStream.h"
#include "engine/codestream/CodeStreamSymbols.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/machine/InstructionBreakpoints.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TMemoryStream.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <string>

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

int ImplicitClassCount(const TvxScripterServices* scripter) {
  return scripter ? scripter->Classes().ImplicitClassCount() : 0;
}

void WriteImplicitClasses(TStream& stream, const TvxScripterServices* scripter) {
  if (!scripter) return;
  const TvxClasses& classes = scripter->Classes();
  for (const TvxClass* entry : classes.ImplicitClasses()) {
    const TvxClassRef& ref = *entry->FImplicitClassRef;
    WriteInt32LE(stream, classes.IndexOfItem(entry));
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

constexpr std::int64_t kHeaderSize = 92;
// The implicit class and used-unit records are few and short; a unit with more of them grows
// its stream once more.
constexpr std::int64_t kRoomForClassesAndUnits = 4096;

// The fixed part of an instruction's record; its two texts follow it.
constexpr std::size_t kInstructionRecordSize = 40;

template <class T>
char* PutLE(char* at, T value) {
  qToLittleEndian(value, at);
  return at + sizeof(T);
}

// constData rather than utf16: asking a string without storage of its own (an empty operand,
// most instructions' second one) for utf16 makes it allocate a terminated copy first.
char* PutUtf16LE(char* at, const QString& text) {
  if (text.isEmpty()) return at;
  qToLittleEndian<char16_t>(reinterpret_cast<const char16_t*>(text.constData()), text.size(), at);
  return at + text.size() * 2;
}

std::size_t InstructionRecordSize(const TSimplifiedCode& code) {
  return kInstructionRecordSize +
         static_cast<std::size_t>(code.vString.size() + code.vString2.size()) * 2;
}

char* PutInstruction(char* at, const TSimplifiedCode& code) {
  at = PutLE(at, static_cast<std::int32_t>(code.vString.size()));
  at = PutLE(at, static_cast<std::int32_t>(code.vString2.size()));
  at = PutLE(at, static_cast<std::uint8_t>(code.OpCode));
  at = PutLE(at, code.vByte);
  at = PutLE(at, code.vSmallInt);
  at = PutLE(at, code.vDebugInfo);
  at = PutLE(at, code.vInteger);
  at = PutLE(at, code.vInteger1);
  // The variant word: the constant when there is one, else the two spare integers (try-block
  // ends, copy targets) that this machine keeps apart from it.
  std::uint64_t word = code.vSave1;
  if (word == 0)
    word = static_cast<std::uint32_t>(code.vInteger2) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code.vInteger3)) << 32);
  at = PutLE(at, word);
  at = PutLE(at, code.vSave2);
  at = PutUtf16LE(at, code.vString);
  return PutUtf16LE(at, code.vString2);
}

std::size_t InstructionsSize(const TCodeList& code) {
  std::size_t size = 0;
  for (int i = 0; i < code.Count(); ++i)
    size += InstructionRecordSize(UnpatchedInstruction(code[i]));
  return size;
}

// The instruction records (`size` bytes in all) are laid out in one buffer and written at once:
// written field by field, a large unit's stream grew and was copied in thousands of small steps.
void WriteInstructions(TStream& stream, const TCodeList& code, std::size_t size) {
  if (size == 0) return;
  // A stream in memory (a unit's own) is grown once and filled in place.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    const std::int64_t start = memory->Position();
    const std::int64_t end = start + static_cast<std::int64_t>(size);
    if (start >= 0 && end > memory->Size()) {
      // Every byte of the records is written below: clearing them first was a pass for nothing.
      char* at = memory->SetSizeForOverwrite(end) + start;
      for (int i = 0; i < code.Count(); ++i) at = PutInstruction(at, UnpatchedInstruction(code[i]));
      memory->SetPosition(end);
      return;
    }
  }
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  char* at = buffer.get();
  for (int i = 0; i < code.Count(); ++i) at = PutInstruction(at, UnpatchedInstruction(code[i]));
  stream.WriteBuffer(buffer.get(), static_cast<std::int64_t>(size));
}

}  // namespace

QString CompiledCodeSignature() {
  return QStringLiteral("zuVezaru Executable File") + QChar(0x1A);
}

void WriteCompiledCode(TvxScript& script, TStream& stream) {
  script.ExpandDebugInfo(false);
  try {
    stream.SetSize(0);
    // Made first, since the header before it gives its size.
    const std::string symbols = SymbolInfoBytes(*script.ScriptInfo());
    const auto symbolsSize = static_cast<std::int64_t>(symbols.size());
    // The instructions make up most of the stream: with their size known the stream is given
    // its whole room before the first byte, rather than being moved as it grows.
    const std::size_t instructionsSize = InstructionsSize(script.Code());
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream))
      memory->Reserve(kHeaderSize + symbolsSize + static_cast<std::int64_t>(instructionsSize) +
                      kRoomForClassesAndUnits);
    TvxScripterServices* scripter = script.ScripterServices();
    WriteHeader(stream, ImplicitClassCount(scripter), script.UsedUnits().Count(), symbolsSize);
    WriteImplicitClasses(stream, scripter);
    WriteUsedUnits(stream, script.UsedUnits());
    if (symbolsSize > 0) stream.WriteBuffer(symbols.data(), symbolsSize);
    WriteInstructions(stream, script.Code(), instructionsSize);
  } catch (const EvxInternalError&) {
    throw;
  } catch (const Exception& e) {
    RaiseInternalError(QStringLiteral("Unable to write stream (%1)").arg(e.Message()));
  }
}

}  // namespace zt
