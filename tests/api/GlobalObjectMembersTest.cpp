/*
 * Drives the global object that scripts reach as Zentavo through short scripts, then checks what
 * they print, which errors they raise and what they leave on the object. Script text goes to
 * RunMain or RunMainError, and the tests compare the printed lines, the error text, Log, Created
 * or the fields read through Global(). The fixture swaps the process-wide wait and schedule
 * functions for recorders, so no test really sleeps and a delayed call runs when the test says so.
 * Hooks and project state are shared by the whole process, so the fixture's destructor undoes
 * both. Global() is first used after a script has run.
 */
#include "ScriptRegistryTestSupport.h"
#include "api/GlobalObject.h"
#include "api/GlobalObjectRegistration.h"
#include "api/SystemGlobals.h"
#include "platform/rtl/TStringList.h"
#include "runtime/SystemGlobalsHooks.h"
#include "services/JsonQuery.h"
#include "services/LegacyDataAccess.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace zt::test {
namespace {

class GlobalObjectMembersTest : public TApiRuntimeFixture {
 protected:
  GlobalObjectMembersTest() {
    // Both functions are saved before they are overwritten, since the destructor has no other way
    // to get them back.
    FormerWaiter = SleepAndCallWaiter();
    FormerScheduler = SleepAndCallScheduler();
    SleepAndCallWaiter() = [this](int ms) { Waited.push_back(ms); };
    // The delayed call is stored, not run, so a test can look at the state between scheduling and
    // running it.
    SleepAndCallScheduler() = [this](int ms, std::function<void()> call) {
      Scheduled.push_back(ms);
      Pending = std::move(call);
    };
    OnCallRoutine = [this](const QString& routine) { Called << routine; };
  }
  // Created holds raw pointers, and a script may have freed some of these objects already. Each
  // address therefore goes through FindLiveObject first, and a null answer skips it; deleting
  // straight from the list could free an object twice. Forms are left alone.
  ~GlobalObjectMembersTest() override {
    // What the members handed to scripts, as the project session would free it.
    for (TObject* object : Created)
      if (auto* live =
              FindLiveObject(reinterpret_cast<std::uintptr_t>(object), TObject::StaticClass()))
        if (!ObjectAs<TForm>(live)) delete live;
    Created.clear();
    // The recorders capture this, so they must be replaced before the fixture's members are gone.
    SleepAndCallWaiter() = FormerWaiter;
    SleepAndCallScheduler() = FormerScheduler;
    OnCallRoutine = nullptr;
    // Tests set hooks such as OnCloudPost with lambdas that capture locals of the test body by
    // reference. Those locals no longer exist at this point, so no such hook may stay behind for
    // the next test.
    ClearSystemGlobalsHooks();
    TZtSystemGlobals::ResetProjectState();
  }

  // The one object of class T the scripts were handed.
  template <class T>
  T* CreatedOf() {
    // The loop goes on after a match so that a second object of the type fails the test. With no
    // match the result is null, which callers check before using it.
    T* found = nullptr;
    for (TObject* object : Created)
      if (T* typed = ObjectAs<T>(object)) {
        EXPECT_EQ(found, nullptr) << "more than one";
        found = typed;
      }
    return found;
  }

  // Dereferences without a null check, so run a script first, even an empty one. The object is
  // looked up on each call, which keeps the accessor usable after ResetProjectState.
  TZentavoGlobalObj& Global() { return *TZtSystemGlobals::GlobalObject(); }

