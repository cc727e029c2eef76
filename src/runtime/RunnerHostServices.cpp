/*
 * Gives scripts blocking calls on top of callback-based web services. A handler starts a request
 * whose callbacks write into a shared completion, then runs the Qt event loop until an answer
 * arrives or a time limit passes. Cloud requests share QueryAndWait and sends share SendAndWait,
 * while notification calls come from the runner's own services first and from a process-wide
 * installed set second. Other events run during a wait, so runner state can change before a
 * handler returns. The last handlers only pass requests on to the session manager.
 */
#include "runtime/RunnerHostServices.h"

#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "runtime/SessionManager.h"
#include "runtime/UiText.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace zt {

namespace {

// The static is built on first use, so a caller running during static initialisation still finds a
// constructed object.
TZtNotificationCalls& NotificationCalls() {
  static TZtNotificationCalls calls;
  return calls;
}

// One handler call's answer, shared with its callbacks: it outlives a handler that stopped
// waiting, so a late answer still has somewhere to go.
template <class T>
struct TCompletion {
  // Done is a plain bool without a lock, so the callbacks must run on the waiting thread, from the
  // events it pumps.
  bool Done = false;
  // Value-initialised, so a bool result starts as false and a send that never gets an answer
  // counts as not sent.
  T Result{};
};

}  // namespace

// Replaces the whole set, so a member left empty in the new set is empty from then on. Handlers
// copy the function they need before they wait, so a replacement made during a wait does not
// disturb the call under way.
void InstallNotificationCalls(TZtNotificationCalls calls) {
  NotificationCalls() = std::move(calls);
}

const TZtNotificationCalls& InstalledNotificationCalls() {
  return NotificationCalls();
}

// Notifications is not filled here; where one of its members is empty, the handlers turn to the
// installed calls.
TZtRunnerWebCalls DefaultRunnerWebCalls() {
  TZtRunnerWebCalls calls;
  calls.FetchParam = &TProjectScriptService::FetchParam;
  calls.FetchProjectUserData = &TProjectScriptService::FetchProjectUserData;
  calls.FetchList = &TCloudDataService::FetchList;
  calls.SaveData = &TCloudDataService::SaveData;
  calls.ExecuteQuery = &TCloudDataService::ExecuteQuery;
  calls.SendNoReplay = &TCloudDataService::SendNoReplay;
  return calls;
}

