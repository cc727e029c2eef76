/*
 * Exercises the data access registry from both sides: C++ calls look up a selected value by
 * template and field name, and scripts read constants, dataset fields and query parameters and
 * print them for comparison. The selection sits in one shared record that SelectedInfo returns by
 * reference, so a value written in C++ is the one a script reads later. The SQL Server test must
 * change the ODBC driver before its script connects. Each fixture's destructor resets the shared
 * state that its tests touch.
 */
#include "ScriptRegistryTestSupport.h"

#include "api/GlobalObject.h"
#include "api/LegacyDataAccessRegistry.h"
#include "api/SystemGlobals.h"
#include "services/LegacyDataAccess.h"

#include <QTemporaryDir>

namespace zt::test {
namespace {

// The selection record outlives a single test, so the destructor empties the three fields set
// here; otherwise one test's customer or item could show up in the next.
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
  // Outer blanks and letter case do not matter and only the ending decides: "  customer_guid \t"
  // still gives {C-1}, while "ItemNames" gives nothing. The template matters too: "ThreadGUID" is
  // empty for ftThreads even though a customer GUID is set.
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
  // The three constants are added up, so 23 shows that the script knows them as numbers. The
  // dataset has two columns, hence Fields[1] is "name", and the indexes 2 and -1 on either side of
  // the range give nil instead of raising.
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
  // No script is run in this test, so the runtime is prepared by hand before its class table is
  // read.
  Runtime->Prepare();
  for (const char* name :
       {"TOpenFormParams", "TZTDataSource", "TztSQLQuery", "TztSQLiteQuery", "TZtJSonQuery",
        "TField", "TPSelectedInfo", "TUniConnection", "TztSQLServerConnection", "TUniQuery"}) {
    TvxClass* entry = Scripter()->ClassByName(QString::fromLatin1(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->Name, QString::fromLatin1(name));
  }
  TvxClass* sqlite = Scripter()->ClassByName(QStringLiteral("TztSQLiteQuery"));
  // The loop above has already asserted that this class exists, so the pointer needs no check of
  // its own.
  EXPECT_NE(sqlite->MethodByName(QStringLiteral("OpenOrExecute")), nullptr);
}

// No SQL Server runs here, so the global object's SQL Server connection reaches the SQLite ODBC
// driver instead: the same ODBC calls, another database behind them.
class SqlServerParamsScriptTest : public TApiRuntimeFixture {
 protected:
  void SetUp() override {
    Runtime->Prepare();
    TZentavoGlobalObj* global = TZtSystemGlobals::GlobalObject();
    ASSERT_NE(global, nullptr);
    // The driver name has to be in place before the script calls DBSQLServerConnect.
    global->GetDBSQLServerConnection()->SetOdbcDriver(QStringLiteral("SQLite3"));
  }
  // This body runs before Dir is destroyed, so the globals are reset while the folder with the
  // database file still exists.
  ~SqlServerParamsScriptTest() override { TZtSystemGlobals::ResetProjectState(); }

  QTemporaryDir Dir;
};

TEST_F(SqlServerParamsScriptTest, ScriptsBindValuesToTheSqlServerQueryByName) {
  // Setting SQL.Text alone fills Params, so Count is 2 and Items[1] is age before a value is
  // given. The name holds a quote and SQL text, and reading it back unchanged through a second
  // query shows that it was bound as a value and not pasted into the statement. The last statement
  // leaves :who unset, which raises an error the script catches.
  const QString source =
      QStringLiteral(
          "var q, r;\nbegin\n"
          "  Print(Zentavo.DBSQLServerConnect('', 'local', '', '', '%1', 0, '', ''));\n"
          "  q := TztSQLQuery.Create(nil);\n"
          "  q.Connection := Zentavo.DBSQLServerConnection;\n"
          "  q.SQL.Text := 'CREATE TABLE people (name VARCHAR(100), age INTEGER)';\n"
          "  q.ExecSQL;\n"
          "  q.SQL.Text := 'INSERT INTO people VALUES (:name, :age)';\n"
          "  Print(IntToStr(q.Params.Count) + ' ' + q.Params.Items[1].Name);\n"
          "  q.ParamByName('name').AsString := 'x''); DROP TABLE people; --';\n"
          "  q.ParamByName('age').AsInteger := 42;\n"
          "  q.ExecSQL;\n"
          "  r := Zentavo.DBSQLServerQuery;\n"
          "  r.SQL.Text := 'SELECT name, age FROM people WHERE age = :age';\n"
          "  r.ParamByName('age').Value := 42;\n"
          "  r.Open;\n"
          "  Print(r.FieldByName('name').AsString + ' ' + r.FieldByName('age').AsString);\n"
          "  q.SQL.Text := 'DELETE FROM people WHERE name = :who';\n"
          "  try\n"
          "    q.ExecSQL;\n"
          "  except\n"
          "    Print(LastExceptionMessage);\n"
          "  end;\n"
          "  q.Free;\n"
          "end.")
          .arg(Dir.filePath(QStringLiteral("server.db")));
  EXPECT_EQ(UnknownMembers(source), QStringList());
  EXPECT_EQ(RunMain(source), QStringList({"True", "2 age", "x'); DROP TABLE people; -- 42",
                                          "Parameter 'who' has no value"}))
      << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test
