/*
 * Tests the registration view from its local checks to the reply of the server. Submitting runs
 * the checks in a fixed order and stops at the first failure, marking the field or the consent
 * panel and showing the text in the view's own error line. Errors from the service go to the same
 * line, while OnStatus carries just the success, as a coded text holding the address. The error
 * line hides itself through a timer with two phases, which the test fires by hand. Focus movement,
 * the document links and the reset are covered as well.
 */
#include "shell/RegisterView.h"

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

// Border of the consent panel while it is not marked as an error.
constexpr TAlphaColor kConsentBorder = 0xFFCFE0FF;

class RegisterViewTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    FView = new TRegisterView(&FForm);
    FView->SetParent(&FForm);
    FView->OnStatus = TAppStatusEvent([this](TObject*, const QString& text, bool isError) {
      FReports.push_back({text, isError});
    });
  }

  // A form that passes every check.
  void FillValid() {
    // The blanks around the name and the address are deliberate: they must be accepted here and
    // trimmed in the request.
    FView->NameEdit()->SetText(QStringLiteral(" Ay "));
    FView->EmailEdit()->SetText(QStringLiteral(" yeni@zentavo.test "));
    FView->PasswordEdit()->SetText(QStringLiteral("şifre1"));
    FView->ConfirmEdit()->SetText(QStringLiteral("şifre1"));
    // A click toggles the box, so it is clicked just when unticked; otherwise a second call would
    // remove the consent.
    if (!TermsTicked()) FView->TermsBox()->Click();
    if (!PrivacyTicked()) FView->PrivacyBox()->Click();
  }
  // The state is read from what the user sees: the tick icon for the terms, the fill colour for
  // the privacy box.
  bool TermsTicked() const { return FView->TermsIcon()->Visible(); }
  bool PrivacyTicked() const { return FView->PrivacyBox()->Fill()->Color() == AppColors::Primary; }
  // Empty while the label is hidden, so text left in it does not count as a shown error.
  QString Error() const {
    return FView->ErrorLabel()->Visible() ? FView->ErrorLabel()->Text() : QString();
  }
  static bool InError(TRectangle* frame) { return frame->Stroke()->Color() == AppColors::Error; }

  TForm FForm{nullptr};
  TRegisterView* FView = nullptr;
  std::vector<std::pair<QString, bool>> FReports;
};

TEST_F(RegisterViewTest, ChecksRunInOrderAndMarkTheirField) {
  // Each row spoils one field of a valid form. "A  " has one character once trimmed,
  // "yeni@zentavo" has no dot after the "@", "abcdef" lacks a digit and "ab12" is too short. The
  // confirmation "şifre1 " differs by one trailing blank, so passwords are compared untrimmed.
  const struct {
    const char* Field;
    const char* Value;
    const char* Message;
  } cases[] = {
      {"name", "A  ", "Ad soyad en az 2 karakter olmalı."},
      {"email", "yeni@zentavo", "Geçerli bir e-posta adresi girin."},
      {"password", "abcdef", "Şifre en az 6 karakter, bir harf ve bir sayı içermeli."},
      {"password", "ab12", "Şifre en az 6 karakter, bir harf ve bir sayı içermeli."},
      {"confirm", "şifre1 ", "Şifreler eşleşmiyor."},
  };
  for (const auto& c : cases) {
    // Clears the mark and the message of the previous row, so each row is judged alone.
    FView->ResetState();
    FillValid();
    const QString field = QString::fromLatin1(c.Field);
    TEdit* edit = field == "name"      ? FView->NameEdit()
                  : field == "email"   ? FView->EmailEdit()
                  : field == "confirm" ? FView->ConfirmEdit()
                                       : FView->PasswordEdit();
    TRectangle* frame = field == "name"      ? FView->NameBox()
                        : field == "email"   ? FView->EmailBox()
                        : field == "confirm" ? FView->ConfirmBox()
                                             : FView->PasswordBox();
    edit->SetText(QString::fromUtf8(c.Value));
    FView->CreateButton()->Click();
    EXPECT_EQ(Error(), QString::fromUtf8(c.Message)) << c.Value;
    EXPECT_TRUE(InError(frame)) << c.Value;
    EXPECT_TRUE(FView->CreateButton()->Enabled());
  }
  EXPECT_TRUE(FReports.empty());  // messages never reach the shell's toast
  EXPECT_EQ(FStub->RequestCount("Auth/MemberRegister"), 0);
}

