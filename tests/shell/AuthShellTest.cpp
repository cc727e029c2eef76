/*
 * Drives the sign-in shell on a bare form and checks its layout, its routing between views and its
 * toast. The fixture builds the shell at 390 x 844, a one-column size, and records signed-in
 * addresses and opened web addresses in two lists that the tests read back. Some tests raise
 * ReportStatus, OnVerified or Timer themselves, so the shell reacts as it would to a service reply
 * or an elapsed interval. Tests that depend on a current view call ShowLogin first, because SetUp
 * only lays the shell out.
 */
#include "shell/AuthShell.h"

#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WebBrowser.h"
#include "shell/LoginView.h"
#include "shell/RecoverView.h"
#include "shell/RegisterView.h"
#include "shell/ShellServiceFixture.h"
#include "shell/TermsView.h"
#include "shell/VerificationView.h"
#include "shell/WebLinkView.h"

namespace zt::test {
namespace {

class AuthShellTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // The opener records the address instead of starting a browser; returning true reports the
    // page as opened.
    SetWebLinkOpener([this](const QString& url) {
      FOpened << url;
      return true;
    });
    // The client size is set before the shell is created and laid out, so each test starts from
    // the same one-column geometry.
    FForm.SetClientSize(390, 844);
    FShell = new TAuthShell(&FForm);
    FShell->OnSignedIn = TAuthSignedInEvent([this](const QString& email) { FSignedIn << email; });
    FShell->Layout();
  }
  void TearDown() override {
    // The opener captures this fixture, so it is removed before the fixture is destroyed; a later
    // call would otherwise write into a dead FOpened.
    SetWebLinkOpener({});
    TShellServiceTest::TearDown();
  }

  void Resize(int width, int height) {
    // Layout is called explicitly, so the expectations after a resize read a finished layout.
    FForm.SetClientSize(width, height);
    FShell->Layout();
  }
  QString ToastText() const {
    // A hidden or childless toast reads as an empty string. Only child 0 is examined, so the
    // message label has to be the toast's first child for its text to be found.
    if (!FShell->Status()->Visible() || FShell->Status()->ChildrenCount() == 0) return {};
    auto* label = dynamic_cast<TLabel*>(FShell->Status()->Child(0));
    return label ? label->Text() : QString();
  }

  TForm FForm{nullptr};
  TAuthShell* FShell = nullptr;
  // Both lists keep the calls in order, so a repeated or unexpected event shows in their size or
  // content.
  QStringList FSignedIn;
  QStringList FOpened;
};

// Two columns need a width of at least 650 and a height of at least 560 together. The cases sit on
// the edges: 650 x 560 just passes, 649 fails on width alone and 559 on height alone.
TEST_F(AuthShellTest, ChoosesTheLayoutByClientSize) {
  const struct {
    int Width, Height;
    bool Desktop;
  } cases[] = {{650, 560, true}, {649, 900, false}, {650, 559, false}, {1200, 900, true}};
  for (const auto& c : cases) {
    Resize(c.Width, c.Height);
    EXPECT_EQ(FShell->DesktopMode(), c.Desktop) << c.Width << "x" << c.Height;
    EXPECT_EQ(FShell->DesktopShell()->Visible(), c.Desktop);
    EXPECT_EQ(FShell->DesktopDetails()->Visible(), c.Desktop);
    EXPECT_EQ(FShell->CardShadow()->Enabled(), !c.Desktop);
  }
}

