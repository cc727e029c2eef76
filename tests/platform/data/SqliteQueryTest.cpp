/*
 * Runs SQL against real SQLite files in temporary folders and checks typed results, date reading,
 * parameter binding, error messages and how a query depends on its connection. The fixture opens a
 * new database and attaches one query, which its tests reuse by replacing the SQL text. Setting
 * the text also rebuilds the parameter list, so values are assigned after it and before the query
 * is executed or opened. Further tests make their own connections to check refused openings and a
 * connection that dies before its query.
 */
#include "platform/data/Params.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/SqliteQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TStringList.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

class SqliteQueryTest : public ::testing::Test {
 protected:
  // The file does not exist yet, so CreateDatabase has to be set before Open; without it, opening
  // a missing file fails.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath("test.db");
    Connection.Params()->SetValues("Database", Path);
    Connection.Params()->SetValues("CreateDatabase", "True");
    Connection.Open();
    Query.SetConnection(&Connection);
  }
  // Replaces the text of the shared query, so a test that goes on to read has to set its SELECT
  // again. The text may hold several statements.
  void Run(const QString& sql) {
    Query.SQL()->SetText(sql);
    Query.ExecSQL();
  }
  // Members are destroyed in reverse order: the query goes first, then the connection, and the
  // folder is removed last, when the database file is no longer in use.
  QTemporaryDir Dir;
  QString Path;
  TFDConnection Connection;
  TFDQuery Query;
};

TEST_F(SqliteQueryTest, RunsSeveralStatementsAndReadsTheResultTyped) {
  // The ids are left out, so SQLite numbers the rows 1 and 2. The first row also leaves out note,
  // which stays NULL.
  Run("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price REAL, note VARCHAR(10));"
      "INSERT INTO items (name, price) VALUES ('çay', 2.5);"
      "INSERT INTO items (name, price, note) VALUES ('kahve', 4, 'sıcak');");
  EXPECT_TRUE(QFile::exists(Path));
  Query.SQL()->SetText("SELECT id, name, price, note, price * 2 AS twice FROM items ORDER BY id");
  Query.Open();
  ASSERT_EQ(Query.FieldCount(), 5);
  EXPECT_EQ(Query.RecordCount(), 2);
  // SQLite integers can take 64 bits, so an INTEGER column gets the large integer type.
  EXPECT_EQ(Query.Fields(0)->DataType(), TFieldType::ftLargeint);
  EXPECT_EQ(Query.Fields(1)->DataType(), TFieldType::ftWideString);
  EXPECT_EQ(Query.Fields(2)->DataType(), TFieldType::ftFloat);
  EXPECT_EQ(Query.Fields(4)->DataType(), TFieldType::ftFloat);  // typed by its first value
  EXPECT_EQ(Query.FieldByName("NAME")->AsString(), "çay");
  EXPECT_TRUE(Query.FieldByName("note")->IsNull());
  Query.Next();
  EXPECT_EQ(Query.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(Query.FieldByName("note")->AsString(), "sıcak");
  EXPECT_DOUBLE_EQ(Query.FieldByName("twice")->AsFloat(), 8.0);
}

TEST_F(SqliteQueryTest, OpenOrExecuteTellsWhetherRowsCameBack) {
  Query.SQL()->SetText("CREATE TABLE t (a INTEGER)");
  EXPECT_FALSE(Query.OpenOrExecute());
  EXPECT_FALSE(Query.Active());
  Query.SQL()->SetText("SELECT a FROM t");
  // The answer depends on whether the statement has a result set, not on its row count: this
  // SELECT finds no rows and still gives true with an open query already at Eof.
  EXPECT_TRUE(Query.OpenOrExecute());
  EXPECT_TRUE(Query.Active());
  EXPECT_TRUE(Query.Eof());
}

TEST_F(SqliteQueryTest, ErrorsCarrySqlitesReason) {
  Query.SQL()->SetText("SELECT * FROM missing_table");
  try {
    Query.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("no such table: missing_table")) << e.Message().toStdString();
  }
  // A failed Open leaves the query closed, so it can take another text.
  EXPECT_FALSE(Query.Active());
  Query.SQL()->SetText("CREATE TABLE t (a INTEGER)");
  EXPECT_THROW(Query.Open(), EDatabaseError);  // no result set
}

