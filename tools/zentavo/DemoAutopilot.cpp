/*
 * Drives the main window through a fixed list of steps from a polling timer, without blocking the
 * message loop. Poll() asks the current step whether its screen has come, reports it, lets the
 * window settle, saves the pictures and runs the step's action, which brings about what the next
 * step waits for. FIndex moves on after the action, so an action without effect shows up as a
 * timeout of the step after it. When the list is used up, the same timer closes the window and
 * watches that the program ends.
 */
#include "DemoAutopilot.h"

#include "components/ProLabel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/ProjectRunner.h"
#include "shell/AppsView.h"
#include "shell/AuthShell.h"
#include "shell/BottomNav.h"
#include "shell/DevConsolePanel.h"
#include "shell/JoinProjectDialog.h"
#include "shell/LoginView.h"
#include "shell/MainForm.h"
#include "shell/ProfileView.h"
#include "shell/ShellOverlays.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace zt {
namespace {

constexpr int kPollMs = 10;  // fine enough for the start benchmark, which times the first step
// The limit holds for one step's wait, not for the whole road; the wait after the closing of the
// window uses it too.
constexpr int kStepTimeoutMs = 30000;
constexpr int kSettleMs = 350;  // fades and queued layout end before a picture is taken

// The stand-in's demo account and the join code of the project it has not joined yet.
const char* const kDemoEmail = "demo@zentavo.test";
const char* const kDemoPassword = "Demo.12345";
const char* const kShowcaseJoinCode = "ZDEMO-SHOWC";

// Gives the first visible form other than the main window, or null when no project form is up. It
// is looked up anew at each use because forms come and go with the projects.
TCustomForm* ScriptForm(const TFrmMain& main) {
  for (TCustomForm* form : Application().Forms())
    if (form != &main && form->Visible()) return form;
  return nullptr;
}

TDevConsolePanel* Console(const TFrmMain& main) {
  for (TFmxObject* child : main.Children())
    if (auto* panel = dynamic_cast<TDevConsolePanel*>(child)) return panel;
  return nullptr;
}

// Holds before the sign-in and again after the sign-out, so it serves the first and the last step.
// If both the sign-in canvas and the app root are visible, neither this nor ListShown() holds and
// the step waits on.
bool SignInShown(const TFrmMain& w) {
  return w.SessionStarted() && w.Auth()->Canvas()->Visible() && !w.AppRoot()->Visible();
}

// The runner must have stopped, so that the next project is not opened while the last one is still
// closing. An empty list counts as not yet loaded.
bool ListShown(const TFrmMain& w) {
  return w.AppRoot()->Visible() && !w.Auth()->Canvas()->Visible() && w.Apps()->Visible() &&
         !w.Apps()->Entries().empty() && !ProjectRunner().IsRunning();
}

// Walks the tree below root depth first and appends to texts; root's own text is not taken. The
// two label classes are asked for separately.
void CollectShownTexts(const TFmxObject* root, QStringList& texts) {
  for (const TFmxObject* child : root->Children()) {
    if (auto* label = dynamic_cast<const TLabel*>(child)) texts << label->Text();
    if (auto* proLabel = dynamic_cast<const TZtProLabel*>(child)) texts << proLabel->Text();
    CollectShownTexts(child, texts);
  }
}

// The running project's form shows `text` in one of its labels.
bool ProjectShows(const TFrmMain& w, const char* text) {
  QStringList texts;
  if (TCustomForm* form = ScriptForm(w)) CollectShownTexts(form, texts);
  // The whole label text must match, case included: "4 tasks" would not be found in "4 tasks on
  // the board".
  return w.Overlays()->IsProjectRunning() && texts.contains(QString::fromUtf8(text));
}

// After a join the dialog may close before the new project is listed; waiting for the title makes
// sure OpenProject() has an entry to find.
bool ListHas(const TFrmMain& w, const char* title) {
  if (!ListShown(w)) return false;
  for (const TAppEntry& entry : w.Apps()->Entries())
    if (entry.Title == QLatin1String(title)) return true;
  return false;
}

// Relies on entries and tiles having the same order: the index of the matching title picks the
// card to click. Without a match nothing is clicked and the next step times out.
void OpenProject(TFrmMain& w, const char* title) {
  const auto& entries = w.Apps()->Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Title == QLatin1String(title)) TFormHarness(w).Click(w.Apps()->Tiles()[i].Card);
}

// Clicks the named control of the project's form. With no form, or no control of that name, it
// does nothing, and the missing answer is then reported by the next step's timeout.
void PressOnProjectForm(TFrmMain& w, const char* name, int times = 1) {
  TCustomForm* form = ScriptForm(w);
  auto* control =
      form ? dynamic_cast<TControl*>(form->FindComponent(QString::fromLatin1(name))) : nullptr;
  for (int i = 0; control && i < times; ++i) TFormHarness(*form).Click(control);
}

// The script form's own back button (else its window's close button) ends the project.
void LeaveProject(TFrmMain& w) {
  if (TCustomForm* form = ScriptForm(w)) {
    if (auto* back = dynamic_cast<TControl*>(form->FindComponent("BtnGoBack")))
      TFormHarness(*form).Click(back);
    else
      form->WindowCloseRequested();
  }
}

