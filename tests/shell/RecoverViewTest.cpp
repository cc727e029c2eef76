/*
 * Walks the password recovery view through its three stages: address, code and new password. The
 * tests type into the edits and click the controls as a user would, while canned replies stand for
 * the server and every status event lands in FReports. Refusals by the view itself are reported
 * during the click, but server answers arrive later and have to be waited for. The code is not
 * verified when it is typed: it goes to the server together with the new password, so a wrong one
 * shows up at the last step and leads back to the code stage.
 */
#include "shell/RecoverView.h"

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

const QString kBadCode = QStringLiteral("Lütfen 5 karakterli doğrulama kodunu girin.");

class RecoverViewTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // The form is passed as owner as well as parent, so the test does not delete the view.
    FView = new TRecoverView(&FForm);
    FView->SetParent(&FForm);
    // Reports are kept in order and not cleared between steps, so a test waits for a total or for
    // the size before a click plus one.
    FView->OnStatus = TAppStatusEvent([this](TObject*, const QString& text, bool isError) {
      FReports.push_back({text, isError});
    });
    FView->OnBack = TNotifyEvent([this](TObject* sender) {
      EXPECT_EQ(sender, FView);
      ++FBacks;
    });
  }

  bool WaitReport(std::size_t count) {
    return WaitFor([&] { return FReports.size() >= count; });
  }
  // Needs at least one report; back() on an empty vector is undefined.
  std::pair<QString, bool> Last() const { return FReports.back(); }
  // True if `stage` is visible and the other two are hidden: the flags are added up and must come
  // to exactly one, so an overlap of two stages fails too.
  bool OnStage(TLayout* stage) const {
    return stage->Visible() && int(FView->EmailStage()->Visible()) +
                                       int(FView->CodeStage()->Visible()) +
                                       int(FView->PasswordStage()->Visible()) ==
                                   1;
  }
  static bool InError(TRectangle* frame) { return frame->Stroke()->Color() == AppColors::Error; }

  // Requests a code for `email` with a successful reply and types `code` on the code stage.
  void ReachPasswordStage(const QString& email, const QString& code) {
    // The assertions below need a void function and leave just this helper, not the calling test,
    // when they fail.
    Reply("POST", "Auth/RecoverPassword", 200, R"({"status":true,"message":"ok"})");
    FView->EmailEdit()->SetText(email);
    FView->FindButton()->Click();
    // The size is read after the click, which works because the server's answer is not reported
    // until the wait runs.
    ASSERT_TRUE(WaitReport(FReports.size() + 1));
    FView->CodeRow()->Input()->SetText(code);
    FView->ContinueButton()->Click();
    ASSERT_TRUE(OnStage(FView->PasswordStage()));
  }

  TForm FForm{nullptr};
  TRecoverView* FView = nullptr;
  std::vector<std::pair<QString, bool>> FReports;
  int FBacks = 0;
};

TEST_F(RecoverViewTest, CodeRequestMovesToTheCodeStageOnce) {
  EXPECT_TRUE(OnStage(FView->EmailStage()));
  // No "@" here, so the view refuses the address itself; the report can be read without waiting.
  FView->EmailEdit()->SetText(QStringLiteral("kimse"));
  FView->FindButton()->Click();
  EXPECT_EQ(Last(), std::make_pair(QStringLiteral("Geçerli bir e-posta adresi girin."), true));
  EXPECT_TRUE(InError(FView->EmailBox()));
  EXPECT_TRUE(FView->EmailEdit()->IsFocused());

  Reply("POST", "Auth/RecoverPassword", 200, R"({"status":true,"message":"Kod yollandı"})");
  FView->EmailEdit()->SetText(QStringLiteral("  ali@zentavo.test "));
  FView->FindButton()->Click();
  EXPECT_FALSE(InError(FView->EmailBox()));
  EXPECT_FALSE(FView->FindButton()->Enabled());
  EXPECT_FLOAT_EQ(FView->FindButton()->Opacity(), 0.6f);
  FView->FindButton()->Click();  // a quick second click sends nothing
  // The first report is the refusal above, the second the server's answer.
  ASSERT_TRUE(WaitReport(2));
  // One request in all: neither the invalid address nor the second click was sent.
  EXPECT_EQ(FStub->RequestCount("Auth/RecoverPassword"), 1);
  EXPECT_EQ(LastBody("Auth/RecoverPassword")["email"].toString(), "ali@zentavo.test");
  // The view shows its own text on success; the "Kod yollandı" of the reply is not used.
  EXPECT_EQ(Last(),
            std::make_pair(QStringLiteral("Doğrulama kodu e-posta adresine gönderildi."), false));
  EXPECT_TRUE(OnStage(FView->CodeStage()));
  EXPECT_EQ(FView->CodeSubtitle()->Text(),
            QStringLiteral("ali@zentavo.test adresine gönderdiğimiz 5 karakterli kodu gir."));
  EXPECT_TRUE(FView->CodeRow()->Input()->IsFocused());
  EXPECT_TRUE(FView->FindButton()->Enabled());

  FView->ChangeEmailLink()->Click();
  EXPECT_TRUE(OnStage(FView->EmailStage()));
  // Trimming applies to the address that is sent and shown, not to what the user typed in the
  // edit.
  EXPECT_EQ(FView->EmailEdit()->Text(), QStringLiteral("  ali@zentavo.test "));
}

