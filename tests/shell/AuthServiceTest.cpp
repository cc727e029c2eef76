#include "shell/AuthService.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

// This text reaches the caller as an error, while the one after it is shown in a dialog and the
// caller gets an empty text.
const QString kNoConnection = QStringLiteral("Sunucuya bağlanılamadı. Bağlantınızı kontrol edin.");
const QString kDeveloperAccount =
    QStringLiteral("Lütfen kullanıcı hesabı ile giriş yapın. Bu bir developer hesabıdır.");

class AuthServiceTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // Answering at once keeps a dialog from waiting for a user, and the recorded texts let a test
    // count what was shown.
    SetDialogResponder([this](const TDialogRequest& request) {
      FDialogs << request.Text;
      return TDialogAnswer{mrClose, {}};
    });
  }
  void TearDown() override {
    // The responder captures this fixture, so it has to go before the fixture does.
    SetDialogResponder({});
    TShellServiceTest::TearDown();
  }

  // Signs in through the service and waits for the outcome.
  TServiceOutcome Login(const QString& user, const QString& password) {
    TServiceOutcome outcome;
    TAuthService::Login(user, password, outcome.OnText(), outcome.OnError());
    // Waits before returning, so the copy handed back already holds the final result.
    EXPECT_TRUE(outcome.Wait());
    return outcome;
  }

  // A valid token of the demo account, with the session store left empty.
  QString DemoToken() {
    const QString token = SignIn();
    ClearSession();
    // Clearing the session is not enough: the token would still count as checked, and later
    // requests could skip the session check.
    ResetSessionValidation();
    return token;
  }

  QStringList FDialogs;
};

const QString kDemoEmail = QString::fromLatin1(stub::kDemoEmail);
const QString kDemoPassword = QString::fromLatin1(stub::kDemoPassword);

// The text handed to the success callback is the token itself. Remembering is switched on first so
// that the login also writes the session file.
TEST_F(AuthServiceTest, LoginStoresTheSessionAfterTheAccountTypeCheck) {
  SetRememberSession(true);
  const TServiceOutcome outcome = Login(kDemoEmail, kDemoPassword);
  ASSERT_TRUE(outcome.Succeeded()) << outcome.Text.toStdString();
  EXPECT_FALSE(outcome.Text.isEmpty());
  EXPECT_EQ(SessionToken(), outcome.Text);
  EXPECT_EQ(SessionEmail(), kDemoEmail);
  EXPECT_TRUE(QFile::exists(SessionFilePath()));
  // Login is two requests: the credentials, then the account type with the new token. Success is
  // reported only after the second.
  EXPECT_EQ(FStub->RequestCount("Auth/GetAccountType"), 1);
  // The new token counts as validated: no session check before the account-type request.
  EXPECT_EQ(FStub->RequestCount("Auth/SessionKontrol"), 0);

  // The user is sent as typed and stored trimmed.
  const QString token = DemoToken();
  Reply("POST", "Auth/Login", 200,
        R"({"status":true,"data":[{"jwtToken":")" + token.toStdString() + R"("}]})");
  ASSERT_TRUE(Login("  " + kDemoEmail + " ", kDemoPassword).Succeeded());
  EXPECT_EQ(SessionToken(), token);
  EXPECT_EQ(SessionEmail(), kDemoEmail);
  const QJsonObject body = LastBody("Auth/Login");
  // The exact count catches a field added to the request by accident.
  EXPECT_EQ(body.keys().size(), 5);
  EXPECT_EQ(body["user"].toString(), "  " + kDemoEmail + " ");
  EXPECT_EQ(body["browser"].toString(), "App");
  EXPECT_EQ(body["longitude"].toString(), "0");
  EXPECT_EQ(body["latitude"].toString(), "0");
  // No bearer token goes out with the credentials.
  EXPECT_TRUE(FStub->LastBearer("Auth/Login").empty());
}

