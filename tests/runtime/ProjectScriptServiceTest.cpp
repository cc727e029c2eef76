/*
 * Checks how rows of project parameters become a project, and how server replies and failures
 * become data or messages. The first tests pass hand-made rows and replies straight to the
 * service's static functions, with no requests involved. The last one signs in to the stub server
 * and follows the full path: a build, one parameter and the user data, each answered through a
 * success or an error callback. Messages are compared as English text, so the interface language
 * is fixed before each test.
 */
#include "platform/rtl/JsonReader.h"
#include "runtime/ProjectScriptService.h"
#include "runtime/StubFixture.h"
#include "runtime/UiText.h"

namespace zt {
namespace {

using test::TStubTest;
using test::WaitFor;

class ProjectScriptRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUiLanguageForTesting("en"); }
  void TearDown() override { SetUiLanguageForTesting({}); }
};

// A nonzero deleted marks the row as removed, and the project builder passes over such rows.
TParamRow Row(const QString& guid, const QString& name, const QString& kind, const QString& text,
              int deleted = 0) {
  TParamRow row;
  row.ParamGuid = guid;
  row.ParamName = name;
  row.ValueStr = kind;
  row.ValueText = text;
  row.RecDeleted = deleted;
  return row;
}

TEST_F(ProjectScriptRulesTest, UnitNamesFromRows) {
  struct Case {
    const char *guid, *name, *kind, *expected;
  };
  // The GUID and underscore in front are cut whatever their case, and ".dfm" goes only from form
  // design rows, so the code row keeps "Form1.dfm". An empty GUID has no prefix to cut, which
  // leaves "_Lib" whole. Outer spaces are trimmed before the prefix is cut and not again
  // afterwards, so "  g2_ Util " becomes " Util".
  const Case cases[] = {
      {"g1", "g1_Form1.dfm", "VXFormDesign", "Form1"},
      {"g1", "G1_Form1.DFM", "vxformdesign", "Form1"},
      {"g1", "Form1.dfm", "VXFormCode", "Form1.dfm"},
      {"", "_Lib", "VXLibrary", "_Lib"},
      {" g2 ", "  g2_ Util ", "VXObject", " Util"},
      {"g3", "g3_", "VXObject", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TProjectScriptService::UnitNameOfRow(Row(c.guid, c.name, c.kind, "x")), c.expected)
        << c.name;
}

TEST_F(ProjectScriptRulesTest, ProjectFromRows) {
  TZtProject project;
  QString error;
  // The deleted MAIN row is passed over and Startup supplies the entry script despite its name.
  // Its unit is called "Main" and its source keeps the outer spaces.
  const std::vector<TParamRow> mainRows = {Row("m0", "MAIN", "", "old", 1),
                                           Row("m1", "Startup", "", "  begin end. ")};
  // These eight rows give three units. g1 and g2 share the name Form1 and merge into one unit with
  // design and code, and the second Lib replaces the source of the first. g5 is deleted, g6 has a
  // kind that is not used and g7 is blank, so they drop out. g8 remains a unit of its own,
  // although its name differs from the entry unit's only in case.
  const std::vector<TParamRow> unitRows = {
      Row("g1", "g1_Form1.dfm", "VXFormDesign", "object Form1: TForm1\r\nend"),
      Row("g2", "Form1", "VXFormCode", "code of form"),
      Row("g3", "Lib", "VXLibrary", "lib v1"),
      Row("g4", "Lib", "VXLibrary", "lib v2"),
      Row("g5", "Gone", "VXObject", "x", 1),
      Row("g6", "Note", "VXNote", "ignored"),
      Row("g7", "Blank", "VXObject", "   "),
      Row("g8", "main", "VXObject", "second main")};
  ASSERT_TRUE(
      TProjectScriptService::BuildFromRows("F", "P", "Demo", mainRows, unitRows, project, error));
  ASSERT_EQ(project.Units.size(), 4u);
  EXPECT_EQ(project.Units[0].UnitName, "Main");
  EXPECT_EQ(project.Units[0].SourceCode, "  begin end. ");
  EXPECT_EQ(project.Units[1].UnitName, "Form1");
  EXPECT_EQ(project.Units[1].SourceCode, "code of form");
  EXPECT_EQ(project.Units[1].DesignResource, "object Form1: TForm1\r\nend");
  EXPECT_EQ(project.Units[2].SourceCode, "lib v2");
  EXPECT_EQ(project.Units[3].UnitName, "main");
  EXPECT_EQ(project.Guid, "P");
  EXPECT_EQ(project.FirmGuid, "F");

  // One row is deleted and the other is blank, so no entry script remains and the build fails with
  // a message.
  EXPECT_FALSE(TProjectScriptService::BuildFromRows(
      "F", "P", "Demo", {Row("m", "MAIN", "", "x", 1), Row("n", "Other", "", "  ")}, {}, project,
      error));
  EXPECT_EQ(error, "This project has no MAIN script.");
}

TEST_F(ProjectScriptRulesTest, ModuleRepliesAndErrors) {
  struct Case {
    const char* reply;
    bool ok;
    const char* error;
  };
  // The status may be a boolean, a string or a number: "True" passes and 0 fails. A passing status
  // still needs an array in data. A message from the server replaces the general text, which names
  // the module.
  const Case cases[] = {
      {R"({"status":"True","data":[{"Param_GUID":"a","Value_Integer":7}, 5]})", true, ""},
      {R"({"status":false})", false,
       "Could not load project script parameters (PROJECT.SCRIPT.UNIT)."},
      {R"({"status":true,"data":{}})", false,
       "Could not load project script parameters (PROJECT.SCRIPT.UNIT)."},
      {R"({"status":0,"message":"No access"})", false, "No access"},
      {"[1,2]", false, "Could not load project script parameters (PROJECT.SCRIPT.UNIT)."},
  };
  for (const Case& c : cases) {
    auto reply = ParseJson(c.reply);
    std::vector<TParamRow> rows;
    QString error;
    bool ok = false;
    TProjectScriptService::ReadModuleReply(
        reply.get(), "PROJECT.SCRIPT.UNIT",
        [&](const std::vector<TParamRow>& r) {
          ok = true;
          rows = r;
        },
        [&](const QString& e) { error = e; });
    EXPECT_EQ(ok, c.ok) << c.reply;
    EXPECT_EQ(error, c.error) << c.reply;
    if (ok) {
      // The bare 5 in the array is not an object, yet it still yields a row, one with an empty
      // GUID.
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0].ValueInteger, 7);
      EXPECT_EQ(rows[1].ParamGuid, "");
    }
  }
  // Status 0 means that no answer came, so the body is ignored. With an HTML body there is no
  // message to show, and the general text is used.
  EXPECT_EQ(TProjectScriptService::ModuleErrorText("x", 0, "M"),
            "Could not connect to the server. Check your connection.");
  EXPECT_EQ(TProjectScriptService::ModuleErrorText(R"({"message":"Denied"})", 403, "M"), "Denied");
  EXPECT_EQ(TProjectScriptService::ModuleErrorText("<html>", 500, "M"),
            "An error occurred while loading project script parameters (M).");
}

