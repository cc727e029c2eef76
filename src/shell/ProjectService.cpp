/*
 * Fetches the member's project list and changes favourite marks, turning JSON replies into plain
 * values or a display text for an error. GetMemberProjects passes each array element through
 * ReadMemberProject, whose small readers fall back to empty, false or 0 on missing or unfit
 * values, so one odd field does not fail the whole list. Access dates take a path of their own
 * through LastAccessFromIso, which ends in local time.
 */
#include "shell/ProjectService.h"

#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/JsonValue.h"
#include "runtime/ApiClient.h"
#include "runtime/JsonEnvelope.h"
#include "shell/ServiceReplies.h"

#include <QDateTime>
#include <initializer_list>

namespace zt {

namespace {

// The first key of the chain that is present and readable as text; a present empty value ends
// the chain.
QString ReadTextChain(const TJSONObject* item, std::initializer_list<const char*> keys) {
  QString text;
  for (const char* key : keys)
    if (TryReadText(item, QLatin1String(key), text)) return text;
  return {};
}

// Accepts a real JSON boolean and nothing else: the string "true", the number 1 and a missing key
// all read as false.
bool ReadStrictBool(const TJSONObject* item, const char* key) {
  const auto* value = dynamic_cast<const TJSONBool*>(JsonMember(item, QLatin1String(key)));
  return value && value->AsBoolean();
}

// Takes a whole JSON number or a string holding one: 7 and "7" give 7, while 2.5, "7a" and a
// missing key give 0. The caller cannot tell such a 0 from a real one.
int ReadInteger(const TJSONObject* item, const char* key) {
  const TJSONValue* value = JsonMember(item, QLatin1String(key));
  if (const auto* number = dynamic_cast<const TJSONNumber*>(value))
    return number->IsInteger() ? number->AsInt() : 0;
  bool ok = false;
  const int parsed = dynamic_cast<const TJSONString*>(value) ? value->Value().toInt(&ok) : 0;
  return ok ? parsed : 0;
}

// A zone designator can only follow the time part.
bool HasZoneDesignator(const QString& text) {
  // Looking past the "T" matters because the date part has hyphens too. In a time such as
  // "10:00:00-03:00" the hyphen does mark an offset; a date alone has no zone.
  const qsizetype timeStart = text.indexOf(QLatin1Char('T'), 0, Qt::CaseInsensitive);
  if (timeStart < 0) return false;
  const QString time = text.mid(timeStart + 1);
  return time.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive) || time.contains(QLatin1Char('+')) ||
         time.contains(QLatin1Char('-'));
}

TDateTime UtcToLocal(TDateTime utc) {
  // Rebases the day count to the Unix epoch: a value 1.5 days past UnixDateDelta becomes
  // 129,600,000 ms. Going through QDateTime applies the offset in force at that moment, including
  // daylight saving, not today's offset.
  const std::int64_t epochMs =
      DateTimeToMilliseconds(utc) - DateTimeToMilliseconds(static_cast<TDateTime>(UnixDateDelta));
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).toLocalTime();
  const QDate date = local.date();
  const QTime time = local.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                        time.second(), time.msec());
}

// The fallbacks are narrow literals with Turkish letters, so they have to be decoded as UTF-8.
QString TransportText(const QString& text, int status, const char* fallback) {
  return TransportFailureText(text, status, QString::fromUtf8(fallback));
}

}  // namespace

TDateTime LastAccessFromIso(const QString& text) {
  const QString trimmed = TrimControl(text);
  TDateTime value = 0;
  if (trimmed.isEmpty() || !TryISO8601ToDate(trimmed, value)) return 0;
  // Relies on the parser returning UTC for a text with a zone: "10:00:00+03:00" has to arrive here
  // as 07:00 before it is moved to local time. Without a zone the value passes unchanged.
  return HasZoneDesignator(trimmed) ? UtcToLocal(value) : value;
}

TMemberProject ReadMemberProject(const TJSONObject* item) {
  TMemberProject project;
  if (!item) return project;
  project.FirmGuid = ReadTextChain(item, {"Firm_GUID"});
  project.ProjectGuid = ReadTextChain(item, {"Project_GUID"});
  project.FirmActivationCode = ReadTextChain(item, {"Firm_Activation_Code"});
  project.ProjectActivationCode = ReadTextChain(item, {"Project_Activation_Code"});
  project.ProjectName = ReadTextChain(item, {"Project_Name"});
  // A separate read instead of a two-key chain, because a chain would stop at a name that is
  // present but blank and never reach the title.
  if (TrimControl(project.ProjectName).isEmpty())
    project.ProjectName = ReadTextChain(item, {"Project_Title"});
  project.ProjectMetaFileLink = ReadTextChain(item, {"ProjectMetaFile_LINK"});
  project.ProjectIconLink = ReadTextChain(item, {"ProjectIcon_LINK", "ProjectIconLink"});
  // The order of the keys is their priority: a later one counts just when those before it are
  // absent or unreadable.
  project.UserGuid =
      ReadTextChain(item, {"RESULT_DATA", "User_GUID", "Member_GUID", "userGuid", "memberGuid"});
  project.MemberProfile = ReadInteger(item, "Member_Profile");
  project.Favorite = ReadStrictBool(item, "Is_Favorite");
  project.Recent = ReadStrictBool(item, "Is_Recent");
  project.LastAccess = LastAccessFromIso(ReadTextChain(item, {"Last_Access_Date"}));
  return project;
}

void TProjectService::GetMemberProjects(TMemberProjectsSuccess onSuccess, TProjectError onError) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("param"), QString());
  TApiClient::PostJson(
      QStringLiteral("Projects/Mobile/MemberProjects"), std::move(body),
      [onSuccess, onError](TJSONValue* reply) {
        const TJSONArray* items = AsJsonArray(JsonMember(reply, QStringLiteral("data")));
        // Success needs both a positive status and an array. An empty array is a valid empty list,
        // while a missing one goes to the error path even if the status is positive.
        if (ReplyStatus(reply) && items) {
          std::vector<TMemberProject> projects;
          projects.reserve(static_cast<std::size_t>(items->Count()));
          for (int i = 0; i < items->Count(); ++i)
            projects.push_back(ReadMemberProject(AsJsonObject(items->Items(i))));
          if (onSuccess) onSuccess(projects);
          return;
        }
        const QString message = ReplyMessage(reply);
        if (onError)
          onError(message.isEmpty() ? QStringLiteral("Proje listesi alınamadı.") : message);
      },
      [onError](const QString& text, int status) {
        if (onError)
          onError(TransportText(text, status, "Proje listesi alınırken bir hata oluştu."));
      });
}

void TProjectService::ToggleFavorite(const QString& projectGuid, bool isFavorite,
                                     TProjectSuccess onSuccess, TProjectError onError) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("projectGuid"), projectGuid)
      ->AddPair(QStringLiteral("isFavorite"), std::make_unique<TJSONBool>(isFavorite));
  TApiClient::PostJson(
      QStringLiteral("Projects/ToggleFavorite"), std::move(body),
      [onSuccess, onError](TJSONValue* reply) {
        // The status alone decides; no new state is read from the reply, so onSuccess carries no
        // value.
        if (ReplyStatus(reply)) {
          if (onSuccess) onSuccess();
          return;
        }
        const QString message = ReplyMessage(reply);
        if (onError)
          onError(message.isEmpty() ? QStringLiteral("Favori güncellenemedi.") : message);
      },
      [onError](const QString& text, int status) {
        if (onError) onError(TransportText(text, status, "Favori güncellenirken bir hata oluştu."));
      });
}

}  // namespace zt
