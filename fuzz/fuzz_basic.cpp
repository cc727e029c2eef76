// Source text fuzz target of the Basic compiler: any text, however wrong or deeply nested, must
// end in compiled code or an engine error, never in a crash or a hang. The code is compiled, not
// run, since a script may loop.
#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "languages/BasicLanguage.h"
#include "platform/rtl/Exception.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zt;
  if (size > 4096) return 0;
  TvxCustomScripter scripter;
  TvxScript* script = scripter.AddScript(std::make_unique<TvxBasicScript>(&scripter));
  scripter.SetCurrentScript(script);
  const QString source =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    script->SetSourceCode(source.split(QLatin1Char('\n')));
    script->Compile();
  } catch (const Exception&) {
  }
  return 0;
}
