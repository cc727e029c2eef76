#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "platform/rtl/TMemoryStream.h"

namespace zt {

// Saving, "PCode" and the copies that run instances of script classes read the unit's stream
// from here; the stream of a compile is written on the first of these reads.
TMemoryStream& TvxScript::CodeStream() {
  if (!FCodeStream) FCodeStream = std::make_unique<TMemoryStream>();
  WritePendingCodeStream();
  return *FCodeStream;
}

void TvxScript::WritePendingCodeStream() {
  if (!FCodeStreamPending) return;
  FCodeStreamPending = false;
  if (!FCodeStream) FCodeStream = std::make_unique<TMemoryStream>();
  ::zt::WriteCompiledCode(*this, *FCodeStream);
}

}  // namespace zt