TEST_F(RegisterViewTest, ConsentsAreCheckedTermsFirst) {
  FillValid();
  // Both boxes are ticked by FillValid, so these clicks untick them.
  FView->TermsBox()->Click();
  FView->PrivacyBox()->Click();
  ASSERT_FALSE(TermsTicked());
  FView->CreateButton()->Click();
  EXPECT_EQ(Error(), QStringLiteral("Kullanım Koşulları'nı kabul edin."));
  EXPECT_EQ(FView->TermsPanel()->Stroke()->Color(), AppColors::Error);

  FView->TermsBox()->Click();
  FView->CreateButton()->Click();
  EXPECT_EQ(Error(), QStringLiteral("Gizlilik Politikası'nı kabul edin."));
  // Both consents share one panel, so the mark stays although the terms are ticked by now.
  EXPECT_EQ(FView->TermsPanel()->Stroke()->Color(), AppColors::Error);
  // Ticking the missing consent clears the panel's mark at once.
  FView->PrivacyBox()->Click();
  EXPECT_EQ(FView->TermsPanel()->Stroke()->Color(), kConsentBorder);
  EXPECT_TRUE(PrivacyTicked());
}

TEST_F(RegisterViewTest, SuccessReportsTheTrimmedAddressAndKeepsThePassword) {
  Reply("POST", "Auth/MemberRegister", 200, R"({"status":true})");
  FillValid();
  FView->RefCodeEdit()->SetText(QStringLiteral("   "));
  FView->MarketingBox()->Click();
  FView->CreateButton()->Click();
  EXPECT_FALSE(FView->CreateButton()->Enabled());
  EXPECT_FLOAT_EQ(FView->CreateButton()->Opacity(), 0.6f);
  FView->CreateButton()->Click();  // ignored while the request runs
  // Success is the one outcome reported through OnStatus, so a report means the request has ended.
  ASSERT_TRUE(WaitFor([this] { return !FReports.empty(); }));
  EXPECT_EQ(FStub->RequestCount("Auth/MemberRegister"), 1);
  const QJsonObject body = LastBody("Auth/MemberRegister");
  EXPECT_EQ(body["displayName"].toString(), "Ay");
  EXPECT_EQ(body["email"].toString(), "yeni@zentavo.test");
  EXPECT_EQ(body["password"].toString(), QStringLiteral("şifre1"));
  EXPECT_EQ(body["inviterGuid"].toString(), "App:Zentavo");  // a code of blanks is none
  // The prefix tells the shell that this is a result and not a message; the address after it is
  // the trimmed one.
  EXPECT_EQ(FReports[0], std::make_pair(QStringLiteral("REGISTER_OK:yeni@zentavo.test"), false));
  // The password stays readable after success until the view is reset.
  EXPECT_EQ(FView->EnteredPassword(), QStringLiteral("şifre1"));
  EXPECT_TRUE(FView->CreateButton()->Enabled());
}

TEST_F(RegisterViewTest, ServiceErrorGoesToTheErrorLineWhichFadesAway) {
  Reply("POST", "Auth/MemberRegister", 200, R"({"status":false,"message":"Adres kayıtlı."})");
  FillValid();
  FView->CreateButton()->Click();
  // An error raises no status event, so the button being enabled again is the sign that the
  // request has ended.
  ASSERT_TRUE(WaitFor([this] { return FView->CreateButton()->Enabled(); }));
  EXPECT_EQ(Error(), QStringLiteral("Adres kayıtlı."));
  EXPECT_TRUE(FReports.empty());

  // One timer serves both phases, told apart by its Tag: with 0 it waits 4000 ms, with 1 it runs
  // the 220 ms fade. The second tick hides the label, stops the timer and sets the Tag back to 0.
  TTimer* timer = FView->ErrorHideTimer();
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 4000);
  // Fired by hand, so the test does not have to sit through the real interval.
  timer->Timer();  // 4 s passed: the fade begins
  EXPECT_EQ(timer->Tag(), 1);
  EXPECT_EQ(timer->Interval(), 220);
  EXPECT_TRUE(FView->ErrorLabel()->Visible());
  timer->Timer();
  EXPECT_FALSE(FView->ErrorLabel()->Visible());
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Tag(), 0);

  // A new submit hides a shown message first.
  FView->NameEdit()->SetText(QStringLiteral("A"));
  FView->CreateButton()->Click();
  // Puts the first message into its fade. The submit below must undo that: full opacity and Tag 0,
  // or the new message would vanish at the next tick.
  timer->Timer();
  FView->NameEdit()->SetText(QStringLiteral("Ay"));
  FView->EmailEdit()->SetText(QStringLiteral("x"));
  FView->CreateButton()->Click();
  EXPECT_EQ(Error(), QStringLiteral("Geçerli bir e-posta adresi girin."));
  EXPECT_FLOAT_EQ(FView->ErrorLabel()->Opacity(), 1);
  EXPECT_EQ(timer->Tag(), 0);
  // The name is valid now, so its mark is cleared although another field fails.
  EXPECT_FALSE(InError(FView->NameBox()));
}

