// The program's main road, driven through the real main window against the platform stand-in by
// clicks and typing, with a picture of every step; and the faults met on that road.
#include "components/ProLabel.h"
#include "platform-stub/DemoData.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiExceptions.h"
#include "runtime/AppSession.h"
#include "runtime/CrashReporter.h"
#include "runtime/ProjectRunner.h"
#include "runtime/UiText.h"
#include "shell/AppsView.h"
#include "shell/AuthShell.h"
#include "shell/BottomNav.h"
#include "shell/DevConsolePanel.h"
#include "shell/JoinProjectDialog.h"
#include "shell/LoginView.h"
#include "shell/MainForm.h"
#include "shell/MainWindowFixture.h"
#include "shell/ProfileView.h"
#include "shell/ProgramEntry.h"
#include "shell/ProjectDialogs.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellProjectSession.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace zt {
namespace {

using test::LabelTexts;
using test::ScriptForm;
using test::ShotFolder;
using test::ShownTexts;
using test::WaitFor;

const QString kWrongPassword = QStringLiteral("E-posta veya şifre hatalı.");
const QString kExpired = QStringLiteral("Oturum süresi doldu, tekrar giriş yap.");

class MainRoadTest : public test::TMainWindowTest {};

TEST_F(MainRoadTest, SignInListOpenConsoleProfileSignOutAndRestart) {
  FShots = ShotFolder(QStringLiteral("main-road"));
  StartWindow();
  ASSERT_TRUE(SignInShown());
  EXPECT_EQ(FWindow->Auth()->CurrentView(), FWindow->Auth()->LoginView());
  Shot(QStringLiteral("sign-in"));

  SignInWith(QString::fromLatin1(stub::kDemoEmail), QStringLiteral("Wrong.pass1"));
  ASSERT_TRUE(WaitFor([this] { return ToastTexts().contains(kWrongPassword); }))
      << ToastTexts().join('|').toStdString();
  EXPECT_TRUE(SignInShown());
  Shot(QStringLiteral("wrong-password"));

  SignInDemo();
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Hello Zentavo"), QStringLiteral("Math Sums"),
                                   QStringLiteral("Task Board")}));
  EXPECT_EQ(FWindow->Apps()->Headline()->Text(), QStringLiteral("Uygulamalarım"));
  EXPECT_EQ(FWindow->Apps()->CountLabel()->Text(), QStringLiteral("3 uygulama"));
  EXPECT_EQ(FWindow->Nav()->ActiveItem(), TNavItem::niApps);
  EXPECT_EQ(FWindow->UserEmail(), QString::fromLatin1(stub::kDemoEmail));
  Shot(QStringLiteral("project-list"));

  FHarness->Click(TileOf(QStringLiteral("Hello Zentavo")).Card);
  ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->IsProjectRunning(); }))
      << FWindow->Overlays()->ProjectErrorText().toStdString();
  TCustomForm* form = ScriptForm(FWindow.get());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(LabelTexts(form).contains(QStringLiteral("Hello from the demo project")));
  // The greeting is shown whole, not cut to the framework's default label width.
  auto* greeting = dynamic_cast<TLabel*>(form->FindComponent(QStringLiteral("GreetLabel")));
  ASSERT_NE(greeting, nullptr);
  EXPECT_LE(QFontMetricsF(greeting->TextSettings()->Font()->ToQFont())
                .horizontalAdvance(greeting->Text()),
            greeting->Width());
  TDevConsolePanel* console = Console();
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->Lines()
                  .filter(QStringLiteral("Hello from Zentavo: sum of squares 1..10 = 385"))
                  .size() == 1)
      << console->Lines().join('\n').toStdString();
  EXPECT_TRUE(ShownTexts(form).contains(QStringLiteral("Sum of squares 1..10 = 385")));
  for (int click = 0; click < 3; ++click) ClickOn(*form, QStringLiteral("CountButton"));
  EXPECT_EQ(greeting->Text(), QStringLiteral("Clicked 3 times"));
  Shot(QStringLiteral("project-running"));
  ShotOf(*form, QStringLiteral("project-form"));
  FHarness->Click(console->Handle());
  EXPECT_TRUE(console->Expanded());
  Shot(QStringLiteral("console-open"));

  LeaveProject(*form);
  EXPECT_TRUE(FStatuses.contains(QStringLiteral("Projeden çıkıldı.")));
  EXPECT_TRUE(FWindow->Apps()->Visible());
  Shot(QStringLiteral("back-to-list"));

  FHarness->Click(FWindow->Nav()->Item(3));
  EXPECT_TRUE(FWindow->Profile()->Visible());
  EXPECT_FALSE(FWindow->Apps()->Visible());
  EXPECT_EQ(FWindow->Nav()->ActiveItem(), TNavItem::niProfile);
  EXPECT_EQ(FWindow->Profile()->NameLabel()->Text(), QStringLiteral("Demo User"));
  EXPECT_EQ(FWindow->Profile()->EmailLabel()->Text(), QString::fromLatin1(stub::kDemoEmail));
  EXPECT_EQ(FWindow->Profile()->AccountValue(0)->Text(), QStringLiteral("Demo User"));
  // The user code row shows the member's code from the profile reply, not the placeholder.
  EXPECT_EQ(FWindow->Profile()->AccountValue(1)->Text().size(), 36)
      << FWindow->Profile()->AccountValue(1)->Text().toStdString();
  Shot(QStringLiteral("profile"));

  FHarness->Click(FWindow->Profile()->LogoutButton());
  ASSERT_TRUE(WaitFor([this] { return SignInShown(); }));
  EXPECT_FALSE(HasSession());
  EXPECT_EQ(FWindow->Auth()->CurrentView(), FWindow->Auth()->LoginView());
  Shot(QStringLiteral("signed-out"));

  // A remembered sign-in opens the next start straight on the project list.
  SignInDemo();
  FWindow.reset();
  ClearSessionVarsKeepFile();
  StartWindow();
  ASSERT_TRUE(HomeShown()) << "update gate shown: " << FWindow->UpdateGateVisible()
                           << ", statuses: " << FStatuses.join('|').toStdString();
  ASSERT_TRUE(WaitFor([this] { return FWindow->Apps()->Entries().size() == 3; }));
  EXPECT_EQ(FWindow->UserEmail(), QString::fromLatin1(stub::kDemoEmail));
  Shot(QStringLiteral("restart-on-list"));
}

