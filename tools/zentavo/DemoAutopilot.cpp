#include "DemoAutopilot.h"

#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Shapes.h"
#include "runtime/ProjectRunner.h"
#include "shell/AppsView.h"
#include "shell/AuthShell.h"
#include "shell/BottomNav.h"
#include "shell/DevConsolePanel.h"
#include "shell/LoginView.h"
#include "shell/MainForm.h"
#include "shell/ProfileView.h"
#include "shell/ShellOverlays.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace zt {
namespace {

constexpr int kPollMs = 10;  // fine enough for the start benchmark, which times the first step
constexpr int kStepTimeoutMs = 30000;
constexpr int kSettleMs = 350;  // fades and queued layout end before a picture is taken

const char* const kDemoEmail = "demo@zentavo.test";
const char* const kDemoPassword = "Demo.12345";
const char* const kDemoProject = "Hello Zentavo";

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

bool SignInShown(const TFrmMain& w) {
  return w.SessionStarted() && w.Auth()->Canvas()->Visible() && !w.AppRoot()->Visible();
}

bool ListShown(const TFrmMain& w) {
  return w.AppRoot()->Visible() && !w.Auth()->Canvas()->Visible() && w.Apps()->Visible() &&
         !w.Apps()->Entries().empty() && !ProjectRunner().IsRunning();
}

// One step: wait until `ready` holds, take the step's picture, then act.
struct TStep {
  QString Name;
  std::function<bool(TFrmMain&)> Ready;
  std::function<void(TFrmMain&)> Act;
};

class TAutopilot {
 public:
  TAutopilot(TFrmMain& window, QString folder) : FWindow(window), FFolder(std::move(folder)) {
    FClock.start();
    FSteps = Road();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
  }

 private:
  std::vector<TStep> Road() {
    auto harness = [this] { return TFormHarness(FWindow); };
    return {
        {QStringLiteral("sign-in"), SignInShown,
         [harness](TFrmMain& w) {
           TLoginView* login = w.Auth()->LoginView();
           TFormHarness h = harness();
           for (auto [edit, text] : {std::pair{login->EmailEdit(), kDemoEmail},
                                     std::pair{login->PasswordEdit(), kDemoPassword}}) {
             h.Click(edit);
             edit->SetFocus();
             h.Type(QString::fromLatin1(text));
           }
         }},
        // The typed credentials are pictured before the sign-in button is pressed.
        {QStringLiteral("credentials"),
         [](TFrmMain& w) { return !w.Auth()->LoginView()->PasswordEdit()->Text().isEmpty(); },
         [harness](TFrmMain& w) { harness().Click(w.Auth()->LoginView()->LoginButton()); }},
        {QStringLiteral("project-list"), ListShown,
         [harness](TFrmMain& w) {
           const auto& entries = w.Apps()->Entries();
           for (std::size_t i = 0; i < entries.size(); ++i)
             if (entries[i].Title == QLatin1String(kDemoProject))
               harness().Click(w.Apps()->Tiles()[i].Card);
         }},
        {QStringLiteral("project-form"),
         [](TFrmMain& w) { return w.Overlays()->IsProjectRunning() && ScriptForm(w); },
         {}},
        {QStringLiteral("console"), [](TFrmMain& w) { return Console(w) != nullptr; },
         [](TFrmMain& w) {
           if (TDevConsolePanel* console = Console(w)) console->SetExpanded(true);
         }},
        {QStringLiteral("console-open"), [](TFrmMain&) { return true; },
         [](TFrmMain& w) {
           // The script form's own back button (else its window's close button) ends the
           // project.
           if (TCustomForm* form = ScriptForm(w)) {
             if (auto* back = dynamic_cast<TControl*>(form->FindComponent("BtnGoBack")))
               TFormHarness(*form).Click(back);
             else
               form->WindowCloseRequested();
           }
         }},
        {QStringLiteral("back-to-list"), ListShown,
         [harness](TFrmMain& w) { harness().Click(w.Nav()->Item(3)); }},
        {QStringLiteral("profile"), [](TFrmMain& w) { return w.Profile()->Visible(); },
         [harness](TFrmMain& w) { harness().Click(w.Profile()->LogoutButton()); }},
        {QStringLiteral("signed-out"), SignInShown, {}},
    };
  }

  void Poll() {
    if (FBusy) return;
    if (FIndex >= FSteps.size()) return Finish(0);
    TStep& step = FSteps[FIndex];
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
    std::fflush(stdout);
    FBusy = true;
    // Pictures wait for the fades; the step's action follows the picture.
    QTimer::singleShot(kSettleMs, [this] {
      TStep& current = FSteps[FIndex];
      SaveShots(current.Name);
      if (current.Act) current.Act(FWindow);
      ++FIndex;
      FStepClock.invalidate();
      FBusy = false;
    });
  }

  void SaveShots(const QString& name) {
    ++FShot;
    const QString prefix = QStringLiteral("%1-%2").arg(FShot, 2, 10, QChar(u'0')).arg(name);
    TFormHarness(FWindow).SavePng(QDir(FFolder).filePath(prefix + QStringLiteral(".png")));
    if (name == QLatin1String("project-form"))
      if (TCustomForm* form = ScriptForm(FWindow))
        TFormHarness(*form).SavePng(QDir(FFolder).filePath(prefix + QStringLiteral("-script.png")));
  }

  void Finish(int code) {
    FTimer.stop();
    std::printf("autopilot: %s; pictures in %s\n", code == 0 ? "road done" : "stopped",
                qPrintable(FFolder));
    std::fflush(stdout);
    QCoreApplication::exit(code);
  }

  TFrmMain& FWindow;
  QString FFolder;
  std::vector<TStep> FSteps;
  std::size_t FIndex = 0;
  int FShot = 0;
  bool FBusy = false;
  QTimer FTimer;
  QElapsedTimer FClock;
  QElapsedTimer FStepClock;
};

}  // namespace

void StartDemoAutopilot(TFrmMain& window, const QString& shotFolder) {
  QDir().mkpath(shotFolder);
  // Lives until the process ends; the loop's exit code is the autopilot's verdict.
  static std::unique_ptr<TAutopilot> pilot;
  pilot = std::make_unique<TAutopilot>(window, shotFolder);
}

}  // namespace zt
