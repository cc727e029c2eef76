/*
 * Tests the e-mail verification view on a plain form: the countdown before a new code can be
 * requested, the check of the typed code and the way back. Tests click the view's controls and
 * fire its timer by hand, while canned replies stand for the service. Each finished request ends
 * in one status report, which the fixture records along with the verified event. Waiting for a
 * report is therefore how a test knows that the request is over.
 */
#include "shell/VerificationView.h"

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

class VerificationViewTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // The fixture keeps a raw pointer and never deletes the view, which is created with the form
    // as its owner. FForm is declared before the pointer and lives as long as the fixture.
    FView = new TVerificationView(&FForm);
    FView->SetParent(&FForm);
    FView->OnStatus = TAppStatusEvent([this](TObject*, const QString& text, bool isError) {
      FReports.push_back({text, isError});
    });
    FView->OnVerified = TNotifyEvent([this](TObject* sender) {
      EXPECT_EQ(sender, FView);
      ++FVerified;
    });
  }

  void RunCountdownOut() {
    // Calls the timer's tick directly, once per second of the countdown, so the test does not have
    // to wait a real minute.
    for (int i = 0; i < TVerificationView::kResendSeconds; ++i) FView->Timer()->Timer();
  }
  void TypeCode(const QString& code) { FView->CodeRow()->Input()->SetText(code); }
  // Waits for the one report a request ends with.
  bool WaitReport(std::size_t count) {
    // The count is the total since the start of the test, not the number of new reports, so a
    // second request waits for 2.
    return WaitFor([&] { return FReports.size() >= count; });
  }

  TForm FForm{nullptr};
  TVerificationView* FView = nullptr;
  std::vector<std::pair<QString, bool>> FReports;
  int FVerified = 0;
};

TEST_F(VerificationViewTest, CountdownGatesTheResendLink) {
  EXPECT_TRUE(FView->Timer()->Enabled());
  EXPECT_EQ(FView->Timer()->Interval(), 1000);
  EXPECT_EQ(FView->ResendLabel()->Text(), QStringLiteral("Yeni kod gönder (60 sn)"));
  EXPECT_EQ(FView->ResendLabel()->Color(), AppColors::Muted);

  // During the countdown a click sends and reports nothing.
  FView->SetEmail(QStringLiteral("  yeni@zentavo.test "));
  FView->ResendLabel()->Click();
  EXPECT_EQ(FStub->RequestCount("Auth/ValMemResendActCode"), 0);
  EXPECT_TRUE(FReports.empty());

  RunCountdownOut();
  EXPECT_EQ(FView->ResendLabel()->Text(), QStringLiteral("Yeni kod gönder"));
  EXPECT_EQ(FView->ResendLabel()->Color(), AppColors::Primary);
  EXPECT_FALSE(FView->Timer()->Enabled());

  // A failed resend leaves the link active.
  Reply("POST", "Auth/ValMemResendActCode", 200, R"({"status":false})");
  FView->ResendLabel()->Click();
  FView->ResendLabel()->Click();  // the first request still runs
  ASSERT_TRUE(WaitReport(1));
  // Two clicks but one request, because the second came while the first was still unanswered.
  EXPECT_EQ(FStub->RequestCount("Auth/ValMemResendActCode"), 1);
  EXPECT_EQ(FReports[0], std::make_pair(QStringLiteral("Doğrulama kodu gönderilemedi."), true));
  // The countdown restarts only on success, so after a failure the user can try again at once.
  EXPECT_EQ(FView->SecondsLeft(), 0);

  // A successful one restarts the countdown; the address is sent trimmed, shown as given.
  Reply("POST", "Auth/ValMemResendActCode", 200, R"({"status":true})");
  FView->ResendLabel()->Click();
  ASSERT_TRUE(WaitReport(2));
  EXPECT_EQ(FReports[1],
            std::make_pair(QStringLiteral("Doğrulama kodu yeniden gönderildi."), false));
  EXPECT_EQ(LastBody("Auth/ValMemResendActCode")["email"].toString(), "yeni@zentavo.test");
  EXPECT_EQ(FView->EmailLabel()->Text(), QStringLiteral("  yeni@zentavo.test "));
  EXPECT_EQ(FView->SecondsLeft(), 60);
  EXPECT_TRUE(FView->Timer()->Enabled());
  EXPECT_EQ(FView->ResendLabel()->Text(), QStringLiteral("Yeni kod gönder (60 sn)"));

  // The countdown is used up and the timer stopped first, so that the restart seen below can only
  // come from ResetState.
  RunCountdownOut();
  FView->ResetState();
  EXPECT_EQ(FView->ResendLabel()->Text(), QStringLiteral("Yeni kod gönder (60 sn)"));
  EXPECT_TRUE(FView->Timer()->Enabled());
}

