#include "shell/ShellProjectSession.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "runtime/ProjectRunner.h"
#include "runtime/ProjectScriptService.h"
#include "runtime/UiText.h"
#include "shell/ProgramEntry.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellServiceFixture.h"
#include "shell/ShellUiProbe.h"

#include <gtest/gtest.h>
#include <memory>

namespace zt {
namespace {

using test::LabelTexts;
using test::WaitFor;

TEST(ProjectUserIdentityTest, ReadsTheFirstRowOfTheReply) {
  struct Case {
    const char* Json;
    const char* Guid;
    int Profile;
  };
  // The reply must be an array whose first row is an object; a bare object, a text row, an empty
  // array or broken JSON gives an empty identity. The profile may be a number or a numeric text,
  // and becomes 0 when missing or unreadable, without losing the user: "x" still yields U-1.
  const Case cases[] = {
      {R"([{"RESULT_DATA":"U-1","Member_Profile":"3"}])", "U-1", 3},
      {R"([{"RESULT_DATA":"U-1","Member_Profile":"x"}])", "U-1", 0},
      {R"([{"RESULT_DATA":"U-1"}])", "U-1", 0},
      {R"([{"RESULT_DATA":"U-2","Member_Profile":4}])", "U-2", 4},
      {R"([])", "", 0},
      {R"(["U-1"])", "", 0},
      {R"({"RESULT_DATA":"U-1"})", "", 0},
      {"not json", "", 0},
  };
  for (const Case& c : cases) {
    const TProjectUserIdentity identity = ParseProjectUserIdentity(QString::fromUtf8(c.Json));
    EXPECT_EQ(identity.UserGuid, QString::fromUtf8(c.Guid)) << c.Json;
    EXPECT_EQ(identity.MemberProfile, c.Profile) << c.Json;
  }
}

class ShellProjectSessionTest : public test::TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // The expected texts below are Turkish, so the language is fixed before the overlays and the
    // session are created.
    SetUiLanguageForTesting(QStringLiteral("tr"));
    FHost = std::make_unique<TForm>();
    FHost->SetClientSize(707, 760);
    FOverlays = new TShellOverlays(FHost.get());
    FSession = new TProjectSession(FHost.get(), FOverlays);
    FSession->OnStatus = [this](TObject*, const QString& text, bool isError) {
      FStatuses << text;
      if (isError) ++FErrorStatuses;
    };
    FSession->OnRefreshProjects = [this](TObject*) { ++FRefreshes; };
    FSession->OnOpeningChanged = [this](TObject*) { ++FOpeningChanges; };
  }
  void TearDown() override {
    // The runner is shared by all tests, so a project still running is closed first and the wait
    // lets it finish. Both handlers are then cleared before the host form goes, so that a later
    // close cannot call into objects of this test.
    if (ProjectRunner().IsRunning()) {
      ProjectRunner().CloseProject();
      WaitFor([] { return !ProjectRunner().IsRunning(); });
    }
    ProjectRunner().OnClosed = nullptr;
    ProjectRunner().OnClosing = nullptr;
    FHost.reset();
    SetUiLanguageForTesting(QString());
    TShellServiceTest::TearDown();
  }

  static TAppEntry Entry(const QString& firm, const QString& project) {
    TAppEntry entry;
    entry.Title = QStringLiteral("Merhaba");
    entry.FirmGuid = firm;
    entry.ProjectGuid = project;
    return entry;
  }
  static TAppEntry HelloEntry() {
    return Entry(QString::fromLatin1(stub::kDemoFirmGuid),
                 QString::fromLatin1(stub::kHelloProjectGuid));
  }
  bool ErrorCardShown() const { return FOverlays->ProjectErrorCard() != nullptr; }

  std::unique_ptr<TForm> FHost;
  TShellOverlays* FOverlays = nullptr;
  TProjectSession* FSession = nullptr;
  QStringList FStatuses;
  int FErrorStatuses = 0;
  int FRefreshes = 0;
  int FOpeningChanges = 0;
};

TEST_F(ShellProjectSessionTest, BlankIdentifiersFailAtOnceAndReloadTheList) {
  FSession->CompleteHandshake();
  // A project identifier of blanks counts as empty. The failure comes within the call, so the
  // checks follow without a wait.
  FSession->Open(Entry(QStringLiteral("F"), QStringLiteral("  ")));
  EXPECT_FALSE(FSession->Opening());
  EXPECT_FALSE(FOverlays->IsProjectLoading());
  ASSERT_TRUE(ErrorCardShown());
  // The card carries two texts: the user reads the access message, while the copy button gets the
  // technical reason.
  EXPECT_EQ(FOverlays->ProjectErrorText(), QStringLiteral("FirmGuid/ProjectGuid boş"));
  const QStringList texts = LabelTexts(FOverlays->ProjectErrorCard());
  EXPECT_TRUE(texts.contains(QStringLiteral("Proje çalıştırılamadı")));
  EXPECT_TRUE(texts.contains(TProjectScriptService::AccessDeniedMessage()));
  EXPECT_EQ(FRefreshes, 1);
}

