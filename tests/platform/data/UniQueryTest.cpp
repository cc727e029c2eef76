/*
 * Runs TUniQuery through a real ODBC driver, from the SQL text and its parameters to execution and
 * the fields of the current row. Each test gets its own fixture and so its own empty database
 * file, which is why the tests can all create a table named t. Within a test a single query object
 * is reused: setting new text replaces the old statement, and ExecSQL or Open then runs it.
 */
#include "platform/data/Params.h"
#include "platform/data/UniConnection.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/DateTime.h"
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
  // A missing driver skips the test, and gtest then does not run its body, so it does not matter
  // that the query has no connection yet. Any other connect error is thrown on and fails the test
  // instead of passing for a skip.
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
  // Replaces the text of the shared query and drops the row count. Tests that check the count call
  // ExecSQL themselves.
  void Run(const QString& sql) {
    Query.SQL()->SetText(sql);
    Query.ExecSQL();
  }
  // Members are destroyed in reverse order, so the query and the connection go before the
  // directory that holds the database file. Keep the directory first.
  QTemporaryDir Dir;
  TUniConnection Connection;
  TUniQuery Query;
};

TEST_F(UniQueryTest, FetchesTypedValuesNullsAndLongTexts) {
  Run("CREATE TABLE t (id INTEGER, name VARCHAR(20), price DOUBLE, note TEXT)");
  Run("INSERT INTO t VALUES (1, 'çay', 2.5, NULL)");
  // Each of these letters takes two bytes in UTF-8, so the text is 10000 characters but 20000
  // bytes. A fetch that stopped after one small buffer, or mixed up the two counts, would not give
  // the same text back.
  const QString longText(10000, u'ş');
  Run("INSERT INTO t VALUES (2, NULL, NULL, '" + longText + "')");
  Query.SQL()->SetText("SELECT id, name, price, note FROM t ORDER BY id");
  Query.Open();
  ASSERT_EQ(Query.FieldCount(), 4);
  EXPECT_EQ(Query.RecordCount(), 2);
  // Only the family of the type is checked, not the exact integer or float type reported for the
  // column.
  EXPECT_TRUE(IsIntegerFieldType(Query.Fields(0)->DataType()));
  EXPECT_TRUE(IsFloatFieldType(Query.Fields(2)->DataType()));
  // The column was created as "id", so this also shows that field names are found without regard
  // to case.
  EXPECT_EQ(Query.FieldByName("ID")->AsInteger(), 1);
  EXPECT_EQ(Query.FieldByName("name")->AsString(), "çay");
  EXPECT_DOUBLE_EQ(Query.FieldByName("price")->AsFloat(), 2.5);
  EXPECT_TRUE(Query.FieldByName("note")->IsNull());
  // The second row swaps the pattern: name and price are now NULL and note is filled, so a value
  // or null flag left over from the first row would show.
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
    // The table name can only come from the driver's own error text, so finding it shows that the
    // text is passed on.
    EXPECT_TRUE(e.Message().contains("missing_table")) << e.Message().toStdString();
  }
  EXPECT_FALSE(Query.Active());
  Query.SQL()->SetText("SELECT a FROM t");
  Query.Open();
  // Disconnecting under an open query must close the query too.
  Connection.Disconnect();
  EXPECT_FALSE(Query.Active());
}

