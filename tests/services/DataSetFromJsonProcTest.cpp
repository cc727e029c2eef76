// ZentavoDataSetFromJSON as scripts call it: rows from JSON text, handed to the project session.
#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "runtime/BridgeHooks.h"
#include "services/DataSetFromJsonProc.h"
#include "services/JsonQuery.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt::test {
namespace {

TEST(DataSetFromJsonProcTest, OneObjectIsOneRowAndEveryQueryGoesToTheSession) {
  TvxCustomScripter scripter;
  // Declares one argument and a class result, so the script can assign the returned query to its
  // TObject variable.
  scripter.DefineMethod(
      "ZentavoDataSetFromJSON", 1, TvxTypeKind::tkClass, TZtJsonQuery::StaticClass(),
      TMachineProc::Function<&TZtDataSetFromJsonProc::ZentavoDataSetFromJSONProc>());
  std::vector<std::unique_ptr<TObject>> session;
  // The hook takes ownership of each object the script call hands over, in creation order. The
  // queries therefore outlive the script run and can be inspected by index below.
  OnScriptObjectCreated = [&session](TObject* o) { session.emplace_back(o); };
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &scripter));
  scripter.SetCurrentScript(unit);
  unit->SetSourceCode(
      QStringList{"var Q: TObject;", "begin",
                  "  Q := ZentavoDataSetFromJSON('  {\"Name\": \"Tea\", \"Price\": 3.5}  ');",
                  "  Q := ZentavoDataSetFromJSON('[]');",
                  "  Q := ZentavoDataSetFromJSON('[{\"A\": 1}, {\"A\": 2}]');", "end."});
  unit->Compile();
  scripter.Execute();
  // The lambda refers to the local vector, so it must not stay installed once this test has
  // returned.
  OnScriptObjectCreated = nullptr;

  ASSERT_EQ(session.size(), 3u);
  std::vector<int> rows;
  for (auto& object : session) rows.push_back(ObjectAs<TZtJsonQuery>(object.get())->RowCount());
  // The blanks around the lone object do not matter and it counts as one row. The empty array
  // still yields a query, with no rows.
  EXPECT_EQ(rows, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(ObjectAs<TZtJsonQuery>(session[0].get())->Value(0, 0), "Tea");
}

}  // namespace
}  // namespace zt::test
