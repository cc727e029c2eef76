// Every script in tests/scripts/<language> carries its expected output in "// expect: TEXT"
// annotations (one per printed line, in order) and, for a script that must fail, "// expect
// error: TEXT" (a part of the error message). Basic scripts write the annotations in Basic's
// line comment: "' expect: TEXT". A script that uses units of its own names each in a "// unit:
// NAME" annotation: the file NAME, with the script's extension, in the folder units/ beside it.
#include "languages/ScriptRunner.h"

#include "languages/ConformanceScripts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zt::test {
namespace {

class ConformanceTest : public testing::TestWithParam<TScriptCase> {};

TEST_P(ConformanceTest, ScriptPrintsWhatItsAnnotationsExpect) {
  QFile file(GetParam().Path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().Path.toStdString();
  const QString source = QString::fromUtf8(file.readAll());
  QStringList expected;
  QString expectedError;
  QStringList units;
  const QFileInfo script(GetParam().Path);
  static const QRegularExpression expect(QStringLiteral("(?://|')\\s*expect( error)?:\\s?(.*)$"));
  static const QRegularExpression unit(QStringLiteral("^(?://|')\\s*unit:\\s*(\\w+)$"));
  for (const QString& line : source.split(QLatin1Char('\n'))) {
    if (const QRegularExpressionMatch u = unit.match(line.trimmed()); u.hasMatch())
      units << script.dir().filePath(
          QStringLiteral("units/%1.%2").arg(u.captured(1), script.suffix()));
    const QRegularExpressionMatch m = expect.match(line.trimmed());
    if (!m.hasMatch()) continue;
    if (m.capturedLength(1) > 0)
      expectedError = m.captured(2).trimmed();
    else
      expected << m.captured(2).trimmed();
  }
  const bool shortEval = HasOption(source, "short");
  const bool explicitOnly = HasOption(source, "explicit");
  const TScriptOutcome outcome =
      RunScript(GetParam().Language, source, shortEval, explicitOnly, units);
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
