/*
 * Drives the profile fetch and the account deletion of TMemberService against the fixture's stub
 * server. Each helper starts one asynchronous call, waits for its callbacks and returns a
 * TServiceOutcome, so the tests compare outcomes and texts instead of handling callbacks. A test
 * signs in first, then sets a canned answer with Reply or lets the stub answer by itself. The
 * session GUID is shared state: a successful profile replaces it, a failed one must leave it
 * alone.
 */
#include "shell/MemberService.h"

#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

class MemberServiceTest : public TShellServiceTest {
 protected:
  // Fetches the profile; `profile` receives it on success.
  TServiceOutcome GetProfile(TMemberProfile& profile) {
    TServiceOutcome outcome;
    // Both callbacks write to locals through references, so the wait has to come before the
    // return. The success callback carries a profile instead of a text, hence the count raised by
    // hand.
    TMemberService::GetProfile(
        [&](const TMemberProfile& p) {
          ++outcome.Successes;
          profile = p;
        },
        outcome.OnError());
    EXPECT_TRUE(outcome.Wait());
    return outcome;
  }

  TServiceOutcome DeleteAccount() {
    TServiceOutcome outcome;
    TMemberService::DeleteAccount(outcome.OnText(), outcome.OnError());
    EXPECT_TRUE(outcome.Wait());
    return outcome;
  }
};

TEST_F(MemberServiceTest, ProfileOfTheDemoAccount) {
  SignIn();
  TMemberProfile profile;
  ASSERT_TRUE(GetProfile(profile).Succeeded());
  EXPECT_FALSE(profile.SessionGuid.isEmpty());
  EXPECT_EQ(SessionGuid(), profile.SessionGuid);
  EXPECT_EQ(profile.MemberId, QStringLiteral("1001"));
  EXPECT_EQ(profile.MemberPoint, QStringLiteral("120"));  // the stand-in pads it with blanks
  EXPECT_EQ(profile.MemberStatus, QStringLiteral("Active"));
}

TEST_F(MemberServiceTest, ProfileFieldsComeFromTheFirstElement) {
  SignIn();
  // The first spelling of a doubled key wins: "P" is kept over "wrong". The numeric id 42 arrives
  // as text, and a null status becomes an empty string.
  Reply("GET", "Auth/GetMemberProfile", 200, R"({"status":true,"data":[
      {"sessionGuid":"G","memberProjectGUID":"P","memberProjectGuid":"wrong","memberId":42,
       "memberStatus":null,"displayName":" Ada ","userName":"ada","name":"Ada","surname":"L",
       "memberPoint":" 7 ","memberBiography":" bio ","memberWebsite":"w"},
      {"sessionGuid":"second"}]})");
  TMemberProfile profile;
  ASSERT_TRUE(GetProfile(profile).Succeeded());
  EXPECT_EQ(profile.SessionGuid, "G");
  EXPECT_EQ(profile.MemberProjectGuid, "P");
  EXPECT_EQ(profile.MemberId, "42");
  EXPECT_EQ(profile.MemberStatus, "");
  EXPECT_EQ(profile.DisplayName, " Ada ");  // only the points are trimmed
  EXPECT_EQ(profile.MemberPoint, "7");
  EXPECT_EQ(profile.MemberBiography, " bio ");
  EXPECT_EQ(SessionGuid(), "G");
}

TEST_F(MemberServiceTest, ProfileFailures) {
  SignIn();
  const QString before = SessionGuid();
  // A usable reply is an object whose "data" is an array starting with an object; an object, an
  // empty array or an array of strings fails even with a true status. The server's message wins
  // where there is one. Otherwise the fallback text depends on whether the HTTP request itself
  // succeeded.
  struct {
    int Status;
    const char* Body;
    const char* Text;
  } cases[] = {
      {200, R"({"status":true,"data":{"sessionGuid":"G"}})", "Profil bilgileri alınamadı."},
      {200, R"({"status":true,"message":"Yok.","data":{"sessionGuid":"G"}})", "Yok."},
      {200, R"({"status":true,"data":[]})", "Profil bilgileri alınamadı."},
      {200, R"({"status":true,"data":["G"]})", "Profil bilgileri alınamadı."},
      {200, R"({"status":false,"data":[{"sessionGuid":"G"}]})", "Profil bilgileri alınamadı."},
      {200, "[]", "Profil bilgileri alınamadı."},
      {401, "", "Profil bilgileri alınırken bir hata oluştu."},
      {500, R"({"message":"Sunucu meşgul."})", "Sunucu meşgul."},
  };
  for (const auto& c : cases) {
    Reply("GET", "Auth/GetMemberProfile", c.Status, c.Body);
    TMemberProfile profile;
    const TServiceOutcome outcome = GetProfile(profile);
    EXPECT_TRUE(outcome.Failed()) << c.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(c.Text)) << c.Body;
    EXPECT_EQ(SessionGuid(), before) << c.Body;
    SignIn();  // a 401 forgets the validation of the token
  }
  // Without a server the user sees the connection text, not one of the profile texts above.
  Disconnect();
  TMemberProfile profile;
  EXPECT_EQ(GetProfile(profile).Text,
            QStringLiteral("Sunucuya bağlanılamadı. Bağlantınızı kontrol edin."));
}

TEST_F(MemberServiceTest, DeletionReplies) {
  SignIn();
  const QString failed = QStringLiteral("Hesap silinemedi. Lütfen daha sonra tekrar deneyin.");
  // Expected both for a refusal without a message and for an HTTP error, whereas the profile fetch
  // shows a message sent along with a 500.
  struct {
    int Status;
    const char* Body;
    bool Ok;
    QString Text;
  } cases[] = {
      {200, R"({"status":true})", true, QStringLiteral("Hesabınız kalıcı olarak silindi.")},
      {200, R"({"status":true,"message":"Silindi."})", true, QStringLiteral("Silindi.")},
      {200, R"({"status":false})", false, failed},
      {200, R"({"status":false,"message":"Bekleyen ödeme var."})", false,
       QStringLiteral("Bekleyen ödeme var.")},
      {200, "", false, failed},
      // The body of a failed request is not read.
      {500, R"({"message":"Ayrıntı"})", false, failed},
  };
  for (const auto& c : cases) {
    Reply("DELETE", "Profile", c.Status, c.Body);
    const TServiceOutcome outcome = DeleteAccount();
    EXPECT_EQ(outcome.Succeeded(), c.Ok) << c.Body;
    EXPECT_EQ(outcome.Failed(), !c.Ok) << c.Body;
    EXPECT_EQ(outcome.Text, c.Text) << c.Body;
  }
  // The stand-in really deletes, and the service leaves signing out to its caller.
  FStub->ClearReplies();
  EXPECT_TRUE(DeleteAccount().Succeeded());
  EXPECT_TRUE(HasSession());
}

}  // namespace
}  // namespace zt::test
