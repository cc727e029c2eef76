#include "ScriptRegistryTestSupport.h"

#include "api/LegacyDataAccessRegistry.h"

namespace zt::test {
namespace {

class LegacyDataAccessRegistryTest : public TApiRuntimeFixture {
 protected:
  ~LegacyDataAccessRegistryTest() override {
    TPSelectedInfo& info = TZtLegacyDataAccessRegistry::SelectedInfo();
    info.FRecCustomerGUID.clear();
    info.FRecCustomerCode.clear();
    info.FRecItemName.clear();
  }
};

TEST_F(LegacyDataAccessRegistryTest, SelectedValuePicksTheTemplatesKindByTheNamesEnding) {
  TPSelectedInfo& info = TZtLegacyDataAccessRegistry::SelectedInfo();
  info.FRecCustomerGUID = QStringLiteral("{C-1}");
  info.FRecCustomerCode = QStringLiteral("C001");
  info.FRecItemName = QStringLiteral("Bolt");
  struct Case {
    TFormTemplate Template;
    const char* Name;
    const char* Expected;
  };
  const Case cases[] = {
      {TFormTemplate::ftCustomers, "  customer_guid \t", "{C-1}"},
      {TFormTemplate::ftCustomers, "CustomerCode", "C001"},
      {TFormTemplate::ftCustomers, "customername", ""},
      {TFormTemplate::ftItems, "ItemName", "Bolt"},
      {TFormTemplate::ftItems, "ItemNames", ""},
      {TFormTemplate::ftCustomers, "GUID ", "{C-1}"},
      {TFormTemplate::ftThreads, "ThreadGUID", ""},
      {TFormTemplate::ftNone, "guid", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TZtLegacyDataAccessRegistry::SelectedValue(c.Template, QString::fromLatin1(c.Name)),
              QString::fromLatin1(c.Expected))
        << c.Name;
}

TEST_F(LegacyDataAccessRegistryTest, ScriptsReachTheSelectionConstantsAndFields) {
  TZtLegacyDataAccessRegistry::SelectedInfo().FRecCustomerCode = QStringLiteral("C7");
  EXPECT_EQ(RunMain("var q, f;\nbegin\n"
                    "  Print(ztTemplateValues.Rec_Customer_Code);\n"
                    "  Print(IntToStr(ftEvaloras + fdtBasketWithMaster + ffoDoFilterWithEmpty));\n"
                    "  q := ZentavoDataSetFromJSON('[{\"id\": 1, \"name\": \"a\"}]');\n"
                    "  Print(q.Fields[1].FieldName);\n"
                    "  Print(q.Fields[2] = nil);\n"
                    "  Print(q.Fields[-1] = nil);\n"
                    "end."),
            QStringList({"C7", "23", "name", "True", "True"}))
      << Log.join('\n').toStdString();
}

TEST_F(LegacyDataAccessRegistryTest, QueryClassesKeepTheirScriptNames) {
  Runtime->Prepare();
  for (const char* name :
       {"TOpenFormParams", "TZTDataSource", "TztSQLQuery", "TztSQLiteQuery", "TZtJSonQuery",
        "TField", "TPSelectedInfo", "TUniConnection", "TztSQLServerConnection", "TUniQuery"}) {
    TvxClass* entry = Scripter()->ClassByName(QString::fromLatin1(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->Name, QString::fromLatin1(name));
  }
  TvxClass* sqlite = Scripter()->ClassByName(QStringLiteral("TztSQLiteQuery"));
  EXPECT_NE(sqlite->MethodByName(QStringLiteral("OpenOrExecute")), nullptr);
}

}  // namespace
}  // namespace zt::test
