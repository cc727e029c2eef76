/*
 * Exercises the sign-in view on a bare form against the stubbed service: layout, local validation,
 * the login request, focus moves, password masking and links. Submit fills both fields and clicks
 * the button, and the view answers through OnStatus, which the fixture collects in FReports.
 * Success and failure share that event; a success is a text of LOGIN_OK: followed by the address,
 * with the error flag off. Tests that send a request call WaitIdle before they read the final
 * reports.
 */
#include "shell/LoginView.h"

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppIcons.h"
#include "shell/ShellServiceFixture.h"

#include <QDir>

namespace zt::test {
namespace {

const QString kDemoEmail = QString::fromLatin1(stub::kDemoEmail);
const QString kDemoPassword = QString::fromLatin1(stub::kDemoPassword);

// Holds one OnStatus call as it was received, so that tests can check how many reports came and in
// which order, not just the last text.
struct TReport {
  TObject* Sender;
  QString Text;
  bool IsError;
};

class LoginViewTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    FView = new TLoginView(&FForm);
    FView->SetParent(&FForm);
    FView->OnStatus = TAppStatusEvent::Bind<&LoginViewTest::Status>(this);
  }

  void Status(TObject* sender, const QString& text, bool isError) {
    FReports.push_back({sender, text, isError});
  }

  // SetText replaces whatever an earlier call left in the fields, so Submit can be called
  // repeatedly on the same view.
  void Submit(const QString& email, const QString& password) {
    FView->EmailEdit()->SetText(email);
    FView->PasswordEdit()->SetText(password);
    FView->LoginButton()->Click();
  }

  // The running request is inferred from the disabled login button. If the view stopped disabling
  // it, WaitIdle would return at once and the checks after it would run too early.
  bool Busy() const { return !FView->LoginButton()->Enabled(); }
  bool WaitIdle() {
    return WaitFor([this] { return !Busy(); });
  }
  // The error mark is read from the stroke colour of the frame, so marking in another colour would
  // let the negative checks pass without testing anything.
  bool InError(TRectangle* frame) const { return frame->Stroke()->Color() == AppColors::Error; }

  TForm FForm{nullptr};
  TLoginView* FView = nullptr;
  std::vector<TReport> FReports;
};

TEST_F(LoginViewTest, BuildsTheFormWithMaskedPasswordAndTabOrder) {
  EXPECT_FLOAT_EQ(TLoginView::CardHeight(), 626);
  EXPECT_FLOAT_EQ(FView->Height(), 546);
  EXPECT_FLOAT_EQ(FView->Width(), 304);
  EXPECT_EQ(FView->EmailEdit()->TextPrompt(), QStringLiteral("E-posta adresi"));
  EXPECT_EQ(FView->PasswordEdit()->TextPrompt(), QStringLiteral("Şifre"));
  EXPECT_FALSE(FView->EmailEdit()->Password());
  EXPECT_TRUE(FView->PasswordEdit()->Password());
  EXPECT_FLOAT_EQ(FView->PasswordEdit()->Margins()->Right(), 42);
  EXPECT_EQ(FView->EmailEdit()->TabOrder(), 0);
  EXPECT_EQ(FView->PasswordEdit()->TabOrder(), 1);
  EXPECT_EQ(FView->EmailEdit()->KeyboardType(), TVirtualKeyboardType::EmailAddress);
  EXPECT_EQ(FView->PasswordEdit()->ReturnKeyType(), TReturnKeyType::Done);
  // Return submits the form, so it must not take the focus out of the field as well.
  EXPECT_FALSE(FView->PasswordEdit()->KillFocusByReturn());
  EXPECT_EQ(FView->EyeHitArea()->Parent(), FView->PasswordBox());
  // The hit area starts at x 260 inside the password box, which leaves 44 units up to a width of
  // 304. The edit's right margin of 42 keeps the typed text out of nearly all of that strip.
  EXPECT_FLOAT_EQ(FView->EyeHitArea()->Position()->X(), 304 - 44);
  // The icon takes no clicks itself, so that a click on it can reach the hit area.
  EXPECT_FALSE(FView->EyeIcon()->HitTest());
  EXPECT_FLOAT_EQ(FView->LoginButton()->Position()->Y(), 248);
  EXPECT_EQ(FView->TermsLink()->Text(), QStringLiteral("Kullanım Koşulları"));
  EXPECT_EQ(FView->PrivacyLink()->Text(), QStringLiteral("Gizlilik Politikası"));
}

