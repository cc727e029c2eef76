#include "languages/StandardLibraries.h"

#include "engine/external/ExternalRoutine.h"
#include "engine/libraries/LibraryList.h"
#include "engine/machine/ExternalDispatch.h"
#include "languages/CallDll.h"
#include "languages/DispatchLib.h"
#include "languages/GeneralLibrary.h"
#include "languages/MathLibrary.h"

namespace zt {

void RegisterStandardLibraries() {
  static const bool registered = [] {
    RegisterScripterLibrary<TvxSystemLibrary>(false);
    RegisterScripterLibrary<TvxDLL>(true);
    SetDllCallFunction(&CallDLLFunction);
    SetDispatchCallFunction(&CallDispatchMember);
    RegisterScripterLibrary<TvxMathLibrary>(true);
    return true;
  }();
  (void)registered;
}

namespace {

// Like the engine's own start-up, the languages enter their libraries when the program starts, so
// that every host component made afterwards holds "General".
[[maybe_unused]] const bool kStandardLibrariesRegistered = (RegisterStandardLibraries(), true);

}  // namespace

}  // namespace zt