TEST_F(RecoverViewTest, FailedCodeRequestStaysOnTheEmailStage) {
  // Without a message from the server the view falls back to its own text.
  Reply("POST", "Auth/RecoverPassword", 200, R"({"status":false})");
  FView->EmailEdit()->SetText(QStringLiteral("ali@zentavo.test"));
  FView->FindButton()->Click();
  ASSERT_TRUE(WaitReport(1));
  EXPECT_EQ(Last(), std::make_pair(QStringLiteral("Doğrulama kodu gönderilemedi."), true));
  EXPECT_TRUE(OnStage(FView->EmailStage()));
  EXPECT_TRUE(FView->FindButton()->Enabled());
}

TEST_F(RecoverViewTest, ShortCodeKeepsTheCodeStage) {
  ReachPasswordStage(QStringLiteral("ali@zentavo.test"), QStringLiteral("ABCDE"));
  FView->ReenterCodeLink()->Click();
  EXPECT_TRUE(OnStage(FView->CodeStage()));
  // Four characters where five are needed, so the view refuses without asking the server.
  FView->CodeRow()->Input()->SetText(QStringLiteral("abcd"));
  FView->ContinueButton()->Click();
  EXPECT_TRUE(OnStage(FView->CodeStage()));
  EXPECT_EQ(Last(), std::make_pair(kBadCode, true));
  EXPECT_TRUE(FView->CodeRow()->HasError());
  EXPECT_EQ(FStub->RequestCount("Auth/ChangePassword"), 0);
}

TEST_F(RecoverViewTest, NewPasswordIsCheckedBeforeItIsSent) {
  ReachPasswordStage(QStringLiteral("ali@zentavo.test"), QStringLiteral("ABCDE"));
  EXPECT_TRUE(FView->PasswordEdit()->IsFocused());
  // The rules for the password come before the comparison, and just one field is marked at a time.
  // "Sifre12" passes the rules but differs from "sifre12" in case, so the confirmation gets the
  // mark and the focus, and the mark left by the first case must be gone.
  const struct {
    const char* Password;
    const char* Confirmation;
    const char* Message;
    bool ConfirmationInError;
  } cases[] = {
      // No digit: refused before the two are compared.
      {"abcdefg", "zzz", "Yeni şifre en az 6 karakter, bir harf ve bir sayı içermeli.", false},
      {"Sifre12", "sifre12", "Yeni şifreler eşleşmiyor.", true},
  };
  for (const auto& c : cases) {
    FView->PasswordEdit()->SetText(QString::fromUtf8(c.Password));
    FView->ConfirmationEdit()->SetText(QString::fromUtf8(c.Confirmation));
    FView->SaveButton()->Click();
    EXPECT_EQ(Last(), std::make_pair(QString::fromUtf8(c.Message), true));
    EXPECT_EQ(InError(FView->PasswordBox()), !c.ConfirmationInError);
    EXPECT_EQ(InError(FView->ConfirmationBox()), c.ConfirmationInError);
    EXPECT_TRUE(
        (c.ConfirmationInError ? FView->ConfirmationEdit() : FView->PasswordEdit())->IsFocused());
  }
  EXPECT_EQ(FStub->RequestCount("Auth/ChangePassword"), 0);
}