TEST_F(LoginViewTest, InvalidInputIsReportedWithoutARequest) {
  // Each row makes one field fail. "ali@veli" has an @ but no dot after it and is refused; the
  // last row has a valid address, so the check gets as far as the empty password.
  const struct {
    QString Email;
    QString Password;
    const char* Message;
    bool EmailInError;
  } cases[] = {
      {QString(), QStringLiteral("x"), "Geçerli bir e-posta adresi girin.", true},
      {QStringLiteral("ali@veli"), QStringLiteral("x"), "Geçerli bir e-posta adresi girin.", true},
      {kDemoEmail, QString(), "Lütfen şifrenizi girin.", false},
  };
  for (const auto& c : cases) {
    // Emptied for each row, so that a size of 1 means this one submission reported exactly once.
    FReports.clear();
    Submit(c.Email, c.Password);
    ASSERT_EQ(FReports.size(), 1u) << c.Message;
    EXPECT_EQ(FReports[0].Text, QString::fromUtf8(c.Message));
    EXPECT_TRUE(FReports[0].IsError);
    EXPECT_EQ(FReports[0].Sender, FView);
    EXPECT_EQ(InError(FView->EmailBox()), c.EmailInError) << c.Message;
    // Exactly one frame may be marked. In the last row this also shows that the mark set on the
    // e-mail box by the row before has been removed.
    EXPECT_EQ(InError(FView->PasswordBox()), !c.EmailInError) << c.Message;
    EXPECT_EQ((c.EmailInError ? FView->EmailEdit() : FView->PasswordEdit())->IsFocused(), true)
        << c.Message;
    EXPECT_FALSE(Busy());
    EXPECT_FLOAT_EQ(FView->LoginButton()->Opacity(), 1);
  }
  EXPECT_EQ(FStub->RequestCount("Auth/Login"), 0);
}

TEST_F(LoginViewTest, SignInSendsTheTrimmedAddressAndReportsIt) {
  // Starting from false shows that the attempt itself turns the flag on. It is already on while
  // the request runs and stays on after success.
  SetRememberSession(false);
  Submit("  " + kDemoEmail + " ", kDemoPassword);
  EXPECT_TRUE(Busy());
  EXPECT_FLOAT_EQ(FView->LoginButton()->Opacity(), 0.6f);
  EXPECT_TRUE(SessionRemember());
  // A second submit, by Return, while the request runs does nothing.
  std::uint16_t key = vk::Return;
  QChar keyChar;
  FView->PasswordEdit()->KeyDown(key, keyChar, {});
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FStub->RequestCount("Auth/Login"), 1);
  EXPECT_EQ(LastBody("Auth/Login")["user"].toString(), kDemoEmail);
  EXPECT_EQ(LastBody("Auth/Login")["longitude"].toString(), "0");
  ASSERT_EQ(FReports.size(), 1u);
  EXPECT_EQ(FReports[0].Text, "LOGIN_OK:" + kDemoEmail);
  EXPECT_FALSE(FReports[0].IsError);
  EXPECT_FLOAT_EQ(FView->LoginButton()->Opacity(), 1);
  EXPECT_TRUE(SessionRemember());
}

TEST_F(LoginViewTest, ServiceErrorsAreShownAndForgetTheRememberedSignIn) {
  // A password of blanks counts as typed and is sent unchanged.
  Submit(kDemoEmail, QStringLiteral("   "));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(LastBody("Auth/Login")["password"].toString(), QStringLiteral("   "));
  ASSERT_EQ(FReports.size(), 1u);
  EXPECT_TRUE(FReports[0].IsError);
  EXPECT_EQ(FReports[0].Text, QStringLiteral("E-posta veya şifre hatalı."));
  // The flag that a submit turns on is taken back when the service refuses the sign-in.
  EXPECT_FALSE(SessionRemember());
  // Frame marks belong to local validation; a refusal by the service leaves both boxes unmarked.
  EXPECT_FALSE(InError(FView->EmailBox()));
  EXPECT_FALSE(InError(FView->PasswordBox()));
}

// A session file that cannot be deleted (a folder in its place, a file of another user) must not
// leave a failed attempt busy for ever.
TEST_F(LoginViewTest, AFailedAttemptEndsAlsoWhenTheSessionFileCannotBeDeleted) {
  ASSERT_TRUE(QDir().mkpath(SessionFilePath()));
  Submit(kDemoEmail, QStringLiteral("wrong-password1"));
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FReports.size(), 1u);
  EXPECT_EQ(FReports[0].Text, QStringLiteral("E-posta veya şifre hatalı."));
  EXPECT_FALSE(SessionRemember());
  // Removes the folder made above, so that it does not stay where a session file is expected.
  QDir(SessionFilePath()).removeRecursively();
}

