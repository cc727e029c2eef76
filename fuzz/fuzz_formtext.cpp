// Form text from anywhere (script form units) must give a tree or a parser error, nothing else.
#include "platform/ui/FormText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    zt::ParseFormText(text);
  } catch (const zt::EParserError&) {
  }
  return 0;
}
