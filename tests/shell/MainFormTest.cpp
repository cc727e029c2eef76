/*
 * Checks how the main window reacts to service activity, an expired session, an unreadable session
 * file and a required update. The window runs a start-up check by itself, so SetUp waits for
 * SessionStarted before a test begins. Many tests then call the window's handlers or the installed
 * hooks directly, which lets them set exact states without real traffic. Status texts are
 * collected in FStatuses, and what is on screen is read from Overlays, Auth and AppRoot.
 */
#include "shell/MainForm.h"

#include "platform/ui/Events.h"
#include "platform/ui/Shapes.h"
#include "runtime/ApiClient.h"
#include "runtime/AppSession.h"
#include "shell/AuthShell.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellProjectSession.h"
#include "shell/ShellServiceFixture.h"

#include <gtest/gtest.h>
#include <QDir>

namespace zt {
namespace {

class MainFormTest : public test::TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    FWindow = std::make_unique<TFrmMain>();
    FWindow->OnShellStatus = [this](TObject*, const QString& text, bool isError) {
      FStatuses << text;
      FLastIsError = isError;
    };
    // The start-up check answers first; the tests begin on the sign-in screen.
    ASSERT_TRUE(test::WaitFor([this] { return FWindow->SessionStarted(); }));
  }
  void TearDown() override {
    // The window goes first, then the expiry hook is emptied by hand, and only then is the base
    // fixture taken down, so no hook is left pointing at a destroyed window.
    FWindow.reset();
    SetSessionExpiredHook({});
    TShellServiceTest::TearDown();
  }

  // Shows the home area without a sign-in. The loading card depends on it: while AppRoot is
  // hidden, a running request brings up no card.
  void ShowHome() { FWindow->AppRoot()->SetVisible(true); }

  std::unique_ptr<TFrmMain> FWindow;
  QStringList FStatuses;
  bool FLastIsError = false;
};

TEST_F(MainFormTest, CreationSizesTheWindowAndInstallsTheHooks) {
  EXPECT_EQ(FrmMain, FWindow.get());
  EXPECT_EQ(FWindow->Caption(), QStringLiteral("Zentavo"));
  EXPECT_EQ(FWindow->ClientWidth(), 707);
  EXPECT_EQ(FWindow->ClientHeight(), 760);
  EXPECT_TRUE(ApiBusyHook());
  EXPECT_TRUE(SessionExpiredHook());
  FWindow.reset();
  EXPECT_EQ(FrmMain, nullptr);
  EXPECT_FALSE(ApiBusyHook());
}

