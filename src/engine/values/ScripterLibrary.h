#pragma once

#include "platform/rtl/TObject.h"

#include <QString>

namespace zt {

// The name by which scripts use a library class: the class name without a leading T (or t).
QString DefaultLibraryName(const QString& className);

// Base of the libraries a host component loads ("General", "Math", units used as libraries).
// A library's registry entry is a library class: it takes no members from its ancestors.
class TvxScripterLibrary : public TObject {
  ZT_CLASS(TvxScripterLibrary, TObject)
 public:
  // The name by which scripts use the library: the class name without a leading T (or t).
  virtual QString LibraryName() const;
  // Undoes what the library's registration defined; called when the host removes the instance.
  virtual void Finalize() {}

  // The name of the instance's entry among the host's default instances.
  QString FDefaultInstanceName;
};

}  // namespace zt