TEST_F(AuthShellTest, TwoColumnsCentreAndScaleTheCanvas) {
  Resize(1000, 700);  // available 976 x 676: below the design height of 820
  EXPECT_FLOAT_EQ(FShell->DesktopOffsetY(), 0);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Height(), 820);
  // The smaller ratio decides the scale. The width would allow 976 / 760, about 1.28, but the
  // height allows only 676 / 820, about 0.82, so the whole canvas shrinks to that.
  const float scale = 676.0f / 820.0f;
  EXPECT_FLOAT_EQ(FShell->Canvas()->Scale()->X(), scale);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Position()->X(), (1000 - 760 * scale) / 2);
  // 820 * scale is 676 again, so the scaled canvas starts at (700 - 676) / 2 = 12 from the top.
  EXPECT_FLOAT_EQ(FShell->Canvas()->Position()->Y(), (700 - 820 * scale) / 2);

  Resize(1000, 1044);  // available height 1020
  EXPECT_FLOAT_EQ(FShell->Canvas()->Height(), 1020);
  // Height beyond the design's 820 is split evenly above and below: (1020 - 820) / 2 = 100. The
  // badge and the headline carry this offset, which takes the headline from 184 to 284.
  EXPECT_FLOAT_EQ(FShell->DesktopOffsetY(), 100);
  EXPECT_FLOAT_EQ(FShell->LogoBadge()->Position()->Y(), 152);
  EXPECT_FLOAT_EQ(FShell->HeroTitle()->Position()->Y(), 284);
  EXPECT_FLOAT_EQ(FShell->Card()->Position()->X(), 374);
  // Here both ratios exceed 1 and the cap applies: the two-column canvas is shrunk to fit but not
  // enlarged.
  EXPECT_FLOAT_EQ(FShell->Canvas()->Scale()->X(), std::min(976.0f / 760.0f, 1.0f));
}

TEST_F(AuthShellTest, OneColumnScalesByWidth) {
  // The insets take 20 from the top and 10 from the bottom, so the canvas starts at 20 and is 844
  // - 30 = 814 high. The scale stays 1 because 390 is the design width.
  FShell->ApplySafeArea({0, 20, 0, 10});
  EXPECT_FALSE(FShell->DesktopMode());
  EXPECT_FLOAT_EQ(FShell->Canvas()->Scale()->X(), 1);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Position()->X(), 0);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Position()->Y(), 20);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Height(), 814);
  EXPECT_FLOAT_EQ(FShell->Card()->Position()->Y(), 130);  // design height below 840
  EXPECT_FLOAT_EQ(FShell->WebLinkView()->Margins()->Top(), 20);

  Resize(780, 500);  // too low for two columns
  EXPECT_FALSE(FShell->DesktopMode());
  // The scale is 780 / 390 = 2. The insets still apply, and the canvas height is in unscaled
  // units: (500 - 30) / 2 = 235.
  EXPECT_FLOAT_EQ(FShell->Canvas()->Scale()->X(), 2);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Position()->X(), 0);
  EXPECT_FLOAT_EQ(FShell->Canvas()->Height(), 235);
}

// The decorations move down by 220 into the two-column layout and back once, and on a tall window
// they go down with the logo, the headline and the badge by the layout's offset (they stayed put
// and ended up beside the logo and over the headline).
TEST_F(AuthShellTest, DecorationsMoveOncePerLayoutChangeAndWithTheBrandItems) {
  // The one-column position is read before the first resize, as every later expectation is built
  // on it.
  const float restY = FShell->AccentBar()->Position()->Y();
  // 184 is the headline's top in the two-column design before the vertical offset. The offset
  // moves both items, so it cancels out and this distance must stay the same at each height.
  const float headlineToAccent = restY + 220 - 184;  // in the two-column design
  // Going up to 1044 and back to 900 shows that the offset is computed afresh each time and does
  // not add up.
  for (const int height : {900, 1044, 900}) {
    Resize(650, height);
    EXPECT_FLOAT_EQ(FShell->AccentBar()->Position()->Y(), restY + 220 + FShell->DesktopOffsetY());
    EXPECT_FLOAT_EQ(FShell->AccentBar()->Position()->Y() - FShell->HeroTitle()->Position()->Y(),
                    headlineToAccent);
    Resize(700, height);  // still two columns: no second move
    EXPECT_FLOAT_EQ(FShell->AccentBar()->Position()->Y(), restY + 220 + FShell->DesktopOffsetY());
  }
  // With an offset of zero the checks in the loop would pass without testing that the decorations
  // follow it.
  EXPECT_GT(FShell->DesktopOffsetY(), 0);
  // One pixel below the two-column width: both the 220 and the offset must be undone, leaving no
  // remainder.
  Resize(649, 1044);
  EXPECT_FLOAT_EQ(FShell->AccentBar()->Position()->Y(), restY);
}

