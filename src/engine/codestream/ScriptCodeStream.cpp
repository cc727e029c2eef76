#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "platform/rtl/TMemoryStream.h"

namespace zt {

// Every normal compile leaves the unit's stream ready: saving, "PCode" and the copies that run
// instances of script classes read it from here.
void TvxScript::WriteCompiledCode() {
  ::zt::WriteCompiledCode(*this, CodeStream());
}

}  // namespace zt
