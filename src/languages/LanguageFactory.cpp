/*
 * Maps a language name to a new script unit and a file extension to a language name; the name
 * LanguageOfFileName returns can be passed straight to CreateLanguageUnit.
 */
#include "languages/LanguageFactory.h"

#include "languages/BasicLanguage.h"
#include "languages/StandardLibraries.h"
#include "languages/VxoLanguage.h"
#include "languages/VxoPascalLanguage.h"

namespace zt {

std::unique_ptr<TvxScript> CreateLanguageUnit(const QString& language,
                                              TvxCustomScripter* scripter) {
  // Units of a language resolve uses entries against the standard libraries.
  RegisterStandardLibraries();
  // Lower-casing makes the match ignore case: "Pascal" and "PASCAL" give the same unit.
  const QString name = language.toLower();
  if (name == QLatin1String("pascal")) return std::make_unique<TvxVXOPascalScript>(scripter);
  if (name == QLatin1String("vxo")) return std::make_unique<TvxVXOScript>(scripter);
  if (name == QLatin1String("basic")) return std::make_unique<TvxBasicScript>(scripter);
  // An unknown name, the empty one included, yields null, so callers must test the result.
  return nullptr;
}

QString LanguageOfFileName(const QString& fileName) {
  const QString lower = fileName.toLower();
  if (lower.endsWith(QLatin1String(".pas"))) return QStringLiteral("pascal");
  if (lower.endsWith(QLatin1String(".vxo"))) return QStringLiteral("vxo");
  if (lower.endsWith(QLatin1String(".bas"))) return QStringLiteral("basic");
  return {};
}

}  // namespace zt