void TypeInto(TFrmMain& w, TEdit* edit, const char* text) {
  TFormHarness h(w);
  h.Click(edit);
  // Type() is given no target, so the edit gets the focus before the text is sent.
  edit->SetFocus();
  h.Type(QString::fromLatin1(text));
}

// One step: wait until `ready` holds, take the step's picture, then act.
struct TStep {
  QString Name;
  std::function<bool(TFrmMain&)> Ready;
  std::function<void(TFrmMain&)> Act;
};

// Is in one of three states: waiting for a step, settling after it came (FBusy), or waiting for
// the program to end (FClosing). Everything runs from timers in the window's message loop, so the
// fields need no lock.
class TAutopilot {
 public:
  TAutopilot(TFrmMain& window, QString folder) : FWindow(window), FFolder(std::move(folder)) {
    // The times printed for the steps count from here, not from the start of the process.
    FClock.start();
    FSteps = Road();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
  }

 private:
  std::vector<TStep> Road() {
    // The actions that use this helper keep the autopilot's address, so the object must stay in
    // place while the steps exist.
    auto harness = [this] { return TFormHarness(FWindow); };
    // Each awaited text is the answer to the action before it. Three clicks on CountButton give
    // "Clicked 3 times"; NextButton takes the sum from 385 to 385 + 11 * 11 = 506. A step that is
    // ready at once, such as "console-open", is there for its picture, and its action runs after
    // the settling time.
    return {
        {QStringLiteral("sign-in"), SignInShown,
         [](TFrmMain& w) {
           TLoginView* login = w.Auth()->LoginView();
           TypeInto(w, login->EmailEdit(), kDemoEmail);
           TypeInto(w, login->PasswordEdit(), kDemoPassword);
         }},
        // The typed credentials are pictured before the sign-in button is pressed.
        {QStringLiteral("credentials"),
         [](TFrmMain& w) { return !w.Auth()->LoginView()->PasswordEdit()->Text().isEmpty(); },
         [harness](TFrmMain& w) { harness().Click(w.Auth()->LoginView()->LoginButton()); }},
        {QStringLiteral("project-list"), ListShown,
         [](TFrmMain& w) { OpenProject(w, "Hello Zentavo"); }},
        {QStringLiteral("hello-zentavo"),
         [](TFrmMain& w) { return ProjectShows(w, "Hello from the demo project"); },
         [](TFrmMain& w) { PressOnProjectForm(w, "CountButton", 3); }},
        {QStringLiteral("hello-counted"),
         [](TFrmMain& w) { return ProjectShows(w, "Clicked 3 times") && Console(w); },
         [](TFrmMain& w) {
           // The panel was there when the step became ready, but the action runs at least 350 ms
           // later, so it is looked up again.
           if (TDevConsolePanel* console = Console(w)) console->SetExpanded(true);
         }},
        {QStringLiteral("console-open"), [](TFrmMain&) { return true; }, LeaveProject},
        {QStringLiteral("back-to-list"), ListShown,
         [](TFrmMain& w) { OpenProject(w, "Math Sums"); }},
        {QStringLiteral("math-sums"),
         [](TFrmMain& w) { return ProjectShows(w, "Sum of squares 1..10 = 385"); },
         [](TFrmMain& w) { PressOnProjectForm(w, "NextButton"); }},
        {QStringLiteral("math-sums-next"),
         [](TFrmMain& w) { return ProjectShows(w, "Sum of squares 1..11 = 506"); }, LeaveProject},
        {QStringLiteral("list-after-sums"), ListShown,
         [](TFrmMain& w) { OpenProject(w, "Task Board"); }},
        {QStringLiteral("task-board"),
         [](TFrmMain& w) { return ProjectShows(w, "3 tasks on the board"); },
         [](TFrmMain& w) { PressOnProjectForm(w, "BtnAddTask"); }},
        {QStringLiteral("task-board-added"),
         [](TFrmMain& w) { return ProjectShows(w, "4 tasks on the board"); }, LeaveProject},
        // The showcase is joined with its code first, through the add button's dialog.
        {QStringLiteral("list-after-tasks"), ListShown,
         [harness](TFrmMain& w) { harness().Click(w.Nav()->AddButton()); }},
        {QStringLiteral("join-dialog"), [](TFrmMain& w) { return w.JoinDialog()->IsOpen(); },
         [](TFrmMain& w) { TypeInto(w, w.JoinDialog()->FirmEdit(), kShowcaseJoinCode); }},
        {QStringLiteral("join-code"), [](TFrmMain&) { return true; },
         [harness](TFrmMain& w) { harness().Click(w.JoinDialog()->SubmitButton()); }},
        {QStringLiteral("joined"),
         [](TFrmMain& w) { return !w.JoinDialog()->IsOpen() && ListHas(w, "Showcase"); },
         [](TFrmMain& w) { OpenProject(w, "Showcase"); }},
        {QStringLiteral("showcase"),
         [](TFrmMain& w) { return ProjectShows(w, "Welcome to the showcase, Demo User"); },
         [](TFrmMain& w) { PressOnProjectForm(w, "BtnHello"); }},
        {QStringLiteral("showcase-hello"),
         [](TFrmMain& w) { return ProjectShows(w, "Hello, Demo User!"); }, LeaveProject},
        {QStringLiteral("list-after-showcase"), ListShown,
         [harness](TFrmMain& w) { harness().Click(w.Nav()->Item(3)); }},
        {QStringLiteral("profile"), [](TFrmMain& w) { return w.Profile()->Visible(); },
         [harness](TFrmMain& w) { harness().Click(w.Profile()->LogoutButton()); }},
        {QStringLiteral("signed-out"), SignInShown, {}},
    };
  }

