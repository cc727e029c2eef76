// Every conformance script, compiled and saved as compiled code, loaded into a fresh host
// component and run there, prints what it prints when it runs where it was compiled.
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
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

// One scripter with one unit and its own print capture. Capture is declared before Scripter, whose
// Print method points to it, so it outlives the scripter.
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
    // The error text is part of the result, so a script that ends in a runtime error must fail
    // with the same message after loading. Printing 1 and 2 without an error gives "1", "2", "--"
    // and an empty last line.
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
  // Both options are read from the script's text and must be set before the unit is compiled,
  // which happens during the save below.
  compiled.Scripter.SetShortBooleanEval(HasOption(source, "short"));
  compiled.Scripter.SetOptionExplicit(HasOption(source, "explicit"));
  compiled.Unit->SetSourceCode(source.split(QLatin1Char('\n')));
  TMemoryStream stream;
  try {
    // There is no separate Compile call: the save compiles the unit, which is why a compile error
    // is caught here. Such a script has no code to save, so its case is skipped.
    SaveCodeToStream(*compiled.Unit, stream);
  } catch (const EvxCompileError&) {
    GTEST_SKIP() << "does not compile";
  }
  const QString expected = compiled.Run();

  // This host gets neither the source nor the two options, so whatever they changed has to be in
  // the saved code.
  THost loaded(GetParam().Language);
  // Saving leaves the stream at its end; loading must start from the beginning.
  stream.SetPosition(0);
  LoadCodeFromStream(*loaded.Unit, stream);
  EXPECT_EQ(loaded.Run().toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Scripts, CodeStreamRoundTripTest, testing::ValuesIn(CollectScripts()),
                         CaseName);

// A host component that counts the loads of compiled code it is told about.
class TCountingScripter : public TvxCustomScripter {
 public:
  int Loads = 0;
  void BeforeLoadScriptCode() override { ++Loads; }
};

TEST(HostComponentCodeTest, SilentCompileLoadNoticeAndTheUnitNameOfErrors) {
  TvxCustomScripter compiling;
  TvxScript* unit = compiling.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &compiling));
  compiling.SetCurrentScript(unit);
  // The divisor is a variable, so the unit compiles and the division by zero appears only at run
  // time, where the error text is needed.
  unit->SetSourceCode({QStringLiteral("var x; begin x := 0; x := 1 div x; end.")});
  // The silent state is separate from the compiled one: setting it does not make Compiled true. It
  // is reset before the save.
  compiling.SetSilentCompiled(true);
  EXPECT_TRUE(compiling.SilentCompiled());
  EXPECT_FALSE(compiling.Compiled());
  compiling.SetSilentCompiled(false);
  EXPECT_FALSE(compiling.SilentCompiled());
  TMemoryStream stream;
  SaveCodeToStream(*unit, stream);

  TCountingScripter loading;
  TvxScript* loaded = loading.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &loading));
  loading.SetCurrentScript(loaded);
  stream.SetPosition(0);
  LoadCodeFromStream(*loaded, stream);
  EXPECT_EQ(loading.Loads, 1);
  // A unit without a name of its own is named in runtime errors by its symbol information.
  ASSERT_TRUE(loaded->UnitName.isEmpty());
  // Set before the run, because the message is built when the error occurs. With UnitName empty,
  // the name Calc can come only from here.
  loaded->ScriptInfo()->UnitName = QStringLiteral("Calc");
  try {
    loading.Execute();
    // Reached only if the division raised nothing, which would otherwise let the test pass without
    // checking the message.
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("File library Calc: ")))
        << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace zt::test
