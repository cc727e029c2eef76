/*
 * Derives a library's default name from its class name.
 */
#include "engine/core/ScripterLibrary.h"

#include "engine/core/LibraryList.h"

namespace zt {

QString TvxScripterLibrary::LibraryName() const {
  return DefaultLibraryName(ClassName());
}

}  // namespace zt