// Values reach the driver bound to "?" markers, never through the SQL text, each in a type that
// fits its kind: a column without a declared type keeps what the driver was handed, so typeof
// tells the bound type apart from text.
TEST_F(UniQueryTest, ParametersBindEachKindOfValueAndComeBackAsIt) {
  // Pasted into the SQL text, the quote would end the literal and the rest would drop the table.
  // Bound as a value it has to come back unchanged from a table that still exists.
  const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
  const QString longText(5000, u'ş');
  const TDateTime stamp = EncodeDateTime(2024, 3, 5, 14, 7, 9, 250);
  struct TCase {
    const char* Declared;
    Variant Value;
    const char* StoredAs;
  };
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
  // would return a number ending in 992. The default QString is expected as "text", so it is not
  // the same as Variant::Null(), which is stored as NULL.
  const TCase cases[] = {
      {"VARCHAR(100)", Variant(hostile), "text"},
      {"VARCHAR(100)", Variant(QStringLiteral("çay İı ğüş")), "text"},
      {"TEXT", Variant(longText), "text"},
      {"VARCHAR(100)", Variant(QString()), "text"},
      {"INTEGER", Variant::FromInteger(-42), "integer"},
      {"BIGINT", Variant::FromInt64(9007199254740993), "integer"},
      {"DOUBLE", Variant(1.75), "real"},
      {"BIT", Variant::FromBoolean(true), "integer"},
      {"DATETIME", Variant::FromDate(stamp), "text"},
      {"DATETIME", Variant::FromDate(EncodeDate(1815, 12, 10)), "text"},
      {"INTEGER", Variant::Null(), "null"},
  };
  for (const TCase& c : cases) {
    const QString declared = QString::fromLatin1(c.Declared);
    Run("DROP TABLE IF EXISTS t");
    Run("CREATE TABLE t (typed " + declared + ", raw)");
    // ":v" and ":V" are one parameter, so a single value fills both columns: typed shows how it
    // reads back through a declared type, raw how it was bound.
    Query.SQL()->SetText("INSERT INTO t VALUES (:v, :V)");
    ASSERT_EQ(Query.Params()->Count(), 1);
    Query.ParamByName("v")->SetValue(c.Value);
    EXPECT_EQ(Query.ExecSQL(), 1) << c.Declared;
    Query.SQL()->SetText("SELECT typed, typeof(raw) AS kind FROM t");
    Query.Open();
    ASSERT_EQ(Query.RecordCount(), 1);
    const TField* typed = Query.FieldByName("typed");
    EXPECT_EQ(Query.FieldByName("kind")->AsString(), QString::fromLatin1(c.StoredAs)) << c.Declared;
    EXPECT_EQ(typed->IsNull(), c.Value.IsNull()) << c.Declared;
    if (c.Value.VType() == varDate)
      EXPECT_EQ(typed->AsDateTime(), c.Value.AsDate()) << c.Declared;
    else
      EXPECT_EQ(VarToStr(typed->Value()), VarToStr(c.Value)) << c.Declared;
  }
}

// Markers stand where the scanner found each ":name", so colons in literals, quoted names and
// comments stay as written; one parameter serves every place its name stands.
TEST_F(UniQueryTest, ParametersStandOnlyOutsideLiteralsAndCommentsAndCanRepeat) {
  Run("CREATE TABLE t (a VARCHAR(20), b VARCHAR(20), \"c:d\" VARCHAR(20))");
  // Only :a and :A are markers here, and they count as one parameter. With "x" bound, the third
  // value is 'x' || ':b', that is "x:b".
  Query.SQL()->SetText("INSERT INTO t VALUES (:a, '10:30' /* :no */, :A || ':b') -- :none\n");
  ASSERT_EQ(Query.Params()->Count(), 1);
  Query.ParamByName("a")->SetAsString("x");
  EXPECT_EQ(Query.ExecSQL(), 1);
  Query.SQL()->SetText("SELECT a, b, \"c:d\" AS c FROM t WHERE a = :a");
  Query.ParamByName("a")->SetAsString("x");
  Query.Open();
  ASSERT_EQ(Query.RecordCount(), 1);
  EXPECT_EQ(Query.FieldByName("b")->AsString(), "10:30");
  EXPECT_EQ(Query.FieldByName("c")->AsString(), "x:b");
}

TEST_F(UniQueryTest, AParameterWithoutAValueIsAnErrorNamingIt) {
  Run("CREATE TABLE t (a VARCHAR(20), b VARCHAR(20))");
  Query.SQL()->SetText("INSERT INTO t VALUES (:a, :b)");
  Query.ParamByName("a")->SetAsString("kept");
  EXPECT_THROW(Query.ParamByName("c"), EDatabaseError);
  for (const bool open : {false, true}) {
    if (open) Query.SQL()->SetText("SELECT a FROM t WHERE b = :b OR a = :a");
    try {
      // Both arms of the conditional must have the same type, so the count that ExecSQL returns is
      // cast to void to match Open.
      open ? Query.Open() : void(Query.ExecSQL());
      FAIL() << open;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Parameter 'b' has no value");
    }
    EXPECT_FALSE(Query.Active());
  }
  // Clear gives the parameter a value: NULL.
  Query.SQL()->SetText("INSERT INTO t VALUES (:a, :b)");
  // Only b is set here, yet the row must hold "kept" in a: the value given to the first statement
  // stays with its name through the later changes of text.
  Query.ParamByName("b")->Clear();
  EXPECT_EQ(Query.ExecSQL(), 1);
  Query.SQL()->SetText("SELECT a FROM t WHERE b IS NULL");
  Query.Open();
  EXPECT_EQ(Query.FieldByName("a")->AsString(), "kept");
}

}  // namespace
}  // namespace zt