// The window manager's close reaches the program as the platform's close event on its window
// (what Qt makes of WM_DELETE_WINDOW); it ends the message loop with 0, closing a running
// project (its forms and its session) first.
TEST_F(MainRoadTest, TheWindowManagersCloseEndsTheMessageLoopAndClosesTheProjectFirst) {
  for (const bool projectOpen : {false, true}) {
    SCOPED_TRACE(projectOpen ? "a project open" : "no project open");
    StartWindow();
    Application().SetMainForm(FWindow.get());  // as the program's entry does
    SignInDemo();
    TCustomForm* form = nullptr;
    if (projectOpen) {
      FHarness->Click(TileOf(QStringLiteral("Hello Zentavo")).Card);
      ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->IsProjectRunning(); }));
      form = ScriptForm(FWindow.get());
      ASSERT_NE(form, nullptr);
    }
    QWindow* window = FWindow->View()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTimer::singleShot(0, window, [window] { window->close(); });
    // A loop the close does not end is stopped with another code rather than hanging the test.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    deadline.start(10000);
    const int exitCode = QCoreApplication::exec();
    EXPECT_EQ(exitCode, 0) << "the close left the message loop running";
    EXPECT_FALSE(ProjectRunner().IsRunning());
    if (projectOpen) {
      EXPECT_TRUE(WaitFor([form] { return !IsLiveObject(form); })) << "the project's form stays";
    }
    Application().SetMainForm(nullptr);
    FWindow.reset();
  }
}

