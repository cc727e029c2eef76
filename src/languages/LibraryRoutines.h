#pragma once

#include "engine/values/ClassRegistry.h"

#include <string_view>
#include <vector>

namespace zt {

// One row of a script library's routine table: what `DefineMethod` needs, plus the positions of
// the arguments passed by reference. The texts are the program's own UTF-16 constants, which the
// registry reads where they stand: names and parameter hints cost no copies at each start.
struct TLibraryRoutine {
  std::u16string_view Name;
  int ArgCount;
  TvxTypeKind Kind;
  TMachineProc Proc;
  int DefArgCount;
  std::u16string_view Hints;
  std::vector<int> ByRef;
  TClass ResultClass = nullptr;
};

void DefineLibraryRoutines(TvxClass* library, const std::vector<TLibraryRoutine>& routines);

}  // namespace zt
