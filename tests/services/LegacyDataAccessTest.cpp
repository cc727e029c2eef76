/*
 * Exercises the SQL Server connection options, the form and selection parameter records, and the
 * query classes through their public calls and their run-time type information. Option tests write
 * through one route, such as a setter or the raw option list, and read back through another, so
 * both must agree on names and on text form. Connect is used in two ways: against no server, to
 * see which defaults it leaves behind, and through an ODBC driver, to see that it reconnects. The
 * SQLite fixture builds a real table in a temporary folder, and its query must be attached to an
 * open connection before it runs.
 */
#include "services/LegacyDataAccess.h"

#include "platform/data/SqliteConnection.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "services/JsonQuery.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace zt {
namespace {

// EXPECT only records a missing property and lets the test go on, so a null pointer can still
// reach the caller.
const TRttiProperty* PropertyOf(TClass cls, const char* name) {
  const TRttiProperty* property = RttiTypeOf(cls)->GetProperty(name);
  EXPECT_NE(property, nullptr) << name;
  return property;
}

TEST(SqlServerConnectionOptionsTest, NewConnectionReadsTheDefaults) {
  TztSQLServerConnection connection;
  const TClass cls = TztSQLServerConnection::StaticClass();
  // Read through run-time type information on an object nobody has touched, so these are the
  // values a script sees before it sets anything.
  const std::pair<const char*, int> integers[] = {
      {"ConnectionTimeout", 5}, {"LockTimeout", 2000}, {"PacketSize", 4096}, {"CommandTimeout", 0}};
  for (const auto& [name, value] : integers)
    EXPECT_EQ(PropertyOf(cls, name)->GetValue(&connection).AsInteger(), value) << name;
  for (const char* name :
       {"AutoTranslate", "Encrypt", "UseHttp", "UuidWithBraces", "TrustServerCertificate"})
    EXPECT_FALSE(PropertyOf(cls, name)->GetValue(&connection).AsBoolean()) << name;
  for (const char* name :
       {"AccessToken", "ApplicationName", "Authentication", "WorkstationID", "Provider"})
    EXPECT_EQ(PropertyOf(cls, name)->GetValue(&connection).AsString(), "") << name;

  int published = 0;
  // The published list can include inherited properties; comparing the parent counts just those
  // declared on this class. Adding or removing a published property there changes the expected
  // total.
  for (const TRttiProperty* property : RttiTypeOf(cls)->GetPublishedProperties())
    if (property->Parent() == RttiTypeOf(cls)) ++published;
  EXPECT_EQ(published, 41);
}

TEST(SqlServerConnectionOptionsTest, TextBooleanAndIntegerOptions) {
  TztSQLServerConnection connection;
  // A leading blank is part of the value and survives, while a value made up of blanks removes the
  // entry altogether, which is why IndexOfName then gives -1.
  connection.SetTextOption("ApplicationName", " App");
  EXPECT_EQ(connection.TextOption("ApplicationName"), " App");
  connection.SetTextOption("ApplicationName", "   ");
  EXPECT_EQ(connection.SpecificOptions()->IndexOfName("ApplicationName"), -1);

  // Only the word "True", in any letter case, counts as true. Other common spellings such as "yes"
  // and "1" read as false.
  for (const auto& [stored, expected] : std::initializer_list<std::pair<const char*, bool>>{
           {"True", true}, {"tRUE", true}, {"yes", false}, {"1", false}}) {
    connection.SpecificOptions()->SetValues("Encrypt", stored);
    EXPECT_EQ(connection.BoolOption("Encrypt"), expected) << stored;
  }
  // Text that is not a number yields the default passed by the caller, here 4096, instead of
  // raising.
  connection.SpecificOptions()->SetValues("PacketSize", "big");
  EXPECT_EQ(connection.IntOption("PacketSize", 4096), 4096);
  connection.SetIntOption("PacketSize", 8192);
  EXPECT_EQ(connection.SpecificOptions()->Values("PacketSize"), "8192");
}

// Connect fails here (no server), but the defaults it applies first stay in the options.
void ConnectIgnoringFailure(TztSQLServerConnection& connection) {
  connection.SetServer("127.0.0.1");
  connection.SetPort(1);
  // Only database errors are swallowed; any other exception type still fails the calling test.
  try {
    connection.Connect();
  } catch (const EDatabaseError&) {
  }
}

TEST(SqlServerConnectionOptionsTest, ConnectFillsInWhatTheScriptDidNotSet) {
  struct Case {
    const char* user;
    const char* authentication;  // nullptr: never written
    const char* expected;
  };
  // The user name decides the mode when none is set: "sa" gives auServer, a blank name gives
  // auWindows. An explicit mode wins, so "sa" with auWindows stays auWindows.
  const Case cases[] = {
      {"sa", nullptr, "auServer"},
      {"  ", nullptr, "auWindows"},
      {"sa", "auWindows", "auWindows"},
      {"sa", "   ", "auServer"},  // blanks remove the option and let Connect choose
  };
  for (const Case& c : cases) {
    TztSQLServerConnection connection;
    connection.SetUsername(c.user);
    // Skipping the setter for nullptr keeps "never written" apart from "written as blanks", which
    // are separate cases in the table.
    if (c.authentication) connection.SetAuthentication(c.authentication);
    ConnectIgnoringFailure(connection);
    EXPECT_EQ(connection.TextOption("Authentication"), c.expected) << c.user;
    EXPECT_EQ(connection.ProviderName(), "SQL Server");
    EXPECT_FALSE(connection.LoginPrompt());
    EXPECT_EQ(connection.TextOption("AutoTranslate"), "False");
    EXPECT_EQ(connection.TextOption("ConnectionTimeout"), "5");
  }

  // Values set before Connect must survive it: the time-out stays 1 instead of becoming 5, and
  // AutoTranslate stays True instead of False.
  TztSQLServerConnection kept;
  kept.SetConnectionTimeout(1);
  kept.SetAutoTranslate(true);
  ConnectIgnoringFailure(kept);
  EXPECT_EQ(kept.TextOption("ConnectionTimeout"), "1");
  EXPECT_EQ(kept.TextOption("AutoTranslate"), "True");
}

TEST(SqlServerConnectionOptionsTest, ConnectOnAConnectedConnectionConnectsAgainWithTheNewSettings) {
  // The SQLite ODBC driver stands in for a server: each database file is another "server".
  QTemporaryDir dir;
  TztSQLServerConnection connection;
  connection.SetOdbcDriver("SQLite3");
  connection.SetDatabase(dir.filePath("first.db"));
  // The first connect doubles as a probe for the driver, so a machine without it skips the test
  // instead of failing.
  try {
    connection.Connect();
  } catch (const EDatabaseError& e) {
    GTEST_SKIP() << "the SQLite ODBC driver is not installed: " << e.Message().toStdString();
  }
  TztSQLQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText("CREATE TABLE only_in_first (a INTEGER)");
  query.ExecSQL();
  // The database changes while the connection is still open, so Connect has to leave the first
  // file and open the second.
  connection.SetDatabase(dir.filePath("second.db"));
  connection.Connect();
  EXPECT_TRUE(connection.Connected());
  // The table exists only in the first file, so this failure proves that the query now runs
  // against the second.
  query.SQL()->SetText("SELECT a FROM only_in_first");
  EXPECT_THROW(query.Open(), EDatabaseError);
  // A query that succeeds shows that the error above came from the missing table and not from a
  // dead connection.
  query.SQL()->SetText("SELECT 1 AS one");
  query.Open();
  EXPECT_TRUE(query.Found());
}

TEST(OpenFormParamsTest, StartsEmptyAndPublishesItsFieldsUnderTheirNames) {
  TOpenFormParams params;
  EXPECT_EQ(params.FOpenFormTemplate, TFormTemplate::ftNone);
  EXPECT_EQ(params.FOpenDisplayType, TFormDisplayType::fdtNone);
  EXPECT_EQ(params.FOpenListObject, TFormListObject::loDefault);
  EXPECT_EQ(params.FRecordOption, TFormRecordOption::froReadOnly);
  EXPECT_EQ(params.FFilterOption, TFormFilterOption::ffoNoFilter);
  EXPECT_TRUE(params.FQueryFilter.isEmpty());
  EXPECT_FALSE(params.FCustomBackFormValuesOverWrite);
  EXPECT_EQ(params.FCustomDataSource, nullptr);
  EXPECT_EQ(params.FOwnerForm, nullptr);

  const TClass cls = TOpenFormParams::StaticClass();
  // The lookup is by exact text, so the property name must keep the same spelling as the field.
  PropertyOf(cls, "CustomBackFormGUIDFiledValue")->SetValue(&params, TValue::From<QString>("g-1"));
  EXPECT_EQ(params.FCustomBackFormGUIDFiledValue, "g-1");
  PropertyOf(cls, "OpenFormTemplate")->SetValue(&params, TValue::From(TFormTemplate::ftEvaloras));
  // Pins the number behind the enumerator; inserting a value before it would shift it and break
  // this check.
  EXPECT_EQ(static_cast<int>(params.FOpenFormTemplate), 15);
  auto rows = TZtJsonQuery::CreateFromJSON(R"([{"a": 1}])");
  // The property carries a bare pointer, and the field must hold that same address; rows stays the
  // owner.
  PropertyOf(cls, "CustomDataSource")->SetValue(&params, TValue::From<TZtJsonQuery*>(rows.get()));
  EXPECT_EQ(params.FCustomDataSource, rows.get());
}

TEST(SelectedInfoTest, PublishesThreePropertiesPerKind) {
  TPSelectedInfo info;
  const TClass cls = TPSelectedInfo::StaticClass();
  // Thirteen kinds with three parts each give 39 names, for example Rec_Customer_GUID.
  for (const char* kind : {"Customer", "Employee", "Item", "Product", "Task", "Group", "Type",
                           "Member", "Master", "BaseCustom", "Activity", "Thread", "Evalora"})
    for (const char* part : {"GUID", "Code", "Name"}) {
      const QByteArray name = QByteArray("Rec_") + kind + "_" + part;
      const TRttiProperty* property = PropertyOf(cls, name.constData());
      // Stops the test here, because the next line dereferences the pointer.
      ASSERT_NE(property, nullptr);
      EXPECT_EQ(property->GetValue(&info).AsString(), "");
    }
  PropertyOf(cls, "Rec_Customer_GUID")->SetValue(&info, TValue::From<QString>("c-1"));
  EXPECT_EQ(info.FRecCustomerGUID, "c-1");
}

class SqliteLegacyQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Connection.Params()->SetValues("Database", Dir.filePath("legacy.db"));
    // The file does not exist yet in the fresh folder, so this must be set before Open.
    Connection.Params()->SetValues("CreateDatabase", "True");
    Connection.Open();
    Query.SetConnection(&Connection);
    // Both statements go through one Exec. SQLite keeps 'x' as text even in an INTEGER column,
    // which gives the third row a quantity that cannot be converted.
    Query.SQL()->SetText(
        "CREATE TABLE t (code TEXT, qty INTEGER); INSERT INTO t VALUES ('a', 1), ('b', 2), ('c', "
        "'x');");
    Query.Exec();
  }
  // Members are destroyed in reverse order, so the query and the connection go before the folder
  // that holds their file.
  QTemporaryDir Dir;
  TFDConnection Connection;
  TztSQLiteQuery Query;
};

