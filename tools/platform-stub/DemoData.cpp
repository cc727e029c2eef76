/*
 * Creates the stub's SQLite tables and fills them with one demo account, five projects with their
 * script units and settings, a few list rows and one asset. The script sources are static strings
 * that get stored in the params table, one row per unit or setting, tied to a project by its guid
 * and ordered by seq. CreateSchema has to run before anything here inserts. SeedDemoData then
 * writes its rows in one transaction with a marker row as the last insert, and afterwards builds a
 * small separate database file for four of the projects. AddStubProject can also add further
 * projects at any later time.
 */
#include "platform-stub/DemoData.h"

#include "platform-stub/StubCrypto.h"

#include <sqlite3.h>

namespace zt::stub {
namespace {

// Sources use CR LF line ends, as the platform's editor stores them.
std::string Lines(std::initializer_list<const char*> lines) {
  // Each entry gets its own line end, the last one included: {"a", "", "b"} gives "a", a blank
  // line and "b", each closed by CR LF.
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// "Math Sums": the sums of the math library on a form of its own; its button moves the range on.
const std::string kSumsMain = Lines({
    "uses MathUtils, SumsForm;",
    "",
    "var",
    "  Sums;",
    "begin",
    "  Zentavo.Log('Sum of squares 1..10 = ' + IntToStr(SumOfSquares(10)));",
    "  Sums := TSumsForm.Create(nil);",
    "  Sums.ztShow;",
    "end.",
});

// SeedDemoData stores this one text in both Math Sums and Hello Zentavo, so an edit changes both
// projects. SumOfSquares(10) adds 1 + 4 + 9 and so on up to 100 and gives 385, the figure both
// main units write out; Factorial(5) gives 120.
const std::string kMathUtils = Lines({
    "function Square(X: Integer): Integer;",
    "begin",
    "  Result := X * X;",
    "end;",
    "",
    "function SumOfSquares(N: Integer): Integer;",
    "var",
    "  I: Integer;",
    "begin",
    "  Result := 0;",
    "  for I := 1 to N do",
    "    Result := Result + Square(I);",
    "end;",
    "",
    "function Factorial(N: Integer): Integer;",
    "begin",
    "  if N <= 1 then",
    "    Result := 1",
    "  else",
    "    Result := N * Factorial(N - 1);",
    "end;",
    "",
    "function IsEven(N: Integer): Boolean;",
    "begin",
    "  Result := N mod 2 = 0;",
    "end;",
    "",
    "begin",
    "end.",
});

// The component and handler names tie this design to kSumsFormCode, which writes to the three
// labels by name and defines SumsFormShow and NextButtonClick. A rename has to be made on both
// sides. The labels carry no text here, so their content comes from the show handler.
const std::string kSumsFormDesign = Lines({
    "object SumsForm: TSumsForm",
    "  Caption = 'Math Sums'",
    "  ClientHeight = 320",
    "  ClientWidth = 480",
    "  OnShow = SumsFormShow",
    "  object SquaresLabel: TLabel",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 64.000000000000000000",
    "    Width = 400.000000000000000000",
    "  end",
    "  object FactorialLabel: TLabel",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 96.000000000000000000",
    "    Width = 400.000000000000000000",
    "  end",
    "  object ParityLabel: TLabel",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 128.000000000000000000",
    "    Width = 400.000000000000000000",
    "  end",
    "  object NextButton: TButton",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 168.000000000000000000",
    "    Width = 160.000000000000000000",
    "    Text = 'Next number'",
    "    OnClick = NextButtonClick",
    "  end",
    "end",
});

// Upper becomes 10 when the form shows, and each click raises it by one and computes the sum again
// from the start. The first view shows 385 and says odd; one click later the range is 1..11, the
// sum 385 + 121 = 506, and the label says even.
const std::string kSumsFormCode = Lines({
    "// {$FORM TSumsForm, SumsForm.dfm}",
    "uses MathUtils;",
    "",
    "var",
    "  Upper: Integer;",
    "",
    "procedure ShowSums;",
    "var",
    "  Total: Integer;",
    "begin",
    "  Total := SumOfSquares(Upper);",
    "  SquaresLabel.Text := 'Sum of squares 1..' + IntToStr(Upper) + ' = ' + IntToStr(Total);",
    "  if IsEven(Total) then",
    "    ParityLabel.Text := 'The sum is even'",
    "  else",
    "    ParityLabel.Text := 'The sum is odd';",
    "end;",
    "",
    "// The form unit's main block does not run for the form: the state starts when it shows.",
    "procedure SumsFormShow(Sender: TObject);",
    "begin",
    "  Upper := 10;",
    "  FactorialLabel.Text := '5! = ' + IntToStr(Factorial(5));",
    "  ShowSums;",
    "end;",
    "",
    "procedure NextButtonClick(Sender: TObject);",
    "begin",
    "  Upper := Upper + 1;",
    "  ShowSums;",
    "end;",
    "",
    "begin",
    "end.",
});

// "Hello Zentavo": a console line, and a greeting form whose button counts its clicks.
const std::string kHelloZentavoMain = Lines({
    "uses MathUtils, GreetingForm;",
    "",
    "var",
    "  Total: Integer;",
    "  Greeting;",
    "begin",
    "  Total := SumOfSquares(10);",
    "  Zentavo.text('Hello from Zentavo: sum of squares 1..10 = ' + IntToStr(Total));",
    "  Greeting := TGreetingForm.Create(nil);",
    "  Greeting.FindComponent('SumLabel').Text := 'Sum of squares 1..10 = ' + IntToStr(Total);",
    "  Greeting.ztShow;",
    "end.",
});

// SumLabel has no text of its own: the main unit finds it by the name 'SumLabel' and fills it
// before showing the form, so that name must match in both sources. GreetLabel starts with a fixed
// text, which the first click replaces.
const std::string kGreetingFormDesign = Lines({
    "object GreetingForm: TGreetingForm",
    "  Caption = 'Hello Zentavo'",
    "  ClientHeight = 320",
    "  ClientWidth = 480",
    "  OnShow = GreetingFormShow",
    "  object GreetLabel: TLabel",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 64.000000000000000000",
    "    Width = 320.000000000000000000",
    "    Text = 'Hello from the demo project'",
    "  end",
    "  object SumLabel: TLabel",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 96.000000000000000000",
    "    Width = 320.000000000000000000",
    "  end",
    "  object CountButton: TButton",
    "    Position.X = 24.000000000000000000",
    "    Position.Y = 136.000000000000000000",
    "    Text = 'Count'",
    "    OnClick = CountButtonClick",
    "  end",
    "end",
});

// The show handler resets only the counter, not GreetLabel. The first click raises Clicks from 0
// to 1 before the text is built, so the label then reads 'Clicked 1 times'.
const std::string kGreetingFormCode = Lines({
    "// {$FORM TGreetingForm, GreetingForm.dfm}",
    "var",
    "  Clicks: Integer;",
    "",
    "// The form unit's main block does not run for the form: the count starts when it shows.",
    "procedure GreetingFormShow(Sender: TObject);",
    "begin",
    "  Clicks := 0;",
    "end;",
    "",
    "procedure CountButtonClick(Sender: TObject);",
    "begin",
    "  Clicks := Clicks + 1;",
    "  GreetLabel.Text := 'Clicked ' + IntToStr(Clicks) + ' times';",
    "end;",
    "",
    "begin",
    "end.",
});

// "Task Board" (VXObject): the board's tasks on a form built in code; its button adds one.
const std::string kTasksMain = Lines({
    "uses TaskList;",
    "",
    "var Form, Header, Summary, AddButton;",
    "",
    "void ShowTask(Index)",
    "var Line;",
    "{",
    "  Line = Form.AddNewProLabel(Form, 'LblTask' + IntToStr(Index),",
    "    IntToStr(Index) + '. ' + TaskAt(Index));",
    "  Line.Align = alTop;",
    "  Line.Height = 32;",
    "  Line.Margins.Left = 24;",
    "  Summary.Text = IntToStr(TaskCount()) + ' tasks on the board';",
    "}",
    "",
    "void AddButtonClick",
    "{",
    "  AddTask('New task ' + IntToStr(TaskCount() + 1));",
    "  ShowTask(TaskCount());",
    "}",
    "",
    "var i;",
    "{",
    "  ClearTasks();",
    "  AddTask('Write the report');",
    "  AddTask('Review the budget');",
    "  AddTask('Call the supplier');",
    "",
    "  Form = TForm.Create(nil);",
    "  Form.Caption = 'Task Board';",
    "  Header = Form.AddNewProLabel(Form, 'LblTitle', 'Task Board');",
    "  Header.Align = alTop;",
    "  Header.Height = 48;",
    "  Header.Margins.Left = 24;",
    "  Summary = Form.AddNewProLabel(Form, 'LblSummary', '');",
    "  Summary.Align = alTop;",
    "  Summary.Height = 32;",
    "  Summary.Margins.Left = 24;",
    "  AddButton = Form.AddNewProButton(Form, 'BtnAddTask', 'Add a task');",
    "  AddButton.Align = alBottom;",
    "  AddButton.Height = 48;",
    "  Form.AddNewEvent(AddButton, tbeOnClick, 'AddButtonClick');",
    "  for (i = 1 to TaskCount())",
    "    ShowTask(i);",
    "  Form.Show();",
    "}",
});

// The whole board is one string with character 13 between titles, and the empty string means no
// tasks, so a title must not hold that character itself. TaskCount is the number of separators
// plus one: three titles a, b and c have two separators and count as 3. TaskAt counts from 1 and
// cuts off Index - 1 leading titles, so TaskAt(2) drops "a" with its separator and returns "b",
// the text up to the next one.
const std::string kTaskList = Lines({
    "var Tasks;",
    "",
    "// The unit's main block runs only when the unit is run itself, not when another unit uses "
    "it:",
    "// the board starts empty when the main unit says so.",
    "void ClearTasks",
    "{",
    "  Tasks = '';",
    "}",
    "",
    "void AddTask(Title)",
    "{",
    "  if (Tasks == '') Tasks = Title; else Tasks = Tasks + #13 + Title;",
    "}",
    "",
    "function TaskCount",
    "var n, p;",
    "{",
    "  n = 0;",
    "  if (Tasks <> '') n = 1;",
    "  for (p = 1 to Length(Tasks))",
    "    if (Copy(Tasks, p, 1) == #13) n = n + 1;",
    "  Result = n;",
    "}",
    "",
    "function TaskAt(Index)",
    "var rest, p, n;",
    "{",
    "  rest = Tasks;",
    "  n = 1;",
    "  while (n < Index)",
    "  {",
    "    p = Pos(#13, rest);",
    "    rest = Copy(rest, p + 1, Length(rest));",
    "    n = n + 1;",
    "  }",
    "  p = Pos(#13, rest);",
    "  if (p > 0) Result = Copy(rest, 1, p - 1); else Result = rest;",
    "}",
    "",
    "{",
    "}",
});

// "Showcase": greets the signed-in user on a form built in code; its button answers.
const std::string kShowcaseMain = Lines({
    "var",
    "  Form, Welcome, Answer, HelloButton;",
    "",
    "procedure HelloButtonClick(Sender);",
    "begin",
    "  Answer.Text := 'Hello, ' + Zentavo.AppUserDisplayName + '!';",
    "end;",
    "",
    "begin",
    "  Form := TForm.Create(nil);",
    "  Form.Caption := 'Showcase';",
    "  Welcome := Form.AddNewProLabel(Form, 'LblWelcome',",
    "    'Welcome to the showcase, ' + Zentavo.AppUserDisplayName);",
    "  Welcome.Align := alTop;",
    "  Welcome.Height := 48;",
    "  Answer := Form.AddNewProLabel(Form, 'LblAnswer', '');",
    "  Answer.Align := alTop;",
    "  Answer.Height := 32;",
    "  HelloButton := Form.AddNewProButton(Form, 'BtnHello', 'Say hello');",
    "  HelloButton.Align := alBottom;",
    "  HelloButton.Height := 48;",
    "  Form.AddNewEvent(HelloButton, tbeOnClick, 'HelloButtonClick');",
    "  Zentavo.Log('Welcome to the showcase, ' + Zentavo.AppUserDisplayName);",
    "  Form.Show;",
    "end.",
});

// One row for the params table in a form that fits brace lists. The struct owns nothing: its
// pointers must stay valid until AddParam has run, which string literals and the static strings
// above do.
struct TDemoParam {
  // This becomes the primary key of params, so it must be unique across all projects, not just
  // within one. The seed data keeps to that with a separate leading pair of digits for each
  // project: 11, 44, 22 and 33.
  const char* Guid;
  const char* Module;
  // The name of a form design row is the row's own Guid, an underscore and the file name, as in
  // 11B2_SumsForm.dfm for row 11B2. The matching code row has the bare form name, SumsForm.
  const char* Name;
  // For script rows this is the language, such as VXOPascal; for settings it is the type of the
  // value, such as Integer.
  const char* ValueStr;
  // Holds the source of a unit or the value of a setting, numbers included: MaxTasks is the text
  // "3". A null pointer is allowed and is passed on as an empty string.
  const std::string* ValueText;
  // 1 marks the row as deleted but keeps it in the table. The parameter list service returns such
  // rows with their flag, so its callers have to skip them by themselves.
  int RecDeleted;
};

// The date is a fixed value and value_integer is 0 for every row, so neither tells rows apart; the
// order comes from seq.
void AddParam(TStubStore& store, const char* project, const TDemoParam& p, int seq) {
  store.Execute(
      "INSERT INTO params(param_guid, project_guid, module, name, value_str, value_text, "
      "value_integer, value_date, rec_deleted, seq) "
      "VALUES(?,?,?,?,?,?,0,'2026-01-05T09:00:00',?,?)",
      {std::string(p.Guid), std::string(project), std::string(p.Module), std::string(p.Name),
       std::string(p.ValueStr), p.ValueText ? *p.ValueText : std::string(),
       std::int64_t{p.RecDeleted}, std::int64_t{seq}});
}

// Inserts the project under the demo firm and then its params. It makes no membership, so a
// project added here stays out of the demo account's list until SeedDemoData or a join adds one.
void AddProject(TStubStore& store, const char* guid, const char* name, const char* code,
                const std::vector<TDemoParam>& params) {
  store.Execute(
      "INSERT INTO projects(guid, firm_guid, name, firm_code, project_code) VALUES(?,?,?,?,?)",
      {std::string(guid), std::string(kDemoFirmGuid), std::string(name), std::string(kDemoFirmCode),
       std::string(code)});
  // The number is raised before use, so rows are numbered from 1 within each project. The
  // parameter service sorts by it, which makes the order of the list in the code the order clients
  // receive.
  int seq = 0;
  for (const auto& param : params) AddParam(store, guid, param, ++seq);
}

// Builds the database that a project's own queries run against. It uses a plain SQLite connection
// because this is a different file from the platform database behind TStubStore.
void CreateSandbox(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    // The table is created only when missing, but the three inserts add rows on every run. Calling
    // this twice for one file would give six products, so it depends on SeedDemoData getting here
    // just once per data directory.
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS Products(Id INTEGER PRIMARY KEY, Name TEXT, "
                 "Price REAL, Stock INTEGER);"
                 "INSERT INTO Products(Name, Price, Stock) VALUES('Tea', 3.5, 40),"
                 "('Coffee', 4.25, 25),('Biscuits', 2.0, 60);",
                 nullptr, nullptr, nullptr);
  }
  // This stands outside the if because sqlite3_open normally hands back a handle even when it
  // fails, and that handle has to be released too. Closing a null handle does nothing.
  sqlite3_close(db);
}

// Totl is not declared anywhere, and that is what keeps this unit from compiling, as the header
// says of the project. Keep the misspelling; with Total in its place the project would lose its
// purpose.
const std::string kBrokenMain = Lines({
    "var",
    "  Total: Integer;",
    "begin",
    "  Total := 1 + 2;",
    "  Zentavo.Log('Total = ' + IntToStr(Totl));",
    "end.",
});

// The guid is fixed so that AddStubProject can enrol the demo account without looking it up.
// SeedDemoData inserts the member under the same value.
const std::string kDemoMemberGuid = "D3E0A1B2-5C4D-4E6F-8A9B-0C1D2E3F4A5B";

// Used twice: as the value of the WelcomeText setting in Math Sums and as the text of the Notes
// unit in Task Board.
const std::string kWelcomeText = "Welcome to the demo!";
const std::string kMaxTasks = "3";
const std::string kOldMain = "begin end.";

}  // namespace

// Both the seeding and the query service build the file name here, so they agree on it. For the
// directory /data and the guid A1 the result is /data/project-A1.db; the guid goes in exactly as
// passed, letter case included.
std::string ProjectSandboxPath(const std::string& dataDir, const std::string& projectGuid) {
  return dataDir + "/project-" + projectGuid + ".db";
}

void AddStubProject(TStubStore& store, const std::string& guid, const std::string& name,
                    const std::string& projectCode, const std::vector<TStubUnit>& units,
                    bool member) {
  // The guid must be new, since it is the primary key of projects. This function takes no lock and
  // opens no transaction: TPlatformStub::AddProject holds the store lock around it, and
  // SeedDemoData calls it inside its own transaction. No sandbox database is made for the project.
  store.Execute(
      "INSERT INTO projects(guid, firm_guid, name, firm_code, project_code) VALUES(?,?,?,?,?)",
      {guid, std::string(kDemoFirmGuid), name, std::string(kDemoFirmCode), projectCode});
  int seq = 0;
  for (const TStubUnit& unit : units) {
    ++seq;
    // The row's key is the project guid plus the position, so a project P with two units gets P-1
    // and P-2. These keys stay unique as long as the project guid is.
    store.Execute(
        "INSERT INTO params(param_guid, project_guid, module, name, value_str, value_text, "
        "value_integer, value_date, rec_deleted, seq) "
        "VALUES(?,?,?,?,?,?,0,'2026-01-05T09:00:00',0,?)",
        {guid + "-" + std::to_string(seq), guid, unit.Module, unit.Name, unit.Language, unit.Text,
         std::int64_t{seq}});
  }
  // user_guid is the member's identity inside this one project, here "U-" and the project guid;
  // notifications are addressed to it and not to the member guid. The empty last_access makes the
  // project list report the project as not recent.
  if (member)
    store.Execute(
        "INSERT INTO memberships(member_guid, project_guid, user_guid, profile, favorite, "
        "last_access) VALUES(?,?,?,1,0,'')",
        {kDemoMemberGuid, guid, "U-" + guid});
}

void CreateSchema(TStubStore& store) {
  // IF NOT EXISTS makes a second run harmless, but it also means that a changed column does not
  // reach a database file that already has the table. NOCASE on members.email lets sign-in and the
  // unique check ignore ASCII letter case. The double key of memberships allows one row per member
  // and project, which the join service relies on for its INSERT OR IGNORE.
  store.ExecuteScript(R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS members(guid TEXT PRIMARY KEY, email TEXT UNIQUE COLLATE NOCASE,
  salt TEXT, pwhash TEXT, display_name TEXT, user_name TEXT, name TEXT, surname TEXT,
  account_type TEXT, activated INTEGER, activation_code TEXT, member_id INTEGER);
CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, member_guid TEXT, created_at INTEGER,
  revoked INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS projects(guid TEXT PRIMARY KEY, firm_guid TEXT, name TEXT,
  firm_code TEXT, project_code TEXT);
CREATE TABLE IF NOT EXISTS memberships(member_guid TEXT, project_guid TEXT, user_guid TEXT,
  profile INTEGER, favorite INTEGER DEFAULT 0, last_access TEXT,
  PRIMARY KEY(member_guid, project_guid));
CREATE TABLE IF NOT EXISTS params(param_guid TEXT PRIMARY KEY, project_guid TEXT, module TEXT,
  name TEXT, value_str TEXT, value_text TEXT, value_integer INTEGER, value_date TEXT,
  rec_deleted INTEGER DEFAULT 0, seq INTEGER);
CREATE TABLE IF NOT EXISTS cloud_rows(id INTEGER PRIMARY KEY AUTOINCREMENT, project_guid TEXT,
  list TEXT, record_guid TEXT, json TEXT, deleted INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY AUTOINCREMENT,
  project_guid TEXT, from_user TEXT, to_user TEXT, title TEXT, body TEXT, created TEXT);
CREATE TABLE IF NOT EXISTS device_tokens(device_token TEXT PRIMARY KEY, device_id TEXT,
  member_guid TEXT);
CREATE TABLE IF NOT EXISTS mails(id INTEGER PRIMARY KEY AUTOINCREMENT, project_guid TEXT,
  recipients TEXT, subject TEXT, body TEXT);
CREATE TABLE IF NOT EXISTS crash_reports(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT);
CREATE TABLE IF NOT EXISTS assets(project_guid TEXT, file_name TEXT, mime TEXT, content TEXT);
)sql");
}

void SeedDemoData(TStubStore& store, const std::string& dataDir) {
  // The marker is inserted just before the commit, so finding it proves that an earlier run wrote
  // everything. A run that broke off before the commit leaves no marker and no rows, and the next
  // start seeds again from the beginning.
  if (!store.QueryOne("SELECT value FROM meta WHERE key='seeded'").is_null()) return;
  // One transaction makes the seed all or nothing, and it saves SQLite a separate commit to disk
  // for each insert.
  store.ExecuteScript("BEGIN");
  const std::string salt = RandomHex(16);
  const std::string& demoGuid = kDemoMemberGuid;
  // The account is active with no code pending, so it can sign in at once. Its member_id of 1001
  // makes the first registered account 1002, since registration takes the highest number plus one.
  store.Execute(
      "INSERT INTO members(guid, email, salt, pwhash, display_name, user_name, name, surname, "
      "account_type, activated, activation_code, member_id) VALUES(?,?,?,?,?,?,?,?,?,1,'',1001)",
      {demoGuid, std::string(kDemoEmail), salt, HashPassword(kDemoPassword, salt),
       std::string("Demo User"), std::string("demo"), std::string("Demo"), std::string("User"),
       std::string("AppUser")});

  // The deleted "Old main" comes first and gets seq 1, ahead of the live MAIN with seq 2, so a
  // client that takes the first PROJECT.SCRIPT row without looking at the flag picks the wrong
  // one. A form needs two rows, its design and its code.
  AddProject(
      store, kHelloProjectGuid, "Math Sums", "SUMS1",
      {{"11A0", "PROJECT.SCRIPT", "Old main", "VXOPascal", &kOldMain, 1},
       {"11A1", "PROJECT.SCRIPT", "MAIN", "VXOPascal", &kSumsMain, 0},
       {"11B1", "PROJECT.SCRIPT.UNIT", "MathUtils", "VXLibrary", &kMathUtils, 0},
       {"11B2", "PROJECT.SCRIPT.UNIT", "11B2_SumsForm.dfm", "VXFormDesign", &kSumsFormDesign, 0},
       {"11B3", "PROJECT.SCRIPT.UNIT", "SumsForm", "VXFormCode", &kSumsFormCode, 0},
       {"11C1", "PROJECT.SETTINGS", "WelcomeText", "Text", &kWelcomeText, 0}});
  AddProject(
      store, kHelloZentavoProjectGuid, "Hello Zentavo", "HELLO",
      {{"44A1", "PROJECT.SCRIPT", "MAIN", "VXOPascal", &kHelloZentavoMain, 0},
       {"44B1", "PROJECT.SCRIPT.UNIT", "MathUtils", "VXLibrary", &kMathUtils, 0},
       {"44B2", "PROJECT.SCRIPT.UNIT", "44B2_GreetingForm.dfm", "VXFormDesign",
        &kGreetingFormDesign, 0},
       {"44B3", "PROJECT.SCRIPT.UNIT", "GreetingForm", "VXFormCode", &kGreetingFormCode, 0}});
  // The Notes row sits in the same module as the real units although its text is plain prose, so a
  // client has to look at value_str before it treats a unit as source.
  AddProject(store, kTasksProjectGuid, "Task Board", "TASKS",
             {{"22A1", "PROJECT.SCRIPT", "MAIN", "VXObject", &kTasksMain, 0},
              {"22B1", "PROJECT.SCRIPT.UNIT", "TaskList", "VXObject", &kTaskList, 0},
              {"22B2", "PROJECT.SCRIPT.UNIT", "Notes", "VXNote", &kWelcomeText, 0},
              {"22C1", "PROJECT.SETTINGS", "MaxTasks", "Integer", &kMaxTasks, 0}});
  AddProject(store, kShowcaseProjectGuid, "Showcase", "SHOWC",
             {{"33A1", "PROJECT.SCRIPT", "MAIN", "VXOPascal", &kShowcaseMain, 0}});

  // Math Sums and Hello Zentavo are favourites with an access date; Task Board has profile 2, is
  // no favourite and was never opened. Showcase gets no membership, which leaves it free for
  // joining by code.
  store.Execute(
      "INSERT INTO memberships(member_guid, project_guid, user_guid, profile, favorite, "
      "last_access) VALUES(?,?,?,1,1,'2026-01-10T08:30:00Z'),(?,?,?,2,0,''),"
      "(?,?,?,1,1,'2026-01-12T10:15:00Z')",
      {demoGuid, std::string(kHelloProjectGuid), std::string("U-HELLO-DEMO"), demoGuid,
       std::string(kTasksProjectGuid), std::string("U-TASKS-DEMO"), demoGuid,
       std::string(kHelloZentavoProjectGuid), std::string("U-HELLOZ-DEMO")});
  // The list names must be written with a capital, as CloudListOf returns them, or the rows would
  // not be found. The deleted column keeps its default of 0, so all three rows are listed.
  store.Execute(
      "INSERT INTO cloud_rows(project_guid, list, record_guid, json) VALUES"
      "(?, 'Tasks', 'T-0001', '{\"Title\":\"Water the plants\",\"Done\":0}'),"
      "(?, 'Tasks', 'T-0002', '{\"Title\":\"Pay the bills\",\"Done\":1}'),"
      "(?, 'Products', 'P-0001', '{\"Name\":\"Tea\",\"Price\":3.5}')",
      {std::string(kTasksProjectGuid), std::string(kTasksProjectGuid),
       std::string(kHelloProjectGuid)});
  store.Execute(
      "INSERT INTO assets(project_guid, file_name, mime, content) VALUES(?, 'logo.svg', "
      "'image/svg+xml', '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
      "<rect width=\"16\" height=\"16\" fill=\"#3366cc\"/></svg>')",
      {std::string(kHelloProjectGuid)});
  // The last argument is false, so the demo account has to join this project by code before it
  // sees it.
  AddStubProject(store, kBrokenProjectGuid, kBrokenProjectName, "BROKN",
                 {{"PROJECT.SCRIPT", "MAIN", "VXOPascal", kBrokenMain}}, false);
  store.Execute("INSERT INTO meta(key, value) VALUES('seeded', '1')");
  store.ExecuteScript("COMMIT");
  // The sandboxes are files of their own that the transaction does not cover, so they follow the
  // commit. The broken project is not in the list and gets none.
  for (const char* project :
       {kHelloProjectGuid, kHelloZentavoProjectGuid, kTasksProjectGuid, kShowcaseProjectGuid})
    CreateSandbox(ProjectSandboxPath(dataDir, project));
}

}  // namespace zt::stub
