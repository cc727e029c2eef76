#pragma once

#include "platform/rtl/TObject.h"

#include <QString>

namespace zt {

// Objects whose state can be copied from another object with `Assign`. Either side may know how:
// `Assign` first lets the destination take what it understands, and a class that can write itself
// into foreign classes overrides `AssignTo`. When neither side knows the other, the copy fails with
// EConvertError "Cannot assign a X to a Y".
class TPersistent : public TObject {
  ZT_CLASS(TPersistent, TObject)
 public:
  TPersistent() = default;

  // Descendants override this for the sources they understand and call the inherited version for
  // the rest. A nil source is an error unless a descendant accepts it.
  virtual void Assign(TPersistent* Source);

  // The name by which design tools and error texts refer to this object ("Form1.Button1",
  // "Columns[2]"); the class name when nothing better is known.
  virtual QString GetNamePath() const;

  // The object that owns this one in the name path (a component's owner, a collection's owner);
  // nullptr when none.
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  // Called by `Assign` of a destination that did not know this source.
  virtual void AssignTo(TPersistent* Dest);

 private:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

}  // namespace zt
