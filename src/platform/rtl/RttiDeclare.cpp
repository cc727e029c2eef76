/*
 * Builds enumeration types and registers each by name before returning it; they are not freed
 * here.
 */
#include "platform/rtl/RttiDeclare.h"

namespace zt::detail {

const TRttiEnumerationType* MakeEnumerationType(const QString& name, const QString& names) {
  QStringList values;
  // With "alNone, alTop" the second part is " alTop", and trimming removes the space after the
  // comma.
  for (const auto& part : names.split(u',', Qt::SkipEmptyParts)) values << part.trimmed();
  auto* type = new TRttiEnumerationType(name, values);
  RegisterTypeName(type);
  return type;
}

const TRttiEnumerationType* MakeEnumerationType(const QString& name, const QStringList& names,
                                                std::vector<std::int32_t> scriptValues) {
  auto* type = new TRttiEnumerationType(name, names, std::move(scriptValues));
  RegisterTypeName(type);
  return type;
}

}  // namespace zt::detail
