#include "ScriptRegistryTestSupport.h"

namespace zt::test {
namespace {

class ScriptConstantsTest : public TApiRuntimeFixture {};

struct TConstantCase {
  const char* Expression;
  const char* Value;
};

TEST_F(ScriptConstantsTest, ScriptsReadTheValuesTheyHaveAlwaysPassed) {
  // Values that do not follow from their neighbours: non-consecutive alignments, event kinds
  // beyond the legacy enumeration, cipher and tab values, file modes and cursors; names are
  // matched in any letter case.
  const TConstantCase cases[] = {
      {"tbeOnClick", "0"},
      {"tbeOnKeyDown", "39"},
      {"tbeOnFormCreate", "40"},
      {"tbeOnWebBrowserDidFinishLoad", "41"},
      {"tbeOnSwitch", "100"},
      {"alLeft", "5"},
      {"alClient", "21"},
      {"alContents", "22"},
      {"alCenter", "23"},
      {"atCFB", "16"},
      {"tlpTop", "1"},
      {"tlpRight", "3"},
      {"fmCreate", "65535"},
      {"crHandPoint", "-21"},
      {"ftNone", "0"},
      {"fdtNone", "0"},
      {"ftEvaloras", "15"},
      {"ardVertical", "2"},
      {"ztRecord_GUID", "10"},
      {"kl256", "256"},
      {"rmPATCH", "4"},
      {"TBEONSWITCH", "100"},
      {"ALCLIENT", "21"},
      {"ssHorizontal", "10"},
      {"fpOwnerFormCenter", "7"},
  };
  QString source = QStringLiteral("begin\n");
  QStringList expected;
  for (const TConstantCase& c : cases) {
    source += QStringLiteral("  Print(IntToStr(%1));\n").arg(QString::fromLatin1(c.Expression));
    expected << QString::fromLatin1(c.Value);
  }
  source += QStringLiteral("end.");
  EXPECT_EQ(RunMain(source), expected) << Log.join('\n').toStdString();
}

TEST_F(ScriptConstantsTest, ConstantsCannotBeAssigned) {
  EXPECT_FALSE(RunMainError("begin\n  alClient := 3;\nend.").isEmpty());
}

}  // namespace
}  // namespace zt::test