// SQLite keeps dates as ISO texts, Julian day numbers or Unix seconds; a column declared with a
// date or time type reads all three as date-time values.
TEST_F(SqliteQueryTest, DateAndTimeColumnsReadEveryFormSqliteKeepsThemIn) {
  Run("CREATE TABLE t (n INTEGER, dt DATETIME, d DATE, ts TIMESTAMP, tm TIME)");
  // Stored is an SQL expression, not a plain value, which lets SQLite itself compute the Julian
  // day and Unix forms. A negative Expected stands for a null field.
  struct TCase {
    const char* Column;
    const char* Stored;
    TDateTime Expected;
  };
  const TDateTime moment = EncodeDateTime(2024, 3, 5, 14, 7, 0, 0);
  // A zone offset is taken off: 16:07 at +02:00 becomes 14:07. Fractions of a second become
  // milliseconds, so 9.5 seconds is 9 seconds and 500 ms.
  const TCase cases[] = {
      {"dt", "'2024-03-05 14:07:00'", moment},
      {"dt", "'2024-03-05T14:07:00.250'", EncodeDateTime(2024, 3, 5, 14, 7, 0, 250)},
      {"dt", "'2024-03-05 16:07:00+02:00'", moment},
      {"dt", "'2024-03-05 14:07'", moment},
      {"dt", "julianday('2024-03-05 14:07:00')", moment},
      {"ts", "CAST(strftime('%s', '2024-03-05 14:07:00') AS INTEGER)", moment},
      {"d", "'2024-03-05'", EncodeDate(2024, 3, 5)},
      {"tm", "'14:07:09.5'", EncodeTime(14, 7, 9, 500)},
      {"dt", "NULL", -1},
      {"dt", "''", -1},
  };
  // The case index goes into n so that the rows can be read back in the order of the cases. The
  // '%s' in the strftime case survives the formatting because arg replaces only a percent sign
  // followed by digits.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    Run(QStringLiteral("INSERT INTO t (n, %1) VALUES (%2, %3)")
            .arg(QString::fromLatin1(cases[i].Column))
            .arg(i)
            .arg(QString::fromLatin1(cases[i].Stored)));
  Query.SQL()->SetText("SELECT * FROM t ORDER BY n");
  Query.Open();
  EXPECT_EQ(Query.FieldByName("dt")->DataType(), TFieldType::ftDateTime);
  EXPECT_EQ(Query.FieldByName("d")->DataType(), TFieldType::ftDate);
  EXPECT_EQ(Query.FieldByName("ts")->DataType(), TFieldType::ftTimeStamp);
  EXPECT_EQ(Query.FieldByName("tm")->DataType(), TFieldType::ftTime);
  // Row and case advance together, so Next has to run once for each case, null ones included.
  for (const TCase& c : cases) {
    TField* field = Query.FieldByName(QString::fromLatin1(c.Column));
    // Times are compared in whole milliseconds because a moment kept as a fractional day number
    // may differ in its last digits after conversion.
    if (c.Expected < 0)
      EXPECT_TRUE(field->IsNull()) << c.Stored;
    else
      EXPECT_EQ(DateTimeToMilliseconds(field->AsDateTime()), DateTimeToMilliseconds(c.Expected))
          << c.Stored;
    Query.Next();
  }
  EXPECT_TRUE(Query.Eof());

  // One unreadable value makes Open itself fail, rather than the later reading of the field.
  Run("INSERT INTO t (n, dt) VALUES (99, 'soon')");
  Query.SQL()->SetText("SELECT dt FROM t");
  try {
    Query.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'dt': 'soon' is not a valid date and time");
  }
}