// Every demo project of the stand-in shows its result on its form and answers its button; the
// one the account has not joined yet is joined with its code first.
TEST_F(MainRoadTest, EveryDemoProjectShowsItsResultAndAnswersItsButton) {
  struct TDemoCase {
    const char* Title;
    QStringList Shown;   // texts the form shows once it is up
    const char* Button;  // the control to press
    QStringList Answer;  // texts it shows after the press
  };
  const TDemoCase cases[] = {
      {"Hello Zentavo",
       {QStringLiteral("Hello from the demo project"),
        QStringLiteral("Sum of squares 1..10 = 385")},
       "CountButton",
       {QStringLiteral("Clicked 1 times")}},
      {"Math Sums",
       {QStringLiteral("Sum of squares 1..10 = 385"), QStringLiteral("5! = 120"),
        QStringLiteral("The sum is odd")},
       "NextButton",
       {QStringLiteral("Sum of squares 1..11 = 506"), QStringLiteral("The sum is even")}},
      {"Task Board",
       {QStringLiteral("3 tasks on the board"), QStringLiteral("1. Write the report"),
        QStringLiteral("3. Call the supplier")},
       "BtnAddTask",
       {QStringLiteral("4 tasks on the board"), QStringLiteral("4. New task 4")}},
      {"Showcase",
       {QStringLiteral("Welcome to the showcase, Demo User")},
       "BtnHello",
       {QStringLiteral("Hello, Demo User!")}},
  };
  FShots = ShotFolder(QStringLiteral("demo-projects"));
  StartWindow();
  SignInDemo();
  FHarness->Click(FWindow->Nav()->AddButton());
  Settle();
  TypeInto(FWindow->JoinDialog()->FirmEdit(), QString::fromLatin1(stub::kShowcaseJoinCode));
  Settle();
  FHarness->Click(FWindow->JoinDialog()->SubmitButton());
  ASSERT_TRUE(WaitFor([this] { return Titles().contains(QStringLiteral("Showcase")); }));
  Settle();
  for (const TDemoCase& demo : cases) {
    const QString title = QString::fromLatin1(demo.Title);
    SCOPED_TRACE(demo.Title);
    TCustomForm* form = OpenProject(title);
    ASSERT_NE(form, nullptr) << FWindow->Overlays()->ProjectErrorText().toStdString();
    EXPECT_EQ(FWindow->Overlays()->ProjectErrorCard(), nullptr);
    for (const QString& text : demo.Shown)
      EXPECT_TRUE(ShownTexts(form).contains(text))
          << text.toStdString() << " not in " << ShownTexts(form).join('|').toStdString();
    ShotOf(*form, title + QStringLiteral("-shown"));
    ClickOn(*form, QString::fromLatin1(demo.Button));
    Settle();
    for (const QString& text : demo.Answer)
      EXPECT_TRUE(ShownTexts(form).contains(text))
          << text.toStdString() << " not in " << ShownTexts(form).join('|').toStdString();
    ShotOf(*form, title + QStringLiteral("-answered"));
    LeaveProject(*form);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
  }
}

// The program itself, from its main() to its exit code: the demo autopilot walks the road through
// every demo project and ends by closing the window as the window manager does; the process must
// then end by itself with 0.
TEST_F(MainRoadTest, TheProgramWalksItsRoadAndEndsWhenItsWindowCloses) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("ZENTAVO_API_BASE_URL"),
                     QString::fromStdString(FStub->BaseUrl()));
  environment.insert(QStringLiteral("ZENTAVO_DEMO_AUTOPILOT"), QStringLiteral("1"));
  environment.insert(QStringLiteral("ZENTAVO_DEMO_SHOTS"), ShotFolder(QStringLiteral("autopilot")));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(ZT_ZENTAVO_PATH), {});
  ASSERT_TRUE(program.waitForStarted());
  const bool ended = program.waitForFinished(240000);
  const QString output = QString::fromLocal8Bit(program.readAll());
  if (!ended) program.kill();
  ASSERT_TRUE(ended) << output.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("autopilot: showcase-hello"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("closing the window"))) << output.toStdString();
}

// One language on the screen: the shell speaks Turkish, so the delete question's buttons do too
// (they were the framework's English Yes and No), and so do the runtime's bilingual texts,
// whatever the desktop's locale.
TEST_F(MainRoadTest, TheDeleteQuestionAndTheRuntimeTextsSpeakTheShellsLanguage) {
  SetUiLanguageForTesting(QStringLiteral("en"));  // a desktop whose locale is not Turkish
  InstallInterfaceLanguage();
  EXPECT_EQ(PickUiText(QStringLiteral("Technical detail: |Teknik ayrıntı: ")),
            QStringLiteral("Teknik ayrıntı: "));
  StartWindow();
  SignInDemo();
  FHarness->Click(FWindow->Nav()->Item(3));
  QString question;
  QStringList buttons;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    answer.stop();
    question = box->text();
    for (QAbstractButton* button : box->buttons()) buttons << button->text().remove(u'&');
    box->button(QMessageBox::No)->click();
  });
  answer.start(20);
  FHarness->Click(FWindow->Profile()->DeleteButton());
  EXPECT_TRUE(question.startsWith(QStringLiteral("Hesabınız, profil bilgileriniz")));
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
  Settle();
  EXPECT_EQ(FStub->RequestCount("Profile"), 0) << "No sends nothing";
  SetUiLanguageForTesting({});
}

