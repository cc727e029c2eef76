/*
 * Runs scripts against the service objects, the legacy registries and the database members, and
 * checks one address helper directly. The fixture records links in Opened through ShellOpenSink
 * and gives scripts an extra CloseProject routine, so a test can close the project in the middle
 * of a script. Most tests go through Run, which folds output and errors into one text. The sink
 * and the project state are process-wide and are put back after each test.
 */
#include "ScriptRegistryTestSupport.h"

#include "api/GlobalObject.h"
#include "api/SystemGlobals.h"
#include "platform/data/UniQuery.h"
#include "services/LegacyCore.h"
#include "services/LegacyDataAccess.h"

#include <QTemporaryDir>
#include <QUrl>

namespace zt::test {
namespace {

// Scripts that use the service objects and the legacy registries as a project would. The links
// the operating-system routines open are written down instead of reaching the desktop.
class GlobalServicesTest : public TApiRuntimeFixture {
 protected:
  GlobalServicesTest() : FSavedSink(ShellOpenSink()) {
    ShellOpenSink() = [this](const QUrl& url) { Opened << url.toString(QUrl::FullyEncoded); };
    // The current hook is copied before it is replaced, because the new one calls it first;
    // calling the hook by name from inside the lambda would recurse without end.
    auto registerApi = RegisterScriptApiHook;
    RegisterScriptApiHook = [this, registerApi](TvxCustomScripter* scripter) {
      registerApi(scripter);
      // Takes no parameters and returns nothing; the call is bound to this fixture instance.
      scripter->DefineMethod(QStringLiteral("CloseProject"), 0, TvxTypeKind::tkNone, nullptr,
                             TMachineProc::Of<&GlobalServicesTest::CloseProject>(this));
    };
  }
  ~GlobalServicesTest() override {
    ShellOpenSink() = FSavedSink;
    TZtSystemGlobals::ResetProjectState();
  }

  // What the session manager does when the project closes, while the script still runs.
  void CloseProject(TvxVirtualMachine*) { TZtSystemGlobals::ResetProjectState(); }

  // Returns the error text if the script fails and the printed lines joined with '|' if it does
  // not. After an error the lines printed before it are still in Printed, which some tests check
  // separately.
  QString Run(const QString& body) {
    const QString source =
        QStringLiteral("var a, b, c;\nbegin\n") + body + QStringLiteral("\nend.");
    const QString error = RunMainError(source);
    return error.isEmpty() ? Printed.join('|') : error;
  }

  QStringList Opened;

