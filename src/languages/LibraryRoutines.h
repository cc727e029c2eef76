#pragma once

#include "engine/values/ClassRegistry.h"

#include <vector>

namespace zt {

// One row of a script library's routine table: what `DefineMethod` needs, plus the positions of
// the arguments passed by reference.
struct TLibraryRoutine {
  const char* Name;
  int ArgCount;
  TvxTypeKind Kind;
  TMachineProc Proc;
  int DefArgCount;
  const char* Hints;
  std::vector<int> ByRef;
  TClass ResultClass = nullptr;
};

void DefineLibraryRoutines(TvxClass* library, const std::vector<TLibraryRoutine>& routines);

}  // namespace zt