  TSleepAndCallWaiter FormerWaiter;
  TSleepAndCallScheduler FormerScheduler;
  // Milliseconds of each blocking wait, in call order.
  std::vector<int> Waited;
  // Milliseconds of each delayed call, in call order; the call itself goes to Pending.
  std::vector<int> Scheduled;
  // Empty until something is scheduled; a later schedule replaces the earlier call.
  std::function<void()> Pending;
  QStringList Called;
};

// The JSON path 'a.1' takes the element at zero-based index 1 of [1,2], which is 2, while 'a'
// gives the whole array as text. ZentavoRandom(5, 5) has equal bounds and so must give 5.
// ztPathCombine takes the file name first and the folder second, hence /tmp/a.txt. The 'ş' in the
// encrypted text shows that characters outside ASCII survive the round trip.
TEST_F(GlobalObjectMembersTest, LogAndTheSmallTools) {
  const QStringList printed =
      RunMain(QStringLiteral("begin\n"
                             "  Zentavo.Log('hello');\n"
                             "  Print(ZentavoID + Zentavo.ZentavoID);\n"
                             "  Print(Zentavo.SysDecrypt(Zentavo.SysEncrypt('şifre')));\n"
                             "  Print(ZentavoSysDecrypt(Zentavo.ProjectEncryptAES('x')));\n"
                             "  Print(Zentavo.ztParseJSON('{\"a\":[1,2]}', 'a.1'));\n"
                             "  Print(ZentavoParseJSON('{\"a\":[1,2]}', 'a'));\n"
                             "  Print(Zentavo.HexToColor('#80FF0000') = $80FF0000);\n"
                             "  Print(ZentavoRandom(5, 5));\n"
                             "  Print(ztPathCombine('a.txt', '/tmp'));\n"
                             "end;"));
  // Zentavo.Log writes to the log and not to the script's output, so 'hello' is looked for here
  // and is absent from the printed lines below.
  EXPECT_TRUE(Log.join(QLatin1Char('\n')).contains(QStringLiteral("hello")))
      << Log.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(printed,
            (QStringList{QStringLiteral("8"), QStringLiteral("şifre"), QStringLiteral("x"),
                         QStringLiteral("2"), QStringLiteral("[1,2]"), QStringLiteral("True"),
                         QStringLiteral("5"), QStringLiteral("/tmp/a.txt")}));
}

// The value written as FormMain is read back as formmain, so the names ignore case. ScripterList
// stays Null after that write, which shows that each name has its own value.
TEST_F(GlobalObjectMembersTest, CompatibilityPropertiesShareOneBagPerProject) {
  const QStringList printed =
      RunMain(QStringLiteral("begin\n"
                             "  Print(VarIsNull(Zentavo.FormMain));\n"
                             "  Zentavo.FormMain := 5;\n"
                             "  Print(Zentavo.formmain);\n"
                             "  Print(VarIsNull(Zentavo.ScripterList));\n"
                             "end;"));
  EXPECT_EQ(printed,
            (QStringList{QStringLiteral("True"), QStringLiteral("5"), QStringLiteral("True")}));
  // The reset must empty the bag, or one project's values would show up in the next. Global() is
  // called again afterwards, so no pointer from before the reset is used.
  TZtSystemGlobals::ResetProjectState();
  EXPECT_TRUE(Global().GetCompatValue(QStringLiteral("FormMain")).IsNull());
}

// The list holds one entry, so index 0 is valid and 1 is the first bad one. StringListItemString
// answers a bad index or a nil list with an empty text, while GetGlobalVarStringListItemString and
// StringListItemObject raise an error; scripts can depend on either behaviour.
TEST_F(GlobalObjectMembersTest, StringListMembersCheckTheirIndexes) {
  // The empty script runs first because the next line already needs the global object. The entry
  // added there from C++ is still present when the second script runs.
  RunMain(QStringLiteral("begin end;"));
  Global().GetGlobalVariableStringList()->Add(QStringLiteral("a"));
  const QStringList printed = RunMain(QStringLiteral(
      "begin\n"
      "  Print(Zentavo.StringListItemString(Zentavo.GlobalVariableStringList, 0));\n"
      "  Print('[' + Zentavo.StringListItemString(Zentavo.GlobalVariableStringList, 1) + ']');\n"
      "  Print('[' + Zentavo.StringListItemString(nil, 0) + ']');\n"
      "  Print(Zentavo.GetGlobalVarStringListItemString(0));\n"
      "end;"));
  EXPECT_EQ(printed, (QStringList{QStringLiteral("a"), QStringLiteral("[]"), QStringLiteral("[]"),
                                  QStringLiteral("a")}));
  EXPECT_TRUE(
      RunMainError(QStringLiteral("begin Zentavo.GetGlobalVarStringListItemString(1); end;"))
          .contains(
              QStringLiteral("GetGlobalVarStringListItemString: indeks aralık dışında (1).")));
  EXPECT_TRUE(RunMainError(QStringLiteral("begin "
                                          "Zentavo.StringListItemObject(Zentavo."
                                          "GlobalVariableStringList, 1); end;"))
                  .contains(QStringLiteral("StringListItemObject: indeks aralık dışında (1).")));
  EXPECT_TRUE(RunMainError(QStringLiteral("begin Zentavo.StringListItemObject(nil, 0); end;"))
                  .contains(QStringLiteral("StringListItemObject: AStringList boş olamaz.")));
}

// SleepAndCall takes a delay, a routine to run now and a routine to run after the delay. With a
// later routine it schedules and returns at once; with both names empty it waits in place instead.
TEST_F(GlobalObjectMembersTest, SleepAndCallRunsTheLaterRoutineOnTheMainThread) {
  const QString routines = QStringLiteral(
      "procedure First; begin Print('first'); end;\n"
      "procedure Done; begin Print('done'); end;\n");
  // The spaces in ' First ' must be trimmed for the routine to be found. Only 'first' is printed
  // so far, because 'Done' sits in Pending.
  EXPECT_EQ(RunMain(routines +
                    QStringLiteral("begin Zentavo.SleepAndCall(500, ' First ', 'Done'); end;")),
            QStringList{QStringLiteral("first")});
  EXPECT_EQ(Scheduled, std::vector<int>{500});
  EXPECT_TRUE(Waited.empty()) << "returns at once";
  // Calling an empty std::function throws, so the test stops here if nothing was scheduled.
  ASSERT_TRUE(Pending);
  Pending();
  EXPECT_EQ(Printed, (QStringList{QStringLiteral("first"), QStringLiteral("done")}));

  // Nothing is left to call later, so the 200 ms go to the waiter and not to the scheduler.
  EXPECT_EQ(RunMain(routines + QStringLiteral("begin Zentavo.SleepAndCall(200, '', ''); end;")),
            QStringList());
  EXPECT_EQ(Waited, std::vector<int>{200});
  EXPECT_TRUE(
      RunMainError(routines + QStringLiteral("begin Zentavo.SleepAndCall(-1, 'First', ''); end;"))
          .contains(QStringLiteral("SleepAndCall: bekleme süresi negatif olamaz.")));
  EXPECT_TRUE(Printed.isEmpty()) << "raises before the first routine runs";
}

TEST_F(GlobalObjectMembersTest, CloudSavesReportThroughTheGlobalObject) {
  std::vector<std::pair<int, QString>> posts;
  TZtCloudQueryResult reply;
  // The lambda returns reply by reference capture, so changing reply between the two scripts
  // changes what the service appears to answer.
  OnCloudPost = [&](std::int32_t source, const QString& json) {
    posts.emplace_back(source, json);
    return reply;
  };
  // The reply carries no error text, so the object has to supply its own message; a script that
  // reads the last error after False then finds something to show.
  reply.Success = false;
  EXPECT_EQ(RunMain(QStringLiteral("begin Print(Zentavo.DBCloudPostJSON(3, '[{}]')); end;")),
            QStringList{QStringLiteral("False")});
  EXPECT_EQ(Global().FDBLastError,
            QStringLiteral("Cloud save failed; the service returned no error detail."));

  // The four values are the success flag, the JSON, the error text and the GUID. The checks below
  // find them in FGlobalResult, FDBLastError and FLastResultGUID, and the empty error text must
  // wipe the message left by the failed post.
  reply = {true, QStringLiteral("{\"ok\":1}"), QString(), QStringLiteral("G-1")};
  EXPECT_EQ(RunMain(QStringLiteral("var q: TZtJsonQuery;\n"
                                   "begin q := Zentavo.ZtDataSetFromJSON('{\"a\":1}');\n"
                                   "  Print(Zentavo.DBCloudPostQuery(4, q)); end;")),
            QStringList{QStringLiteral("True")});
  ASSERT_EQ(posts.size(), 2u);
  // The source number and a JSON text pass through unchanged. A query is turned into JSON first,
  // and only its field name is checked, so the exact layout is left open.
  EXPECT_EQ(posts[0], std::make_pair(3, QStringLiteral("[{}]")));
  EXPECT_EQ(posts[1].first, 4);
  EXPECT_TRUE(posts[1].second.contains(QStringLiteral("\"a\"")));
  EXPECT_EQ(Global().FGlobalResult, QStringLiteral("{\"ok\":1}"));
  EXPECT_EQ(Global().FLastResultGUID, QStringLiteral("G-1"));
  EXPECT_EQ(Global().FDBLastError, QString());
}

// With no service behind them, sending mail gives False, opening a form gives 0, and
// ReloadFormData and SaveAsProject return quietly, so the script prints just two lines.
// DBCloudQueryWith raises an error instead.
TEST_F(GlobalObjectMembersTest, ServiceRoutinesWithoutTheirHooks) {
  EXPECT_EQ(
      RunMain(QStringLiteral(
          "begin Print(Zentavo.SendMailNoReplay('t', 'b', 'u')); Print(Zentavo.OpenForm(1, 0, "
          "0, 0)); Zentavo.ReloadFormData; Zentavo.SaveAsProject('x'); end;")),
      (QStringList{QStringLiteral("False"), QStringLiteral("0")}));
  EXPECT_TRUE(
      RunMainError(QStringLiteral("begin Zentavo.DBCloudQueryWith(1, '', ''); end;"))
          .contains(QStringLiteral("DBCloudQueryWith: The cloud data service is not connected.")));
}

TEST_F(GlobalObjectMembersTest, ProjectUserDataFallsBackToTheSignedInUser) {
  QStringList asked;
  OnProjectUserData = [&](const QString& id) {
    asked << id;
    return TZtCloudQueryResult{true, QStringLiteral("[{\"n\":\"v\"}]"), {}, {}};
  };
  RunMain(QStringLiteral("begin end;"));
  TZtSystemGlobals::SetUserIdentity(QStringLiteral("U-9"), QStringLiteral("Ali"), 1);
  // CreatedOf must see only what the next script is handed, so earlier entries are dropped first.
  Created.clear();
  // An id of blanks counts as no id, so the hook is asked for U-9, the user set above.
  RunMain(QStringLiteral("begin Zentavo.GetProjectUserData('  '); end;"));
  EXPECT_EQ(asked, QStringList{QStringLiteral("U-9")});
  auto* query = CreatedOf<TZtJsonQuery>();
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->FieldByName(QStringLiteral("n"))->AsString(), QStringLiteral("v"));
  // With the user id cleared there is nothing to fall back to, and the same kind of call becomes
  // an error.
  TZtSystemGlobals::SetUserIdentity(QString(), QString(), 0);
  EXPECT_TRUE(RunMainError(QStringLiteral("begin Zentavo.GetProjectUserData(''); end;"))
                  .contains(QStringLiteral("GetProjectUserData: dataId boş olamaz.")));
}