// Narrowed from two columns, the one-column layout puts the views where a narrow start does: the
// scroll area's top was kept from the two-column layout, 50 lower.
TEST_F(AuthShellTest, NarrowingFromTwoColumnsLaysOutAsANarrowStart) {
  // Both views are tried because each has its own scroll area position in the narrow layout.
  for (bool login : {true, false}) {
    SCOPED_TRACE(login ? "login" : "recovery");
    Resize(390, 844);
    if (login)
      FShell->ShowLogin(nullptr);
    else
      FShell->LoginView()->OnRecover(FShell->LoginView());
    const float narrowTop = FShell->HostScroll()->Position()->Y();
    Resize(1200, 900);
    // The wide layout has to use a different top; otherwise finding the old value after narrowing
    // would prove nothing.
    EXPECT_NE(FShell->HostScroll()->Position()->Y(), narrowTop);
    Resize(390, 844);
    EXPECT_FLOAT_EQ(FShell->HostScroll()->Position()->Y(), narrowTop);
    // The scroll area fills the card from its top down to 20 above the lower edge, so a stale top
    // would also give a wrong height.
    EXPECT_FLOAT_EQ(FShell->HostScroll()->Height(), FShell->Card()->Height() - narrowTop - 20);
  }
}

// The decorations stay inside the brand panel in both layouts, however often the layout changes.
TEST_F(AuthShellTest, DecorationsStayInsideTheBrandPanel) {
  // The sizes alternate between one and two columns, so an error left behind by a layout change
  // would carry into the next size.
  for (auto [width, height] : {std::pair{390, 844}, std::pair{1200, 900}, std::pair{649, 900},
                               std::pair{650, 560}, std::pair{390, 600}, std::pair{1920, 1200}}) {
    Resize(width, height);
    for (TRectangle* decoration : FShell->Decorations()) {
      const float left = decoration->Position()->X();
      EXPECT_GE(left, 0) << width << "x" << height;
      // The right edge keeps 16 clear of the panel's width.
      EXPECT_LE(left + decoration->Width(), FShell->Brand()->Width() - 16)
          << width << "x" << height;
    }
  }
}

TEST_F(AuthShellTest, ResultTextsAreRoutedAndOtherTextsToasted) {
  FShell->ShowLogin(nullptr);
  EXPECT_EQ(FShell->CurrentView(), FShell->LoginView());
  FShell->LoginView()->EmailEdit()->SetText(QStringLiteral("x@y.z"));
  // The text after the LOGIN_OK: prefix is passed on unchanged, trailing space included. The
  // e-mail field is emptied as well.
  FShell->LoginView()->ReportStatus(QStringLiteral("LOGIN_OK:a@b.c "), false);
  EXPECT_EQ(FSignedIn, QStringList{"a@b.c "});
  EXPECT_TRUE(FShell->LoginView()->EmailEdit()->Text().isEmpty());

  // A lower-case prefix reported as an error is no sign-in: the list keeps its single entry and
  // the text is toasted whole in the error colour.
  FShell->LoginView()->ReportStatus(QStringLiteral("login_ok:a@b.c"), true);
  EXPECT_EQ(FSignedIn.size(), 1);
  EXPECT_EQ(ToastText(), QStringLiteral("login_ok:a@b.c"));
  EXPECT_EQ(FShell->Status()->Fill()->Color(), 0xFFFFECE9u);

  // An empty address still raises the event. Without it the last entry would still be the earlier
  // address.
  FShell->LoginView()->ReportStatus(QStringLiteral("LOGIN_OK:"), false);
  EXPECT_EQ(FSignedIn.last(), QString());
}

