#pragma once

#include <QString>
#include <functional>

namespace zt {

class TJSONValue;

using TNotificationSuccess = std::function<void()>;
using TNotificationJsonSuccess = std::function<void(const QString& json)>;
using TNotificationError = std::function<void(const QString& text)>;

// The platform's push notifications for the open project: this installation's push token, the
// project's notifications, and sending to one user, to the whole project or to all but some.
// Every request names the open project as the runner reports it at that moment; every result
// arrives on the main thread, and every error text ends with the firm and project identifiers so
// that a script's log shows which project a failure belongs to.
class TNotificationService {
 public:
  TNotificationService() = delete;

  // An empty token sends nothing and reports nothing.
  static void RegisterDeviceToken(const QString& deviceToken, TNotificationSuccess onSuccess,
                                  TNotificationError onError);
  // Quiet: no busy signal, no session check.
  static void UnregisterDeviceToken(const QString& deviceToken, TNotificationSuccess onSuccess,
                                    TNotificationError onError);
  // Success gives the reply's "data" as JSON text.
  static void GetNotifications(const QString& filterGuid, const QString& filterText,
                               TNotificationJsonSuccess onSuccess, TNotificationError onError);
  static void SendToUser(const QString& toUserGuid, const QString& title, const QString& body,
                         TNotificationSuccess onSuccess, TNotificationError onError);
  static void SendToProject(const QString& title, const QString& body,
                            TNotificationSuccess onSuccess, TNotificationError onError);
  static void SendToProjectExcept(const QString& excludedUserGuids, const QString& title,
                                  const QString& body, TNotificationSuccess onSuccess,
                                  TNotificationError onError);
  // To the whole project when the exclusion text is blank.
  static void SendToAllWithoutUsers(const QString& excludedUserGuids, const QString& title,
                                    const QString& body, TNotificationSuccess onSuccess,
                                    TNotificationError onError);

  // The reply rules, open for tests that feed replies without a server.
  static void HandleNotificationResult(const TJSONValue* reply,
                                       const TNotificationSuccess& onSuccess,
                                       const TNotificationError& onError);
  static QString HandleNotificationError(const QString& text, int status);
  static QString GetNotificationsEndpoint(const QString& filterGuid, const QString& filterText);
};

}  // namespace zt
