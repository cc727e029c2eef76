/*
 * Keeps the process-wide library classes in order of registration and searches them from the
 * front, so the earliest of several duplicates is found or removed first.
 */
#include "engine/libraries/LibraryList.h"

#include "engine/values/NameRules.h"

namespace zt {

TvxLibraryListItem* TvxLibraryList::Add() {
  // Items are allocated singly, so a returned pointer stays valid when the vector grows.
  FItems.push_back(std::make_unique<TvxLibraryListItem>());
  return FItems.back().get();
}

TvxLibraryListItem* TvxLibraryList::FindByLibraryName(const QString& name) const {
  for (const auto& item : FItems)
    if (SameText(item->LibraryName, name)) return item.get();
  return nullptr;
}

void TvxLibraryList::Remove(TClass libraryClass) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if ((*it)->LibraryClass == libraryClass) {
      FItems.erase(it);
      return;
    }
}

TvxLibraryList& LibraryList() {
  static TvxLibraryList list;
  return list;
}

}  // namespace zt
