#pragma once

#include "platform/rtl/TObject.h"

namespace zt {

class TFmxObject;

// The children of a framework object as a list object (the object's Children property): it reads
// the object's current children each time, so it never holds a freed child.
class TFmxChildrenList : public TObject {
  ZT_CLASS(TFmxChildrenList, TObject)
 public:
  explicit TFmxChildrenList(TFmxObject* AOwner = nullptr) : FOwner(AOwner) {}
  TFmxChildrenList(const TFmxChildrenList&) = delete;
  TFmxChildrenList& operator=(const TFmxChildrenList&) = delete;

  int Count() const;
  // An index outside 0 .. Count - 1 raises the list's out-of-bounds error.
  TFmxObject* Items(int AIndex) const;
  // -1 when the object is no child.
  int IndexOf(const TFmxObject* AObject) const;

 private:
  TFmxObject* FOwner;
};

}  // namespace zt
