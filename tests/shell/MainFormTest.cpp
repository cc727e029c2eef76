#include "shell/MainForm.h"

#include "platform/ui/Events.h"
#include "platform/ui/Shapes.h"
#include "runtime/ApiClient.h"
#include "runtime/AppSession.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellProjectSession.h"
#include "shell/ShellServiceFixture.h"

#include <gtest/gtest.h>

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
  }
  void TearDown() override {
    FWindow.reset();
    SetSessionExpiredHook({});
    TShellServiceTest::TearDown();
  }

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

TEST_F(MainFormTest, TheLoadingCardFollowsTheRequestCount) {
  ShowHome();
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
  FWindow->Overlays()->ShowProjectRunning();
  FWindow->HandleServiceBusy(true);
  EXPECT_FALSE(FWindow->Overlays()->IsServiceLoading());
}

TEST_F(MainFormTest, AnExpiredSessionSignsOutAndShowsTheTextAsAnError) {
  SignIn();
  ShowHome();
  FWindow->Overlays()->ShowProjectLoading(QStringLiteral("Stok"));
  FWindow->HandleServiceBusy(true);
  SessionExpiredHook()();
  EXPECT_FALSE(FWindow->LogoutStarted());
  EXPECT_FALSE(HasSession());
  EXPECT_FALSE(FWindow->AppRoot()->Visible());
  EXPECT_FALSE(FWindow->Overlays()->IsProjectLoading());
  EXPECT_EQ(FWindow->ServiceRequestCount(), 0);
  EXPECT_EQ(FStatuses, QStringList{QStringLiteral("Oturum süresi doldu, tekrar giriş yap.")});
  EXPECT_TRUE(FLastIsError);
}

TEST_F(MainFormTest, EveryKeyIsSwallowedWhileTheUpdateGateIsUp) {
  FWindow->SetUpdateGateVisible(true);
  for (std::uint16_t code : {std::uint16_t(vk::Tab), std::uint16_t(vk::Return), std::uint16_t(0)}) {
    std::uint16_t key = code;
    QChar keyChar = code == 0 ? QChar(u'a') : QChar();
    FWindow->KeyDown(key, keyChar, {});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(keyChar.isNull());
  }
}

}  // namespace
}  // namespace zt
