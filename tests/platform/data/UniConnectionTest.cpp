/*
 * Checks how a login becomes an ODBC connection string, and how connections and queries behave
 * when no server answers. The string comes from a function of a filled TOdbcLogin, so whole
 * strings are compared, keyword order included. The connection tests start one step earlier:
 * properties and option texts set on a TUniConnection must turn up in the login it builds. No
 * database is needed, since the other tests expect the connect to fail or the query to be refused.
 */
#include "platform/data/OdbcConnectionString.h"
#include "platform/data/UniConnection.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/TStringList.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(OdbcConnectionStringTest, BuildsTheDriversKeywords) {
  struct Case {
    const char* server;
    int port;
    const char* password;
    const char* expected;
  };
  // Port 0 leaves the PORT keyword out. A "tcp:" prefix is dropped in either letter case, and a
  // port after a comma wins over the Port field: "TCP:db.local,1444" with Port 1433 gives
  // PORT=1444. In a braced value a closing brace is doubled and an opening one is not, so "p}w{"
  // becomes {p}}w{}. A leading blank also calls for braces.
  const Case cases[] = {
      {"db.local", 0, "pw",
       "DRIVER={FreeTDS};SERVER=db.local;DATABASE=Sales;UID=sa;PWD=pw;TDS_Version=7.4;"},
      {"tcp:db.local", 1433, "pw",
       "DRIVER={FreeTDS};SERVER=db.local;PORT=1433;DATABASE=Sales;UID=sa;PWD=pw;TDS_Version=7.4;"},
      {"TCP:db.local,1444", 1433, "pw",
       "DRIVER={FreeTDS};SERVER=db.local;PORT=1444;DATABASE=Sales;UID=sa;PWD=pw;TDS_Version=7.4;"},
      {"db.local\\SQLEXPRESS", 0, "pw",
       "DRIVER={FreeTDS};SERVER=db.local\\SQLEXPRESS;DATABASE=Sales;UID=sa;PWD=pw;TDS_Version=7."
       "4;"},
      // Values that could end the keyword or add one of their own are braced.
      {"db.local", 0, "a;UID=x",
       "DRIVER={FreeTDS};SERVER=db.local;DATABASE=Sales;UID=sa;PWD={a;UID=x};TDS_Version=7.4;"},
      {"db.local", 0, "p}w{",
       "DRIVER={FreeTDS};SERVER=db.local;DATABASE=Sales;UID=sa;PWD={p}}w{};TDS_Version=7.4;"},
      {"db.local", 0, " pw",
       "DRIVER={FreeTDS};SERVER=db.local;DATABASE=Sales;UID=sa;PWD={ pw};TDS_Version=7.4;"},
  };
  for (const Case& c : cases) {
    TOdbcLogin login;
    login.Server = c.server;
    login.Port = c.port;
    login.Database = "Sales";
    login.UserName = "sa";
    login.Password = c.password;
    EXPECT_EQ(OdbcConnectionString(login), c.expected) << c.server << " " << c.password;
  }
}

TEST(OdbcConnectionStringTest, CarriesTheOptionsTheDriverKnows) {
  TOdbcLogin login;
  login.Server = "h";
  login.ApplicationName = "Zentavo";
  login.WorkstationID = "desk-1";
  login.Language = "Turkish";
  login.Encrypt = true;
  // Port, database, user and password were never set, so their keywords must be absent rather than
  // present and empty.
  EXPECT_EQ(OdbcConnectionString(login),
            "DRIVER={FreeTDS};SERVER=h;APP=Zentavo;WSID=desk-1;Language=Turkish;Encryption=require;"
            "TDS_Version=7.4;");
}

TEST(UniConnectionTest, OptionsReachTheLogin) {
  TUniConnection connection;
  connection.SetServer("h");
  connection.SpecificOptions()->SetValues("ApplicationName", "App");
  // Options are held as text, so "true" has to be turned into the bool that the login carries.
  connection.SpecificOptions()->SetValues("Encrypt", "true");
  const TOdbcLogin login = connection.Login();
  EXPECT_EQ(login.ApplicationName, "App");
  EXPECT_TRUE(login.Encrypt);
}

TEST(UniConnectionTest, AFailedConnectSaysWhereAndWhyButNotThePassword) {
  TUniConnection connection;
  connection.SetServer("127.0.0.1");
  connection.SetPort(1);  // nothing listens there
  connection.SetUsername("sa");
  connection.SetPassword("TopSecret-42");
  // Bounds the wait in case the attempt gets no answer at all instead of a refusal.
  connection.SpecificOptions()->SetValues("ConnectionTimeout", "2");
  try {
    connection.Connect();
    // FAIL records the failure and returns from the test, so a connect that went through cannot
    // reach the checks below.
    FAIL();
  } catch (const EDatabaseError& e) {
    const QString message = e.Message();
    EXPECT_TRUE(message.startsWith("Cannot connect to SQL Server '127.0.0.1': "))
        << message.toStdString();
    // The message must be longer than its fixed prefix, which shows that a reason follows the
    // server name.
    EXPECT_GT(message.size(), QString("Cannot connect to SQL Server '127.0.0.1': ").size());
    EXPECT_FALSE(message.contains("TopSecret-42"));
  }
  EXPECT_FALSE(connection.Connected());
}

TEST(UniConnectionTest, RefusesOtherProvidersAndQueriesWithoutAConnection) {
  TUniConnection connection;
  connection.SetProviderName("MySQL");
  EXPECT_THROW(connection.Connect(), EDatabaseError);
  TUniQuery query;
  query.SQL()->SetText("SELECT 1");
  // The query is refused at two stages: here it has no connection at all, and below it has one
  // that was never opened.
  EXPECT_THROW(query.Open(), EDatabaseError);
  query.SetConnection(&connection);
  EXPECT_THROW(query.Open(), EDatabaseError);  // the connection is closed
  EXPECT_THROW(query.ExecSQL(), EDatabaseError);
}

}  // namespace
}  // namespace zt
