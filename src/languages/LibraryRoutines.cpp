/*
 * Registers each row of a routine table as a method of the library class, in table order, marking
 * by-reference arguments only where a row lists them.
 */
#include "languages/LibraryRoutines.h"

#include "platform/rtl/PermanentText.h"

namespace zt {

void DefineLibraryRoutines(TvxClass* library, const std::vector<TLibraryRoutine>& routines) {
  for (const TLibraryRoutine& def : routines) {
    TvxMethod* method =
        library->DefineMethod(StaticText(def.Name), def.ArgCount, def.Kind, def.ResultClass,
                              def.Proc, false, def.DefArgCount, StaticText(def.Hints));
    if (!def.ByRef.empty()) method->SetVarArgs(def.ByRef);
  }
}

}  // namespace zt
