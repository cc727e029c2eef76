/*
 * Keeps the process-wide list of registered script libraries, searched by name.
 */
#include "engine/core/LibraryList.h"

#include "engine/core/NameRules.h"

namespace zt {

TvxLibraryListItem* TvxLibraryList::Add() {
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
      // The erase invalidates the iterator, so the loop stops after the first match.
      FItems.erase(it);
      return;
    }
}

TvxLibraryList& LibraryList() {
  static TvxLibraryList list;
  return list;
}

QString DefaultLibraryName(const QString& className) {
  // "TMyLib" gives "MyLib" and "tools" gives "ools"; "Lib" and an empty name stay unchanged.
  if (!className.isEmpty() && className.at(0).toUpper() == QLatin1Char('T'))
    return className.mid(1);
  return className;
}

}  // namespace zt
