#include "platform/data/UniConnection.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/TStringList.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace zt {
namespace {

// No SQL Server runs here, so the ODBC query path (execute, describe, fetch, long values, nulls)
// runs against the SQLite ODBC driver: the same calls, another database behind them.
class UniQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Connection.SetOdbcDriver("SQLite3");
    Connection.SetDatabase(Dir.filePath("odbc.db"));
    try {
      Connection.Connect();
    } catch (const EDatabaseError& e) {
      if (e.Message().contains("not found") || e.Message().contains("Can't open lib"))
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
      throw;
    }
    Query.SetConnection(&Connection);
  }
  void Run(const QString& sql) {
    Query.SQL()->SetText(sql);
    Query.ExecSQL();
  }
  QTemporaryDir Dir;
  TUniConnection Connection;
  TUniQuery Query;
};

TEST_F(UniQueryTest, FetchesTypedValuesNullsAndLongTexts) {
  Run("CREATE TABLE t (id INTEGER, name VARCHAR(20), price DOUBLE, note TEXT)");
  Run("INSERT INTO t VALUES (1, 'çay', 2.5, NULL)");
  const QString longText(10000, u'ş');
  Run("INSERT INTO t VALUES (2, NULL, NULL, '" + longText + "')");
  Query.SQL()->SetText("SELECT id, name, price, note FROM t ORDER BY id");
  Query.Open();
  ASSERT_EQ(Query.FieldCount(), 4);
  EXPECT_EQ(Query.RecordCount(), 2);
  EXPECT_TRUE(IsIntegerFieldType(Query.Fields(0)->DataType()));
  EXPECT_TRUE(IsFloatFieldType(Query.Fields(2)->DataType()));
  EXPECT_EQ(Query.FieldByName("ID")->AsInteger(), 1);
  EXPECT_EQ(Query.FieldByName("name")->AsString(), "çay");
  EXPECT_DOUBLE_EQ(Query.FieldByName("price")->AsFloat(), 2.5);
  EXPECT_TRUE(Query.FieldByName("note")->IsNull());
  Query.Next();
  EXPECT_TRUE(Query.FieldByName("name")->IsNull());
  EXPECT_TRUE(Query.FieldByName("price")->IsNull());
  EXPECT_EQ(Query.FieldByName("note")->AsString(), longText);
}

TEST_F(UniQueryTest, ReportsTheDriversErrorAndCountsChangedRows) {
  Run("CREATE TABLE t (a INTEGER)");
  Query.SQL()->SetText("INSERT INTO t VALUES (1)");
  EXPECT_EQ(Query.ExecSQL(), 1);
  Query.SQL()->SetText("SELECT * FROM missing_table");
  try {
    Query.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("missing_table")) << e.Message().toStdString();
  }
  EXPECT_FALSE(Query.Active());
  Query.SQL()->SetText("SELECT a FROM t");
  Query.Open();
  Connection.Disconnect();
  EXPECT_FALSE(Query.Active());
}

}  // namespace
}  // namespace zt