TEST_F(AuthServiceTest, LoginFailures) {
  // A sign-in needs a true status and a non-empty token inside a data array. Otherwise the
  // server's message is used if there is one, and the default if not. That default depends on the
  // HTTP status: a 401 without a readable message means wrong credentials, a 500 gives the general
  // error.
  struct {
    int Status;
    const char* Body;
    const char* Text;
  } cases[] = {
      // A token in a data object (not an array) is no sign-in.
      {200, R"({"status":true,"data":{"jwtToken":"abc"}})", "Giriş başarısız."},
      {200, R"({"status":true,"message":"Olmadı","data":{"jwtToken":"abc"}})", "Olmadı"},
      {200, R"({"status":true,"data":[{"jwtToken":""}]})", "Giriş başarısız."},
      {200, R"({"status":false,"message":"Hesap kilitli.","data":[{"jwtToken":"abc"}]})",
       "Hesap kilitli."},
      {200, "not json", "Giriş başarısız."},
      {401, R"({"message":"Şifre yanlış."})", "Şifre yanlış."},
      {401, "", "E-posta veya şifre hatalı."},
      {401, "<html>denied</html>", "E-posta veya şifre hatalı."},
      {500, R"({"message":""})", "İşlem sırasında bir hata oluştu."},
  };
  for (const auto& c : cases) {
    Reply("POST", "Auth/Login", c.Status, c.Body);
    const TServiceOutcome outcome = Login(kDemoEmail, kDemoPassword);
    EXPECT_TRUE(outcome.Failed()) << c.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(c.Text)) << c.Body;
    EXPECT_FALSE(HasSession()) << c.Body;
  }
  FStub->ClearReplies();
  const TServiceOutcome wrong = Login(kDemoEmail, "wrong-password1");
  EXPECT_TRUE(wrong.Failed());
  EXPECT_EQ(wrong.Text, QStringLiteral("E-posta veya şifre hatalı."));

  // Comes last, because the server cannot be reached for the rest of the test.
  Disconnect();
  const TServiceOutcome offline = Login(kDemoEmail, kDemoPassword);
  EXPECT_TRUE(offline.Failed());
  EXPECT_EQ(offline.Text, kNoConnection);
}

// The credentials are accepted and only the account type stops the login, so everything stored up
// to then has to be undone, including the file on disk. The error text is empty because the dialog
// already tells the user why; a caller must not show it as a message.
TEST_F(AuthServiceTest, ADeveloperAccountIsSignedOutAgain) {
  Reply("GET", "Auth/GetAccountType", 200,
        R"({"status":true,"data":[{"accountTypeName":"Developer"}]})");
  SetRememberSession(true);
  const TServiceOutcome outcome = Login(kDemoEmail, kDemoPassword);
  EXPECT_TRUE(outcome.Failed());
  EXPECT_TRUE(outcome.Text.isEmpty());
  EXPECT_FALSE(HasSession());
  EXPECT_TRUE(SessionEmail().isEmpty());
  EXPECT_FALSE(QFile::exists(SessionFilePath()));
  // The dialog may open after the error callback has run, so it is waited for separately.
  EXPECT_TRUE(WaitFor([this] { return !FDialogs.isEmpty(); }));
  EXPECT_EQ(FDialogs, QStringList{kDeveloperAccount});
}

TEST_F(AuthServiceTest, EnsureAppUserReadsTheAccountType) {
  // Key and value are compared without regard to letter case, the value is trimmed, and data may
  // be an array or an object. In the third case the number 1 is passed over and the second
  // spelling of the key decides. A wrong or absent type fails with an empty text, a refused
  // request with a trimmed message or the default.
  struct {
    int Status;
    const char* Body;
    bool Ready;
    const char* Text;
  } cases[] = {
      {200, R"({"status":true,"data":[{"AccountTypeName":"appuser"}]})", true, ""},
      {200, R"({"status":true,"data":{"ACCOUNTTYPENAME":" AppUser "}})", true, ""},
      // The first pair with a text value counts.
      {200, R"({"status":true,"data":[{"accountTypeName":1,"accounttypename":"AppUser"}]})", true,
       ""},
      {200, R"({"status":true,"data":[{"accountTypeName":"Developer"}]})", false, ""},
      {200, R"({"status":true,"data":[]})", false, ""},
      {200, R"({"status":false,"message":"   "})", false, "Oturum geçersiz."},
      {200, R"({"status":false,"message":" Süre doldu. "})", false, "Süre doldu."},
      {401, "", false, "Oturum geçersiz."},
  };
  for (const auto& c : cases) {
    // A failed case clears the session, so the next one needs a new sign-in.
    SignIn();
    Reply("GET", "Auth/GetAccountType", c.Status, c.Body);
    TServiceOutcome outcome;
    TAuthService::EnsureAppUser(outcome.OnDone(), outcome.OnError());
    ASSERT_TRUE(outcome.Wait());
    EXPECT_EQ(outcome.Succeeded(), c.Ready) << c.Body;
    EXPECT_EQ(outcome.Failed(), !c.Ready) << c.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(c.Text)) << c.Body;
    // The session survives exactly when the account is accepted.
    EXPECT_EQ(HasSession(), c.Ready) << c.Body;
  }
}

