/*
 * A view of an object's children that stores nothing but the owner and forwards each call to it,
 * acting as an empty list when there is no owner.
 */
#include "platform/ui/FmxChildrenList.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/FmxObject.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TFmxChildrenList, TObject)

int TFmxChildrenList::Count() const {
  return FOwner ? FOwner->ChildrenCount() : 0;
}

TFmxObject* TFmxChildrenList::Items(int AIndex) const {
  // Without an owner no index is valid, so this raises the same error, with the same text, that
  // Child raises for a bad index.
  if (!FOwner) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FOwner->Child(AIndex);
}

int TFmxChildrenList::IndexOf(const TFmxObject* AObject) const {
  if (!FOwner) return -1;
  const auto& children = FOwner->Children();
  const auto it = std::find(children.begin(), children.end(), AObject);
  return it == children.end() ? -1 : int(it - children.begin());
}

ZT_RTTI_CLASS(TFmxChildrenList) {
  using C = TFmxChildrenList;
  b.Method("IndexOf", &C::IndexOf, {"AObject"});
  b.Public();
  b.Property("Count", &C::Count);
  b.IndexedProperty("Items", &C::Items, nullptr, true, {"Index"});
}

}  // namespace zt
