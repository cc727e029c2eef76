/*
 * Covers how a scripter chooses the script class of a new unit. Adding a script with its source
 * detects the language from marker words in the text, while the engine's own call without a source
 * follows the class of the current script and falls back to VXObject.
 */
#include "engine/compiler/Script.h"
#include "languages/BasicLanguage.h"
#include "languages/VxoLanguage.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/TStringList.h"
#include "runtime/Scripter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using enum TZtScriptLanguage;

TEST(ScripterTest, DetectsTheLanguageFromMarkerWords) {
  struct TCase {
    const char* Source;
    TZtScriptLanguage Expected;
  };
  // Markers count as whole words in any case, so subtotal and voided are ignored, but comments are
  // not skipped: a lone sub in one gives Basic. In mixed sources one sub loses to one procedure,
  // and one Dim loses to one void. Text without markers, even empty text, is VXObject.
  const TCase cases[] = {
      {"", slVXObject},
      {"x = 1;", slVXObject},
      {"Sub Main\n  x = 1\nEnd Sub", slBasic},
      {"SUB main", slBasic},
      {"sub Go\nprocedure Go;", slVXOPascal},
      {"void Go() { }\nbegin", slVXObject},
      {"procedure A; procedure B; procedure C;", slVXOPascal},
      {"procedure A;\nbegin\nend;\nvoid x", slVXOPascal},
      {"subtotal dimension voided beginning procedures", slVXObject},
      {"Dim a\nIf a Then\nElseIf b Then\nprocedure", slBasic},
      {"// sub in a comment only", slBasic},
      {"Dim x\nvoid f()", slVXObject},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TZtScripter::DetectLanguage(QString::fromUtf8(c.Source)), c.Expected) << c.Source;
}

TEST(ScripterTest, AddScriptMakesAUnitOfTheDetectedLanguageWithTheSourceUnchanged) {
  TZtScripter scripter;
  EXPECT_TRUE(scripter.OptionExplicit());
  EXPECT_TRUE(scripter.ShortBooleanEval());
  TvxScript* basic = scripter.AddScript(QStringLiteral("Sub Main\r\nEnd Sub"));
  TvxScript* pascal = scripter.AddScript(QStringLiteral("begin\r\nend."));
  TvxScript* vxo = scripter.AddScript(QStringLiteral("{ }"));
  EXPECT_EQ(basic->ClassType(), TvxBasicScript::StaticClass());
  EXPECT_EQ(pascal->ClassType(), TvxVXOPascalScript::StaticClass());
  EXPECT_EQ(vxo->ClassType(), TvxVXOScript::StaticClass());
  // The CRLF only separates the two lines; it is not part of either string. The unit name stays
  // empty, for the caller to fill in.
  EXPECT_EQ(basic->SourceCode()->Count(), 2);
  EXPECT_EQ(basic->SourceCode()->Strings(1), "End Sub");
  EXPECT_TRUE(basic->UnitName.isEmpty());
}

TEST(ScripterTest, UnitsTheEngineAddsTakeTheLanguageOfTheCurrentUnit) {
  TZtScripter scripter;
  // The scripter's own first unit is a plain one: the engine's units then default to VXObject.
  ASSERT_EQ(scripter.CurrentScript()->ClassType(), TvxScript::StaticClass());
  // The qualified call reaches the base class's AddScript, which gets no source to detect a
  // language from.
  EXPECT_EQ(scripter.TvxCustomScripter::AddScript()->ClassType(), TvxVXOScript::StaticClass());
  scripter.SetCurrentScript(scripter.AddScript(QStringLiteral("Dim a")));
  EXPECT_EQ(scripter.TvxCustomScripter::AddScript()->ClassType(), TvxBasicScript::StaticClass());
  scripter.SetCurrentScript(scripter.AddScript(QStringLiteral("begin end.")));
  EXPECT_EQ(scripter.TvxCustomScripter::AddScript()->ClassType(),
            TvxVXOPascalScript::StaticClass());
  // Having no current script is allowed and gives the same default as a plain one.
  scripter.SetCurrentScript(nullptr);
  EXPECT_EQ(scripter.TvxCustomScripter::AddScript()->ClassType(), TvxVXOScript::StaticClass());
}

}  // namespace
}  // namespace zt
