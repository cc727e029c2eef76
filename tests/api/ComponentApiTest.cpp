/*
 * Runs scripts against the registered component and service classes, then checks the printed
 * results, the native objects the scripts left behind, or the registry entries themselves.
 */
#include "ScriptRegistryTestSupport.h"

#include "engine/values/ClassRegistry.h"
#include "services/JsonQuery.h"

namespace zt::test {
namespace {

class ComponentApiTest : public TApiRuntimeFixture {};

// Each style ordinal sets one bit: fsBold is bit 0 and fsUnderline bit 2, so the array reads back
// as 1 + 4 = 5. The mask 10 comes back unchanged.
TEST_F(ComponentApiTest, FontStylesTravelAsBitMasks) {
  // An array of style ordinals, a mask and Null (no style) are all accepted.
  EXPECT_EQ(RunMain("var s;\nbegin\n  s := TZtProSettings.Create;\n"
                    "  s.FontStyle := [fsBold, fsUnderline];\n"
                    "  Print(IntToStr(s.FontStyle));\n"
                    "  s.FontStyle := 10;\n"
                    "  Print(IntToStr(s.FontStyle));\n"
                    "  s.FontStyle := Null;\n"
                    "  Print(IntToStr(s.FontStyle));\n"
                    "  s.Free;\nend."),
            QStringList({"5", "10", "0"}))
      << Log.join('\n').toStdString();
}

TEST_F(ComponentApiTest, JsonTextBecomesADatasetTheSessionFrees) {
  EXPECT_EQ(RunMain("var q;\nbegin\n"
                    "  q := ZentavoDataSetFromJSON('[{\"id\": 1}, {\"id\": 2}]');\n"
                    "  Print(VarToStr(q <> nil));\nend."),
            QStringList{"True"})
      << Log.join('\n').toStdString();
  // The query is taken as the object created last. The empty check keeps back() from being called
  // on an empty list, and the assertion then fails cleanly.
  auto* query = ObjectAs<TZtJsonQuery>(Created.empty() ? nullptr : Created.back());
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->RecordCount(), 2);
}

TEST_F(ComponentApiTest, ServiceClassesKeepTheirScriptNames) {
  Runtime->Prepare();
  for (const char* name : {"TZtProSettings", "TZtProLabel", "TZTProMemo", "TZTProGrid", "TZTRest",
                           "TztMQTTClient", "TztETradeServices", "TZtWebBrowser"}) {
    // The stored Name is compared too, because a lookup that ignores case would not notice changed
    // spelling.
    TvxClass* entry = Scripter()->ClassByName(QString::fromLatin1(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->Name, QString::fromLatin1(name));
  }
  TvxClass* label = Scripter()->ClassByName(QStringLiteral("TZtProLabel"));
  TvxProperty* properties = label->PropertyByName(QStringLiteral("Properties"));
  ASSERT_NE(properties, nullptr);
  EXPECT_FALSE(properties->Writeable());
}

}  // namespace
}  // namespace zt::test