TEST_F(MainRoadTest, TheStandInGoingAwayMidSessionLeavesAUsableWindow) {
  StartWindow();
  SignInDemo();
  FStub->Stop();
  FHarness->Click(FWindow->Apps()->RefreshButton());
  ASSERT_TRUE(WaitFor([this] { return !FErrors.isEmpty(); }));
  EXPECT_FALSE(FErrors.first().trimmed().isEmpty());
  EXPECT_TRUE(FWindow->HomeToast()->Visible()) << "the message is shown over the home views";
  EXPECT_EQ(FWindow->HomeToastLabel()->Text(), FErrors.first());
  FShots = ShotFolder(QStringLiteral("faults"));
  Shot(QStringLiteral("stand-in-gone"));
  ASSERT_TRUE(WaitFor([this] { return FWindow->Apps()->RefreshButton()->Enabled(); }));
  EXPECT_FALSE(FWindow->Overlays()->IsServiceLoading());
  EXPECT_EQ(Titles().size(), 3) << "the previous tiles stay";
  // The window still answers: the profile page and back.
  FHarness->Click(FWindow->Nav()->Item(3));
  EXPECT_TRUE(FWindow->Profile()->Visible());
  FHarness->Click(FWindow->Nav()->Item(0));
  EXPECT_TRUE(FWindow->Apps()->Visible());
  // Opening a project fails with a message, not a crash.
  FHarness->Click(TileOf(QStringLiteral("Hello Zentavo")).Card);
  ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->ProjectErrorCard() != nullptr; }));
  EXPECT_FALSE(FWindow->Session()->Opening());
  Shot(QStringLiteral("stand-in-gone-open"));
}

TEST_F(MainRoadTest, TabOnTheHomeViewsLeavesTheHiddenSignInFieldsAlone) {
  StartWindow();
  SignInDemo();
  TEdit* search = FWindow->Apps()->SearchEdit();
  TypeInto(search, QStringLiteral("ma"));
  FHarness->Press(vk::Tab, QChar(u'\t'));
  FHarness->Type(QStringLiteral("th"));
  TLoginView* login = FWindow->Auth()->LoginView();
  EXPECT_FALSE(login->EmailEdit()->IsFocused());
  EXPECT_FALSE(login->PasswordEdit()->IsFocused());
  EXPECT_TRUE(login->EmailEdit()->Text().isEmpty());
  EXPECT_TRUE(login->PasswordEdit()->Text().isEmpty());
}

TEST_F(MainRoadTest, ARefusedTokenReturnsToSignInOnce) {
  StartWindow();
  SignInDemo();
  FStub->RevokeAllTokens();
  FHarness->Click(FWindow->Apps()->RefreshButton());
  FHarness->Click(FWindow->Nav()->Item(3));
  ASSERT_TRUE(WaitFor([this] { return SignInShown(); }));
  Settle();
  EXPECT_EQ(FErrors.count(kExpired), 1) << FErrors.join('|').toStdString();
  EXPECT_TRUE(ToastTexts().contains(kExpired));
  EXPECT_FALSE(HasSession());
  FShots = ShotFolder(QStringLiteral("faults"));
  Shot(QStringLiteral("session-expired"));
}

TEST_F(MainRoadTest, TheUpdateGateBlocksABuildBelowTheMinimum) {
  FStub->SetMinimumVersion("9.0.0");
  StartWindow();
  ASSERT_TRUE(WaitFor([this] { return FWindow->UpdateGateVisible(); }));
  EXPECT_FALSE(FWindow->SessionStarted());
  EXPECT_FALSE(FWindow->Auth()->Canvas()->Visible());
  EXPECT_FALSE(FWindow->AppRoot()->Visible());
  EXPECT_EQ(FWindow->UpdateTitle()->Text(), QStringLiteral("Yeni sürüm: 9.0.0"));
  EXPECT_EQ(FWindow->UpdateStoreUrl(), QStringLiteral("https://www.zentavo.com/download"));
  for (std::uint16_t code : {std::uint16_t(vk::Tab), std::uint16_t(vk::Return), std::uint16_t(0)}) {
    std::uint16_t key = code;
    QChar keyChar = code == 0 ? QChar(u'a') : QChar();
    FWindow->KeyDown(key, keyChar, {});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(keyChar.isNull());
  }
  FShots = ShotFolder(QStringLiteral("faults"));
  Shot(QStringLiteral("update-gate"));

  // Once the platform lets this build in, the re-check link starts the session.
  FStub->SetMinimumVersion("");
  FHarness->Click(FWindow->UpdateRecheck());
  ASSERT_TRUE(WaitFor([this] { return FWindow->SessionStarted(); }));
  EXPECT_FALSE(FWindow->UpdateGateVisible());
  EXPECT_TRUE(SignInShown());
}