TEST_F(GlobalObjectMembersTest, SqliteDatabaseOfTheScripts) {
  // The SQL is blank and there is no connection either; the message shows that the connection is
  // checked first.
  EXPECT_TRUE(RunMainError(QStringLiteral("begin Zentavo.DBSQLiteExec('  '); end;"))
                  .contains(QStringLiteral("DBSQLiteExec: önce DBSQLiteConnect çağrılmalıdır.")));
  QTemporaryDir folder;
  // The folders new/sub do not exist yet, so connecting has to create them along with the database
  // file.
  const QString path = folder.filePath(QStringLiteral("new/sub/local.db"));
  Created.clear();
  const QStringList printed =
      RunMain(QStringLiteral("begin\n"
                             "  Print(Zentavo.DBSQLiteConnect('%1', ''));\n"
                             "  Print(Zentavo.DBSQLiteExec('create table t(n text)'));\n"
                             "  Zentavo.DBSQLiteExec('insert into t values (''v'')');\n"
                             "  Zentavo.DBSQLiteQueryWith('select n from t');\n"
                             "end;")
                  .arg(path));
  EXPECT_EQ(printed, (QStringList{QStringLiteral("True"), QStringLiteral("True")}));
  // The test takes ownership of the query here, so its pointer must also leave Created. A stale
  // entry could match a new object at the same address when the destructor looks it up.
  std::unique_ptr<TztSQLiteQuery> query(CreatedOf<TztSQLiteQuery>());
  ASSERT_NE(query, nullptr) << "the query is reported to the project session";
  std::erase(Created, query.get());
  // DBSQLiteQueryWith hands the query out closed; the caller opens it.
  EXPECT_FALSE(query->Active());
  query->Open();
  EXPECT_EQ(query->FieldText(QStringLiteral("n")), QStringLiteral("v"));
  // The query is freed while its connection still exists, before the later connects and the reset.
  query.reset();
  EXPECT_TRUE(QFileInfo::exists(path));
  // A connection is open by now, so the blank text reaches its own check, unlike the blank
  // DBSQLiteExec at the start.
  EXPECT_TRUE(RunMainError(QStringLiteral("begin Zentavo.DBSQLiteQueryWith('  '); end;"))
                  .contains(QStringLiteral("DBSQLiteQueryWith: SQL metni boş olamaz.")));
  // The same path connected with an empty password, so the password is what makes this call fail.
  const QString refused =
      RunMainError(QStringLiteral("begin Zentavo.DBSQLiteConnect('%1', 'secret'); end;").arg(path));
  EXPECT_TRUE(refused.contains(QStringLiteral("DBSQLiteConnect: "))) << refused.toStdString();
  EXPECT_FALSE(refused.contains(QStringLiteral("secret"))) << "passwords are never shown";
  EXPECT_FALSE(Global().FDBLastError.isEmpty());
  EXPECT_TRUE(RunMainError(QStringLiteral("begin Zentavo.DBSQLiteConnect(' ', ''); end;"))
                  .contains(QStringLiteral("DBSQLiteConnect: veritabanı yolu boş olamaz.")));
  // The reset drops the connection before folder goes out of scope and removes the directory that
  // holds the file.
  TZtSystemGlobals::ResetProjectState();
  EXPECT_EQ(Global().GetDBSQLiteConnection(), nullptr);
}

