#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace zt {

// Takes an item out of the list that owns it; nil when it is not there. The item leaves the list
// before the caller destroys it, so a destructor that reaches back into the list never meets a
// half-erased vector.
template <class T>
std::unique_ptr<T> TakeOwnedItem(std::vector<std::unique_ptr<T>>& items, T* item) {
  auto it = std::find_if(items.begin(), items.end(), [&](auto& p) { return p.get() == item; });
  if (it == items.end()) return nullptr;
  std::unique_ptr<T> owned = std::move(*it);
  items.erase(it);
  return owned;
}

}  // namespace zt
