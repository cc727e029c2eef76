// Uses and imports entries of VXO-Pascal units load libraries through the host component.
#include "engine/core/CodeStream.h"
#include "engine/core/EngineErrors.h"
#include "engine/core/LibraryList.h"
#include "engine/core/LibraryResolver.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptValues.h"
#include "engine/core/Scripter.h"
#include "engine/core/UsedUnits.h"
#include "engine/core/VirtualMachine.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/TMemoryStream.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

class TvxGreetLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxGreetLibrary, TvxScripterLibrary)
 public:
  explicit TvxGreetLibrary(TvxCustomScripter* scripter = nullptr) : FScripter(scripter) {}
  QString LibraryName() const override { return QStringLiteral("Greet"); }
  void Init() {
    FScripter->DefineClass(StaticClass())
        ->DefineMethod("Hello", 1, TvxTypeKind::tkString, nullptr,
                       TMachineProc::Function<&Hello>());
  }
  static void Hello(TvxVirtualMachine* machine) {
    machine->ReturnOutputArg(Variant(QStringLiteral("hello ") + machine->GetInputArgAsString(0)));
  }

 private:
  TvxCustomScripter* FScripter;
};
ZT_DEFINE_CLASS(TvxGreetLibrary, TvxScripterLibrary)

struct TPrintCapture {
  QStringList Lines;
  void Print(TvxVirtualMachine* machine) { Lines << VariantToString(machine->GetInputArg(0)); }
};

class LibraryUsesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!LibraryList().FindByLibraryName("Greet")) RegisterScripterLibrary<TvxGreetLibrary>(true);
  }
  LibraryUsesTest() {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&Capture));
    Unit = Scripter.AddScript(CreateLanguageUnit("pascal", &Scripter));
    Scripter.SetCurrentScript(Unit);
  }
  // Output of compiling and running `source`, or the error message.
  QString Run(const QString& source) {
    try {
      Unit->SetSourceCode(source.split('\n'));
      Unit->Compile();
      Scripter.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    return Capture.Lines.join('|');
  }
  TPrintCapture Capture;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
};

TEST_F(LibraryUsesTest, AUsesEntryMakesTheLibrarysRoutinesCallable) {
  EXPECT_EQ(Run("uses GREET;\nbegin\n  Print(Hello('you'));\nend."), "hello you");
  ASSERT_EQ(Unit->UsedUnits().Count(), 1);
  EXPECT_TRUE(Unit->UsedUnits().GetItem(0)->IsDefault);
}

TEST_F(LibraryUsesTest, AMissingLibraryIsACompileErrorAtTheUsesEntry) {
  const QString error = Run("uses Nowhere;\nbegin\nend.");
  EXPECT_TRUE(error.contains("Library 'Nowhere' not found")) << error.toStdString();
  EXPECT_TRUE(error.contains("Source position: 1,")) << error.toStdString();
}

TEST_F(LibraryUsesTest, LoadedCodeLoadsTheLibrariesItsUnitUsed) {
  Unit->SetSourceCode(QString("uses Greet;\nbegin\n  Print(Hello('again'));\nend.").split('\n'));
  TMemoryStream stream;
  SaveCodeToStream(*Unit, stream);

  TPrintCapture capture;
  TvxCustomScripter host;
  host.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                    TMachineProc::Of<&TPrintCapture::Print>(&capture));
  TvxScript* unit = host.AddScript(CreateLanguageUnit("pascal", &host));
  host.SetCurrentScript(unit);
  stream.SetPosition(0);
  LoadCodeFromStream(*unit, stream);
  EXPECT_NE(TvxHostLibraries::Of(host).FindLibraryByClass(TvxGreetLibrary::StaticClass()), nullptr);
  host.Execute();
  EXPECT_EQ(capture.Lines, QStringList{"hello again"});
}

TEST_F(LibraryUsesTest, MathIsLoadedOnDemandByAUsesEntry) {
  EXPECT_EQ(Run("uses math;\nbegin\n  Print(Max(2, 7));\nend."), "7");
  EXPECT_EQ(TvxHostLibraries::Of(Scripter).Count(), 1);
}

}  // namespace
}  // namespace zt::test
