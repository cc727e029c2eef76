#pragma once

#include "engine/values/ScripterLibrary.h"

#include <QString>
#include <memory>

namespace zt {

class TvxCustomScripter;

// The library "General": string, conversion, date, arithmetic, Variant-array, dialog, COM,
// interpreter and text-file routines that every host component holds as a default library.
class TvxSystemLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxSystemLibrary, TvxScripterLibrary)
 public:
  explicit TvxSystemLibrary(TvxCustomScripter* scripter = nullptr) : FScripter(scripter) {}

  QString LibraryName() const override { return QStringLiteral("General"); }
  TvxCustomScripter* Scripter() const { return FScripter; }
  // Registers the routines, the read-only properties and the members of TObject.
  void Init();

 private:
  TvxCustomScripter* FScripter;
};

}  // namespace zt
