#pragma once

// The program's main window driven through its road against the platform stand-in: clicks,
// typing and pictures, as a person would use it.
#include "components/ProLabel.h"
#include "platform-stub/DemoData.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "runtime/UiText.h"
#include "shell/AppsView.h"
#include "shell/AuthShell.h"
#include "shell/DevConsolePanel.h"
#include "shell/LoginView.h"
#include "shell/MainForm.h"
#include "shell/ProgramEntry.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellServiceFixture.h"
#include "shell/ShellUiProbe.h"

#include <QDir>
#include <memory>

namespace zt::test {

// Where the pictures go: $ZT_TEST_OUTPUT_DIR, else "test-output" in the working folder.
inline QString ShotFolder(const QString& road) {
  const QByteArray configured = qgetenv("ZT_TEST_OUTPUT_DIR");
  const QString root = configured.isEmpty()
                           ? QDir::current().filePath(QStringLiteral("test-output"))
                           : QString::fromLocal8Bit(configured);
  const QString folder = QDir(root).filePath(road);
  QDir().mkpath(folder);
  return folder;
}

// What a form shows in its labels, the framework's and the Pro controls', depth first.
inline void CollectShownTexts(const TFmxObject* root, QStringList& texts) {
  for (const TFmxObject* child : root->Children()) {
    if (auto* label = dynamic_cast<const TLabel*>(child)) texts << label->Text();
    if (auto* proLabel = dynamic_cast<const TZtProLabel*>(child)) texts << proLabel->Text();
    CollectShownTexts(child, texts);
  }
}

inline QStringList ShownTexts(const TFmxObject* root) {
  QStringList texts;
  if (root) CollectShownTexts(root, texts);
  return texts;
}

inline TCustomForm* ScriptForm(const TFrmMain* main) {
  for (TCustomForm* form : Application().Forms())
    if (form != main && form->Visible()) return form;
  return nullptr;
}

// The program's main window started as the program starts it (its interface language and its
// services first), against the stand-in, with the steps a person takes on it.
class TMainWindowTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // What the program's start does before its window exists: the texts shown are the ones a
    // person sees, not those of the test machine's locale.
    InstallInterfaceLanguage();
    InstallProgramServices();
  }
  void TearDown() override {
    if (ProjectRunner().IsRunning()) ProjectRunner().CloseProject();
    WaitFor([] { return !ProjectRunner().IsRunning(); });
    FWindow.reset();
    SetDialogResponder({});
    SetUiLanguageForTesting({});
    TShellServiceTest::TearDown();
  }

  // Starts the program's window as the program does and waits until it has settled.
  void StartWindow() {
    FWindow.reset();
    FWindow = std::make_unique<TFrmMain>();
    FWindow->OnShellStatus = [this](TObject*, const QString& text, bool isError) {
      FStatuses << text;
      if (isError) FErrors << text;
    };
    FWindow->Show();
    FHarness = std::make_unique<TFormHarness>(*FWindow);
    ASSERT_TRUE(
        WaitFor([this] { return FWindow->SessionStarted() || FWindow->UpdateGateVisible(); }));
  }

  void Shot(const QString& name) {
    Settle();
    if (FShots.isEmpty()) return;
    FStep += 1;
    const QString file =
        QDir(FShots).filePath(QStringLiteral("%1-%2.png").arg(FStep, 2, 10, QChar(u'0')).arg(name));
    EXPECT_TRUE(FHarness->SavePng(file)) << file.toStdString();
  }

  // Lets queued work, animations and the layout finish.
  void Settle() {
    WaitFor([] { return false; }, std::chrono::milliseconds(300));
  }

  bool SignInShown() const {
    return FWindow->Auth()->Canvas()->Visible() && !FWindow->AppRoot()->Visible();
  }
  bool HomeShown() const {
    return FWindow->AppRoot()->Visible() && !FWindow->Auth()->Canvas()->Visible();
  }
  QStringList ToastTexts() const { return LabelTexts(FWindow->Auth()->Status()); }

  void TypeInto(TEdit* edit, const QString& text) {
    FHarness->Click(edit);
    edit->SetFocus();
    edit->SetText(QString());
    FHarness->Type(text);
  }

  void SignInWith(const QString& email, const QString& password) {
    TLoginView* login = FWindow->Auth()->LoginView();
    TypeInto(login->EmailEdit(), email);
    TypeInto(login->PasswordEdit(), password);
    FHarness->Click(login->LoginButton());
  }

  void SignInDemo() {
    SignInWith(QString::fromLatin1(stub::kDemoEmail), QString::fromLatin1(stub::kDemoPassword));
    ASSERT_TRUE(WaitFor([this] { return HomeShown() && !FWindow->Apps()->Entries().empty(); }));
  }

  TAppTile TileOf(const QString& title) const {
    const auto& entries = FWindow->Apps()->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Title == title) return FWindow->Apps()->Tiles()[i];
    return {};
  }

  TDevConsolePanel* Console() const {
    for (TFmxObject* child : FWindow->Children())
      if (auto* panel = dynamic_cast<TDevConsolePanel*>(child)) return panel;
    return nullptr;
  }

  void ShotOf(TCustomForm& form, const QString& name) {
    FStep += 1;
    TFormHarness(form).SavePng(QDir(FShots).filePath(
        QStringLiteral("%1-%2.png").arg(FStep, 2, 10, QChar(u'0')).arg(name)));
  }

  // Opens a project from its tile and waits for its form.
  TCustomForm* OpenProject(const QString& title) {
    const TAppTile tile = TileOf(title);
    if (!tile.Card) return nullptr;
    FHarness->Click(tile.Card);
    if (!WaitFor([this] {
          return FWindow->Overlays()->IsProjectRunning() && ScriptForm(FWindow.get());
        }))
      return nullptr;
    Settle();
    return ScriptForm(FWindow.get());
  }

  void ClickOn(TCustomForm& form, const QString& name) {
    auto* control = dynamic_cast<TControl*>(form.FindComponent(name));
    ASSERT_NE(control, nullptr) << name.toStdString();
    TFormHarness(form).Click(control);
  }

  // The script form's own back button (or, without one, its window's close button) ends the
  // project and the list comes back.
  void LeaveProject(TCustomForm& form) {
    if (auto* back = dynamic_cast<TControl*>(form.FindComponent(QStringLiteral("BtnGoBack"))))
      TFormHarness(form).Click(back);
    else
      form.WindowCloseRequested();
    ASSERT_TRUE(WaitFor([this] { return !ProjectRunner().IsRunning() && Console() == nullptr; }));
    EXPECT_TRUE(HomeShown());
  }

  QStringList Titles() const {
    QStringList titles;
    for (const TAppEntry& entry : FWindow->Apps()->Entries()) titles << entry.Title;
    return titles;
  }

  std::unique_ptr<TFrmMain> FWindow;
  std::unique_ptr<TFormHarness> FHarness;
  QStringList FStatuses;
  QStringList FErrors;
  QString FShots;
  int FStep = 0;
};

}  // namespace zt::test
