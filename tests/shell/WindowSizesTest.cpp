// Every view of the program at the narrowest and the widest window its layouts are made for,
// reached by the road a person takes against the stand-in: a picture of each, and the geometry
// checks that make it a test (nothing cut at the window's edge, every text whole, nothing lying
// over anything else).
#include "platform/ui/Layouts.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"
#include "shell/BottomNav.h"
#include "shell/JoinProjectDialog.h"
#include "shell/MainWindowFixture.h"
#include "shell/ProfileView.h"
#include "shell/ProjectDialogs.h"
#include "shell/RecoverView.h"
#include "shell/RegisterView.h"
#include "shell/VerificationView.h"
#include "shell/ViewFitProbe.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

namespace zt {
namespace {

using test::ScriptForm;
using test::TViewFitProbe;
using test::WaitFor;

struct TWindowSize {
  const char* Name;
  int Width;
  int Height;
};

// The project list's column is at least 240 wide and keeps a margin of 16 on each side below a
// width of 720: 272 is the narrowest window its layout is made for; the sign-in shell's one
// column, the profile's column and the dialogs' cards must fit it too. The list's column stops
// growing at 1180 with margins of 32, so from a width of 1244 every view has its widest layout;
// a full-HD screen's window shows that layout centred, with the bars stretched across it.
const TWindowSize kWindowSizes[] = {{"narrowest", 272, 560}, {"widest", 1920, 1080}};

class WindowSizesTest : public test::TMainWindowTest,
                        public ::testing::WithParamInterface<TWindowSize> {
 protected:
  void SetUp() override {
    test::TMainWindowTest::SetUp();
    FShots =
        test::ShotFolder(QStringLiteral("window-sizes/") + QString::fromLatin1(GetParam().Name));
    std::cout << "pictures of the views: " << FShots.toStdString() << std::endl;
  }

  void StartSizedWindow() {
    StartWindow();
    FWindow->SetClientSize(GetParam().Width, GetParam().Height);
    Settle();
  }

  // A picture of the main window, and what the probe finds in each layer shown on it. Each layer
  // covers what lies below it, so overlaps are looked for within a layer only.
  void Look(const QString& view, std::initializer_list<const TControl*> layers) {
    Shot(view);
    LookAt(view, QRectF(0, 0, FWindow->ClientWidth(), FWindow->ClientHeight()), layers);
  }

  void LookAtForm(TCustomForm& form, const QString& view) {
    ShotOf(form, view);
    QStringList problems;
    TViewFitProbe probe(QRectF(0, 0, form.ClientWidth(), form.ClientHeight()));
    for (TFmxObject* child : form.Children())
      if (auto* control = dynamic_cast<TControl*>(child)) probe.Examine(control);
    EXPECT_TRUE(probe.Problems().isEmpty())
        << view.toStdString() << ":\n  "
        << probe.Problems().join(QStringLiteral("\n  ")).toStdString();
  }

  void LookAt(const QString& view, const QRectF& window,
              std::initializer_list<const TControl*> layers) {
    for (const TControl* layer : layers) {
      ASSERT_NE(layer, nullptr) << view.toStdString();
      TViewFitProbe probe(window);
      probe.Examine(layer);
      const QStringList problems = probe.Problems();
      EXPECT_TRUE(problems.isEmpty())
          << view.toStdString() << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
    }
  }

  // The home views without the toast, which shows over them for a moment.
  const TControl* Home() {
    FWindow->HomeToast()->SetVisible(false);
    return FWindow->AppRoot();
  }

  // Scrolls the box that holds the control as a person would until the control is in view, then
  // presses it.
  void ClickInView(TControl* control) {
    for (TControl* up = control->ParentControl(); up; up = up->ParentControl()) {
      auto* box = dynamic_cast<TCustomScrollBox*>(up);
      if (!box) continue;
      const QRectF view = box->AbsoluteMatrix().mapRect(QRectF(0, 0, box->Width(), box->Height()));
      const QRectF target =
          control->AbsoluteMatrix().mapRect(QRectF(0, 0, control->Width(), control->Height()));
      // Into the middle of the box, clear of bars that lie over its ends.
      const float scale = float(view.height() / box->Height());
      const TPointF at = box->ViewportPosition();
      box->SetViewportPosition(
          {at.X, at.Y + float(target.center().y() - view.center().y()) / scale});
      Settle();
      break;
    }
    FHarness->Click(control);
  }

  void SignInViews() {
    TAuthShell* auth = FWindow->Auth();
    Look(QStringLiteral("sign-in-login"), {auth->Canvas()});

    FHarness->Click(auth->RegisterTab());
    Settle();
    ASSERT_EQ(auth->CurrentView(), auth->RegisterView());
    Look(QStringLiteral("sign-in-register"), {auth->Canvas()});

    TRegisterView* form = auth->RegisterView();
    TypeInto(form->NameEdit(), QStringLiteral("Yeni Kullanıcı"));
    TypeInto(form->EmailEdit(), QStringLiteral("yeni@zentavo.test"));
    TypeInto(form->PasswordEdit(), QStringLiteral("Yeni.12345"));
    TypeInto(form->ConfirmEdit(), QStringLiteral("Yeni.12345"));
    ClickInView(form->TermsBox());
    ClickInView(form->PrivacyBox());
    ClickInView(form->CreateButton());
    ASSERT_TRUE(WaitFor([auth] { return auth->CurrentView() == auth->VerificationView(); }))
        << test::LabelTexts(form).join('|').toStdString();
    Look(QStringLiteral("sign-in-verification"), {auth->Canvas()});

    FHarness->Click(auth->VerificationView()->OtherEmailLink());
    Settle();
    FHarness->Click(auth->LoginTab());
    Settle();
    ASSERT_EQ(auth->CurrentView(), auth->LoginView());
    ClickInView(auth->LoginView()->RecoverLink());
    Settle();
    ASSERT_EQ(auth->CurrentView(), auth->RecoverView());
    Look(QStringLiteral("sign-in-recover"), {auth->Canvas()});
    ClickInView(auth->RecoverView()->BackLink());
    Settle();
    ASSERT_EQ(auth->CurrentView(), auth->LoginView());
  }

  void ListViews() {
    Look(QStringLiteral("list-all"), {Home()});
    FHarness->Click(FWindow->Nav()->Item(1));
    Look(QStringLiteral("list-favourites"), {Home()});
    FHarness->Click(FWindow->Nav()->Item(2));
    Look(QStringLiteral("list-recent"), {Home()});
    FHarness->Click(FWindow->Nav()->Item(0));
    Settle();
    const TAppTile tile = TileOf(QStringLiteral("Task Board"));
    ClickInView(tile.MoreButton);
    Look(QStringLiteral("list-tile-menu"), {Home()});

    ClickInView(tile.LeaveButton);
    ASSERT_TRUE(FWindow->LeaveDialog()->IsOpen());
    Look(QStringLiteral("leave-dialog"), {FWindow->LeaveDialog()->Overlay()});
    FHarness->Click(FWindow->LeaveDialog()->CancelButton());
    Settle();

    // No action of the list offers the join code yet; the main window shows it for the list's
    // event, as it would for such an action.
    ASSERT_TRUE(FWindow->Apps()->OnActivationCode);
    FWindow->Apps()->OnActivationCode(FWindow->Apps()->Entries().front());
    ASSERT_TRUE(FWindow->ActivationDialog()->IsOpen());
    Look(QStringLiteral("join-code-dialog"), {FWindow->ActivationDialog()->Overlay()});
    FWindow->ActivationDialog()->Close(nullptr);
    Settle();

    FHarness->Click(FWindow->Nav()->AddButton());
    ASSERT_TRUE(FWindow->JoinDialog()->IsOpen());
    Look(QStringLiteral("join-dialog"), {FWindow->JoinDialog()->Overlay()});
    FHarness->Click(FWindow->JoinDialog()->CancelButton());
    Settle();
  }

  void ProfileViews() {
    FHarness->Click(FWindow->Nav()->Item(3));
    ASSERT_TRUE(FWindow->Profile()->Visible());
    Look(QStringLiteral("profile"), {Home()});

    QStringList buttons;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      for (QAbstractButton* button : box->buttons()) buttons << button->text().remove(u'&');
      box->grab().save(QDir(FShots).filePath(
          QStringLiteral("%1-delete-question.png").arg(++FStep, 2, 10, QChar(u'0'))));
      box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    ClickInView(FWindow->Profile()->DeleteButton());
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
    FHarness->Click(FWindow->Nav()->Item(0));
    Settle();
  }

  void LoadingViews() {
    FStub->HoldReplies("Projects/Mobile/MemberProjects");
    FHarness->Click(FWindow->Apps()->RefreshButton());
    ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->IsServiceLoading(); }));
    Look(QStringLiteral("service-loading"), {FWindow->Overlays()->ServiceLoadingLayer()});
    FStub->ReleaseReplies();
    ASSERT_TRUE(WaitFor([this] { return !FWindow->Overlays()->IsServiceLoading(); }));
    Settle();