TEST_F(RegisterViewTest, ReturnAndTabWalkTheFields) {
  TEdit* order[] = {FView->NameEdit(), FView->EmailEdit(), FView->PasswordEdit(),
                    FView->ConfirmEdit(), FView->RefCodeEdit()};
  // Moving forward from the code, the last field, wraps around to the name.
  FView->NavigateEditFocus(true);  // nothing focused: reverse starts at the code
  EXPECT_TRUE(order[4]->IsFocused());
  FView->NavigateEditFocus(false);
  EXPECT_TRUE(order[0]->IsFocused());
  for (int i = 0; i < 4; ++i) {
    std::uint16_t key = vk::Return;
    QChar keyChar;
    order[i]->KeyDown(key, keyChar, {});
    // The handler sets the key to 0 to show it was consumed, so it gets no further handling.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(order[i + 1]->IsFocused()) << i;
    EXPECT_EQ(order[i]->TabOrder(), i);
  }
  // Return in the code field submits (and here fails the first check).
  std::uint16_t key = vk::Return;
  QChar keyChar;
  order[4]->KeyDown(key, keyChar, {});
  EXPECT_EQ(Error(), QStringLiteral("Ad soyad en az 2 karakter olmalı."));
  EXPECT_FALSE(order[4]->IsFocused());  // the error line takes the focus away
}

TEST_F(RegisterViewTest, LabelsOpenDocumentsWhileBoxesTick) {
  // The table holds the addresses of the view's events, so the loop can attach and detach a
  // handler for each link through the same code.
  const struct {
    TLabel* Label;
    TNotifyEvent* Event;
  } links[] = {{FView->TermsLabel(), &FView->OnTerms},
               {FView->PrivacyLabel(), &FView->OnPrivacy},
               {FView->MarketingLabel(), &FView->OnMarketing},
               {FView->LoginLink(), &FView->OnLogin}};
  for (const auto& l : links) {
    // The handler refers to this local, so the event is cleared before the iteration ends; a later
    // click would otherwise write to a dead variable.
    TObject* sender = nullptr;
    *l.Event = TNotifyEvent([&sender](TObject* s) { sender = s; });
    l.Label->Click();
    // The events name the view as sender, not the label that was clicked.
    EXPECT_EQ(sender, FView) << l.Label->Text().toStdString();
    *l.Event = {};
  }
  EXPECT_FALSE(TermsTicked());
}

TEST_F(RegisterViewTest, ResetClearsEverything) {
  FillValid();
  // Reveals both passwords and then fails on a short name, so the reset has masks, ticks, a mark
  // and a message to undo.
  FView->PasswordHitArea()->Click();
  FView->ConfirmHitArea()->Click();
  FView->NameEdit()->SetText(QStringLiteral("A"));
  FView->CreateButton()->Click();
  FView->ResetState();
  EXPECT_TRUE(FView->NameEdit()->Text().isEmpty());
  EXPECT_TRUE(FView->EnteredPassword().isEmpty());
  EXPECT_TRUE(FView->PasswordEdit()->Password());
  EXPECT_TRUE(FView->ConfirmEdit()->Password());
  EXPECT_FALSE(TermsTicked());
  EXPECT_FALSE(PrivacyTicked());
  EXPECT_FALSE(InError(FView->NameBox()));
  EXPECT_TRUE(Error().isEmpty());
}

}  // namespace
}  // namespace zt::test
