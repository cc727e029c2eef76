#include "engine/core/Script.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/Scripter.h"

namespace zt::test {
namespace {

using EngineScriptRuntimeTest = TRuntimeFixture;

TEST_F(EngineScriptRuntimeTest, RunsTheMainUnitOfEachLanguage) {
  Load({{"Main", "var x;\nbegin\n  x := 2;\n  Print('pascal ' + IntToStr(x));\nend."},
        {"VxoUnit", "void Go\n{\n  Print('vxo');\n}\n"},
        {"BasicUnit", "Sub Go\n  Print(\"basic\")\nEnd Sub\n"}});
  Runtime->RunUnit(QStringLiteral("main"));
  Runtime->RunProc(QStringLiteral("VxoUnit.Go"));
  Runtime->RunProc(QStringLiteral("BasicUnit.Go"));
  EXPECT_EQ(Printed, QStringList({"pascal 2", "vxo", "basic"})) << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test
