#include "engine/codestream/CodeStreamSymbols.h"

#include "engine/compiler/SymbolInfo.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TStream.h"

namespace zt {

namespace {

// The smallest stored variable and routine: a count may not promise more of them than the bytes
// that are left could hold.
constexpr std::int64_t kMinVariableBytes = 4 + 4 + 4 + 1 + 1 + 4 + 4 + 1;
constexpr std::int64_t kMinRoutineBytes = 4 + 1 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 1 + 4;

void WriteBool(TStream& stream, bool value) {
  WriteUInt8(stream, value ? 1 : 0);
}

void WriteVariable(TStream& stream, const TvxVariableInfo& variable) {
  WriteLengthPrefixedUtf16(stream, variable.VarName);
  WriteInt32LE(stream, variable.DeclarationSourcePos);
  WriteInt32LE(stream, variable.ArgIndex);
  WriteUInt8(stream, static_cast<std::uint8_t>(variable.Modifier));
  WriteBool(stream, variable.Global);
  WriteLengthPrefixedUtf16(stream, variable.TypeDecl);
  WriteInt32LE(stream, variable.SystemType);
  WriteUInt8(stream, static_cast<std::uint8_t>(variable.Visibility));
}

void WriteVariables(TStream& stream, const TvxVariablesInfo& variables) {
  WriteInt32LE(stream, variables.Count());
  for (int i = 0; i < variables.Count(); ++i) WriteVariable(stream, *variables.Items(i));
}

void WriteRoutine(TStream& stream, const TvxRoutineInfo& routine) {
  WriteLengthPrefixedUtf16(stream, routine.Name());
  WriteBool(stream, routine.IsFunction);
  WriteInt32LE(stream, routine.ArgCount);
  WriteInt32LE(stream, routine.ByRefArgMask);
  WriteInt32LE(stream, routine.ResultIndex);
  WriteUInt8(stream, static_cast<std::uint8_t>(routine.CallingConvention));
  WriteLengthPrefixedUtf16(stream, routine.ExternalDll);
  WriteLengthPrefixedUtf16(stream, routine.ExternalName);
  WriteLengthPrefixedUtf16(stream, routine.ResultTypeDecl());
  WriteUInt8(stream, static_cast<std::uint8_t>(routine.Visibility));
  WriteVariables(stream, routine.Variables());
}

[[noreturn]] void BadSymbols(const QString& what) {
  throw Exception(QStringLiteral("Invalid symbol information: %1").arg(what));
}

std::int32_t ReadCount(TStream& stream, std::int64_t minItemBytes) {
  const std::int32_t count = ReadInt32LE(stream);
  const std::int64_t left = stream.Size() - stream.Position();
  if (count < 0 || count > left / minItemBytes) BadSymbols(QStringLiteral("count %1").arg(count));
  return count;
}

std::uint8_t ReadEnum(TStream& stream, std::uint8_t last, const char* what) {
  const std::uint8_t value = ReadUInt8(stream);
  if (value > last) BadSymbols(QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(value));
  return value;
}

bool ReadBool(TStream& stream) {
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
  if (routine.ArgCount < 0 || routine.ArgCount > routine.Variables().Count())
    BadSymbols(QStringLiteral("argument count %1").arg(routine.ArgCount));
}

}  // namespace

void WriteSymbolInfo(const TvxScriptInfo& info, TStream& stream) {
  WriteLengthPrefixedUtf16(stream, info.UnitName);
  WriteLengthPrefixedUtf16(stream, info.MainRoutineName());
  WriteLengthPrefixedUtf16(stream, info.ScriptClassName);
  WriteLengthPrefixedUtf16(stream, info.FormResource);
  WriteUInt8(stream, static_cast<std::uint8_t>(info.Behavior));
  WriteInt32LE(stream, info.Routines().Count());
  for (int i = 0; i < info.Routines().Count(); ++i) WriteRoutine(stream, *info.Routines().Items(i));
  WriteVariables(stream, info.Globals());
}

void ReadSymbolInfo(TvxScriptInfo& info, TStream& stream) {
  info.UnitName = ReadLengthPrefixedUtf16(stream);
  const QString mainName = ReadLengthPrefixedUtf16(stream);
  info.ScriptClassName = ReadLengthPrefixedUtf16(stream);
  info.FormResource = ReadLengthPrefixedUtf16(stream);
  info.Behavior = static_cast<TvxScriptBehavior>(ReadEnum(stream, sbForm, "behaviour"));
  const std::int32_t routines = ReadCount(stream, kMinRoutineBytes);
  for (std::int32_t i = 0; i < routines; ++i)
    ReadRoutine(stream, *info.DeclareRoutine(QString(), TCodeRef{}, false));
  ReadVariables(stream, info.Globals());
  if (!mainName.isEmpty()) info.SetMainRoutineName(mainName);
}

}  // namespace zt