// The account check of a restored sign-in at start: only the server's refusal forgets it.
TEST_F(AuthServiceTest, OnlyARefusalForgetsASavedSignIn) {
  // A 401 or 403 forgets the sign-in in memory and on disk. No connection, a 502 or a 503 says
  // nothing about the account, so the user stays signed in and can try again later.
  struct {
    const char* Note;
    const char* Path;  // the reply is set on this path; empty = no server at all
    int Status;
    const char* Body;
    bool Kept;
    QString Text;
  } cases[] = {
      {"refused", "Auth/GetAccountType", 401, "", false, "Oturum geçersiz."},
      {"forbidden", "Auth/GetAccountType", 403, R"({"message":"Engellendi."})", false,
       "Engellendi."},
      {"no connection", "", 0, "", true, kNoConnection},
      {"server error", "Auth/GetAccountType", 503, R"({"message":"Bakımda."})", true, "Bakımda."},
      {"bad gateway on the session check", "Auth/SessionKontrol", 502, "<html>", true,
       kNoConnection},
  };
  // Disconnect leaves the service without a reachable server, so the working address is kept here
  // and set again at the start of each round.
  const QString base = ApiBaseUrl();
  for (const auto& c : cases) {
    SetApiBaseUrlForTesting(base);
    FStub->ClearReplies();
    SignIn();
    // Together with LoadSession this plays a restart: the variables are emptied, the file stays,
    // and the session is read back from it.
    ClearSessionVarsKeepFile();
    ASSERT_TRUE(LoadSession()) << c.Note;
    ResetSessionValidation();  // a restored token is checked first, as after a restart
    // An empty path stands for the case without a server; there is nothing to script then.
    if (*c.Path)
      Reply("GET", c.Path, c.Status, c.Body);
    else
      Disconnect();
    TServiceOutcome outcome;
    TAuthService::EnsureAppUser(outcome.OnDone(), outcome.OnError());
    ASSERT_TRUE(outcome.Wait()) << c.Note;
    EXPECT_TRUE(outcome.Failed()) << c.Note;
    EXPECT_EQ(outcome.Text, c.Text) << c.Note;
    EXPECT_EQ(HasSession(), c.Kept) << c.Note;
    // Memory and file have to agree. A file left behind after a refusal would bring the rejected
    // session back at the next start.
    EXPECT_EQ(QFile::exists(SessionFilePath()), c.Kept) << c.Note;
  }
}

