// Source text fuzz target of the VXO-Pascal and VXObject compilers: any text, however wrong or
// deeply nested, must end in compiled code or an engine error, never in a crash or a hang. The
// first byte chooses the language; the code is compiled, not run, since a script may loop.
#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "languages/VxoLanguage.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/Exception.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zt;
  if (size == 0 || size > 4096) return 0;
  TvxCustomScripter scripter;
  std::unique_ptr<TvxScript> unit;
  if (data[0] & 1)
    unit = std::make_unique<TvxVXOScript>(&scripter);
  else
    unit = std::make_unique<TvxVXOPascalScript>(&scripter);
  TvxScript* script = scripter.AddScript(std::move(unit));
  scripter.SetCurrentScript(script);
  const QString source =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  try {
    script->SetSourceCode(source.split(QLatin1Char('\n')));
    script->Compile();
  } catch (const Exception&) {
  }
  return 0;
}