TEST_F(RecoverViewTest, RefusedChangeReturnsToTheCodeWithPasswordsKept) {
  // Typed in lower case on purpose: the code must go out as "ABCDE".
  ReachPasswordStage(QStringLiteral("ali@zentavo.test"), QStringLiteral("abcde"));
  Reply("POST", "Auth/ChangePassword", 200, R"({"status":false,"message":"Kod hatalı."})");
  // Blanks around a password are part of it and must reach the server untouched, unlike those
  // around an address.
  FView->PasswordEdit()->SetText(QStringLiteral(" Sifre12 "));
  FView->ConfirmationEdit()->SetText(QStringLiteral(" Sifre12 "));
  const std::size_t before = FReports.size();
  FView->SaveButton()->Click();
  ASSERT_TRUE(WaitReport(before + 1));
  const QJsonObject body = LastBody("Auth/ChangePassword");
  EXPECT_EQ(body["confirmCode"].toString(), "ABCDE");
  EXPECT_EQ(body["newPassword"].toString(), " Sifre12 ");
  EXPECT_EQ(body["reNewPassword"].toString(), " Sifre12 ");
  EXPECT_EQ(Last(), std::make_pair(QStringLiteral("Kod hatalı."), true));
  // A refused change leads back to the code, marked as wrong, while the passwords stay in place so
  // the user need not type them again.
  EXPECT_TRUE(OnStage(FView->CodeStage()));
  EXPECT_TRUE(FView->CodeRow()->HasError());
  EXPECT_EQ(FView->PasswordEdit()->Text(), QStringLiteral(" Sifre12 "));
  EXPECT_EQ(FBacks, 0);
  EXPECT_TRUE(FView->SaveButton()->Enabled());
}

TEST_F(RecoverViewTest, SuccessfulChangeGoesBackAndResetStartsEmpty) {
  ReachPasswordStage(QStringLiteral("ali@zentavo.test"), QStringLiteral("ABCDE"));
  Reply("POST", "Auth/ChangePassword", 200, R"({"status":true})");
  FView->PasswordEdit()->SetText(QStringLiteral("Sifre12"));
  FView->ConfirmationEdit()->SetText(QStringLiteral("Sifre12"));
  const std::size_t before = FReports.size();
  FView->SaveButton()->Click();
  FView->SaveButton()->Click();  // ignored while the change runs
  ASSERT_TRUE(WaitReport(before + 1));
  EXPECT_EQ(FStub->RequestCount("Auth/ChangePassword"), 1);
  EXPECT_EQ(Last(), std::make_pair(QStringLiteral("Şifren başarıyla yenilendi."), false));
  EXPECT_EQ(FBacks, 1);
  // The view is back on its first stage before the owner resets it; the reset below is what
  // empties the fields.
  EXPECT_TRUE(OnStage(FView->EmailStage()));

  FView->ResetState();
  EXPECT_TRUE(FView->EmailEdit()->Text().isEmpty());
  EXPECT_TRUE(FView->PasswordEdit()->Text().isEmpty());
  EXPECT_TRUE(FView->CodeRow()->EnteredCode().isEmpty());
  EXPECT_TRUE(OnStage(FView->EmailStage()));
}

TEST_F(RecoverViewTest, EachEyeUnmasksItsOwnField) {
  // Both fields start masked, and a click on one eye must not reveal the other field.
  FView->PasswordHitArea()->Click();
  EXPECT_FALSE(FView->PasswordEdit()->Password());
  EXPECT_TRUE(FView->ConfirmationEdit()->Password());
  FView->ConfirmationHitArea()->Click();
  EXPECT_FALSE(FView->ConfirmationEdit()->Password());
  // A reset masks both again, so a revealed field does not carry over to the next use.
  FView->ResetState();
  EXPECT_TRUE(FView->PasswordEdit()->Password());
  EXPECT_TRUE(FView->ConfirmationEdit()->Password());
}

TEST_F(RecoverViewTest, BackLinkRaisesBack) {
  FView->BackLink()->Click();
  EXPECT_EQ(FBacks, 1);
}

}  // namespace
}  // namespace zt::test