    FStub->HoldReplies("Params/MemberListOfFirmProjectParams");
    ClickInView(TileOf(QStringLiteral("Hello Zentavo")).Card);
    ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->IsProjectLoading(); }));
    Look(QStringLiteral("project-loading"), {FWindow->Overlays()->ProjectLoadingLayer()});
    FStub->ReleaseReplies();
  }

  void RunningViews() {
    ASSERT_TRUE(WaitFor([this] {
      return FWindow->Overlays()->IsProjectRunning() && ScriptForm(FWindow.get());
    })) << FWindow->Overlays()->ProjectErrorText().toStdString();
    Settle();
    TCustomForm* form = ScriptForm(FWindow.get());
    ASSERT_NE(Console(), nullptr);
    Look(QStringLiteral("project-running"),
         {FWindow->Overlays()->ProjectRunningLayer(), Console()});
    FHarness->Click(Console()->Handle());
    ASSERT_TRUE(Console()->Expanded());
    Look(QStringLiteral("console-open"), {Console()});
    FHarness->Click(Console()->Handle());

    form->SetClientSize(GetParam().Width, GetParam().Height);
    Settle();
    LookAtForm(*form, QStringLiteral("project-form"));
    LeaveProject(*form);
    Settle();
  }

  void ErrorViews() {
    FHarness->Click(FWindow->Nav()->AddButton());
    Settle();
    TypeInto(FWindow->JoinDialog()->FirmEdit(), QString::fromLatin1(stub::kBrokenJoinCode));
    Settle();
    FHarness->Click(FWindow->JoinDialog()->SubmitButton());
    const QString broken = QString::fromLatin1(stub::kBrokenProjectName);
    ASSERT_TRUE(WaitFor([this, broken] { return TileOf(broken).Card != nullptr; }));
    Settle();
    ClickInView(TileOf(broken).Card);
    ASSERT_TRUE(WaitFor([this] { return FWindow->Overlays()->ProjectErrorCard() != nullptr; }));
    Look(QStringLiteral("project-error"), {FWindow->Overlays()->ProjectErrorCard()});
  }
};

TEST_P(WindowSizesTest, EveryViewFitsTheWindow) {
  StartSizedWindow();
  ASSERT_TRUE(SignInShown());
  SignInViews();
  SignInDemo();
  ListViews();
  ProfileViews();
  LoadingViews();
  RunningViews();
  ErrorViews();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizesTest, ::testing::ValuesIn(kWindowSizes),
                         [](const ::testing::TestParamInfo<TWindowSize>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace zt
