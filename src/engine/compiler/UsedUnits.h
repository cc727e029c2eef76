#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TvxScripterServices;

// A unit or library named in a unit's uses clause (IsDefault: its members are reached without
// the unit prefix) or imports clause.
struct TvxUsedUnit {
  QString UnitName;
  bool IsDefault = true;
  // The library found for the name is a script unit.
  bool IsScript = false;
  std::int32_t DeclSourcePos = 0;
};

class TvxUsedUnits {
 public:
  explicit TvxUsedUnits(TvxScripterServices* scripter = nullptr) : FScripter(scripter) {}
  TvxUsedUnits(const TvxUsedUnits&) = delete;
  TvxUsedUnits& operator=(const TvxUsedUnits&) = delete;

  TvxUsedUnit* Add();
  // The first entry of that name (ASCII letters without regard to case), or nullptr.
  TvxUsedUnit* FindByName(const QString& name) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxUsedUnit* GetItem(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  void Clear() { FItems.clear(); }
  TvxScripterServices* Scripter() const { return FScripter; }

 private:
  TvxScripterServices* FScripter;
  std::vector<std::unique_ptr<TvxUsedUnit>> FItems;
};

}  // namespace zt