// Uses the steady clock, so a change of the system time neither shortens nor lengthens the wait.
// The limit is checked only between rounds of event processing: with a limit of 25 ms and beats
// near 10, 20 and 30 ms, an idle wait ends at about 30 ms, and a slow event handler can delay it
// further.
void WaitWhilePumping(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The heartbeat keeps the blocking wait for events short, so the deadline is seen in time even
  // when nothing else happens.
  QTimer heartbeat;
  heartbeat.start(10);
  // Testing done() first lets a call that answered at once, inside its start function, return
  // without processing any events.
  while (!done() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

TZtProjectParam TProjectRunner::HandleFetchProjectParam(const QString& moduleName,
                                                        const QString& paramName) {
  auto completion = std::make_shared<TCompletion<TZtProjectParam>>();
  // A failure and a timeout both leave the preset: the caller sees "not found".
  FServices.WebCalls.FetchParam(
      FCurrentFirmGuid, FCurrentProjectGuid, moduleName, paramName,
      [completion](const TZtProjectParam& param) {
        completion->Result = param;
        completion->Done = true;
      },
      [completion](const QString&) { completion->Done = true; });
  WaitWhilePumping([&] { return completion->Done; }, FServices.WaitLimits.Short);
  return completion->Result;
}

// The result is prepared as a timeout before the request starts, and the callbacks overwrite it.
// If neither runs in time, the caller gets presetJson and the timeout text. A failure replaces
// only the message, so Json keeps the preset, for example "[]" for a list query. Giving up ends
// the wait but does not cancel the request.
TZtCloudQueryResult TProjectRunner::QueryAndWait(
    const std::function<void(std::function<void(const QString&, const QString&)>,
                             std::function<void(const QString&)>)>& start,
    const QString& presetJson, const char* timeoutText, const char* emptyErrorText) {
  auto completion = std::make_shared<TCompletion<TZtCloudQueryResult>>();
  completion->Result.Json = presetJson;
  completion->Result.ErrorMessage = PickUiText(timeoutText);
  // Picked now and copied into the error callback, which may run after this function has returned.
  const QString emptyError = PickUiText(emptyErrorText);
  start(
      [completion](const QString& json, const QString& resultGuid) {
        completion->Result.Success = true;
        // Removes the timeout text prepared above, which would otherwise accompany a successful
        // result.
        completion->Result.ErrorMessage.clear();
        completion->Result.Json = json;
        completion->Result.ResultGuid = resultGuid;
        completion->Done = true;
      },
      [completion, emptyError](const QString& message) {
        completion->Result.Success = false;
        // A message of only spaces or line breaks counts as empty and gets the fallback text; any
        // other message is kept untrimmed.
        completion->Result.ErrorMessage = message.trimmed().isEmpty() ? emptyError : message;
        completion->Done = true;
      });
  WaitWhilePumping([&] { return completion->Done; }, FServices.WaitLimits.Long);
  // Returns a copy, so a late answer changes only the shared completion and not what the caller
  // already holds.
  return completion->Result;
}

TZtCloudQueryResult TProjectRunner::HandleCloudQuery(std::int32_t dataSource,
                                                     const QString& filterGuid,
                                                     const QString& filterText) {
  return QueryAndWait(
      [&](auto onSuccess, auto onError) {
        // FetchList reports JSON alone, so the adapter supplies an empty ResultGuid. It copies
        // onSuccess because the answer can come after this lambda has ended.
        FServices.WebCalls.FetchList(
            dataSource, FCurrentFirmGuid, FCurrentProjectGuid, filterGuid, filterText,
            [onSuccess](const QString& json) { onSuccess(json, QString()); }, onError);
      },
      QStringLiteral("[]"), "Cloud query timed out.|Cloud sorgusu zaman aşımına uğradı.",
      "Cloud query service returned an empty error.|Cloud sorgu servisi boş hata mesajı "
      "döndürdü.");
}

TZtCloudQueryResult TProjectRunner::HandleCloudPost(std::int32_t dataSource,
                                                    const QString& jsonText) {
  return QueryAndWait(
      [&](auto onSuccess, auto onError) {
        // SaveData's success callback already carries both JSON and a GUID, so it needs no
        // adapter. The JSON preset is empty here, not "[]". After a timeout the save may still
        // complete on the server, so a timeout does not prove that nothing was stored.
        FServices.WebCalls.SaveData(dataSource, FCurrentFirmGuid, FCurrentProjectGuid, jsonText,
                                    onSuccess, onError);
      },
      QString(), "Cloud save timed out.|Cloud kayıt işlemi zaman aşımına uğradı.",
      "Cloud save service returned an empty error.|Cloud kayıt servisi boş hata mesajı "
      "döndürdü.");
}

TZtCloudQueryResult TProjectRunner::HandleCloudSqlSelect(const QString& queryText) {
  return QueryAndWait(
      [&](auto onSuccess, auto onError) {
        FServices.WebCalls.ExecuteQuery(
            FCurrentFirmGuid, FCurrentProjectGuid, queryText,
            [onSuccess](const QString& json) { onSuccess(json, QString()); }, onError);
      },
      QStringLiteral("[]"), "SQL query timed out.|SQL sorgusu zaman aşımına uğradı.",
      "SQL query service returned an empty error.|SQL sorgu servisi boş hata mesajı döndürdü.");
}

TZtCloudQueryResult TProjectRunner::HandleProjectUserData(const QString& dataId) {
  QString id = dataId.trimmed();
  // A blank id stands for the session's own member: "  " becomes SessionMemberGuid(), while " 42 "
  // is sent as "42".
  if (id.isEmpty()) id = SessionMemberGuid();
  return QueryAndWait(
      [&](auto onSuccess, auto onError) {
        FServices.WebCalls.FetchProjectUserData(
            FCurrentFirmGuid, FCurrentProjectGuid, id,
            [onSuccess](const QString& json) { onSuccess(json, QString()); }, onError);
      },
      QStringLiteral("[]"),
      "Project user data timed out.|Proje kullanıcı bilgisi zaman aşımına uğradı.",
      "Project user service returned an empty error.|Proje kullanıcı servisi boş hata mesajı "
      "döndürdü.");
}

// Does its own waiting instead of using QueryAndWait, because it has the short limit and may have
// no service to call at all.
TZtCloudQueryResult TProjectRunner::HandleGetNotifications(const QString& filterGuid,
                                                           const QString& filterText) {
  auto get = FServices.WebCalls.Notifications.GetNotifications
                 ? FServices.WebCalls.Notifications.GetNotifications
                 : InstalledNotificationCalls().GetNotifications;
  auto completion = std::make_shared<TCompletion<TZtCloudQueryResult>>();
  const QString emptyError = PickUiText(
      "Notification service returned an empty error.|Bildirim servisi boş hata mesajı döndürdü.");
  completion->Result.Json = QStringLiteral("[]");
  completion->Result.ErrorMessage =
      PickUiText("Notifications timed out.|Bildirimler alınırken zaman aşımına uğradı.");
  // Also serves the case without a service, where the empty message turns into the fallback text
  // and the list stays "[]".
  auto onError = [completion, emptyError](const QString& message) {
    completion->Result.Success = false;
    completion->Result.ErrorMessage = message.trimmed().isEmpty() ? emptyError : message;
    completion->Done = true;
  };
  if (!get) {
    // Without a notification service there is nothing to wait for.
    onError(QString());
    return completion->Result;
  }
  get(
      filterGuid, filterText,
      [completion](const QString& json) {
        completion->Result.Success = true;
        completion->Result.ErrorMessage.clear();
        completion->Result.Json = json;
        completion->Done = true;
      },
      onError);
  WaitWhilePumping([&] { return completion->Done; }, FServices.WaitLimits.Short);
  return completion->Result;
}

// Stores the text without its log prefix. Mail failures land in FLastNotificationError too, and
// both notification kinds share one prefix.
void TProjectRunner::SendFailed(TSendKind kind, const QString& text) {
  FLastNotificationError = text;
  RevealConsole();
  if (kind == TSendKind::Mail)
    LogLine(QStringLiteral("[Mail] ") + text);
  else
    LogLine(PickUiText("[Notify] Error: |[Bildirim] Hata: ") + text);
}

// Returns true only if success arrived within the short limit. False covers both a reported
// failure and a timeout, and after a timeout the message may still go out.
bool TProjectRunner::SendAndWait(TSendKind kind, const TSendStart& start) {
  auto completion = std::make_shared<TCompletion<bool>>();
  // Cleared first, so a text left by an earlier send is not taken for this one's failure.
  FLastNotificationError.clear();
  // The callbacks hold a weak pointer instead of this, so an answer arriving after FAlive is
  // released skips the logging and does not touch the runner.
  std::weak_ptr<TProjectRunner*> alive = FAlive;
  // Late answers still log, and a late failure still leaves its text and shows the console.
  start(
      [completion, alive](const QString& successLine) {
        completion->Result = true;
        completion->Done = true;
        if (auto runner = alive.lock()) (*runner)->LogLine(successLine);
      },
      [completion, alive, kind](const QString& message) {
        completion->Done = true;
        if (auto runner = alive.lock()) (*runner)->SendFailed(kind, message);
      });
  WaitWhilePumping([&] { return completion->Done; }, FServices.WaitLimits.Short);
  // A reported failure has set Done and gone through SendFailed already, so only a real timeout is
  // logged here. The text names 20 seconds literally, so it has to change together with
  // WaitLimits.Short.
  if (!completion->Done) {
    FLastNotificationError = PickUiText(
        "Request timed out (20s); no response from the server.|İstek "
        "zaman aşımına uğradı (20sn) - sunucudan yanıt alınamadı.");
    RevealConsole();
    LogLine((kind == TSendKind::Mail ? QStringLiteral("[Mail] ")
                                     : PickUiText("[Notify] |[Bildirim] ")) +
            FLastNotificationError);
  }
  return completion->Result;
}

bool TProjectRunner::HandleSendNotification(const QString& title, const QString& body,
                                            const QString& userGuid) {
  auto send = FServices.WebCalls.Notifications.SendToUser
                  ? FServices.WebCalls.Notifications.SendToUser
                  : InstalledNotificationCalls().SendToUser;
  const QString line = PickUiText("[Notify] Sent: |[Bildirim] Gönderildi: ") + userGuid;
  return SendAndWait(TSendKind::Notification, [&](auto onSuccess, TZtNotifyError onError) {
    // Reporting the missing service through onError sets Done at once, so SendAndWait returns
    // false without waiting.
    if (!send) return onError(QString());
    send(
        userGuid, title, body, [onSuccess, line] { onSuccess(line); }, std::move(onError));
  });
}

bool TProjectRunner::HandleSendNotifyAllUsers(const QString& title, const QString& body,
                                              const QString& excludedUserGuids) {
  auto send = FServices.WebCalls.Notifications.SendToAllWithoutUsers
                  ? FServices.WebCalls.Notifications.SendToAllWithoutUsers
                  : InstalledNotificationCalls().SendToAllWithoutUsers;
  // Built before sending and copied into the callback, so a late success can still log it.
  // Excluding "A1" gives "[Notify] Sent to everyone (except: A1)" in English.
  const QString line =
      PickUiText("[Notify] Sent to everyone (except: |[Bildirim] Herkese gönderildi (hariç: ") +
      excludedUserGuids + QStringLiteral(")");
  return SendAndWait(TSendKind::NotifyAll, [&](auto onSuccess, TZtNotifyError onError) {
    if (!send) return onError(QString());
    send(
        excludedUserGuids, title, body, [onSuccess, line] { onSuccess(line); }, std::move(onError));
  });
}

bool TProjectRunner::HandleSendMailNoReplay(const QString& subject, const QString& bodyText,
                                            const QString& recipients) {
  return SendAndWait(TSendKind::Mail, [&](auto onSuccess, TZtNotifyError onError) {
    FServices.WebCalls.SendNoReplay(
        FCurrentFirmGuid, FCurrentProjectGuid, recipients, subject, bodyText,
        [onSuccess](const QString& message) { onSuccess(QStringLiteral("[Mail] ") + message); },
        std::move(onError));
  });
}

std::int32_t TProjectRunner::HandleOpenLegacyForm(const TOpenFormParams* params) {
  std::int32_t formTemplate = 0;
  QString customFormName;
  // The manager is tested first, so the parameters are not read without one. Either failure
  // returns 0 and opens nothing.
  if (!FManager || !ReadLegacyFormParams(params, formTemplate, customFormName)) return 0;
  return FManager->OpenLegacyForm(formTemplate, customFormName);
}

void TProjectRunner::HandleSaveProjectAs(const QString& fileName) {
  // Without a manager the request is dropped silently, as it is for reloading form data below.
  if (FManager) FManager->SaveProjectAs(fileName);
}

void TProjectRunner::HandleReloadFormData() {
  if (FManager) FManager->ReloadFormData();
}

}  // namespace zt