 private:
  std::function<void(const QUrl&)> FSavedSink;
};

TEST_F(GlobalServicesTest, TheServiceObjectsAreGlobalNames) {
  const QString result =
      Run("Print(ztMath.GenerateRandom(5, 5));\n"
          "a := ztMath.GenerateRandom(1, 3);\n"
          "if (a = 1) or (a = 2) then Print('1 or 2');\n"
          "ztUtils.SaveToClipBoard('   ');\n"
          "Print(Platform.OS = '');\n"
          "Print(ZentavoOS.ClassName);\n"
          "Print(Notification.ClassName);");
  EXPECT_EQ(result, "5|1 or 2|True|TZentavoOS|TZtScriptNotification") << result.toStdString();
}

// Seven link calls leave five entries, because a blank address and a file: address are not opened.
// Spaces become %20 and the '+' in the mail body becomes %2B, while the leading '+' of the phone
// number stays. An SMS without text gets no body part at all.
TEST_F(GlobalServicesTest, TheOperatingSystemLinksAreOpenedEncoded) {
  EXPECT_EQ(Run("ZentavoOS.OpenURL('https://example.com/a?b=1');\n"
                "TZentavoOS.OpenSMS('555', 'see you');\n"
                "TZentavoOS.OpenSMS('556', '');\n"
                "ZentavoOS.Dial('+90 212');\n"
                "TZentavoOS.OpenEmail('a@b.c', 'Hi there', 'x+y');\n"
                "TZentavoOS.OpenURL('   ');\n"
                "TZentavoOS.OpenURL('file:///etc/passwd');\n"
                "Print('done');"),
            "done")
      << Log.join('\n').toStdString();
  EXPECT_EQ(Opened, (QStringList{"https://example.com/a?b=1", "sms:555?body=see%20you", "sms:556",
                                 "tel:+90%20212", "mailto:a@b.c?subject=Hi%20there&body=x%2By"}));
}

TEST_F(GlobalServicesTest, TheLegacyRegistriesPublishTheirMembersAndConstants) {
  EXPECT_EQ(Run("a := TZTAES.Create(nil);\n"
                "a.paddingMode := 3;\n"
                "a.IVMode := 1;\n"
                "Print(IntToStr(a.paddingMode) + ' ' + IntToStr(a.IVMode));\n"
                "Print(tbeOnClick);\n"
                "Print(tbeOnKeyDown);\n"
                "b := TBasisControl.Create(nil);\n"
                "Print(b.ClassName);\n"
                "b.Free;\n"
                "a.Free;"),
            "3 1|0|39|TBasisControl")
      << Log.join('\n').toStdString();
}

// Blanks around the name are trimmed and 'tcp:' is put in front, with a port after the comma kept.
// A name that already has a protocol, in capitals or not, stays as it is, and so does a named
// instance with a backslash. An empty name stays empty.
TEST(GlobalObjectSqlServer, ServerAddressesNameTheirProtocol) {
  const struct {
    const char* Server;
    const char* Address;
  } cases[] = {
      {"db.local,1444", "tcp:db.local,1444"},
      {"  db.local  ", "tcp:db.local"},
      {"db.local\\SQLEXPRESS", "db.local\\SQLEXPRESS"},
      {"np:\\\\db\\pipe", "np:\\\\db\\pipe"},
      {"TCP:db.local", "TCP:db.local"},
      {"LPC:here", "LPC:here"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TZentavoGlobalObj::NormalizeSQLServerAddress(QString::fromLatin1(c.Server)),
              QString::fromLatin1(c.Address))
        << c.Server;
}

// A failed connect returns False and does not raise; its text is in both DBLastError and
// GlobalResult. The connection object exists all the same and holds the address with its tcp:
// prefix. Only the query on the last line raises, so the five lines printed before it can still be
// checked.
TEST_F(GlobalServicesTest, ASqlServerConnectThatFailsLeavesItsTextAndNoOpenQuery) {
  // Port 1 on loopback: nothing listens, so the provider refuses at once.
  EXPECT_TRUE(Run("Print(Zentavo.DBSQLServerConnect('', '127.0.0.1', 'sa', 'pw', 'Sales', 1));\n"
                  "Print(Zentavo.DBLastError <> '');\n"
                  "Print(Zentavo.DBLastError = Zentavo.GlobalResult);\n"
                  "Print(Zentavo.DBSQLServerConnection.Server);\n"
                  "Print(Zentavo.DBSQLServerConnection.ProviderName);\n"
                  "a := Zentavo.DBSQLServerQueryWith('select 1');")
                  .contains("SQL Server baglantisi acik degil. Once baglanti acilmali."))
      << Log.join('\n').toStdString();
  EXPECT_EQ(Printed, (QStringList{"False", "True", "True", "tcp:127.0.0.1", "SQL Server"}));
}

// This is the call from the test above without its last argument, the port, which scripts may not
// leave out.
TEST_F(GlobalServicesTest, DBSQLServerConnectNeedsAtLeastSixArguments) {
  const QString error =
      Run("Print(Zentavo.DBSQLServerConnect('', '127.0.0.1', 'sa', 'pw', 'Sales'));");
  EXPECT_TRUE(error.contains("Not enough actual parameters")) << error.toStdString();
}

// The script closes its own project halfway through. Afterwards the name Zentavo still works, but
// its string is empty and DBSQLiteQuery is nil, and asking for a new query gives the usual message
// that a connection is needed first.
TEST_F(GlobalServicesTest, AGlobalObjectUsedAfterTheProjectClosedGivesErrorsNotACrash) {
  QTemporaryDir folder;
  const QString database = folder.filePath(QStringLiteral("local.db"));
  const QString body = QStringLiteral(
                           "Print(Zentavo.DBSQLiteConnect('%1', ''));\n"
                           "a := Zentavo.DBSQLServerConnection;\n"
                           "b := Zentavo.DBSQLiteQuery;\n"
                           "Zentavo.GlobalVariableString := 'kept?';\n"
                           "CloseProject;\n"
                           "Print(Zentavo.GlobalVariableString = '');\n"
                           "Print(Zentavo.DBSQLiteQuery = nil);\n"
                           "c := Zentavo.DBSQLiteQueryWith('select 1');")
                           .arg(database);
  EXPECT_TRUE(Run(body).contains("DBSQLiteQueryWith: önce DBSQLiteConnect çağrılmalıdır."))
      << Log.join('\n').toStdString();
  EXPECT_EQ(Printed, (QStringList{"True", "True", "True"}));
  // A connection object a script kept from before the close is gone: using it is a script error.
  const QString stale = Run("a := Zentavo.DBSQLServerConnection;\nCloseProject;\na.Server := 'x';");
  // This script prints nothing, so an empty result would mean that the assignment to the old
  // connection went through without an error.
  EXPECT_FALSE(stale.isEmpty());
}

}  // namespace
}  // namespace zt::test