  void Poll() {
    // The timer keeps firing while a step settles, about 35 times in 350 ms; without this test the
    // same step would be reported and acted on again.
    if (FBusy) return;
    if (FIndex >= FSteps.size()) return CloseWindow();
    TStep& step = FSteps[FIndex];
    // The limit starts with the first poll of a step, so the settling time of the step before is
    // not counted.
    if (!FStepClock.isValid()) FStepClock.start();
    if (!step.Ready(FWindow)) {
      if (FStepClock.elapsed() > kStepTimeoutMs) {
        std::fprintf(stderr, "autopilot: step \"%s\" did not come within %d ms\n",
                     qPrintable(step.Name), kStepTimeoutMs);
        Finish(1);
      }
      return;
    }
    // The step is reported once the window has painted it (the start benchmark times this line).
    FWindow.RenderToImage();
    std::printf("autopilot: %s at %lld ms\n", qPrintable(step.Name),
                static_cast<long long>(FClock.elapsed()));
    // Output to a pipe or file is normally held in a buffer; a reader that times this line would
    // get it late.
    std::fflush(stdout);
    FBusy = true;
    // Pictures wait for the fades; the step's action follows the picture.
    QTimer::singleShot(kSettleMs, [this] {
      TStep& current = FSteps[FIndex];
      SaveShots(current.Name);
      // The last step has no action, and calling an empty std::function would throw.
      if (current.Act) current.Act(FWindow);
      ++FIndex;
      // An invalid clock makes the next poll start a new limit. FBusy is cleared last, after the
      // index has moved on.
      FStepClock.invalidate();
      FBusy = false;
    });
  }

  void SaveShots(const QString& name) {
    ++FShot;
    // The number is padded to two digits so that the files sort in step order: the fourth step
    // gives "04-hello-zentavo.png" and, for the project's form, "04-hello-zentavo-script.png".
    const QString prefix = QStringLiteral("%1-%2").arg(FShot, 2, 10, QChar(u'0')).arg(name);
    TFormHarness(FWindow).SavePng(QDir(FFolder).filePath(prefix + QStringLiteral(".png")));
    if (TCustomForm* form = ScriptForm(FWindow))
      TFormHarness(*form).SavePng(QDir(FFolder).filePath(prefix + QStringLiteral("-script.png")));
  }

  // The road ends as a person ends it: the window manager's close on the window (the platform's
  // close event, what Qt makes of WM_DELETE_WINDOW). The program's message loop returns and its
  // exit code, 0, is the verdict; a program still running after the close has failed.
  void CloseWindow() {
    // Polls after the first one land here, as the timer runs on after the close. If the message
    // loop returns in time, no poll follows and its own exit code stands.
    if (FClosing) {
      if (FStepClock.elapsed() > kStepTimeoutMs) {
        std::fprintf(stderr, "autopilot: the window was closed but the program goes on\n");
        Finish(1);
      }
      return;
    }
    FClosing = true;
    FStepClock.start();
    std::printf("autopilot: road done; closing the window; pictures in %s\n", qPrintable(FFolder));
    std::fflush(stdout);
    if (QWindow* window = FWindow.View()->windowHandle()) window->close();
  }

  // Ends the loop for a failed run; both callers pass 1. The timer stops first so that no further
  // poll reports the failure twice.
  void Finish(int code) {
    FTimer.stop();
    std::printf("autopilot: stopped; pictures in %s\n", qPrintable(FFolder));
    std::fflush(stdout);
    QCoreApplication::exit(code);
  }

  TFrmMain& FWindow;
  QString FFolder;
  std::vector<TStep> FSteps;
  std::size_t FIndex = 0;
  int FShot = 0;
  bool FBusy = false;
  bool FClosing = false;
  QTimer FTimer;
  QElapsedTimer FClock;
  // Times the wait for the current step and, once the road is done, the wait for the program to
  // end.
  QElapsedTimer FStepClock;
};

}  // namespace

void StartDemoAutopilot(TFrmMain& window, const QString& shotFolder) {
  // Creates missing parent folders as well, before the first picture is saved.
  QDir().mkpath(shotFolder);
  // Lives until the process ends; the loop's exit code is the autopilot's verdict.
  static std::unique_ptr<TAutopilot> pilot;
  pilot = std::make_unique<TAutopilot>(window, shotFolder);
}

}  // namespace zt
