#include "languages/StandardLibraries.h"

#include "engine/core/LibraryList.h"
#include "languages/GeneralLibrary.h"
#include "languages/MathLibrary.h"

namespace zt {

void RegisterStandardLibraries() {
  static const bool registered = [] {
    RegisterScripterLibrary<TvxSystemLibrary>(false);
    RegisterScripterLibrary<TvxMathLibrary>(true);
    return true;
  }();
  (void)registered;
}

}  // namespace zt