TEST_F(AuthServiceTest, AnUnwritableDocumentsFolderSignsInWithoutRemembering) {
  // A file where the documents folder should be: no session file can be written below it (a
  // read-only folder does the same to any user but root, who runs the tests).
  QFile blocker(FFolder.filePath("Blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Only the session file gets a path below the blocking file. The key keeps a path of its own, so
  // the failure comes from writing the session.
  SetSessionStorePaths(FFolder.filePath("Blocked/zentavo.session"),
                       FFolder.filePath("AppData/session.key"));
  SetRememberSession(true);
  const TServiceOutcome outcome = Login(kDemoEmail, kDemoPassword);
  ASSERT_TRUE(outcome.Succeeded()) << outcome.Text.toStdString();
  EXPECT_EQ(SessionToken(), outcome.Text);
  EXPECT_EQ(SessionEmail(), kDemoEmail);
  // Remembering is switched off after the failed write, while the session in memory stays usable.
  EXPECT_FALSE(SessionRemember());
  // Later writes (the profile's identifier) stay in memory and are quiet.
  SetSessionGuid(QStringLiteral("G-1"));
  EXPECT_TRUE(WaitFor([this] { return !FDialogs.isEmpty(); }));
  // The condition is never met, so this waits the full 30 ms and gives an unwanted second dialog
  // time to appear. The result is ignored on purpose.
  WaitFor([] { return false; }, std::chrono::milliseconds(30));
  // ASSERT, because the next line reads the first entry.
  ASSERT_EQ(FDialogs.size(), 1);
  EXPECT_TRUE(FDialogs[0].startsWith(QStringLiteral("Oturumunuz bu bilgisayarda hatırlanamadı")));
}

TEST_F(AuthServiceTest, CheckSessionTakesOverARefreshedToken) {
  SignIn();
  TServiceOutcome plain;
  TAuthService::CheckSession(plain.OnText(), plain.OnError());
  ASSERT_TRUE(plain.Wait());
  EXPECT_TRUE(plain.Succeeded());
  EXPECT_EQ(plain.Text, QStringLiteral("Oturum geçerli."));

  // A new token in the reply makes the session valid even when status is false. It is trimmed, and
  // one inside data wins over one at the top level. Without a new token the status decides.
  struct {
    const char* Body;
    bool Valid;
    const char* Token;  // stored afterwards; empty = unchanged
    const char* Text;
  } cases[] = {
      {R"({"status":false,"message":"m","NewJwtToken":" top "})", true, "top", "m"},
      {R"({"status":false,"data":[{"NewJwtToken":"inner"}],"newJwtToken":"outer"})", true, "inner",
       ""},
      {R"({"status":false,"message":""})", false, "", "Oturum geçersiz."},
      {R"({"status":false,"message":"Bitti."})", false, "", "Bitti."},
      {R"({"status":true,"message":"Tamam"})", true, "", "Tamam"},
  };
  for (const auto& c : cases) {
    // The token carries over from case to case: after the second one it is "inner" and stays so to
    // the end. The refused cases show that CheckSession reports the failure but does not clear the
    // session itself.
    const QString before = SessionToken();
    Reply("GET", "Auth/SessionKontrol", 200, c.Body);
    TServiceOutcome outcome;
    TAuthService::CheckSession(outcome.OnText(), outcome.OnError());
    ASSERT_TRUE(outcome.Wait());
    EXPECT_EQ(outcome.Succeeded(), c.Valid) << c.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(c.Text)) << c.Body;
    EXPECT_EQ(SessionToken(), *c.Token ? QString::fromLatin1(c.Token) : before) << c.Body;
  }
}

TEST_F(AuthServiceTest, RegisterVerifyAndSignIn) {
  const QString email = QStringLiteral("yeni@zentavo.test");
  const QString password = QStringLiteral("Yeni.Sifre1");
  TServiceOutcome registered;
  TAuthService::Register("Yeni Üye", email, password, registered.OnText(), registered.OnError(),
                         "  REF42  ");
  ASSERT_TRUE(registered.Wait());
  ASSERT_TRUE(registered.Succeeded()) << registered.Text.toStdString();
  // Registering only creates the account; the user has to confirm the code and then log in.
  EXPECT_FALSE(HasSession());
  const QJsonObject body = LastBody("Auth/MemberRegister");
  EXPECT_EQ(body.keys().size(), 4);
  EXPECT_EQ(body["displayName"].toString(), "Yeni Üye");
  // The referral code is trimmed and appended to the app's own tag. A code of blanks, tried at the
  // end, adds nothing and leaves the tag alone.
  EXPECT_EQ(body["inviterGuid"].toString(), "App:Zentavo;RefCode:REF42");

  TServiceOutcome verified;
  TAuthService::VerifyActivationCode(email, "123456", verified.OnText(), verified.OnError());
  ASSERT_TRUE(verified.Wait());
  EXPECT_TRUE(verified.Succeeded()) << verified.Text.toStdString();

  EXPECT_TRUE(Login(email, password).Succeeded());
  EXPECT_EQ(SessionEmail(), email);

  TServiceOutcome blankCode;
  TAuthService::Register("X", "x@zentavo.test", password, blankCode.OnText(), blankCode.OnError(),
                         "   ");
  ASSERT_TRUE(blankCode.Wait());
  EXPECT_EQ(LastBody("Auth/MemberRegister")["inviterGuid"].toString(), "App:Zentavo");
}

TEST_F(AuthServiceTest, ConfirmationRequestsUseTheirOwnTexts) {
  using TCall = std::function<void(TServiceOutcome&)>;
  // Pairs a request path with the call that uses it and the text expected when the server gives
  // none.
  struct TOperation {
    const char* Path;
    const char* DefaultError;
    TCall Call;
  };
  const TOperation operations[] = {
      {"Auth/MemberRegister", "Kayıt işlemi başarısız.",
       [](TServiceOutcome& o) {
         TAuthService::Register("A", "a@b.c", "abc123", o.OnText(), o.OnError());
       }},
      {"Auth/ValMemResendActCode", "Doğrulama kodu gönderilemedi.",
       [](TServiceOutcome& o) {
         TAuthService::ResendActivationCode("a@b.c", o.OnText(), o.OnError());
       }},
      {"Auth/ValMemActCode", "Doğrulama kodu hatalı. Lütfen tekrar deneyin.",
       [](TServiceOutcome& o) {
         TAuthService::VerifyActivationCode("a@b.c", "12345", o.OnText(), o.OnError());
       }},
      {"Auth/RecoverPassword", "Doğrulama kodu gönderilemedi.",
       [](TServiceOutcome& o) { TAuthService::RecoverPassword("a@b.c", o.OnText(), o.OnError()); }},
      {"Auth/ChangePassword", "Şifre güncellenemedi.",
       [](TServiceOutcome& o) {
         TAuthService::ChangePassword("a@b.c", "12345", "abc123", "abc123", o.OnText(),
                                      o.OnError());
       }},
  };
  // These replies are run against all five operations, 40 combinations in total. The string "1"
  // counts as a true status, and an empty body with status 200 is a failure. On success the
  // server's message is passed on, or an empty text.
  struct {
    int Status;
    const char* Body;
    bool Ok;
    const char* Text;  // null = the operation's default error
  } replies[] = {
      {200, R"({"status":true})", true, ""},
      {200, R"({"status":"1","message":"Gönderildi."})", true, "Gönderildi."},
      {200, R"({"status":false})", false, nullptr},
      {200, "", false, nullptr},
      {200, R"({"status":false,"message":"Kod süresi doldu."})", false, "Kod süresi doldu."},
      {401, "", false, "Yetkisiz istek."},
      {400, R"({"message":"Eksik alan."})", false, "Eksik alan."},
      {502, "Bad gateway", false, "İşlem sırasında bir hata oluştu."},
  };
  for (const TOperation& op : operations) {
    for (const auto& r : replies) {
      Reply("POST", op.Path, r.Status, r.Body);
      TServiceOutcome outcome;
      op.Call(outcome);
      ASSERT_TRUE(outcome.Wait());
      EXPECT_EQ(outcome.Succeeded(), r.Ok) << op.Path << " " << r.Body;
      EXPECT_EQ(outcome.Failed(), !r.Ok) << op.Path << " " << r.Body;
      // An operation's own default applies only to a reply with status 200 and no message. The 401
      // and 502 rows give the same text for all operations.
      EXPECT_EQ(outcome.Text, QString::fromUtf8(r.Text ? r.Text : op.DefaultError))
          << op.Path << " " << r.Body;
    }
  }
  // The body does not depend on the reply, so looking at the last request once after the loops is
  // enough.
  const QJsonObject change = LastBody("Auth/ChangePassword");
  EXPECT_EQ(change.keys().size(), 4);
  EXPECT_EQ(change["confirmCode"].toString(), "12345");
  EXPECT_EQ(change["reNewPassword"].toString(), "abc123");
}

TEST_F(AuthServiceTest, SocialSignIn) {
  // No id token: fails at once, inside the call, and sends nothing.
  TServiceOutcome empty;
  TAuthService::GoogleLogin("  ", "a@b.c", empty.OnText(), empty.OnError());
  // There is no Wait before this check, which is what proves that the error callback ran inside
  // the call.
  EXPECT_TRUE(empty.Failed());
  EXPECT_EQ(empty.Text, QStringLiteral("Google kimlik belirteci alınamadı."));
  TAuthService::AppleLogin("", "", "", "", "", empty.OnText(), empty.OnError());
  EXPECT_EQ(empty.Text, QStringLiteral("Apple kimlik belirteci alınamadı."));
  // The count covers both paths and comes before the first real request, so it must still be zero.
  EXPECT_EQ(FStub->RequestCount("Auth/GoogleLogin") + FStub->RequestCount("Auth/AppleLogin"), 0);

  // The stand-in refuses social sign-in with a message of its own.
  TServiceOutcome refused;
  TAuthService::GoogleLogin(" id ", "", refused.OnText(), refused.OnError());
  ASSERT_TRUE(refused.Wait());
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(refused.Text, QStringLiteral("Sosyal giriş bu sunucuda desteklenmiyor."));
  // The id token is trimmed before it is sent, and the app's tag goes along although no referral
  // code was given.
  EXPECT_EQ(LastBody("Auth/GoogleLogin")["idToken"].toString(), "id");
  EXPECT_EQ(LastBody("Auth/GoogleLogin")["inviterGuid"].toString(), "App:Zentavo");

  // Accepted through "success" with the token only at the top level; an id token without a
  // payload part gives no e-mail, so none is stored.
  const QString token = DemoToken();
  // As with Login, the token has to be a real one for the requests that follow the sign-in.
  Reply("POST", "Auth/AppleLogin", 200,
        R"({"success":true,"token":")" + token.toStdString() + R"("})");
  TServiceOutcome apple;
  TAuthService::AppleLogin("header-only", "", " Ada ", "  ", "", apple.OnText(), apple.OnError());
  ASSERT_TRUE(apple.Wait());
  ASSERT_TRUE(apple.Succeeded()) << apple.Text.toStdString();
  EXPECT_EQ(apple.Text, token);
  EXPECT_EQ(SessionToken(), token);
  EXPECT_TRUE(SessionEmail().isEmpty());
  const QJsonObject body = LastBody("Auth/AppleLogin");
  EXPECT_EQ(body["displayName"].toString(), "Ada");
  // isNull holds only for a key that is present with a JSON null; a key left out would be
  // undefined and fail here. Blank names are sent as null, while an empty e-mail is left out
  // altogether.
  EXPECT_TRUE(body["firstName"].isNull());
  EXPECT_TRUE(body["lastName"].isNull());
  EXPECT_FALSE(body.contains("email"));

  // "success" does not count for Google; the data's result text explains the refusal.
  Reply("POST", "Auth/GoogleLogin", 200,
        R"({"success":true,"message":"m","data":{"resulT_TEXT":"Hesap bulunamadı.","token":"t"}})");
  TServiceOutcome google;
  TAuthService::GoogleLogin("id", "", google.OnText(), google.OnError());
  ASSERT_TRUE(google.Wait());
  EXPECT_EQ(google.Text, QStringLiteral("Hesap bulunamadı."));
}

TEST(EmailFromJwtTest, ReadsOnlyTheEmailClaim) {
  // Encodes a payload the way a JWT does, with the URL-safe alphabet and no padding. The header
  // and signature in the cases are plain letters, because only the middle part is read.
  auto part = [](const QByteArray& json) {
    return QString::fromLatin1(
        json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
  };
  // The claim is trimmed, and a token of two parts is enough. A payload that is not an object,
  // does not decode or has no "email" key gives an empty text and not an error, so a caller can
  // store the result as it is.
  const struct {
    QString Token;
    const char* Email;
  } cases[] = {
      {"h." + part(R"({"email":" ada@zentavo.test "})") + ".s", "ada@zentavo.test"},
      {"h." + part(R"({"email":"ü@b.c","sub":"x"})"), "ü@b.c"},  // URL-safe alphabet, no padding
      {"h." + part(R"({"mail":"a@b.c"})") + ".s", ""},
      {"h." + part("[1]") + ".s", ""},
      {"h.!!!notbase64.s", ""},
      {"no-dots", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EmailFromJwt(c.Token), QString::fromUtf8(c.Email)) << c.Token.toStdString();
}

}  // namespace
}  // namespace zt::test
