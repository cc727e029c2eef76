#pragma once

#include "platform/rtl/TObject.h"

#include <QString>

namespace zt {

// Base of the libraries a host component loads ("General", "Math", units used as libraries).
// A library's registry entry is a library class: it takes no members from its ancestors.
class TvxScripterLibrary : public TObject {
  ZT_CLASS(TvxScripterLibrary, TObject)
 public:
  // The name under which the library is a default instance.
  virtual QString LibraryName() const { return ClassName(); }
};

}  // namespace zt