TEST_F(ProjectScriptRulesTest, UserDataErrors) {
  struct Case {
    const char* text;
    int status;
    const char* expected;
  };
  // Texts that reject a member or firm ID give the access message, at status 400 as well as 404,
  // in JSON or as plain text. Other plain text is shown as it stands, a missing or blank message
  // falls back to the general text, and status 0 overrides whatever the text says.
  const Case cases[] = {
      {R"({"message":"The Member ID does not belong here"})", 400,
       "This project is not available right now. Refresh the list and try again."},
      {"{}", 500, "Could not load project user data."},
      {"Service unavailable", 503, "Service unavailable"},
      {R"({"message":"  "})", 500, "Could not load project user data."},
      {"firm id invalid", 404,
       "This project is not available right now. Refresh the list and try again."},
      {"anything", 0, "Could not connect to the server. Check your connection."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TProjectScriptService::UserDataErrorText(c.text, c.status), c.expected) << c.text;
    // The server's own text is kept unchanged even where the user is shown a different message.
    EXPECT_EQ(TProjectScriptService::LastUserDataErrorRaw(), c.text);
  }

  QString error;
  QString data;
  auto reply = ParseJson(R"({"status":false,"message":"Project ID is invalid"})");
  TProjectScriptService::ReadUserDataReply(
      reply.get(), [&](const QString& d) { data = d; }, [&](const QString& e) { error = e; });
  EXPECT_EQ(error, TProjectScriptService::AccessDeniedMessage());
  // For a reply that was already parsed, the raw text is the JSON written out again.
  EXPECT_EQ(TProjectScriptService::LastUserDataErrorRaw(),
            R"({"status":false,"message":"Project ID is invalid"})");
  reply = ParseJson(R"({"status":true,"data":[{"RESULT_DATA":"ş"}]})");
  TProjectScriptService::ReadUserDataReply(
      reply.get(), [&](const QString& d) { data = d; }, [&](const QString& e) { error = e; });
  // The data array is handed on as compact JSON text, with letters outside ASCII escaped.
  EXPECT_EQ(data, R"([{"RESULT_DATA":"\u015f"}])");
}

