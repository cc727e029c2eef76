/*
 * Resolves a dotted path by reading each step's object, so "A.B" gives property B with the object
 * held in A as target.
 */
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TObject.h"

namespace zt {

TRttiPropertyPath FindPropertyPath(TObject* root, const QString& path) {
  const auto steps = path.split(u'.');
  TObject* target = root;
  for (int i = 0; target && i < steps.size(); ++i) {
    auto* property = RttiTypeOf(target->ClassType())->GetProperty(steps[i]);
    if (!property) return {};
    if (i == steps.size() - 1) return {target, property};
    if (!property->PropertyType()->IsInstance() || !property->IsReadable()) return {};
    // A null object here ends the loop and yields an empty result.
    target = property->GetValue(target).AsObject();
  }
  return {};
}

}  // namespace zt
