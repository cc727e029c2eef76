#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace zt {

// A growable array of one element type for scripts. Reads and writes outside the bounds are
// forgiving, as older projects expect: a read gives the default element, a write stores nothing.
template <class T>
class TZtArray : public TPersistent {
 public:
  void Add(T AItem) { FItems.push_back(AItem); }
  int Count() const { return static_cast<int>(FItems.size()); }
  T GetItem(int AIndex) const { return InBounds(AIndex) ? FItems[AIndex] : T{}; }
  T SetItem(int AIndex, T NewValue) {
    if (InBounds(AIndex)) FItems[AIndex] = NewValue;
    return NewValue;
  }
  bool RemoveAll() {
    FItems.clear();
    return true;
  }
  bool RemoveAt(int AIndex) {
    if (!InBounds(AIndex)) return false;
    FItems.erase(FItems.begin() + AIndex);
    return true;
  }

 private:
  bool InBounds(int index) const { return index >= 0 && index < Count(); }
  std::vector<T> FItems;
};

#define ZT_LEGACY_ARRAY(Name, Element)    \
  class Name : public TZtArray<Element> { \
    ZT_CLASS(Name, TPersistent)           \
   public:                                \
    Name() = default;                     \
  };

ZT_LEGACY_ARRAY(TZtArrayInteger, std::int32_t)
ZT_LEGACY_ARRAY(TZtArrayString, QString)
ZT_LEGACY_ARRAY(TZtArrayDouble, double)
ZT_LEGACY_ARRAY(TZtArrayBoolean, bool)
ZT_LEGACY_ARRAY(TZtArraySingle, float)
ZT_LEGACY_ARRAY(TZtArrayWord, std::uint16_t)
// The extended float is double precision on this platform.
ZT_LEGACY_ARRAY(TZtArrayExtended, double)

#undef ZT_LEGACY_ARRAY

}  // namespace zt