TEST_F(TStubTest, BuildProjectFetchesTheDemoUnits) {
  SetUiLanguageForTesting("en");
  SignIn();
  // Both callbacks set done, so an error ends the wait at once and its text can be shown, rather
  // than letting the wait run out.
  bool done = false;
  TZtProject project;
  QString error;
  TProjectScriptService::BuildProject(
      stub::kDemoFirmGuid, stub::kHelloProjectGuid, "Hello Zentavo",
      [&](const TZtProject& built) {
        project = built;
        done = true;
      },
      [&](const QString& e) {
        error = e;
        done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return done; }));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(EntryUnitName(project), "Main");
  ASSERT_EQ(project.Units.size(), 3u);
  EXPECT_TRUE(project.Units[0].SourceCode.contains("SumOfSquares(10)"));
  EXPECT_EQ(project.Units[1].UnitName, "MathUtils");
  EXPECT_EQ(project.Units[2].UnitName, "SumsForm");
  EXPECT_TRUE(project.Units[2].DesignResource.startsWith("object SumsForm: TSumsForm"));
  EXPECT_TRUE(project.Units[2].SourceCode.contains("NextButtonClick"));
  // A build makes two list requests, in line with the two sets of rows that BuildFromRows takes.
  EXPECT_EQ(FStub->RequestCount("Params/MemberListOfFirmProjectParams"), 2);

  // Lowered again before each request; otherwise the next wait would return at once, before its
  // answer had arrived.
  done = false;
  TZtProjectParam param;
  TProjectScriptService::FetchParam(
      stub::kDemoFirmGuid, stub::kTasksProjectGuid, "PROJECT.SETTINGS", "maxtasks",
      [&](const TZtProjectParam& p) {
        param = p;
        done = true;
      },
      [&](const QString& e) {
        error = e;
        done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return done; }));
  EXPECT_TRUE(param.Found);
  EXPECT_EQ(param.ValueText, "3");

  done = false;
  QString userData;
  TProjectScriptService::FetchProjectUserData(
      stub::kDemoFirmGuid, stub::kTasksProjectGuid, "USERGUID",
      [&](const QString& d) {
        userData = d;
        done = true;
      },
      [&](const QString& e) {
        error = e;
        done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return done; }));
  EXPECT_EQ(userData, R"([{"RESULT_DATA":"U-TASKS-DEMO","Member_Profile":2}])");

  done = false;
  // Emptied so that the text compared below can only come from this request.
  error.clear();
  TProjectScriptService::FetchProjectUserData(
      stub::kDemoFirmGuid, stub::kShowcaseProjectGuid, "USERGUID",
      [&](const QString&) { done = true; },
      [&](const QString& e) {
        error = e;
        done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return done; }));
  EXPECT_EQ(error, TProjectScriptService::AccessDeniedMessage());
  SetUiLanguageForTesting({});
}

}  // namespace
}  // namespace zt
