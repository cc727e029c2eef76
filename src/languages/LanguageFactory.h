#pragma once

#include <QString>
#include <memory>

namespace zt {

class TvxCustomScripter;
class TvxScript;

// Units of the languages by name ("pascal", "vxo", "basic"), and the language a file's extension
// names.
std::unique_ptr<TvxScript> CreateLanguageUnit(const QString& language, TvxCustomScripter* scripter);
// "pascal" for .pas, "vxo" for .vxo, "basic" for .bas, else empty.
QString LanguageOfFileName(const QString& fileName);

}  // namespace zt
