/*
 * Appends to and searches a list of used units; each entry is a separate allocation, so returned
 * pointers survive later additions.
 */
#include "engine/compiler/UsedUnits.h"

#include "engine/values/NameRules.h"

namespace zt {

TvxUsedUnit* TvxUsedUnits::Add() {
  FItems.push_back(std::make_unique<TvxUsedUnit>());
  return FItems.back().get();
}

TvxUsedUnit* TvxUsedUnits::FindByName(const QString& name) const {
  for (const auto& unit : FItems)
    if (SameText(unit->UnitName, name)) return unit.get();
  return nullptr;
}

}  // namespace zt
