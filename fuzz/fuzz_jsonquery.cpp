#include "services/JsonQuery.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any text must load into a dataset or leave it closed, without crashing; the rows a dataset
// writes back must load into a dataset that writes the same text again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  auto query = zt::TZtJsonQuery::CreateFromJSON(input);
  const QString written = query->GetJSONString();
  (void)query->Value(0, 0);
  (void)query->KeyLocate(query->FieldName(0), QStringLiteral("a"));
  auto again = zt::TZtJsonQuery::CreateFromJSON(written);
  if (again->GetJSONString() != written) __builtin_trap();
  return 0;
}
