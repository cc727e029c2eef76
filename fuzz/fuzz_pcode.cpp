// Compiled-code streams come from files and host data: any bytes must load into a unit or end in
// an engine error, without a crash or an allocation the stream's size does not justify. Code that
// loads is also bound, which checks its jump targets and member references.
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zt::TvxCustomScripter scripter;
  zt::TvxScript* unit = scripter.AddScript();
  zt::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  try {
    zt::LoadCodeFromStream(*unit, stream);
    unit->VirtualMachine()->SolveAbsoluteAddressing();
    zt::TMemoryStream again;
    zt::SaveCodeToStream(*unit, again);
  } catch (const zt::Exception&) {
  }
  return 0;
}
