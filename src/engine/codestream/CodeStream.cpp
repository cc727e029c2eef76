#include "engine/codestream/CodeStream.h"

#include "engine/compiler/Script.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TMemoryStream.h"

namespace zt {

void SaveCodeToStream(TvxScript& script, TStream& stream) {
  if (!script.Compiled()) script.Compile();
  TMemoryStream& code = script.CodeStream();
  // Code installed without a compile or a load (an assembler's) has no stream yet.
  if (code.Size() == 0) WriteCompiledCode(script, code);
  if (&stream == &code) return;
  stream.SetSize(0);
  stream.CopyFrom(&code, 0);
}

void LoadCodeFromStream(TvxScript& script, TStream& stream) {
  ReadCompiledCode(script, stream, true);
}

void SaveCodeToFile(TvxScript& script, const QString& fileName) {
  TMemoryStream code;
  SaveCodeToStream(script, code);
  try {
    TFileStream file(fileName, fmCreate);
    file.CopyFrom(&code, 0);
  } catch (const Exception&) {
    RaiseInternalError(QStringLiteral("Unable to save file %1").arg(fileName));
  }
}

void LoadCodeFromFile(TvxScript& script, const QString& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadCodeFromStream(script, file);
}

void WritePCodeData(TvxScripterServices& scripter, TStream& stream) {
  TvxScript* script = scripter.CurrentScript();
  TMemoryStream& code = scripter.PCode();
  if (script) SaveCodeToStream(*script, code);
  WriteInt32LE(stream, static_cast<std::int32_t>(code.Size()));
  if (code.Size() > 0) stream.CopyFrom(&code, 0);
}

// The length comes from the data: it must fit in what is left, and the unit reads only its own
// bytes, so that whatever follows the data is read by its own reader.
void ReadPCodeData(TvxScripterServices& scripter, TStream& stream) {
  const std::int32_t length = ReadInt32LE(stream);
  if (length < 0 || length > stream.Size() - stream.Position())
    RaiseInternalError(QStringLiteral("Unable to read stream (PCode length %1)").arg(length));
  TMemoryStream code;
  if (length > 0) code.CopyFrom(&stream, length);
  code.SetPosition(0);
  if (TvxScript* script = scripter.CurrentScript()) LoadCodeFromStream(*script, code);
  scripter.PCode().LoadFromStream(&code);
}

}  // namespace zt