TEST_F(LoginViewTest, ReturnSubmitsAndSignInFillsBothFields) {
  // SignIn fills both fields and submits straight away. The empty password stops it in local
  // validation, with the address kept in its field.
  FView->SignIn(kDemoEmail, QString());
  ASSERT_EQ(FReports.size(), 1u);
  EXPECT_EQ(FReports[0].Text, QStringLiteral("Lütfen şifrenizi girin."));
  EXPECT_TRUE(FView->PasswordEdit()->IsFocused());
  EXPECT_EQ(FView->EmailEdit()->Text(), kDemoEmail);

  FView->PasswordEdit()->SetText(kDemoPassword);
  std::uint16_t key = 0;
  QChar keyChar = QChar(u'\r');
  FView->EmailEdit()->KeyDown(key, keyChar, {});
  // The view clears the character to show that it has used up the Return. The key also submits
  // from the e-mail field, not just from the password field.
  EXPECT_EQ(keyChar, QChar());
  ASSERT_TRUE(WaitIdle());
  // The first report is still the missing password from SignIn; the second belongs to the Return
  // key.
  ASSERT_EQ(FReports.size(), 2u);
  EXPECT_EQ(FReports[1].Text, "LOGIN_OK:" + kDemoEmail);
}

TEST_F(LoginViewTest, TabAlternatesBetweenTheFields) {
  // The first step forward lands on the e-mail field. With two fields, every further step in
  // either direction swaps them, so going back from the first wraps round to the second.
  FView->NavigateEditFocus(false);
  EXPECT_TRUE(FView->EmailEdit()->IsFocused());
  FView->NavigateEditFocus(false);
  EXPECT_TRUE(FView->PasswordEdit()->IsFocused());
  FView->NavigateEditFocus(false);
  EXPECT_TRUE(FView->EmailEdit()->IsFocused());
  FView->NavigateEditFocus(true);  // Shift+Tab from the e-mail field
  EXPECT_TRUE(FView->PasswordEdit()->IsFocused());
  FView->NavigateEditFocus(true);
  EXPECT_TRUE(FView->EmailEdit()->IsFocused());
}

TEST_F(LoginViewTest, EyeTogglesMaskingAndResetRestoresIt) {
  FView->EyeHitArea()->Click();
  EXPECT_FALSE(FView->PasswordEdit()->Password());
  // The expected shape comes from applying the icon to a loose path, so the comparison follows the
  // icon table and needs no copy of the path data.
  EXPECT_EQ(FView->EyeIcon()->Data(), [] {
    TPath probe(nullptr);
    ApplyIconPath(&probe, 1);
    return probe.Data();
  }());
  FView->EyeHitArea()->Click();
  EXPECT_TRUE(FView->PasswordEdit()->Password());

  // Leaves the password unmasked and the e-mail box in error, so that ResetState has masking,
  // texts and mark to undo together.
  FView->EyeHitArea()->Click();
  Submit(QStringLiteral("bad"), QStringLiteral("pw"));
  FView->ResetState();
  EXPECT_TRUE(FView->PasswordEdit()->Password());
  EXPECT_TRUE(FView->EmailEdit()->Text().isEmpty());
  EXPECT_TRUE(FView->PasswordEdit()->Text().isEmpty());
  EXPECT_FALSE(InError(FView->EmailBox()));
  EXPECT_FALSE(Busy());
}

TEST_F(LoginViewTest, LinksRaiseTheirEventsWithTheView) {
  // Holds pointers to the view's own event members, so that one loop can attach a handler, click
  // the link and detach the handler again.
  const struct {
    TLabel* Link;
    TNotifyEvent* Event;
  } links[] = {{FView->RecoverLink(), &FView->OnRecover},
               {FView->RegisterLink(), &FView->OnRegister},
               {FView->TermsLink(), &FView->OnTerms},
               {FView->PrivacyLink(), &FView->OnPrivacy}};
  for (const auto& l : links) {
    // The handler captures this local by reference, so the event has to be emptied before the pass
    // ends; otherwise it would keep a dangling reference.
    TObject* sender = nullptr;
    *l.Event = TNotifyEvent([&sender](TObject* s) { sender = s; });
    EXPECT_TRUE(l.Link->HitTest());
    EXPECT_EQ(l.Link->Cursor(), crHandPoint);
    l.Link->Click();
    EXPECT_EQ(sender, FView) << l.Link->Text().toStdString();
    *l.Event = {};
  }
}

}  // namespace
}  // namespace zt::test
