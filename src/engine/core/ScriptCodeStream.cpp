#include "engine/core/Script.h"

namespace zt {

// The compiled-code stream of a unit is written here at the end of every normal compile. The
// stream format comes with the code loader; until then a compile leaves the expanded
// instructions, which is what the stream starts from.
void TvxScript::WriteCompiledCode() {
  ExpandDebugInfo(false);
}

}  // namespace zt