// Values reach SQLite through its binding, never through the SQL text: a value that looks like
// SQL is stored as it is.
TEST_F(SqliteQueryTest, ParametersBindEachKindOfValue) {
  Run("CREATE TABLE people (name TEXT, age INTEGER, height REAL, born DATETIME, note TEXT)");
  Query.SQL()->SetText(
      "INSERT INTO people VALUES (:name, :age, :height, :born, :note); -- :ignored\n"
      "INSERT INTO people (name, note) VALUES (:NAME || ' 2', 'x:y')");
  // Six placeholders give five parameters: :NAME and :name are one, while :ignored stands in a
  // comment and the colon in 'x:y' belongs to a literal.
  ASSERT_EQ(Query.Params()->Count(), 5);
  // Parameters are listed in the order in which they first appear.
  EXPECT_EQ(Query.Params()->Items(4)->Name(), "note");
  const QString hostile = QStringLiteral("x'); DROP TABLE people; --");
  Query.ParamByName("name")->SetAsString(hostile);
  Query.ParamByName("AGE")->SetAsInteger(42);
  Query.ParamByName("height")->SetAsFloat(1.75);
  Query.ParamByName("born")->SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
  // Clear gives the parameter a null value, which is bound as NULL; a parameter that was never
  // assigned is an error instead.
  Query.ParamByName("note")->Clear();
  // Both INSERT statements add a row, yet the result is 1: it is not the sum over the statements.
  EXPECT_EQ(Query.ExecSQL(), 1);

  Query.SQL()->SetText(
      "SELECT name, age, height, born, note, typeof(age) AS kind, "
      "datetime(born) AS text FROM people WHERE name LIKE :start || '%' "
      "ORDER BY rowid");
  // The quote in the value would end a literal if it were pasted into the text. Bound, it is just
  // the start of the pattern, and both rows match.
  Query.ParamByName("start")->SetValue(Variant(QStringLiteral("x')")));
  Query.Open();
  ASSERT_EQ(Query.RecordCount(), 2);
  EXPECT_EQ(Query.FieldByName("name")->AsString(), hostile);
  EXPECT_EQ(Query.FieldByName("age")->AsInteger(), 42);
  EXPECT_EQ(Query.FieldByName("kind")->AsString(), "integer");
  EXPECT_DOUBLE_EQ(Query.FieldByName("height")->AsFloat(), 1.75);
  EXPECT_EQ(Query.FieldByName("born")->AsDateTime(), EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
  // SQLite's own datetime function understands the stored moment, so dates written through a
  // parameter also work inside SQL.
  EXPECT_EQ(Query.FieldByName("text")->AsString(), "2024-03-05 14:07:00");
  EXPECT_TRUE(Query.FieldByName("note")->IsNull());
  Query.Next();
  // The second statement received the same value through :NAME, with the suffix added by SQLite.
  EXPECT_EQ(Query.FieldByName("name")->AsString(), hostile + " 2");
  EXPECT_EQ(Query.FieldByName("note")->AsString(), "x:y");
}

TEST_F(SqliteQueryTest, AParameterWithoutAValueIsAnErrorNamingIt) {
  Run("CREATE TABLE t (a TEXT, b TEXT)");
  Query.SQL()->SetText("INSERT INTO t VALUES (:a, :b)");
  // The parameter exists as soon as the text is set, before anything is executed. The pointer is
  // kept to compare it after the text changes.
  TParam* a = Query.ParamByName("a");
  a->SetAsString("kept");
  EXPECT_THROW(Query.ParamByName("c"), EDatabaseError);
  try {
    Query.ExecSQL();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'b' has no value");
  }
  // A parameter the new text keeps is the same object with its value.
  Query.SQL()->SetText("INSERT INTO t (a) VALUES (:a)");
  EXPECT_EQ(Query.ParamByName("a"), a);
  // No new assignment is needed, since the value "kept" came along with the parameter.
  EXPECT_EQ(Query.ExecSQL(), 1);
  // Placeholders of other forms have no parameter to bind them.
  Query.SQL()->SetText("INSERT INTO t (a) VALUES (?)");
  EXPECT_EQ(Query.Params()->Count(), 0);
  EXPECT_THROW(Query.ExecSQL(), EDatabaseError);
  Query.SQL()->SetText("SELECT count(*) AS n FROM t WHERE b IS NULL");
  Query.Open();
  // Just one row is there: the two refused executions stored nothing, and the row that was
  // inserted named only column a.
  EXPECT_EQ(Query.FieldByName("n")->AsInteger(), 1);
}

TEST_F(SqliteQueryTest, ClosingTheConnectionClosesItsQueries) {
  Run("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);");
  Query.SQL()->SetText("SELECT a FROM t");
  Query.Open();
  Connection.Close();
  EXPECT_FALSE(Query.Active());
  // Opening the query does not reopen a connection that was closed.
  EXPECT_THROW(Query.Open(), EDatabaseError);
}

TEST(SqliteConnectionTest, RefusesWhatItCannotOpen) {
  QTemporaryDir dir;
  TFDConnection connection;
  EXPECT_THROW(connection.Open(), EDatabaseError);  // no path

  const QString missing = dir.filePath("missing.db");
  connection.Params()->SetValues("Database", missing);
  try {
    connection.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("Cannot open SQLite database " + missing))
        << e.Message().toStdString();
  }
  // A refused opening must not leave an empty database behind, which a later attempt would find
  // and open.
  EXPECT_FALSE(QFile::exists(missing));

  // A password asks for encryption, which this build cannot give: no file written in the clear.
  connection.Params()->SetValues("CreateDatabase", "True");
  connection.Params()->SetValues("Encrypt", "aes-128");
  connection.Params()->SetValues("Password", "secret");
  EXPECT_THROW(connection.Open(), EDatabaseError);
  EXPECT_FALSE(QFile::exists(missing));
  connection.Params()->SetValues("Password", "");
  connection.Open();
  EXPECT_TRUE(connection.Connected());
}

TEST(SqliteConnectionTest, AQueryOutlivingItsConnectionHasNone) {
  // Declared outside the block so that the connection is destroyed first.
  TFDQuery query;
  {
    TFDConnection connection;
    query.SetConnection(&connection);
  }
  // The connection clears itself from the query when it is destroyed, so Open reports an error
  // instead of following a dangling pointer.
  EXPECT_EQ(query.Connection(), nullptr);
  query.SQL()->SetText("SELECT 1");
  EXPECT_THROW(query.Open(), EDatabaseError);
}

}  // namespace
}  // namespace zt
