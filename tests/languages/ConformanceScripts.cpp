/*
 * Finds the conformance scripts on disk, reads option annotations from their text and builds a
 * test name for a script. A script joins the parameterized suite by lying in its language's folder
 * with the right extension.
 */
#include "languages/ConformanceScripts.h"

#include <QDir>
#include <QFileInfo>

namespace zt::test {

std::vector<TScriptCase> CollectScripts() {
  const QDir root(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                  QStringLiteral("/../scripts"));
  std::vector<TScriptCase> cases;
  const std::pair<const char*, const char*> folders[] = {
      {"pascal", "*.pas"}, {"vxo", "*.vxo"}, {"basic", "*.bas"}};
  for (const auto& [language, pattern] : folders) {
    const QDir dir(root.filePath(QLatin1String(language)));
    for (const QString& name : dir.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name))
      cases.push_back({QLatin1String(language), dir.filePath(name)});
  }
  return cases;
}

bool HasOption(const QString& source, const char* name) {
  return source.contains(QStringLiteral("// option: ") + QLatin1String(name)) ||
         source.contains(QStringLiteral("' option: ") + QLatin1String(name));
}

std::string CaseName(const testing::TestParamInfo<TScriptCase>& info) {
  std::string name =
      (info.param.Language + QLatin1Char('_') + QFileInfo(info.param.Path).completeBaseName())
          .toStdString();
  // gtest takes only letters, digits and underscores in a test name, so "basic_for-next" becomes
  // "basic_for_next".
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace zt::test