TEST_F(MainRoadTest, AProjectThatDoesNotCompileShowsTheTranslatedError) {
  StartWindow();
  SignInDemo();
  // Joined through the add button and the join dialog, as a person would.
  FHarness->Click(FWindow->Nav()->AddButton());
  ASSERT_TRUE(FWindow->JoinDialog()->IsOpen());
  Settle();
  TypeInto(FWindow->JoinDialog()->FirmEdit(), QString::fromLatin1(stub::kBrokenJoinCode));
  Settle();
  FHarness->Click(FWindow->JoinDialog()->SubmitButton());
  ASSERT_TRUE(
      WaitFor([this] { return Titles().contains(QString::fromLatin1(stub::kBrokenProjectName)); }));
  EXPECT_FALSE(FWindow->JoinDialog()->IsOpen());
  EXPECT_TRUE(FStatuses.contains(QStringLiteral("Projeye başarıyla katıldın.")));
  Settle();
  FHarness->Click(TileOf(QString::fromLatin1(stub::kBrokenProjectName)).Card);
  ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->ProjectErrorCard() != nullptr; }));
  const QStringList texts = LabelTexts(FWindow->Overlays()->ProjectErrorCard());
  EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("Totl"))) << texts.join('\n').toStdString();
  // On a desktop whose locale is not Turkish (the tests run in the C locale) the runtime's
  // explanation speaks the shell's Turkish too; only the engine's own message stays as it is.
  EXPECT_TRUE(texts.join('\n').contains(
      QStringLiteral("Script'te tanımsız bir değişken veya metot kullanılmış: Proje derlenemedi.")))
      << texts.join('\n').toStdString();
  EXPECT_FALSE(ProjectRunner().IsRunning());
  FShots = ShotFolder(QStringLiteral("faults"));
  Shot(QStringLiteral("compile-error"));
}

// A script service that fails while a project runs: the runtime error card tells it in Turkish,
// the service's own text included, whatever the desktop's locale; nothing of it is English.
TEST_F(MainRoadTest, AFailingScriptServiceIsToldInTurkish) {
  const std::string main =
      "var\r\n  Form, Button;\r\n"
      "procedure LoadClick(Sender);\r\nvar\r\n  Data;\r\nbegin\r\n"
      "  Data := Zentavo.GetProjectUserData('');\r\nend;\r\n"
      "begin\r\n"
      "  Form := TForm.Create(nil);\r\n"
      "  Button := Form.AddNewProButton(Form, 'BtnLoad', 'Load');\r\n"
      "  Button.Align := alTop;\r\n"
      "  Form.AddNewEvent(Button, tbeOnClick, 'LoadClick');\r\n"
      "  Form.Show;\r\n"
      "end.\r\n";
  FStub->AddProject("A1B2C3D4-1111-4222-8333-944455556666", "User Data", "USRDT",
                    {{"PROJECT.SCRIPT", "MAIN", "VXOPascal", main}}, true);
  StartWindow();
  SignInDemo();
  TCustomForm* form = OpenProject(QStringLiteral("User Data"));
  ASSERT_NE(form, nullptr) << FWindow->Overlays()->ProjectErrorText().toStdString();
  Reply("GET", "Params/ProjectUserData", 500, "");  // the opening read it; the script's call fails
  QTemporaryDir crashes;
  TCrashReporterOptions reports;
  reports.QueueFolder = crashes.path();
  SetCrashReporterOptionsForTesting(reports);
  InstallExceptionHandler();  // as the program's start does
  // The window's event dispatch guards each event so; the harness calls the form directly.
  RunGuarded([&] { ClickOn(*form, QStringLiteral("BtnLoad")); });
  Application().OnException = nullptr;
  SetQueuedWorkErrorHandler({});
  SetCrashReporterOptionsForTesting({});
  ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->ProjectErrorCard() != nullptr; }));
  const QString shown = LabelTexts(FWindow->Overlays()->ProjectErrorCard()).join('\n');
  for (const QString& turkish :
       {QStringLiteral("Kod çalışırken hata oluştu"), QStringLiteral("Kodun çalışması durduruldu."),
        QStringLiteral("Kod çalıştırılırken beklenmeyen bir hata oluştu."),
        QStringLiteral("Konum: Satır 7, Sütun 41"), QStringLiteral("Teknik ayrıntı:"),
        QStringLiteral("GetProjectUserData: Proje kullanıcı bilgisi alınamadı.")})
    EXPECT_TRUE(shown.contains(turkish)) << turkish.toStdString() << " not in\n"
                                         << shown.toStdString();
  // Only the technical detail holds the engine's own words; what comes before it is Turkish.
  const QString told = shown.left(shown.indexOf(QStringLiteral("Teknik ayrıntı:")));
  for (const QString& english :
       {QStringLiteral("Could not"), QStringLiteral("Technical detail"),
        QStringLiteral("unexpected error"), QStringLiteral("Position"),
        QStringLiteral("RUNTIME ERROR"), QStringLiteral("when evaluating")})
    EXPECT_FALSE(told.contains(english)) << told.toStdString();
  // The engine's stack dump, which may hold the script's values, is not shown either.
  EXPECT_FALSE(shown.contains(QStringLiteral("TZtProButton"))) << shown.toStdString();
  FShots = ShotFolder(QStringLiteral("faults"));
  Settle();
  if (FWindow->Overlays()->ProjectErrorCard()->Parent() == form)
    ShotOf(*form, QStringLiteral("script-service-error"));
  else
    Shot(QStringLiteral("script-service-error"));
}

