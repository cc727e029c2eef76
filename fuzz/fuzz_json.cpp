#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any byte string must parse or be refused without crashing or hanging; whatever parses must
// write back to text that parses again to the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<zt::TJSONValue> value = zt::ParseJsonUtf8(input);
  if (!value) return 0;
  const QString ascii = value->ToJSON();
  std::unique_ptr<zt::TJSONValue> again = zt::ParseJson(ascii);
  if (!again || again->ToJSON() != ascii) __builtin_trap();
  (void)value->ToString();
  return 0;
}
