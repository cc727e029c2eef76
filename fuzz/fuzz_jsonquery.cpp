#include "platform/data/FieldType.h"
#include "platform/rtl/Exception.h"
#include "services/JsonQuery.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any text must load into a dataset or leave it closed, without crashing; the rows a dataset
// writes back must load into a dataset that writes the same text again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::unique_ptr<zt::TZtJsonQuery> query;
  try {
    query = zt::TZtJsonQuery::CreateFromJSON(input);
  } catch (const zt::EDatabaseError&) {
    return 0;  // a text longer than the widest column the table makes
  }
  const QString written = query->GetJSONString();
  (void)query->Value(0, 0);
  try {
    // A column name holding ";" names several fields, some of them missing: the dataset's own
    // error, which scripts see as a runtime error.
    (void)query->KeyLocate(query->FieldName(0), QStringLiteral("a"));
  } catch (const zt::Exception&) {
  }
  auto again = zt::TZtJsonQuery::CreateFromJSON(written);
  if (again->GetJSONString() != written) __builtin_trap();
  return 0;
}