TEST_F(MainFormTest, AnUnreadableSessionFileCountsAsNoneAndShowsTheSignInScreen) {
  // The window from SetUp has already done its start-up check, so a new one must be built after
  // the folder is in place.
  FWindow.reset();
  // A folder where the session file should be cannot be opened, as a file left by another user.
  ASSERT_TRUE(QDir().mkpath(SessionFilePath()));
  FWindow = std::make_unique<TFrmMain>();
  ASSERT_TRUE(test::WaitFor([this] { return FWindow->SessionStarted(); }));
  // The condition is never true, so this merely lets events run for 30 ms, in which a late error
  // card could still appear.
  test::WaitFor([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_TRUE(FWindow->Auth()->Canvas()->Visible());
  EXPECT_EQ(FWindow->Overlays()->ProjectErrorCard(), nullptr);
  EXPECT_FALSE(HasSession());
  QDir(SessionFilePath()).removeRecursively();
}

TEST_F(MainFormTest, TheLoadingCardFollowsTheRequestCount) {
  ShowHome();
  // Two starts and one end leave a count of 1, so the card stays; the second end brings it to 0
  // and hides it. If the extra end went down to -1, the next start would give 0 instead of 1.
  FWindow->HandleServiceBusy(true);
  FWindow->HandleServiceBusy(true);
  FWindow->HandleServiceBusy(false);
  EXPECT_TRUE(FWindow->Overlays()->IsServiceLoading());
  FWindow->HandleServiceBusy(false);
  EXPECT_FALSE(FWindow->Overlays()->IsServiceLoading());
  FWindow->HandleServiceBusy(false);  // never below zero
  EXPECT_EQ(FWindow->ServiceRequestCount(), 0);
  FWindow->HandleServiceBusy(true);
  EXPECT_EQ(FWindow->ServiceRequestCount(), 1);
}

TEST_F(MainFormTest, NoLoadingCardOverTheSignInScreenOrARunningProject) {
  FWindow->HandleServiceBusy(true);
  EXPECT_FALSE(FWindow->Overlays()->IsServiceLoading());
  FWindow->HandleServiceBusy(false);
  ShowHome();
  // The home area is visible here, so it is the running project alone that keeps the card away.
  FWindow->Overlays()->ShowProjectRunning();
  FWindow->HandleServiceBusy(true);
  EXPECT_FALSE(FWindow->Overlays()->IsServiceLoading());
}

TEST_F(MainFormTest, AnExpiredSessionSignsOutAndShowsTheTextAsAnError) {
  SignIn();
  ShowHome();
  // Sets up what the expiry has to clear: a visible home area, a project loading card and one
  // counted request.
  FWindow->Overlays()->ShowProjectLoading(QStringLiteral("Stok"));
  FWindow->HandleServiceBusy(true);
  SessionExpiredHook()();
  // Expiry ends the session without going through the logout that LogoutStarted reports.
  EXPECT_FALSE(FWindow->LogoutStarted());
  EXPECT_FALSE(HasSession());
  EXPECT_FALSE(FWindow->AppRoot()->Visible());
  EXPECT_FALSE(FWindow->Overlays()->IsProjectLoading());
  EXPECT_EQ(FWindow->ServiceRequestCount(), 0);
  // Comparing the whole list also proves that the text was raised only once.
  EXPECT_EQ(FStatuses, QStringList{QStringLiteral("Oturum süresi doldu, tekrar giriş yap.")});
  EXPECT_TRUE(FLastIsError);
}

TEST_F(MainFormTest, EveryKeyIsSwallowedWhileTheUpdateGateIsUp) {
  FWindow->ShowUpdateGate(QStringLiteral("Yeni sürüm"), QStringLiteral("Güncelleyin."),
                          QStringLiteral("http://example.com/app"));
  EXPECT_TRUE(FWindow->UpdateGateVisible());
  EXPECT_EQ(FWindow->UpdateStoreUrl(), QStringLiteral("https://www.zentavo.com/"))
      << "a store address that is not https falls back to the product site";
  // The first two cases are key codes with a null character, the third a typed "a" with key code
  // 0. Both values must come back empty, whichever of them carried the key.
  for (std::uint16_t code : {std::uint16_t(vk::Tab), std::uint16_t(vk::Return), std::uint16_t(0)}) {
    std::uint16_t key = code;
    QChar keyChar = code == 0 ? QChar(u'a') : QChar();
    FWindow->KeyDown(key, keyChar, {});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(keyChar.isNull());
  }
}

TEST_F(MainFormTest, TheVersionIsCheckedAgainOnlyAfterAnHourAway) {
  // The test moves this clock by hand. A TDateTime counts days, so 59.0 / (24 * 60) is 59 minutes,
  // and one more minute completes the hour.
  TDateTime now = 46000;
  FWindow->SetClockForTesting([&now] { return now; });
  const int atStart = FStub->RequestCount("Projects/VersControl");
  EXPECT_EQ(atStart, 1);
  FWindow->EnteredBackground();
  now += 59.0 / (24 * 60);
  FWindow->BecameActive();
  EXPECT_FALSE(FWindow->VersionCheckRunning());
  now += 1.0 / (24 * 60);
  // There is no second EnteredBackground before this call, so the early return at 59 minutes must
  // have kept the time at which the window went away.
  FWindow->BecameActive();
  EXPECT_TRUE(FWindow->VersionCheckRunning());
  ASSERT_TRUE(test::WaitFor([this] { return !FWindow->VersionCheckRunning(); }));
  EXPECT_EQ(FStub->RequestCount("Projects/VersControl"), atStart + 1);
  EXPECT_FALSE(FWindow->UpdateGateVisible()) << "a negative answer changes nothing";
  FWindow->BecameActive();
  EXPECT_FALSE(FWindow->VersionCheckRunning()) << "the flag was used up";
}

}  // namespace
}  // namespace zt
