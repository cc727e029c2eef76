#include "languages/LibraryRoutines.h"

namespace zt {

void DefineLibraryRoutines(TvxClass* library, const std::vector<TLibraryRoutine>& routines) {
  for (const TLibraryRoutine& def : routines) {
    TvxMethod* method = library->DefineMethod(QString::fromLatin1(def.Name), def.ArgCount, def.Kind,
                                              def.ResultClass, def.Proc, false, def.DefArgCount,
                                              QString::fromLatin1(def.Hints));
    if (!def.ByRef.empty()) method->SetVarArgs(def.ByRef);
  }
}

}  // namespace zt
