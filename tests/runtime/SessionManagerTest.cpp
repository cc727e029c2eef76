/*
 * Drives a session manager through the life of a project session, with a fake runtime in place of
 * the script engine. Opening a project orders its units and completes their uses clauses,
 * announces the project and user to the globals hooks, validates, then loads, compiles and runs
 * the entry unit. Closing stops the runtime and resets the globals. The fixture's callbacks record
 * into FEvents, FLog and FLanguages, and the tests read the sequence of steps from these and from
 * the runtime's Calls. Failures have to be planted before an open, because the runtime is created
 * during it.
 */
#include "runtime/SessionManager.h"

#include "FakeScriptRuntime.h"
#include "platform/rtl/TComponent.h"
#include "runtime/ProjectSession.h"
#include "runtime/ScriptValidator.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/UiText.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace zt {
namespace {

using test::TFakeScriptRuntime;

TZtScriptUnit Unit(const QString& name, const QString& source, const QString& design = {}) {
  return TZtScriptUnit{name, source, design};
}

// The fixed identifiers come back in the recorded event "project F1 P1 Demo", so changing them
// here breaks the test that expects that text.
TZtProject Project(std::vector<TZtScriptUnit> units) {
  TZtProject project;
  project.Guid = "P1";
  project.FirmGuid = "F1";
  project.Name = "Demo";
  project.Units = std::move(units);
  return project;
}

QStringList NamesOf(const std::vector<TZtScriptUnit>& units) {
  QStringList names;
  for (const auto& unit : units) names << unit.UnitName;
  return names;
}

class SessionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageForTesting("en");
    ASSERT_TRUE(FFolder.isValid());
    TZtSessionManagerServices services;
    // FRuntime keeps the runtime created last, so after a second open it no longer points to the
    // first session's runtime. FPrepareRuntime runs before the manager receives the object, which
    // lets a test make even the first step, Prepare, fail.
    services.CreateRuntime = [this] {
      FRuntime = std::make_shared<TFakeScriptRuntime>();
      if (FPrepareRuntime) FPrepareRuntime(*FRuntime);
      return FRuntime;
    };
    services.StripStringsAndComments = &TZtScriptValidator::StripStringsAndComments;
    services.RegisterUserDeclaredNames = [this](const QString& unit, const QString&,
                                                TZtScriptLanguage language) {
      FEvents << "declare " + unit;
      FLanguages[unit] = language;
    };
    services.FindUnknownMembers = [this](const QString& unit, const QString&, TZtScriptLanguage,
                                         QStringList& messages) {
      // A unit without planted messages leaves the list untouched, which the manager takes as no
      // findings.
      const auto found = FUnknownMembers.find(unit);
      if (found != FUnknownMembers.end()) messages = found->second;
    };
    services.DocumentsFolder = [this] { return FFolder.filePath("Documents"); };
    FManager = std::make_unique<TZtSessionManager>(std::move(services));
    InstallSystemGlobalsIdentity({[this](const QString& f, const QString& p, const QString& n) {
                                    FEvents << QString("project %1 %2 %3").arg(f, p, n);
                                  },
                                  [this](const QString& u, const QString& n, std::int32_t profile) {
                                    FEvents << QString("user %1 %2 %3").arg(u, n).arg(profile);
                                  },
                                  [this] { FEvents << "reset"; }});
  }
  void TearDown() override {
    // The manager has to go first. Members are destroyed in reverse order of declaration, so
    // without this reset FEvents and FLog would be gone before the manager whose callbacks write
    // to them.
    FManager.reset();
    // The installed hooks capture this fixture; left in place, they would point to a destroyed
    // object once the test ends.
    InstallSystemGlobalsIdentity({});
    // The condition is never true, so this simply lets pending events run for 5 ms.
    test::PumpUntil([] { return false; }, std::chrono::milliseconds(5));
    SetUiLanguageForTesting({});
  }

  TZtRuntimeLogEvent LogTo() {
    return [this](const QString& line) { FLog << line; };
  }
  void Open(const TZtProject& project) { FManager->OpenProject(project, LogTo(), "U1", "Ada", 3); }
  // Returns the message of the exception that stopped the open, or an empty string if the project
  // opened. Other exception types pass through and fail the test.
  QString OpenError(const TZtProject& project) {
    try {
      Open(project);
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  QTemporaryDir FFolder;
  std::unique_ptr<TZtSessionManager> FManager;
  std::shared_ptr<TFakeScriptRuntime> FRuntime;
  // Set by a test before it opens a project; left empty, the runtime is used as created.
  std::function<void(TFakeScriptRuntime&)> FPrepareRuntime;
  // Validator messages to return, by unit name. The manager reads line numbers out of their text.
  std::map<QString, QStringList> FUnknownMembers;
  // The language each unit was last declared in; a later open overwrites the entry.
  std::map<QString, TZtScriptLanguage> FLanguages;
  QStringList FEvents;
  QStringList FLog;
};

TEST_F(SessionManagerTest, LoadOrderFollowsUsesClausesAndFormClasses) {
  // The project lists the units in the reverse of the order they must load in. Main mentions
  // Tools, and Tools mentions TFormA, the class in FormA's design, so FormA comes first and Main
  // last.
  const TZtProject project = Project({
      Unit("Main", "begin\n  Tools.Run;\nend."),
      Unit("Tools", "procedure Run; begin TFormA.Create(nil); end;"),
      Unit("FormA", "", "object FormA: TFormA\nend"),
  });
  Open(project);
  EXPECT_EQ(FRuntime->Calls.filter("AddUnit"),
            QStringList({"AddUnit FormA", "AddUnit Tools", "AddUnit Main"}));
  // The runtime receives the completed source, with the clause on the same line as begin, while
  // the design arrives as it was given.
  EXPECT_TRUE(FRuntime->Sources["Main"].startsWith("uses Tools; begin"));
  EXPECT_EQ(FRuntime->Designs["FormA"], "object FormA: TFormA\nend");
  EXPECT_EQ(FRuntime->Calls.mid(FRuntime->Calls.size() - 2),
            QStringList({"Compile", "RunUnit Main"}));
}

TEST_F(SessionManagerTest, LoadOrderCornerCases) {
  // A cycle is cut at the unit already on the path.
  EXPECT_EQ(NamesOf(FManager->OrderUnitsForLoad(
                Project({Unit("A", "uses B;\nbegin end."), Unit("B", "uses A;\nbegin end.")}))),
            QStringList({"B", "A"}));
  // Every unit named main, in any case, goes last in its own order.
  EXPECT_EQ(NamesOf(FManager->OrderUnitsForLoad(Project(
                {Unit("main", "x"), Unit("Lib", "y"), Unit(" MAIN ", "z"), Unit("Other", "w")}))),
            QStringList({"Lib", "Other", "main", " MAIN "}));
  // "uses X in 'file'" names X; a class mentioned only in a comment is no dependency.
  EXPECT_EQ(NamesOf(FManager->OrderUnitsForLoad(Project({
                Unit("First", "uses Second in 'second.pas';\n// TFormC\nbegin end."),
                Unit("Second", "begin end."),
                Unit("C", "", "object C: TFormC\nend"),
            }))),
            QStringList({"Second", "First", "C"}));
}

// The clause is found and completed by the unit's language, where it stands, and no line is
// added: a clause is put in front of the first line, names go at the end of an existing list.
TEST_F(SessionManagerTest, ImplicitUses) {
  // The unit with the blank name must never turn up in a clause.
  const TZtProject project = Project(
      {Unit("Main", ""), Unit("Tools", ""), Unit("Lib", ""), Unit("Data", ""), Unit("  ", "")});
  constexpr auto kPascal = TZtScriptLanguage::slVXOPascal;
  constexpr auto kVxo = TZtScriptLanguage::slVXObject;
  constexpr auto kBasic = TZtScriptLanguage::slBasic;
  struct Case {
    TZtScriptLanguage language;
    const char* source;
    const char* expected;  // null: unchanged
  };
  // Names are added in the project's spelling, so "tools . Run" yields Tools. A name in any
  // existing clause counts as used, but new names go to the end of the first clause. A variable
  // called Tools hides the unit, a unit does not use itself, and a name without a dot after it is
  // no reference. In Basic a clause ends with its line unless a trailing comma carries it on, and
  // names are inserted before a comment.
  const Case cases[] = {
      {kPascal, "begin Tools.Run; end.", "uses Tools; begin Tools.Run; end."},
      {kPascal, "begin tools . Run; Lib.X; end.", "uses Tools,Lib; begin tools . Run; Lib.X; end."},
      {kPascal, "uses  lib ,TOOLS;\nbegin Tools.Run; Lib.X; end.", nullptr},
      {kPascal, "uses Lib;\nbegin Tools.Run; end.", "uses Lib,Tools;\nbegin Tools.Run; end."},
      {kPascal, "\n\n  uses Lib;\nbegin Tools.Run; end.",
       "\n\n  uses Lib,Tools;\nbegin Tools.Run; end."},
      {kPascal, "uses Lib in 'a;b.pas';\nbegin Tools.Run; end.",
       "uses Lib in 'a;b.pas',Tools;\nbegin Tools.Run; end."},
      {kPascal, "uses A;\nuses Lib;\nbegin Lib.X; Tools.Run; end.",
       "uses A,Tools;\nuses Lib;\nbegin Lib.X; Tools.Run; end."},
      {kPascal, "// uses nothing;\nbegin Tools.Run; end.",
       "uses Tools; // uses nothing;\nbegin Tools.Run; end."},
      {kPascal, "var\n  Tools, Other: TztUnit;\nbegin Tools.Run; end.", nullptr},
      {kPascal, "begin Main.Run; end.", nullptr},
      {kPascal, "begin ToolsX.Run; // Tools.Run\nend.", nullptr},
      {kPascal, "begin s := 'Tools.Run'; (* Lib.X *) { Data.Y } end.", nullptr},
      {kPascal, "begin Data := 1; end.", nullptr},
      {kVxo, "void Go\n{\n  Tools.Run; (* Lib.X *)\n}",
       "uses Tools; void Go\n{\n  Tools.Run; (* Lib.X *)\n}"},
      {kBasic, "Tools.Run", "uses Tools; Tools.Run"},
      {kBasic, "uses Lib\ndim s = \"a;b\"\nTools.Run",
       "uses Lib,Tools\ndim s = \"a;b\"\nTools.Run"},
      {kBasic, "uses Lib, \n  Data ' and more\nTools.Run",
       "uses Lib, \n  Data,Tools ' and more\nTools.Run"},
      {kBasic, "dim s = \"Tools.Run it's\" ' Lib.X\nREM Data.Y\nx = 1 : REM Data.Z", nullptr},
  };
  for (const Case& c : cases) {
    const QString source = QString::fromUtf8(c.source);
    const QString expected = c.expected ? QString::fromUtf8(c.expected) : source;
    const QString completed = FManager->InjectImplicitUses(source, "Main", project, c.language);
    EXPECT_EQ(completed, expected) << c.source;
    // An equal number of line breaks means that a line number reported for the completed source
    // also holds for the text the user wrote.
    EXPECT_EQ(completed.count(u'\n'), source.count(u'\n')) << c.source;
  }
}

TEST_F(SessionManagerTest, FormClassesAndValidatorLines) {
  // A blank design means the unit has no form. An object header supplies its class if that is a
  // valid identifier, so 9Bad gives nothing. An inherited header ignores its own class TY and
  // yields T plus the trimmed unit name.
  EXPECT_EQ(TZtSessionManager::FormClassOfUnit(Unit("F", "", "  ")), "");
  EXPECT_EQ(TZtSessionManager::FormClassOfUnit(Unit("F", "", "object F1: TMyForm\nend")),
            "TMyForm");
  EXPECT_EQ(TZtSessionManager::FormClassOfUnit(Unit(" Sales ", "", "inherited X: TY")), "TSales");
  EXPECT_EQ(TZtSessionManager::FormClassOfUnit(Unit("F", "", "object F1: 9Bad\nend")), "");

  struct Case {
    const char* message;
    int line;
  };
  // The number counts only after the exact word with its dotless ı and a blank. Everything else
  // gives 0, which stands for no known line.
  const Case cases[] = {{"Unit X, satır 12: Foo.Bar bilinmiyor", 12},
                        {"satır 7", 7},
                        {"satır x12", 0},
                        {"satir 3", 0},
                        {"satır12", 0},
                        {"", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(TZtSessionManager::LineFromValidatorMessage(QString::fromUtf8(c.message)), c.line)
        << c.message;
}

TEST_F(SessionManagerTest, OpenTellsTheSystemGlobalsWhoRunsWhatBeforeValidating) {
  Open(Project({Unit("Main", "begin end."), Unit("Lib", "x")}));
  // Both identity events come before the first declaration. Lib is declared before Main although
  // the project lists it second, because validation follows the load order.
  EXPECT_EQ(FEvents,
            QStringList({"project F1 P1 Demo", "user U1 Ada 3", "declare Lib", "declare Main"}));
  EXPECT_EQ(FLog.first(), "[Setup] Preparing the script engine…");
  EXPECT_TRUE(FLog.contains("[Validate] Checking unit: Lib"));
  EXPECT_TRUE(FLog.contains("[Compile] Compiling 2 unit(s); entry: Main"));
  EXPECT_TRUE(FLog.contains("[Run] Starting unit: Main"));
}

TEST_F(SessionManagerTest, UnknownMembersStopTheOpenWithTheirSourceLines) {
  FUnknownMembers["Main"] = {"Main, satır 2: Foo.Bar bilinmiyor", "Main: Baz"};
  const QString error =
      OpenError(Project({Unit("Main", "begin\n   Foo.Bar;   \nend."), Unit("Lib", "x")}));
  EXPECT_EQ(error,
            "[Validate] 2 unknown property/method found; the script was not run:\r\n"
            "Main, satır 2: Foo.Bar bilinmiyor\r\n  Source line: Foo.Bar;\r\nMain: Baz\r\n");
  EXPECT_TRUE(FLog.contains("[Validate] Main: Baz"));
  // A refused open leaves neither a session nor a project behind.
  EXPECT_EQ(FManager->Session(), nullptr);
  EXPECT_TRUE(FManager->Project().Units.empty());
  EXPECT_FALSE(FEvents.contains("reset")) << "a failed open does not reset the globals";
}

// The validator reads each unit in the language the engine compiles it in: a form or class unit
// is VXO-Pascal whatever its words, any other unit the language its words point to.
TEST_F(SessionManagerTest, TheValidatorReadsEachUnitInItsCompileLanguage) {
  // Shape and Form both contain dim and sub, which alone would make them Basic. The class
  // directive in Shape and the design of Form outweigh those words.
  Open(Project(
      {Unit("Main", "dim a\nsub Go\nend sub\n"), Unit("Shape", "{$CLASS TShape}\ndim x\nsub y\n"),
       Unit("Form", "dim x\nsub y\n", "object F: TF\nend"), Unit("Lib", "void Go\n{\n}\n")}));
  EXPECT_EQ(FLanguages,
            (std::map<QString, TZtScriptLanguage>{{"Main", TZtScriptLanguage::slBasic},
                                                  {"Shape", TZtScriptLanguage::slVXOPascal},
                                                  {"Form", TZtScriptLanguage::slVXOPascal},
                                                  {"Lib", TZtScriptLanguage::slVXObject}}));
}

// The line of a finding is the user's, and so is the text quoted for it, also on a first line
// that the uses completion put a clause in front of.
TEST_F(SessionManagerTest, AFindingQuotesTheLineAsTheUserWroteIt) {
  FUnknownMembers["Main"] = {"Main, satır 1: Foo.Bar bilinmiyor"};
  const QString error =
      OpenError(Project({Unit("Main", "begin Tools.Run; Foo.Bar; end."), Unit("Tools", "x")}));
  EXPECT_TRUE(error.endsWith("  Source line: begin Tools.Run; Foo.Bar; end.\r\n"))
      << error.toStdString();
}

TEST_F(SessionManagerTest, AUnitFarLargerThanAnyRealOneIsRefusedBeforeAnythingReadsIt) {
  // The limit is inclusive: a source of exactly this length opens, and one more character is
  // refused.
  const QString limit(TZtSessionManager::kMaxUnitSourceLength, u'x');
  Open(Project({Unit("Main", "begin end."), Unit("Big", limit)}));
  EXPECT_NE(FManager->Session(), nullptr) << "a unit of the limit's size opens";

  // The first open has already recorded "declare Main"; without clearing, the check below would
  // find that entry.
  FEvents.clear();
  const QString error = OpenError(Project({Unit("Main", "begin end."), Unit("Big", limit + u'x')}));
  EXPECT_EQ(error,
            "[Validate] Unit 'Big' is too large to compile: 8,000,001 characters; a unit may have "
            "at most 8,000,000 characters.");
  EXPECT_FALSE(FEvents.contains("declare Main")) << "nothing was read";
  // The session of the first open is gone as well: a refused open does not fall back to the
  // project that was open before.
  EXPECT_EQ(FManager->Session(), nullptr);
  EXPECT_TRUE(FManager->Project().Units.empty());
}

TEST_F(SessionManagerTest, EachFailedStepHasItsOwnText) {
  const TZtProject project = Project({Unit("Main", "begin end."), Unit("Lib", "x")});
  struct Case {
    const char* call;
    const char* expected;
  };
  // Each call is spelt as the fake runtime records it and serves as the key of the planted
  // failure. The cases follow the order of an open, so each one needs the steps before it to
  // succeed.
  const Case cases[] = {
      {"Prepare",
       "The script engine could not start (native class registration, before your script). "
       "Detail: boom"},
      {"AddUnit Lib", "Unit 'Lib' could not be loaded into the script engine. Detail: boom"},
      {"Compile", "The project could not be compiled. Entry unit 'Main'. Detail: boom"},
      {"RunUnit Main",
       "A native error occurred while running unit 'Main'. Compile succeeded. Detail: boom"},
  };
  for (const Case& c : cases) {
    // Capturing the loop variable by reference holds because the open that calls this happens in
    // the same turn of the loop.
    FPrepareRuntime = [&](TFakeScriptRuntime& runtime) { runtime.Failures[c.call] = "boom"; };
    EXPECT_EQ(OpenError(project), QString::fromUtf8(c.expected)) << c.call;
    // Even when only the run fails, after a successful compile, the session is discarded.
    EXPECT_EQ(FManager->Session(), nullptr) << c.call;
    EXPECT_TRUE(FManager->Project().Units.empty()) << c.call;
  }
}

TEST_F(SessionManagerTest, ABusySessionIsNeitherReplacedNorClosed) {
  const TZtProject project = Project({Unit("Main", "begin end.")});
  Open(project);
  TZtProjectSession* first = FManager->Session();
  // Marks the session as running without starting a script, which is all the manager looks at
  // here.
  ASSERT_TRUE(first->TryEnterRun());
  EXPECT_EQ(OpenError(project),
            "Proje scripti halen çalışıyor; yinelenen açma veya yenileme isteği iptal edildi.");
  EXPECT_EQ(FManager->Session(), first);
  // Unlike the open, a close during a run does not throw: it logs that it was deferred and keeps
  // the session, so callers cannot take a normal return as proof that the session is gone.
  FManager->CloseSession();
  EXPECT_EQ(FManager->Session(), first);
  EXPECT_EQ(FLog.last(), "[Session] Close was deferred because the script is still running.");
  EXPECT_FALSE(FEvents.contains("reset"));
  // Ends the run again, so that TearDown destroys a manager whose session is idle.
  first->LeaveRun();
}

TEST_F(SessionManagerTest, CloseStopsReportsAndResets) {
  FPrepareRuntime = [](TFakeScriptRuntime& runtime) { runtime.Failures["Stop"] = "engine stuck"; };
  Open(Project({Unit("Main", "begin end.")}));
  // Gives the session one live object, so that the closing report has something to count down
  // from: 1 -> 0.
  FManager->Session()->RegisterObject(new TComponent(nullptr));
  EXPECT_EQ(FManager->CurrentObjectCount(), 1);
  // The failure of Stop reaches the caller, but only after the cleanup: the object count is
  // logged, the globals are reset and the session is dropped, as the checks below show.
  EXPECT_THROW(FManager->CloseSession(), Exception);
  EXPECT_TRUE(FLog.contains("[Session] Closed — objects: 1 -> 0"));
  EXPECT_EQ(FEvents.last(), "reset") << "a failing stop still resets the globals";
  EXPECT_EQ(FManager->Session(), nullptr);
  EXPECT_TRUE(FManager->IsCleanAfterClose());
  // With no session left, closing again and running the entry must both return quietly; an
  // exception from either would fail the test.
  FManager->CloseSession();
  FManager->RunEntry();
}

TEST_F(SessionManagerTest, LegacyForms) {
  // The result is 1 when a form unit was run and 0 when there was nothing to run.
  EXPECT_EQ(FManager->OpenLegacyForm(1, {}), 0) << "no session";
  Open(Project({Unit("Main", "begin end."), Unit("uItemForm", "x"), Unit("Sales", "y")}));
  EXPECT_EQ(FManager->OpenLegacyForm(1, {}), 1);
  EXPECT_EQ(FRuntime->Calls.last(), "RunUnit uItemForm");
  // A given name takes precedence over the number. It is trimmed and matched in any case, so "
  // sales " finds the unit Sales.
  EXPECT_EQ(FManager->OpenLegacyForm(7, "  sales "), 1);
  EXPECT_EQ(FRuntime->Calls.last(), "RunUnit sales") << "the name is run as the caller spelt it";
  // Numbers that stand for no form give 0, whereas 15 below is a known number whose unit this
  // project lacks, and that throws.
  EXPECT_EQ(FManager->OpenLegacyForm(0, {}), 0);
  EXPECT_EQ(FManager->OpenLegacyForm(99, {}), 0);
  try {
    FManager->OpenLegacyForm(15, {});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Açılacak form unit'i projede bulunamadı: Evalora");
  }
  EXPECT_EQ(TZtSessionManager::LegacyFormBaseName(12), "ThreadDetail");
}

TEST_F(SessionManagerTest, SaveProjectAs) {
  try {
    // The blank name is refused before anything else is looked at, as no project is open yet.
    FManager->SaveProjectAs("   ");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Proje dosya adı boş olamaz.");
  }
  Open(Project({Unit("Main", "begin end.")}));
  // The name is trimmed and a relative path is placed below the documents folder. None of these
  // folders exists beforehand, so saving has to create them.
  FManager->SaveProjectAs(" exports/deep/demo.json ");
  QFile saved(FFolder.filePath("Documents/exports/deep/demo.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray content = saved.readAll();
  EXPECT_TRUE(content.contains("\"Main\"")) << content.constData();
  // An absolute path is used as it stands and does not end up below the documents folder.
  const QString absolute = FFolder.filePath("elsewhere/p.json");
  FManager->SaveProjectAs(absolute);
  EXPECT_TRUE(QFile::exists(absolute));
}

// A runtime that is also a debugger, as the engine's runtime is.
class TDebuggableRuntime : public TFakeScriptRuntime, public IZtScriptDebugger {
 public:
  // Empty bodies are enough, since the test only asks whether the manager finds this interface on
  // its runtime.
  void SetDebugEnabled(bool) override {}
  void SetBreakpoints(const std::vector<TZtBreakpoint>&) override {}
  void SetWatchExpressions(const QStringList&) override {}
  void EvaluateWatch(const QString&, QString&, QString&) override {}
  void DebugContinue() override {}
  void DebugStepInto() override {}
  void DebugStepOver() override {}
  void DebugPause() override {}
  TZtDebugState GetDebugState() override { return {}; }
  void SetOnDebugPaused(TZtDebugPausedEvent) override {}
};

TEST_F(SessionManagerTest, DebuggerAndApiExport) {
  EXPECT_EQ(FManager->Debugger(), nullptr);
  try {
    // The missing session is reported before the path is looked at; a blank path gets its own
    // message only once a session is open.
    FManager->ExportApiJSON("api.json");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Script API export requires an active compiled session (Compile first).");
  }
  Open(Project({Unit("Main", "begin end.")}));
  // A session alone is not enough: the plain fake runtime does not implement the debugger
  // interface.
  EXPECT_EQ(FManager->Debugger(), nullptr);
  try {
    FManager->ExportApiJSON("  ");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Script API export path is empty.");
  }
  FManager->ExportApiJSON(" api.json");
  // Two blanks stand before the file name: one separates the fake's call from its argument, the
  // other belongs to the path. The path is passed on untrimmed although a blank one is refused.
  EXPECT_EQ(FRuntime->Calls.last(), "ExportApiJSON  api.json");

  TZtSessionManagerServices services;
  auto runtime = std::make_shared<TDebuggableRuntime>();
  // Only the runtime factory is set here, so opening a project must also work without the
  // validator callbacks and without a log.
  services.CreateRuntime = [runtime] { return runtime; };
  TZtSessionManager manager(services);
  manager.LoadAndCompile(Project({Unit("Main", "")}), {}, "", "", 0);
  // The interface is the second base class, so its address differs from that of the object; the
  // cast makes the adjustment before the pointers are compared.
  EXPECT_EQ(manager.Debugger(), static_cast<IZtScriptDebugger*>(runtime.get()));
}

TEST_F(SessionManagerTest, BusyGuardDiagnostic) {
  Open(Project({Unit("Main", "begin end.")}));
  // Drops the lines logged by the open, so that the comparison sees only those of the busy-guard
  // test.
  FLog.clear();
  FManager->RunBusyGuardTest();
  EXPECT_EQ(FLog, QStringList({"[Demo] Open the Counter Demo project for the busy-guard test "
                               "(Counter unit required)"}));

  Open(Project({Unit("Main", "begin end."), Unit("Counter", "procedure Tick; begin end;")}));
  // Has to follow the open, which replaced FRuntime. The 60 ms sleep keeps the main thread's call
  // running while the background call, sent after 1 ms, tries to enter and is rejected. Shortening
  // the sleep towards the delay would make the outcome depend on timing.
  FRuntime->Actions["Counter.Tick"] = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  FManager->SetBusyGuardProbeDelay(std::chrono::milliseconds(1));
  FLog.clear();
  FManager->RunBusyGuardTest();
  // The first line is skipped and not checked. The rejection has to be logged before the main call
  // finishes, which shows that the two calls overlapped.
  EXPECT_EQ(FLog.mid(1), QStringList({"[Demo] Background call 2 was REJECTED — busy-guard is "
                                      "working",
                                      "[Demo] Main thread call finished"}));
}

}  // namespace
}  // namespace zt