// Date columns read as dates, and a dataset written as JSON carries them in the process's date
// and time format, as every other dataset's dates.
TEST_F(GlobalObjectMembersTest, SqliteDateColumnsReachScriptsAsDates) {
  QTemporaryDir folder;
  // The second line subtracts 14:07 on 5 March from midnight on 6 March, which leaves 9 hours 53
  // minutes, about 0.41 of a day, so it prints True. In the JSON the datetime column keeps its
  // time and the date column has none.
  const QStringList printed =
      RunMain(QStringLiteral(
                  "var q;\nbegin\n"
                  "  Zentavo.DBSQLiteConnect('%1', '');\n"
                  "  Zentavo.DBSQLiteExec('create table t(d datetime, day date)');\n"
                  "  Zentavo.DBSQLiteExec('insert into t values (''2024-03-05 14:07:00'', "
                  "''2024-03-06'')');\n"
                  "  q := Zentavo.DBSQLiteQueryWith('select d, day from t');\n"
                  "  q.Open;\n"
                  "  Print(FormatDateTime('yyyy-mm-dd hh:nn', q.FieldByName('d').AsDateTime));\n"
                  "  Print(q.FieldByName('day').AsDateTime - q.FieldByName('d').AsDateTime > 0);\n"
                  "  Print(Zentavo.DBDatasetGetAsJSON(q));\n"
                  "end.")
                  .arg(folder.filePath(QStringLiteral("dates.db"))));
  EXPECT_EQ(printed,
            (QStringList{QStringLiteral("2024-03-05 14:07"), QStringLiteral("True"),
                         QStringLiteral(R"([{"d":"05.03.2024 14:07:00","day":"06.03.2024"}])")}))
      << Log.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zt::test
