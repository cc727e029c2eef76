// Every script in tests/scripts/pascal and tests/scripts/vxo carries its expected output in
// "// expect: TEXT" annotations (one per printed line, in order) and, for a script that must
// fail, "// expect error: TEXT" (a part of the error message).
#include "languages/ScriptRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zt::test {
namespace {

struct TScriptCase {
  QString Language;
  QString Path;
};

std::vector<TScriptCase> CollectScripts() {
  const QDir root(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                  QStringLiteral("/../scripts"));
  std::vector<TScriptCase> cases;
  const std::pair<const char*, const char*> folders[] = {{"pascal", "*.pas"}, {"vxo", "*.vxo"}};
  for (const auto& [language, pattern] : folders) {
    const QDir dir(root.filePath(QLatin1String(language)));
    for (const QString& name : dir.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name))
      cases.push_back({QLatin1String(language), dir.filePath(name)});
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<TScriptCase>& info) {
  std::string name =
      (info.param.Language + QLatin1Char('_') + QFileInfo(info.param.Path).completeBaseName())
          .toStdString();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class ConformanceTest : public testing::TestWithParam<TScriptCase> {};

TEST_P(ConformanceTest, ScriptPrintsWhatItsAnnotationsExpect) {
  QFile file(GetParam().Path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().Path.toStdString();
  const QString source = QString::fromUtf8(file.readAll());
  QStringList expected;
  QString expectedError;
  static const QRegularExpression expect(QStringLiteral("//\\s*expect( error)?:\\s?(.*)$"));
  for (const QString& line : source.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = expect.match(line.trimmed());
    if (!m.hasMatch()) continue;
    if (m.capturedLength(1) > 0)
      expectedError = m.captured(2).trimmed();
    else
      expected << m.captured(2).trimmed();
  }
  const bool shortEval = source.contains(QLatin1String("// option: short"));
  const bool explicitOnly = source.contains(QLatin1String("// option: explicit"));
  const TScriptOutcome outcome = RunScript(GetParam().Language, source, shortEval, explicitOnly);
  EXPECT_EQ(outcome.Output.join(QLatin1Char('\n')).toStdString(),
            expected.join(QLatin1Char('\n')).toStdString());
  if (expectedError.isEmpty())
    EXPECT_TRUE(outcome.Error.isEmpty()) << outcome.Error.toStdString();
  else
    EXPECT_TRUE(outcome.Error.contains(expectedError))
        << "error: " << outcome.Error.toStdString()
        << "\nexpected: " << expectedError.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ConformanceTest, testing::ValuesIn(CollectScripts()), CaseName);

}  // namespace
}  // namespace zt::test