// The timer has two phases, told apart by its Tag: 0 while the message stands for 4000 ms and 1
// during the 220 ms fade. The test raises the ticks itself, so it doesn't wait.
TEST_F(AuthShellTest, ToastStaysFourSecondsThenFades) {
  FShell->ShowLogin(nullptr);
  TTimer* timer = FShell->StatusHideTimer();
  FShell->ShowStatus(nullptr, QStringLiteral("Bir"), false);
  EXPECT_TRUE(FShell->Status()->Visible());
  EXPECT_EQ(FShell->Status()->Fill()->Color(), 0xFFE5F7EFu);
  EXPECT_TRUE(timer->Enabled());
  timer->Timer();  // the first message's 4 s
  EXPECT_EQ(timer->Tag(), 1);
  FShell->ShowStatus(nullptr, QStringLiteral("İki"), true);  // replaces it and restarts
  EXPECT_EQ(ToastText(), QStringLiteral("İki"));
  // ToastText reads only the first child, so the labels are counted to prove that the replaced
  // message was removed and not just covered.
  int labels = 0;
  for (int i = 0; i < FShell->Status()->ChildrenCount(); ++i)
    labels += dynamic_cast<TLabel*>(FShell->Status()->Child(i)) != nullptr;
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(timer->Tag(), 0);
  EXPECT_EQ(timer->Interval(), 4000);
  // The first tick only starts the fade, with the toast still visible; the second hides it and
  // stops the timer.
  timer->Timer();
  EXPECT_EQ(timer->Interval(), 220);
  EXPECT_TRUE(FShell->Status()->Visible());
  timer->Timer();
  EXPECT_FALSE(FShell->Status()->Visible());
  EXPECT_FALSE(timer->Enabled());

  // A view switch hides a shown toast at once.
  FShell->ShowStatus(nullptr, QStringLiteral("Üç"), false);
  FShell->LoginView()->RecoverLink()->Click();
  EXPECT_EQ(FShell->CurrentView(), FShell->RecoverView());
  EXPECT_FALSE(FShell->Status()->Visible());
  EXPECT_FALSE(FShell->Tabs()->Visible());
}

TEST_F(AuthShellTest, RegistrationLeadsThroughVerificationToSignIn) {
  FShell->ShowLogin(nullptr);
  FShell->LoginView()->RegisterLink()->Click();
  ASSERT_EQ(FShell->CurrentView(), FShell->RegisterView());
  EXPECT_TRUE(FShell->Tabs()->Visible());
  EXPECT_EQ(FShell->RegisterTab()->Color(), AppColors::Primary);
  // The password must be in the field before the success report, because the shell takes it from
  // there for the later sign-in and then clears the field.
  FShell->RegisterView()->PasswordEdit()->SetText(QString::fromLatin1(stub::kDemoPassword));
  FShell->RegisterView()->ReportStatus(
      QStringLiteral("REGISTER_OK:") + QString::fromLatin1(stub::kDemoEmail), false);
  ASSERT_EQ(FShell->CurrentView(), FShell->VerificationView());
  EXPECT_TRUE(FShell->HasPendingLogin());
  EXPECT_TRUE(FShell->RegisterView()->EnteredPassword().isEmpty());
  EXPECT_EQ(FShell->VerificationView()->EmailLabel()->Text(),
            QString::fromLatin1(stub::kDemoEmail));
  // Focus reaches the code input only after events have been processed, so it is waited for.
  EXPECT_TRUE(
      WaitFor([this] { return FShell->VerificationView()->CodeRow()->Input()->IsFocused(); }));

  // Verified: back on the login view, signed in without retyping.
  FShell->VerificationView()->OnVerified(FShell->VerificationView());
  EXPECT_EQ(FShell->CurrentView(), FShell->LoginView());
  // The pending sign-in is dropped as soon as it is used, before the login reply is awaited below.
  EXPECT_FALSE(FShell->HasPendingLogin());
  ASSERT_TRUE(WaitFor([this] { return !FSignedIn.isEmpty(); }));
  EXPECT_EQ(FSignedIn, QStringList{QString::fromLatin1(stub::kDemoEmail)});
  // The request body shows that the password survived the clearing of the registration form.
  EXPECT_EQ(LastBody("Auth/Login")["password"].toString(),
            QString::fromLatin1(stub::kDemoPassword));
}

