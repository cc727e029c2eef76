// Every conformance script, compiled and saved as compiled code, loaded into a fresh host
// component and run there, prints what it prints when it runs where it was compiled.
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "languages/PrintCapture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include "languages/ConformanceScripts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zt::test {
namespace {

struct THost {
  explicit THost(const QString& language) {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&Capture));
    Unit = Scripter.AddScript(CreateLanguageUnit(language, &Scripter));
    Scripter.SetCurrentScript(Unit);
  }
  // Output and error text of a run.
  QString Run() {
    QString error;
    try {
      Scripter.Execute();
    } catch (const Exception& e) {
      error = e.Message();
    }
    return Capture.Lines.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") + error;
  }
  TPrintCapture Capture;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
};

class CodeStreamRoundTripTest : public testing::TestWithParam<TScriptCase> {};

TEST_P(CodeStreamRoundTripTest, LoadedCodeRunsLikeTheCompiledUnit) {
  QFile file(GetParam().Path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString source = QString::fromUtf8(file.readAll());
  source.replace(QLatin1String("\r\n"), QLatin1String("\n"));

  THost compiled(GetParam().Language);
  compiled.Scripter.SetShortBooleanEval(HasOption(source, "short"));
  compiled.Scripter.SetOptionExplicit(HasOption(source, "explicit"));
  compiled.Unit->SetSourceCode(source.split(QLatin1Char('\n')));
  TMemoryStream stream;
  try {
    SaveCodeToStream(*compiled.Unit, stream);
  } catch (const EvxCompileError&) {
    GTEST_SKIP() << "does not compile";
  }
  const QString expected = compiled.Run();

  THost loaded(GetParam().Language);
  stream.SetPosition(0);
  LoadCodeFromStream(*loaded.Unit, stream);
  EXPECT_EQ(loaded.Run().toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Scripts, CodeStreamRoundTripTest, testing::ValuesIn(CollectScripts()),
                         CaseName);

}  // namespace
}  // namespace zt::test
