/*
 * Checks joining a project by activation code and leaving it again through TProjectJoinService.
 * The helpers turn each asynchronous call into a blocking one, and the project list is read back
 * through TProjectService to see the effect on the server. The first test runs a full round trip
 * on the stub's own data; the second feeds canned replies to pin down which text reaches the
 * caller.
 */
#include "shell/ProjectJoinService.h"

#include "shell/ProjectService.h"
#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

class ProjectJoinServiceTest : public TShellServiceTest {
 protected:
  TServiceOutcome Join(const QString& codes) {
    TServiceOutcome outcome;
    TProjectJoinService::JoinProject(codes, "Linux 6.1 (64-bit)", "", outcome.OnText(),
                                     outcome.OnError());
    EXPECT_TRUE(outcome.Wait());
    return outcome;
  }
  TServiceOutcome Leave(const QString& firm, const QString& project) {
    TServiceOutcome outcome;
    TProjectJoinService::LeaveProject(firm, project, outcome.OnText(), outcome.OnError());
    EXPECT_TRUE(outcome.Wait());
    return outcome;
  }
  // Ends on an error too, in which case the list stays empty. The callers notice this through
  // their own checks on the size or on a project they expect.
  std::vector<TMemberProject> Projects() {
    std::vector<TMemberProject> projects;
    bool done = false;
    TProjectService::GetMemberProjects(
        [&](const std::vector<TMemberProject>& list) {
          projects = list;
          done = true;
        },
        [&](const QString&) { done = true; });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return projects;
  }
};

TEST_F(ProjectJoinServiceTest, LeaveAndJoinAgain) {
  SignIn();
  const std::vector<TMemberProject> before = Projects();
  const auto hello = std::find_if(before.begin(), before.end(), [](const TMemberProject& p) {
    return p.ProjectGuid == QLatin1String(stub::kHelloProjectGuid);
  });
  // Stops the test before the end iterator would be dereferenced below.
  ASSERT_NE(hello, before.end());
  const QString firm = hello->FirmGuid;
  const QString project = hello->ProjectGuid;
  // The user types one code: the firm's and the project's activation codes joined by a hyphen. It
  // is built before leaving, while the list still contains the project.
  const QString codes = hello->FirmActivationCode + "-" + hello->ProjectActivationCode;

  const TServiceOutcome left = Leave(firm, project);
  ASSERT_TRUE(left.Succeeded()) << left.Text.toStdString();
  EXPECT_EQ(left.Text, QStringLiteral("Projeden ayrıldınız."));
  EXPECT_EQ(LastBody("Params/RemoveSelfFromProject"),
            QJsonObject({{"firmGuid", firm}, {"projectGuid", project}}));
  // The list is fetched anew, so this sees the membership gone on the server and not just a
  // friendly reply.
  EXPECT_EQ(Projects().size(), before.size() - 1);
  // Leaving twice: the stand-in's own message reaches the caller.
  EXPECT_TRUE(Leave(firm, project).Failed());

  const TServiceOutcome joined = Join(codes);
  ASSERT_TRUE(joined.Succeeded()) << joined.Text.toStdString();
  EXPECT_EQ(joined.Text, QStringLiteral("Projeye başarıyla katıldın."));
  EXPECT_EQ(Projects().size(), before.size());
  const QJsonObject body = LastBody("Params/JoinDeveloperProject");
  // A missing key also reads as an empty string, so the count is what shows that a third key is
  // sent even though the device key is blank.
  EXPECT_EQ(body.keys().size(), 3);
  EXPECT_EQ(body["firmAndProjectCode"].toString(), codes);
  EXPECT_EQ(body["deviceInfo"].toString(), "Linux 6.1 (64-bit)");
  EXPECT_EQ(body["deviceKey"].toString(), "");
  EXPECT_EQ(Join("NOPE-NOPE").Text, QStringLiteral("Aktivasyon kodu geçersiz."));
}

TEST_F(ProjectJoinServiceTest, JoinReplies) {
  SignIn();
  // A refusal with status 200 and a failed request have different fallback texts. In both, a
  // message in a JSON body takes precedence; an empty or non-JSON body, such as "Not Found", leads
  // to the fallback.
  struct {
    int Status;
    const char* Body;
    bool Ok;
    const char* Text;
  } cases[] = {
      {200, R"({"status":true,"message":"Hoş geldin."})", true, "Hoş geldin."},
      {200, R"({"status":false})", false, "Aktivasyon kodu geçersiz görünüyor."},
      {200, R"({"status":false,"message":"Kod süresi doldu."})", false, "Kod süresi doldu."},
      {404, "", false, "Projeye katılırken bir hata oluştu."},
      {404, "Not Found", false, "Projeye katılırken bir hata oluştu."},
      {400, R"({"message":"Eksik kod."})", false, "Eksik kod."},
  };
  for (const auto& c : cases) {
    Reply("POST", "Params/JoinDeveloperProject", c.Status, c.Body);
    const TServiceOutcome outcome = Join("A-B");
    EXPECT_EQ(outcome.Succeeded(), c.Ok) << c.Body;
    EXPECT_EQ(outcome.Failed(), !c.Ok) << c.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(c.Text)) << c.Body;
  }
  // Leaving has a single fallback text, shared by a refusal and an HTTP error.
  Reply("POST", "Params/RemoveSelfFromProject", 200, R"({"status":false})");
  EXPECT_EQ(Leave("F", "P").Text, QStringLiteral("Projeden ayrılırken bir hata oluştu."));
  Reply("POST", "Params/RemoveSelfFromProject", 500, "");
  EXPECT_EQ(Leave("F", "P").Text, QStringLiteral("Projeden ayrılırken bir hata oluştu."));
  Disconnect();
  EXPECT_EQ(Join("A-B").Text, QStringLiteral("Sunucuya bağlanılamadı. Bağlantınızı kontrol edin."));
}

}  // namespace
}  // namespace zt::test
