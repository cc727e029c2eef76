#include "engine/compiler/Labels.h"

#include "engine/values/NameRules.h"

#include <algorithm>

namespace zt {

TLabelSpec* TLabelList::Find(const QString& name) const {
  return FByKey.value(NameKey(name), nullptr);
}

TLabelSpec* TLabelList::Obtain(const QString& name) {
  const QString key = NameKey(name);
  auto it = FByKey.find(key);
  if (it != FByKey.end()) return it.value();
  TLabelSpec& label = FItems.emplace_back();
  label.Name = name;
  FByKey.insert(key, &label);
  return &label;
}

void TLabelList::Clear() {
  FItems.clear();
  FByKey.clear();
  FPendingAt.clear();
}

TLabelSpec* TLabelList::TakePending(std::int32_t codeLine) {
  TLabelSpec* label = FPendingAt.take(codeLine);
  if (!label) return nullptr;
  auto& refs = label->PendingRefs;
  refs.erase(std::remove(refs.begin(), refs.end(), codeLine), refs.end());
  return label;
}

}  // namespace zt