TEST_F(VerificationViewTest, ShortCodeIsRefusedWithoutARequest) {
  // Four characters where five are needed. The refusal happens within the click, so the report is
  // checked without waiting.
  TypeCode(QStringLiteral("1234"));
  FView->VerifyButton()->Click();
  ASSERT_EQ(FReports.size(), 1u);
  EXPECT_EQ(FReports[0],
            std::make_pair(QStringLiteral("Lütfen 5 karakterli doğrulama kodunu girin."), true));
  // Besides the report, the row is marked and the input gets the focus, so the user can go on
  // typing.
  EXPECT_TRUE(FView->CodeRow()->HasError());
  EXPECT_TRUE(FView->CodeRow()->Input()->IsFocused());
  EXPECT_EQ(FStub->RequestCount("Auth/ValMemActCode"), 0);
}

TEST_F(VerificationViewTest, VerifySendsOnceAndRaisesVerified) {
  FView->SetEmail(QStringLiteral(" yeni@zentavo.test"));
  // Typed in small letters on purpose: the request must carry AB12C.
  TypeCode(QStringLiteral("ab12c"));
  Reply("POST", "Auth/ValMemActCode", 200, R"({"status":true})");
  FView->VerifyButton()->Click();
  FView->VerifyButton()->Click();  // ignored: the first request runs
  ASSERT_TRUE(WaitReport(1));
  EXPECT_EQ(FStub->RequestCount("Auth/ValMemActCode"), 1);
  const QJsonObject body = LastBody("Auth/ValMemActCode");
  EXPECT_EQ(body["email"].toString(), "yeni@zentavo.test");
  EXPECT_EQ(body["activationCode"].toString(), "AB12C");
  EXPECT_EQ(FReports[0], std::make_pair(QStringLiteral("E-posta adresin doğrulandı."), false));
  // No further wait comes before this check, so the event must have been raised by the time the
  // report is seen.
  EXPECT_EQ(FVerified, 1);
  // Once the address is verified no new code is needed, so the countdown must not go on.
  EXPECT_FALSE(FView->Timer()->Enabled());
}

TEST_F(VerificationViewTest, RefusedCodeMarksTheRow) {
  FView->SetEmail(QStringLiteral("yeni@zentavo.test"));
  TypeCode(QStringLiteral("12345"));
  Reply("POST", "Auth/ValMemActCode", 200, R"({"status":false})");
  FView->VerifyButton()->Click();
  ASSERT_TRUE(WaitReport(1));
  EXPECT_EQ(FReports[0],
            std::make_pair(QStringLiteral("Doğrulama kodu hatalı. Lütfen tekrar deneyin."), true));
  // A code refused by the service marks the row just as one that is too short does, and the
  // verified event stays out.
  EXPECT_TRUE(FView->CodeRow()->HasError());
  EXPECT_EQ(FVerified, 0);
  // The view is idle again: a second attempt is sent.
  FView->VerifyButton()->Click();
  // The canned refusal is still in place, so the second attempt also fails and brings the total to
  // two reports.
  ASSERT_TRUE(WaitReport(2));
  EXPECT_EQ(FStub->RequestCount("Auth/ValMemActCode"), 2);
}

TEST_F(VerificationViewTest, OtherAddressStopsTheCountdownAndGoesBack) {
  TObject* sender = nullptr;
  FView->OnBack = TNotifyEvent([&sender](TObject* s) { sender = s; });
  FView->OtherEmailLink()->Click();
  // The sender is the view, not the link that was clicked, so a handler can tell which view to
  // leave.
  EXPECT_EQ(sender, FView);
  EXPECT_FALSE(FView->Timer()->Enabled());
}

}  // namespace
}  // namespace zt::test