TEST_F(MainRoadTest, LeavingAProjectThroughItsTileMenuRefreshesTheList) {
  StartWindow();
  SignInDemo();
  const TAppTile tile = TileOf(QStringLiteral("Task Board"));
  ASSERT_NE(tile.Card, nullptr);
  FHarness->Click(tile.MoreButton);
  Settle();
  ASSERT_TRUE(tile.Panel->Visible());
  FHarness->Click(tile.LeaveButton);
  ASSERT_TRUE(FWindow->LeaveDialog()->IsOpen());
  EXPECT_FALSE(FWindow->Apps()->SearchEdit()->Visible()) << "the native edit would paint through";
  Settle();
  FShots = ShotFolder(QStringLiteral("faults"));
  Shot(QStringLiteral("leave-dialog"));
  FHarness->Click(FWindow->LeaveDialog()->SubmitButton());
  ASSERT_TRUE(WaitFor([this] { return !Titles().contains(QStringLiteral("Task Board")); }))
      << Titles().join('|').toStdString();
  EXPECT_EQ(Titles().size(), 2);
  EXPECT_FALSE(FWindow->LeaveDialog()->IsOpen());
  EXPECT_TRUE(FWindow->Apps()->SearchEdit()->Visible());
  EXPECT_TRUE(FStatuses.contains(QStringLiteral("Projeden ayrıldınız.")));
  EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
}

TEST_F(MainRoadTest, DeletingTheAccountAsksFirstAndEndsOnTheSignInScreen) {
  StartWindow();
  SignInDemo();
  FHarness->Click(FWindow->Nav()->Item(3));
  QStringList questions;
  int answer = mrNo;
  SetDialogResponder([&](const TDialogRequest& request) {
    questions << request.Text;
    return TDialogAnswer{answer, {}};
  });
  FHarness->Click(FWindow->Profile()->DeleteButton());
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions.first().startsWith(QStringLiteral("Hesabınız, profil bilgileriniz")));
  Settle();
  EXPECT_EQ(FStub->RequestCount("Profile"), 0) << "No sends nothing";
  EXPECT_TRUE(HomeShown());

  answer = mrYes;
  FHarness->Click(FWindow->Profile()->DeleteButton());
  ASSERT_TRUE(WaitFor([this] { return SignInShown(); }));
  EXPECT_EQ(FStub->RequestCount("Profile"), 1);
  EXPECT_TRUE(ToastTexts().contains(QStringLiteral("Hesabınız kalıcı olarak silindi.")));
  EXPECT_FALSE(HasSession());
}

}  // namespace
}  // namespace zt
