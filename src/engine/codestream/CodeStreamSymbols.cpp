/*
 * Turns a script's symbol information into a block of bytes and fills a script info back from such
 * a block. The block has no field tags, so writer and reader agree only through the order and
 * width of their fields; a change to one Write function needs the same change in its Read
 * counterpart and in the minimum sizes below. Writing gathers all bytes in a TSymbolWriter and
 * hands them back as one string, while reading takes fields straight from the stream. Bad counts,
 * flags or enumeration values end the read with an Exception, which leaves the info partly filled.
 */
#include "engine/codestream/CodeStreamSymbols.h"

#include "engine/compiler/SymbolInfo.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TStream.h"

#include <QtEndian>

#include <cstdint>
#include <string>
#include <utility>

namespace zt {

namespace {

// The smallest stored variable and routine: a count may not promise more of them than the bytes
// that are left could hold.
constexpr std::int64_t kMinVariableBytes = 4 + 4 + 4 + 1 + 1 + 4 + 4 + 1;
// With all texts empty, each text still costs its 4-byte length, and the last 4 bytes are the
// variable count. That makes 35 bytes for a routine and 23 for a variable.
constexpr std::int64_t kMinRoutineBytes = 4 + 1 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 1 + 4;

// The block is laid out in memory and handed to the stream in one write: written field by
// field, every field was a call through the stream.
class TSymbolWriter {
 public:
  void Int32(std::int32_t value) {
    char bytes[4];
    // The byte order is fixed here, so the block is the same whatever the host's own order.
    qToLittleEndian(value, bytes);
    FBytes.append(bytes, 4);
  }
  void UInt8(std::uint8_t value) { FBytes.push_back(static_cast<char>(value)); }
  void Bool(bool value) { UInt8(value ? 1 : 0); }
  // The length in UTF-16 code units, then the text.
  void Text(const QString& text) {
    // "Add" becomes 10 bytes: the length 3 in four bytes, then three code units of two bytes each.
    // An empty text is the zero length alone.
    Int32(static_cast<std::int32_t>(text.size()));
    if (text.isEmpty()) return;
    const std::size_t at = FBytes.size();
    FBytes.resize(at + static_cast<std::size_t>(text.size()) * 2);
    qToLittleEndian<char16_t>(reinterpret_cast<const char16_t*>(text.constData()), text.size(),
                              FBytes.data() + at);
  }
  std::string FBytes;
};

void WriteVariable(TSymbolWriter& out, const TvxVariableInfo& variable) {
  out.Text(variable.VarName);
  out.Int32(variable.DeclarationSourcePos);
  out.Int32(variable.ArgIndex);
  out.UInt8(static_cast<std::uint8_t>(variable.Modifier));
  out.Bool(variable.Global);
  out.Text(variable.TypeDecl);
  out.Int32(variable.SystemType);
  out.UInt8(static_cast<std::uint8_t>(variable.Visibility));
}

void WriteVariables(TSymbolWriter& out, const TvxVariablesInfo& variables) {
  out.Int32(variables.Count());
  for (int i = 0; i < variables.Count(); ++i) WriteVariable(out, *variables.Items(i));
}

void WriteRoutine(TSymbolWriter& out, const TvxRoutineInfo& routine) {
  out.Text(routine.Name());
  out.Bool(routine.IsFunction);
  out.Int32(routine.ArgCount);
  out.Int32(routine.ByRefArgMask);
  out.Int32(routine.ResultIndex);
  out.UInt8(static_cast<std::uint8_t>(routine.CallingConvention));
  out.Text(routine.ExternalDll);
  out.Text(routine.ExternalName);
  out.Text(routine.ResultTypeDecl());
  out.UInt8(static_cast<std::uint8_t>(routine.Visibility));
  WriteVariables(out, routine.Variables());
}

// About the size of the block (the fixed fields of each routine and variable and their
// texts), so that its bytes get their room once.
std::size_t VariablesBytes(const TvxVariablesInfo& variables) {
  std::size_t size = 4;
  for (int i = 0; i < variables.Count(); ++i) {
    const TvxVariableInfo& variable = *variables.Items(i);
    // The fixed fields take 23 bytes, rounded up to 24.
    size += 24 + static_cast<std::size_t>(variable.VarName.size() + variable.TypeDecl.size()) * 2;
  }
  return size;
}

std::size_t SymbolBytesEstimate(const TvxScriptInfo& info) {
  // The fixed script-level fields need 21 bytes (four text lengths, the behaviour byte, the
  // routine count). The rest of the 64 leaves room for the main routine's name, which is not
  // measured. The result only sizes a reserve, so a low estimate costs a reallocation and no data.
  std::size_t size =
      64 + static_cast<std::size_t>(info.UnitName.size() + info.ScriptClassName.size() +
                                    info.FormResource.size()) *
               2;
  for (int i = 0; i < info.Routines().Count(); ++i) {
    const TvxRoutineInfo& routine = *info.Routines().Items(i);
    size += 40 + static_cast<std::size_t>(routine.Name().size()) * 2 +
            VariablesBytes(routine.Variables());
  }
  return size + VariablesBytes(info.Globals());
}

[[noreturn]] void BadSymbols(const QString& what) {
  throw Exception(QStringLiteral("Invalid symbol information: %1").arg(what));
}

std::int32_t ReadCount(TStream& stream, std::int64_t minItemBytes) {
  const std::int32_t count = ReadInt32LE(stream);
  const std::int64_t left = stream.Size() - stream.Position();
  // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100 bytes
  // left and 23 per variable, 4 passes and 5 is refused before any item is added. The bytes left
  // run to the end of the stream, not of the block, so this is an upper bound and not an exact
  // check.
  if (count < 0 || count > left / minItemBytes) BadSymbols(QStringLiteral("count %1").arg(count));
  return count;
}

std::uint8_t ReadEnum(TStream& stream, std::uint8_t last, const char* what) {
  const std::uint8_t value = ReadUInt8(stream);
  // The value is unsigned, so one comparison covers the range, provided the enumeration's values
  // run from 0 to last without gaps.
  if (value > last) BadSymbols(QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(value));
  return value;
}

bool ReadBool(TStream& stream) {
  // A byte other than 0 or 1 is refused rather than taken as true.
  return ReadEnum(stream, 1, "flag") != 0;
}

void ReadVariable(TStream& stream, TvxVariableInfo& variable) {
  variable.VarName = ReadLengthPrefixedUtf16(stream);
  variable.DeclarationSourcePos = ReadInt32LE(stream);
  variable.ArgIndex = ReadInt32LE(stream);
  variable.Modifier = static_cast<TvxArgumentModifier>(
      ReadEnum(stream, static_cast<std::uint8_t>(TvxArgumentModifier::moVar), "modifier"));
  variable.Global = ReadBool(stream);
  const QString typeDecl = ReadLengthPrefixedUtf16(stream);
  const std::int32_t systemType = ReadInt32LE(stream);
  // The declared class is looked up in the loading host's registry by its name.
  variable.SetTypeFromString(typeDecl);
  // Stored after the lookup, so that the saved text and system type stand whatever
  // SetTypeFromString made of the name.
  variable.TypeDecl = typeDecl;
  variable.SystemType = systemType;
  variable.Visibility =
      static_cast<TvxVariableVisibility>(ReadEnum(stream, vvPrivate, "visibility"));
}

void ReadVariables(TStream& stream, TvxVariablesInfo& variables) {
  const std::int32_t count = ReadCount(stream, kMinVariableBytes);
  for (std::int32_t i = 0; i < count; ++i) ReadVariable(stream, *variables.Add());
}

void ReadRoutine(TStream& stream, TvxRoutineInfo& routine) {
  routine.SetName(ReadLengthPrefixedUtf16(stream));
  routine.IsFunction = ReadBool(stream);
  routine.ArgCount = ReadInt32LE(stream);
  routine.ByRefArgMask = ReadInt32LE(stream);
  routine.ResultIndex = ReadInt32LE(stream);
  routine.CallingConvention =
      static_cast<TvxCallingConvention>(ReadEnum(stream, ccSafeCall, "calling convention"));
  routine.ExternalDll = ReadLengthPrefixedUtf16(stream);
  routine.ExternalName = ReadLengthPrefixedUtf16(stream);
  routine.SetResultTypeDecl(ReadLengthPrefixedUtf16(stream));
  routine.Visibility = static_cast<TvxRoutineVisibility>(ReadEnum(stream, rvPrivate, "visibility"));
  ReadVariables(stream, routine.Variables());
  // This can be checked only once the variables are read, as the arguments are counted among them.
  if (routine.ArgCount < 0 || routine.ArgCount > routine.Variables().Count())
    BadSymbols(QStringLiteral("argument count %1").arg(routine.ArgCount));
}

}  // namespace

std::string SymbolInfoBytes(const TvxScriptInfo& info) {
  TSymbolWriter out;
  out.FBytes.reserve(SymbolBytesEstimate(info));
  out.Text(info.UnitName);
  out.Text(info.MainRoutineName());
  out.Text(info.ScriptClassName);
  out.Text(info.FormResource);
  out.UInt8(static_cast<std::uint8_t>(info.Behavior));
  out.Int32(info.Routines().Count());
  for (int i = 0; i < info.Routines().Count(); ++i) WriteRoutine(out, *info.Routines().Items(i));
  WriteVariables(out, info.Globals());
  // A member of a local object is not moved implicitly on return; without the move the whole block
  // would be copied.
  return std::move(out.FBytes);
}

void ReadSymbolInfo(TvxScriptInfo& info, TStream& stream) {
  info.UnitName = ReadLengthPrefixedUtf16(stream);
  const QString mainName = ReadLengthPrefixedUtf16(stream);
  info.ScriptClassName = ReadLengthPrefixedUtf16(stream);
  info.FormResource = ReadLengthPrefixedUtf16(stream);
  info.Behavior = static_cast<TvxScriptBehavior>(ReadEnum(stream, sbForm, "behaviour"));
  const std::int32_t routines = ReadCount(stream, kMinRoutineBytes);
  // Each routine is declared nameless with an empty code reference, and ReadRoutine then gives it
  // its stored name.
  for (std::int32_t i = 0; i < routines; ++i)
    ReadRoutine(stream, *info.DeclareRoutine(QString(), TCodeRef{}, false));
  ReadVariables(stream, info.Globals());
  // The name comes early in the block but is applied last, when the routines exist under their
  // names. An empty name leaves the info's main routine as it was.
  if (!mainName.isEmpty()) info.SetMainRoutineName(mainName);
}

}  // namespace zt
