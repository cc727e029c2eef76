#pragma once

#include <QString>
#include <functional>

namespace zt {

class TJSONValue;

using TCloudListSuccess = std::function<void(const QString& json)>;
using TCloudSaveSuccess = std::function<void(const QString& message, const QString& recordGuid)>;
using TCloudListError = std::function<void(const QString& message)>;

// The platform's hosted data for running projects: eleven cloud lists, a free SQL query and a
// no-reply mail sender. Every call ends in exactly one callback; failures of a local check come
// at once on the caller's thread, everything else later on the main thread. All texts are picked
// for the user's language.
class TCloudDataService {
 public:
  TCloudDataService() = delete;

  static void FetchList(int datasource, const QString& firmGuid, const QString& projectGuid,
                        const QString& filterGuid, const QString& filterText,
                        TCloudListSuccess onSuccess, TCloudListError onError);
  static void SaveData(int datasource, const QString& firmGuid, const QString& projectGuid,
                       const QString& jsonText, TCloudSaveSuccess onSuccess,
                       TCloudListError onError);
  static void ExecuteQuery(const QString& firmGuid, const QString& projectGuid,
                           const QString& queryText, TCloudListSuccess onSuccess,
                           TCloudListError onError);
  static void SendNoReplay(const QString& firmGuid, const QString& projectGuid,
                           const QString& recipients, const QString& subject,
                           const QString& bodyText, TCloudListError onSuccess,
                           TCloudListError onError);

  static QString EndpointForDatasource(int datasource);
  static QString InsertUpdateEndpoint(int datasource);
  // Raises EConvertError with the picked text when the data is not a JSON object or array of
  // objects.
  static QString PrepareCloudSaveBody(const QString& jsonText, const QString& firmGuid,
                                      const QString& projectGuid);

  // Reply and transport rules, open for tests that feed replies without a server.
  static void ReadListReply(TJSONValue* reply, const TCloudListSuccess& onSuccess,
                            const TCloudListError& onError);
  static void ReadSaveReply(TJSONValue* reply, const TCloudSaveSuccess& onSuccess,
                            const TCloudListError& onError);
  static void ReadQueryReply(TJSONValue* reply, const TCloudListSuccess& onSuccess,
                             const TCloudListError& onError);
  static void ReadMailReply(TJSONValue* reply, const TCloudListError& onSuccess,
                            const TCloudListError& onError);
  static QString TransportErrorText(const QString& text, int status);
};

}  // namespace zt
