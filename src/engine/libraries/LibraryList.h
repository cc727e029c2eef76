#pragma once

#include "engine/values/ScripterLibrary.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/TObject.h"

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace zt {

// One library class of the process: how to make an instance for a host component and run its
// registration, and whether hosts load it only when a uses entry names it.
struct TvxLibraryListItem {
  TClass LibraryClass = nullptr;
  QString LibraryName;
  std::function<std::unique_ptr<TvxScripterLibrary>(TvxScripterServices*)> Create;
  std::function<void(TvxScripterLibrary&)> Init;
  bool ExplicitLoad = false;
};

// The library classes of the process, filled by registrations at start-up and only read after.
class TvxLibraryList {
 public:
  TvxLibraryListItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxLibraryListItem* GetItem(int index) const {
    return FItems.at(static_cast<std::size_t>(index)).get();
  }
  // The first item whose library name equals `name` (ASCII letters without regard to case).
  TvxLibraryListItem* FindByLibraryName(const QString& name) const;
  // Drops the first item of exactly that class; nothing when there is none.
  void Remove(TClass libraryClass);

 private:
  std::vector<std::unique_ptr<TvxLibraryListItem>> FItems;
};

TvxLibraryList& LibraryList();

// Registers a library class T, which has a constructor taking the host component (or, for the
// engine's own libraries, its services) and an Init that registers its members on it.
// Registrations are not checked for duplicates.
template <class T>
TvxLibraryListItem* RegisterScripterLibrary(bool explicitLoad) {
  TvxLibraryListItem* item = LibraryList().Add();
  item->LibraryClass = T::StaticClass();
  item->LibraryName = T(nullptr).LibraryName();
  item->Create = [](TvxScripterServices* scripter) -> std::unique_ptr<TvxScripterLibrary> {
    if constexpr (std::is_constructible_v<T, TvxScripterServices*>)
      return std::make_unique<T>(scripter);
    else
      return std::make_unique<T>(scripter ? scripter->AsScripter() : nullptr);
  };
  item->Init = [](TvxScripterLibrary& library) { static_cast<T&>(library).Init(); };
  item->ExplicitLoad = explicitLoad;
  return item;
}

}  // namespace zt