TEST_F(AuthShellTest, LeavingVerificationForgetsThePendingSignIn) {
  FShell->ShowLogin(nullptr);
  FShell->RegisterView()->NameEdit()->SetText(QStringLiteral("Ay"));
  FShell->RegisterView()->ReportStatus(QStringLiteral("REGISTER_OK:a@b.c"), false);
  ASSERT_TRUE(FShell->HasPendingLogin());
  // Choosing another e-mail abandons the registration: the kept sign-in is dropped and the form
  // comes back empty.
  FShell->VerificationView()->OtherEmailLink()->Click();
  EXPECT_EQ(FShell->CurrentView(), FShell->RegisterView());
  EXPECT_FALSE(FShell->HasPendingLogin());
  EXPECT_TRUE(FShell->RegisterView()->NameEdit()->Text().isEmpty());
}

TEST_F(AuthShellTest, WebPagesReturnWhereTheyWereOpened) {
  FShell->ShowLogin(nullptr);
  // The typed address serves as a marker: it is still there after the return only if the login
  // view was not reset.
  FShell->LoginView()->EmailEdit()->SetText(QStringLiteral("a@b.c"));
  FShell->LoginView()->TermsLink()->Click();
  ASSERT_EQ(FShell->CurrentView(), FShell->WebLinkView());
  EXPECT_TRUE(FOpened.last().endsWith("terms-of-service.html"));
  EXPECT_TRUE(FOpened.last().startsWith("https://"));
  EXPECT_EQ(FShell->WebLinkView()->Title()->Text(), QStringLiteral("Kullanım Koşulları"));
  EXPECT_FALSE(FShell->HandleTab(false));
  // The result tells whether the key was used: true when it closes the web page, false below on
  // the login view, where there is nothing to go back to.
  EXPECT_TRUE(FShell->HandleHardwareBack());
  EXPECT_EQ(FShell->CurrentView(), FShell->LoginView());
  EXPECT_EQ(FShell->LoginView()->EmailEdit()->Text(), QStringLiteral("a@b.c"));
  EXPECT_FALSE(FShell->WebLinkView()->Visible());
  EXPECT_FALSE(FShell->HandleHardwareBack());

  FShell->LoginView()->RegisterLink()->Click();
  FShell->RegisterView()->NameEdit()->SetText(QStringLiteral("Ay"));
  FShell->RegisterView()->TermsBox()->Click();
  FShell->RegisterView()->PrivacyLabel()->Click();
  EXPECT_TRUE(FOpened.last().endsWith("privacy-policy.html"));
  EXPECT_EQ(FShell->WebLinkView()->Title()->Text(), QStringLiteral("Gizlilik Politikası & KVKK"));
  // This time the return uses the page's own back area; it must lead to registration, where the
  // page was opened, not to login.
  FShell->WebLinkView()->BackArea()->Click();
  EXPECT_EQ(FShell->CurrentView(), FShell->RegisterView());
  EXPECT_EQ(FShell->RegisterView()->NameEdit()->Text(), QStringLiteral("Ay"));
  EXPECT_TRUE(FShell->RegisterView()->TermsIcon()->Visible());

  // The consent text is built in and leads back to registration with the form kept.
  FShell->RegisterView()->MarketingLabel()->Click();
  EXPECT_EQ(FShell->CurrentView(), FShell->TermsView());
  FShell->TermsView()->BackButton()->Click();
  EXPECT_EQ(FShell->CurrentView(), FShell->RegisterView());
  EXPECT_EQ(FShell->RegisterView()->NameEdit()->Text(), QStringLiteral("Ay"));
}

// HandleTab reports whether it took the key. On the login view it focuses the e-mail field; on the
// recovery view it returns false and leaves the focus alone.
TEST_F(AuthShellTest, TabGoesToTheFormViewsOnly) {
  FShell->ShowLogin(nullptr);
  EXPECT_TRUE(FShell->HandleTab(false));
  EXPECT_TRUE(FShell->LoginView()->EmailEdit()->IsFocused());
  FShell->LoginView()->RecoverLink()->Click();
  EXPECT_FALSE(FShell->HandleTab(true));
  EXPECT_FALSE(FShell->RecoverView()->EmailEdit()->IsFocused());
  FShell->RecoverView()->BackLink()->Click();
  EXPECT_EQ(FShell->CurrentView(), FShell->LoginView());
}

}  // namespace
}  // namespace zt::test