TEST_F(SqliteLegacyQueryTest, WalksRowsAndReadsFields) {
  EXPECT_FALSE(Query.Found());
  Query.SQL()->SetText("SELECT code, qty FROM t ORDER BY code");
  EXPECT_TRUE(Query.OpenOrExecute());
  // Two steps lead from row a to row c, whose quantity is the text 'x'.
  Query.NextRow();
  Query.NextRow();
  EXPECT_THROW(Query.FieldInteger("qty"), EConvertError);
  EXPECT_TRUE(Query.Found());  // moves back to the first row
  EXPECT_EQ(Query.FieldText("code"), "a");
  // Field names match in any letter case; an unknown name raises a database error.
  EXPECT_EQ(Query.FieldInteger("QTY"), 1);
  EXPECT_THROW(Query.FieldText("missing"), EDatabaseError);
  QStringList codes;
  for (Query.FirstRow(); !Query.EndOfRows(); Query.NextRow()) codes << Query.FieldText("code");
  EXPECT_EQ(codes, (QStringList{"a", "b", "c"}));

  // The condition is false for every row, so the open result starts at its end.
  Query.SQL()->SetText("SELECT code FROM t WHERE 0");
  Query.Open();
  EXPECT_TRUE(Query.EndOfRows());
  EXPECT_FALSE(Query.Found());
}

TEST(SqlQueryFoundTest, ClosedQueryIsNotFound) {
  // No connection and no SQL are set, yet Found answers false without raising.
  TztSQLQuery query;
  EXPECT_FALSE(query.Found());
}

}  // namespace
}  // namespace zt
