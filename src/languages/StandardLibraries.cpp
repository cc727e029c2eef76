#include "languages/StandardLibraries.h"

#include "engine/core/ExternalDispatch.h"
#include "engine/core/ExternalRoutine.h"
#include "engine/core/LibraryList.h"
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
