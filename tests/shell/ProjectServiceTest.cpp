/*
 * Covers how project entries are read from JSON, how their last access time is converted, and how
 * TProjectService lists projects and toggles favourites. The first tests call the reading
 * functions directly and need no server. The fixture-based ones send real requests to the stub,
 * with its demo data or with canned replies. Together they fix the line between a field that falls
 * back to blank, an entry that becomes blank and a list that fails as a whole.
 */
#include "shell/ProjectService.h"

#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/JsonValue.h"
#include "shell/ShellServiceFixture.h"

#include <QDateTime>
#include <QTimeZone>

namespace zt::test {
namespace {

// Returns the parsed text as an object owned by the caller. The release hands the value over from
// the base-class pointer, so it is not freed twice.
std::unique_ptr<TJSONObject> Parse(const char* json) {
  std::unique_ptr<TJSONValue> value = TJSONValue::ParseJSONValue(QString::fromUtf8(json));
  EXPECT_TRUE(dynamic_cast<TJSONObject*>(value.get())) << json;
  return std::unique_ptr<TJSONObject>(dynamic_cast<TJSONObject*>(value.release()));
}

TEST(MemberProjectTest, NameIconAndUserChains) {
  // Each field has its own fallback rule. A blank name gives way to the title, but " Ad " keeps
  // its blanks. An icon link that is missing or null gives way to the second key, while an empty
  // string counts as present and stops the search. For the user, RESULT_DATA precedes User_GUID,
  // yet an array there is passed over and "u" is taken.
  const struct {
    const char* Json;
    const char* Name;
    const char* Icon;
    const char* User;
  } cases[] = {
      {R"({"Project_Name":"  ","Project_Title":"Başlık"})", "Başlık", "", ""},
      {R"({"Project_Name":"  "})", "", "", ""},
      {R"({"Project_Name":" Ad ","Project_Title":"B"})", " Ad ", "", ""},
      {R"({"ProjectIcon_LINK":"","ProjectIconLink":"x.png"})", "", "", ""},
      {R"({"ProjectIcon_LINK":null,"ProjectIconLink":"x.png"})", "", "x.png", ""},
      {R"({"ProjectIconLink":"y.png"})", "", "y.png", ""},
      {R"({"Member_GUID":"M","memberGuid":"m"})", "", "", "M"},
      {R"({"RESULT_DATA":"R","User_GUID":"U"})", "", "", "R"},
      {R"({"RESULT_DATA":[],"userGuid":"u"})", "", "", "u"},
  };
  for (const auto& c : cases) {
    // The parsed object is a temporary that lives until the end of this statement, so the project
    // must hold its own copies of the values.
    const TMemberProject project = ReadMemberProject(Parse(c.Json).get());
    EXPECT_EQ(project.ProjectName, QString::fromUtf8(c.Name)) << c.Json;
    EXPECT_EQ(project.ProjectIconLink, QString::fromUtf8(c.Icon)) << c.Json;
    EXPECT_EQ(project.UserGuid, QString::fromUtf8(c.User)) << c.Json;
  }
}

TEST(MemberProjectTest, TypedFieldsFallBackToBlank) {
  const TMemberProject typed =
      ReadMemberProject(Parse(R"({"Member_Profile":3,"Is_Favorite":true,"Is_Recent":true})").get());
  EXPECT_EQ(typed.MemberProfile, 3);
  EXPECT_TRUE(typed.Favorite);
  EXPECT_TRUE(typed.Recent);
  // Values of the wrong type are not converted: 2.5 is no whole number and gives 0, and neither
  // the string "true" nor the number 1 counts as a boolean.
  const TMemberProject loose = ReadMemberProject(
      Parse(R"({"Member_Profile":2.5,"Is_Favorite":"true","Is_Recent":1})").get());
  EXPECT_EQ(loose.MemberProfile, 0);
  EXPECT_FALSE(loose.Favorite);
  EXPECT_FALSE(loose.Recent);
  // A null object is valid input and gives a blank project.
  const TMemberProject blank = ReadMemberProject(nullptr);
  EXPECT_TRUE(blank.ProjectGuid.isEmpty());
  EXPECT_EQ(blank.LastAccess, 0);
}

TEST(MemberProjectTest, LastAccessIsLocalTime) {
  // The expected values go through the machine's own time zone, so the test holds wherever it
  // runs.
  const QDateTime utc(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
  const QDateTime local = utc.toLocalTime();
  const TDateTime expectedLocal =
      EncodeDateTime(local.date().year(), local.date().month(), local.date().day(),
                     local.time().hour(), local.time().minute(), local.time().second(), 0);
  // A text without an offset is taken as local time already, so its digits are expected unchanged.
  const TDateTime asWritten = EncodeDateTime(2024, 3, 5, 10, 20, 30, 0);
  // 13:20:30 at three hours ahead of UTC is the same instant as 10:20:30Z, so the first two cases
  // must come to the same local time. QTimeZone takes the offset in seconds.
  const QDateTime offsetLocal =
      QDateTime(QDate(2024, 3, 5), QTime(13, 20, 30), QTimeZone(3 * 3600)).toLocalTime();
  const TDateTime fromOffset = EncodeDateTime(
      offsetLocal.date().year(), offsetLocal.date().month(), offsetLocal.date().day(),
      offsetLocal.time().hour(), offsetLocal.time().minute(), offsetLocal.time().second(), 0);
  // Blanks around the text are ignored, a date without a time means midnight, and blank or
  // unreadable text gives 0 instead of an error.
  const struct {
    const char* Text;
    TDateTime Expected;
  } cases[] = {
      {"2024-03-05T10:20:30Z", expectedLocal},
      {"2024-03-05T13:20:30+03:00", fromOffset},
      {"2024-03-05T10:20:30", asWritten},
      {" 2024-03-05T10:20:30 ", asWritten},
      {"2024-03-05", EncodeDate(2024, 3, 5)},
      {"   ", 0},
      {"", 0},
      {"gestern", 0},
  };
  // The tolerance allows for floating-point rounding in the conversion.
  for (const auto& c : cases)
    EXPECT_NEAR(LastAccessFromIso(QString::fromLatin1(c.Text)), c.Expected, 1e-9) << c.Text;
}

class ProjectServiceTest : public TShellServiceTest {
 protected:
  // Only success writes to `projects`; after a failure it still holds what the previous call left
  // there.
  TServiceOutcome List(std::vector<TMemberProject>& projects) {
    TServiceOutcome outcome;
    TProjectService::GetMemberProjects(
        [&](const std::vector<TMemberProject>& list) {
          ++outcome.Successes;
          projects = list;
        },
        outcome.OnError());
    EXPECT_TRUE(outcome.Wait());
    return outcome;
  }
};

TEST_F(ProjectServiceTest, ListsTheDemoProjectsAndTogglesAFavourite) {
  SignIn();
  std::vector<TMemberProject> projects;
  ASSERT_TRUE(List(projects).Succeeded());
  ASSERT_FALSE(projects.empty());
  EXPECT_EQ(LastBody("Projects/Mobile/MemberProjects"), QJsonObject({{"param", ""}}));
  const auto hello = std::find_if(projects.begin(), projects.end(), [](const TMemberProject& p) {
    return p.ProjectGuid == QLatin1String(stub::kHelloProjectGuid);
  });
  ASSERT_NE(hello, projects.end());
  EXPECT_EQ(hello->FirmGuid, QLatin1String(stub::kDemoFirmGuid));
  EXPECT_FALSE(hello->UserGuid.isEmpty());

  // Flips whatever state the list reported, so the test does not depend on the demo project
  // starting as a favourite or not.
  const bool favourite = !hello->Favorite;
  TServiceOutcome toggled;
  TProjectService::ToggleFavorite(hello->ProjectGuid, favourite, toggled.OnDone(),
                                  toggled.OnError());
  ASSERT_TRUE(toggled.Wait());
  EXPECT_TRUE(toggled.Succeeded());
  EXPECT_TRUE(toggled.Text.isEmpty());
  EXPECT_EQ(LastBody("Projects/ToggleFavorite")["isFavorite"], QJsonValue(favourite));

  // Refilling the vector invalidates `hello`, which is why the project is searched for again
  // below.
  ASSERT_TRUE(List(projects).Succeeded());
  for (const TMemberProject& p : projects) {
    if (p.ProjectGuid == QLatin1String(stub::kHelloProjectGuid)) {
      EXPECT_EQ(p.Favorite, favourite);
    }
  }
}

TEST_F(ProjectServiceTest, ListShapes) {
  SignIn();
  std::vector<TMemberProject> projects;
  // No projects is a valid answer, distinct from a missing or malformed list.
  Reply("POST", "Projects/Mobile/MemberProjects", 200, R"({"status":true,"data":[]})");
  EXPECT_TRUE(List(projects).Succeeded());
  EXPECT_TRUE(projects.empty());

  // A malformed element yields a blank entry in its place, not a failed list.
  Reply("POST", "Projects/Mobile/MemberProjects", 200,
        R"({"status":true,"data":[{"Project_GUID":"A"},7,{"Project_GUID":"C"}]})");
  ASSERT_TRUE(List(projects).Succeeded());
  ASSERT_EQ(projects.size(), 3u);
  EXPECT_EQ(projects[0].ProjectGuid, "A");
  EXPECT_TRUE(projects[1].ProjectGuid.isEmpty());
  EXPECT_EQ(projects[2].ProjectGuid, "C");

  // An object in place of the array fails the whole list, unlike a bad element inside the array. A
  // message is passed on even from a 401.
  struct {
    int Status;
    const char* Body;
    const char* Text;
  } failures[] = {
      {200, R"({"status":true,"data":{"Project_GUID":"A"}})", "Proje listesi alınamadı."},
      {200, R"({"status":false,"message":"Yetkiniz yok."})", "Yetkiniz yok."},
      {200, "", "Proje listesi alınamadı."},
      {401, "", "Proje listesi alınırken bir hata oluştu."},
      {401, R"({"message":"Oturum geçersiz."})", "Oturum geçersiz."},
  };
  for (const auto& f : failures) {
    Reply("POST", "Projects/Mobile/MemberProjects", f.Status, f.Body);
    const TServiceOutcome outcome = List(projects);
    EXPECT_TRUE(outcome.Failed()) << f.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(f.Text)) << f.Body;
    // A 401 drops the validation of the token, so the next case needs a fresh sign-in.
    SignIn();
  }
}

TEST_F(ProjectServiceTest, FavouriteFailures) {
  SignIn();
  // A refusal without a message and an HTTP error have separate texts; "oops" is not JSON and so
  // adds nothing to the second.
  struct {
    int Status;
    const char* Body;
    const char* Text;
  } cases[] = {
      {200, R"({"status":false})", "Favori güncellenemedi."},
      {200, R"({"status":false,"message":"Proje yok."})", "Proje yok."},
      {500, "oops", "Favori güncellenirken bir hata oluştu."},
  };
  for (const auto& c : cases) {
    Reply("POST", "Projects/ToggleFavorite", c.Status, c.Body);
    TServiceOutcome outcome;
    TProjectService::ToggleFavorite("A", true, outcome.OnDone(), outcome.OnError());
    ASSERT_TRUE(outcome.Wait());
    EXPECT_TRUE(outcome.Failed()) << c.Body;
    EXPECT_EQ(outcome.Text, QString::fromUtf8(c.Text)) << c.Body;
  }
}

}  // namespace
}  // namespace zt::test
