#include "languages/LibraryRoutines.h"

namespace zt {

QString StaticText(std::u16string_view text) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                              static_cast<qsizetype>(text.size()));
}

void DefineLibraryRoutines(TvxClass* library, const std::vector<TLibraryRoutine>& routines) {
  for (const TLibraryRoutine& def : routines) {
    TvxMethod* method =
        library->DefineMethod(StaticText(def.Name), def.ArgCount, def.Kind, def.ResultClass,
                              def.Proc, false, def.DefArgCount, StaticText(def.Hints));
    if (!def.ByRef.empty()) method->SetVarArgs(def.ByRef);
  }
}

}  // namespace zt