TEST_F(ShellProjectSessionTest, AnOpenBeforeTheProfileAnswerWaitsAndASecondTapIsIgnored) {
  SignIn();
  FSession->BeginHandshake();
  // Nothing here completes the handshake, so the open stays pending, yet the loading overlay is
  // already up.
  FSession->Open(HelloEntry());
  EXPECT_TRUE(FSession->Opening());
  EXPECT_TRUE(FSession->HasPendingOpen());
  EXPECT_TRUE(FOverlays->IsProjectLoading());
  const int changes = FOpeningChanges;
  // This entry has an empty project identifier, which would bring up the error card if it were
  // handled. The missing card and the unchanged counter show that the tap was dropped.
  FSession->Open(Entry(QStringLiteral("F"), QStringLiteral("")));  // second tap: ignored
  EXPECT_EQ(FOpeningChanges, changes);
  EXPECT_FALSE(ErrorCardShown());

  // Drops the pending open as well, so a handshake that completes later has nothing to start.
  FSession->Reset();
  EXPECT_FALSE(FSession->Opening());
  EXPECT_FALSE(FSession->HasPendingOpen());
}

TEST_F(ShellProjectSessionTest, AReplyWithoutAUserFailsWithItsDataAsCopyText) {
  SignIn();
  // The request succeeds but has no rows, which means the user is not a member. The reply must be
  // in place before Open sends the request.
  Reply("GET", "Params/ProjectUserData", 200, R"({"status":true,"message":"","data":[]})");
  FSession->CompleteHandshake();
  FSession->Open(HelloEntry());
  ASSERT_TRUE(WaitFor([this] { return ErrorCardShown(); }));
  EXPECT_TRUE(LabelTexts(FOverlays->ProjectErrorCard())
                  .contains(QStringLiteral(
                      "Bu projeye erişiminiz bulunamadı. Proje üyeliğiniz değişmiş olabilir.")));
  // The copy text is the data part of the reply as it came, not the sentence shown on the card.
  EXPECT_EQ(FOverlays->ProjectErrorText(), QStringLiteral("[]"));
  EXPECT_FALSE(FSession->Opening());
  EXPECT_FALSE(FOverlays->IsProjectLoading());
  EXPECT_EQ(FRefreshes, 1);
}

TEST_F(ShellProjectSessionTest, ADemoProjectGoesThroughTheRuntimeToItsEnd) {
  // The runtime needs these services, so they are installed before the project is opened.
  InstallProgramServices();
  SignIn();
  FSession->CompleteHandshake();
  FSession->Open(HelloEntry());
  // Three outcomes end the wait: the runtime refuses the project, the project is running, or it
  // has already ended with a status.
  const bool settled = WaitFor(
      [this] { return ErrorCardShown() || FOverlays->IsProjectRunning() || !FStatuses.isEmpty(); });
  ASSERT_TRUE(settled);
  EXPECT_FALSE(FSession->Opening());
  EXPECT_FALSE(FOverlays->IsProjectLoading());
  if (ErrorCardShown()) {
    // The runtime refused the project (a script that needs routines this build lacks): its text
    // comes through the card, and a runtime error does not reload the list.
    EXPECT_FALSE(FOverlays->ProjectErrorText().isEmpty());
    EXPECT_EQ(FRefreshes, 0);
    return;
  }
  // The project shows its form; closing it, as its user does, ends the project.
  for (TCustomForm* form : std::vector<TCustomForm*>(Application().Forms()))
    if (form != FHost.get() && form->Visible()) form->Close();
  // The loop above walks a copy of the form list, because closing a form may change the list. The
  // host is skipped, as it carries the overlays being tested.
  ASSERT_TRUE(WaitFor([this] { return !FStatuses.isEmpty(); }));
  // The full list is compared, so a normal end must report exactly one status, and the error count
  // shows that it is not an error.
  EXPECT_EQ(FStatuses, QStringList{QStringLiteral("Projeden çıkıldı.")});
  EXPECT_EQ(FErrorStatuses, 0);
  EXPECT_FALSE(FSession->Opening());
  EXPECT_FALSE(FOverlays->IsProjectRunning());
  EXPECT_FALSE(FOverlays->IsProjectLoading());
}

}  // namespace
}  // namespace zt
