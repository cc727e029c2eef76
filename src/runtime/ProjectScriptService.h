/*
 * Declares the calls that load a project's scripts, single parameters and user data, with the row
 * and result types they pass around. BuildProject, FetchParam and FetchProjectUserData start
 * requests and answer through callbacks. Apart from FetchModule, the step functions send nothing:
 * they read replies, choose error texts and build the model from rows.
 */
#pragma once

#include "runtime/ProjectModel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace zt {

class TJSONValue;

// One row of a project's parameter list as the platform returns it.
struct TParamRow {
  QString ParamGuid;
  QString ParamName;
  // In unit rows this holds the kind, such as VXFormCode, and ValueText holds the script or form
  // design.
  QString ValueStr;
  QString ValueText;
  std::int32_t ValueInteger = 0;
  QString ValueDate;
  // A row with a nonzero value is skipped when scripts or parameters are looked up.
  std::int32_t RecDeleted = 0;
};

struct TZtProjectParam {
  // Must be checked first: false, with the other fields at their defaults, means no row matched,
  // which is not reported as an error.
  bool Found = false;
  QString ValueStr;
  QString ValueText;
  std::int32_t ValueInteger = 0;
  QString ValueDate;
};

using TProjectBuildSuccess = std::function<void(const TZtProject& project)>;
using TProjectParamSuccess = std::function<void(const TZtProjectParam& param)>;
using TProjectUserDataSuccess = std::function<void(const QString& dataJson)>;
using TProjectParamError = std::function<void(const QString& message)>;
using TParamRowsSuccess = std::function<void(const std::vector<TParamRow>& rows)>;

// Reads a project's scripts and parameters from the platform and builds the project model.
// Every request reports exactly once, on the main thread, with final (picked) texts.
class TProjectScriptService {
 public:
  TProjectScriptService() = delete;

  static void BuildProject(const QString& firmGuid, const QString& projectGuid,
                           const QString& projectName, TProjectBuildSuccess onSuccess,
                           TProjectParamError onError);
  static void FetchParam(const QString& firmGuid, const QString& projectGuid,
                         const QString& moduleName, const QString& paramName,
                         TProjectParamSuccess onSuccess, TProjectParamError onError);
  // The data reaches onSuccess as JSON text with non-ASCII characters escaped.
  static void FetchProjectUserData(const QString& firmGuid, const QString& projectGuid,
                                   const QString& dataId, TProjectUserDataSuccess onSuccess,
                                   TProjectParamError onError);
  // Raw text of the last failed user-data request, emptied when the next one starts.
  static QString LastUserDataErrorRaw();
  static QString AccessDeniedMessage();
  // Also consults LastUserDataErrorRaw, so the answer can be true for a message that names no id
  // itself.
  static bool IsIdentityError(const QString& message);

  // The steps of the requests, open for tests that feed replies without a server.
  static void FetchModule(const QString& firmGuid, const QString& projectGuid,
                          const QString& moduleName, TParamRowsSuccess onSuccess,
                          TProjectParamError onError);
  static void ReadModuleReply(TJSONValue* reply, const QString& moduleName,
                              const TParamRowsSuccess& onSuccess,
                              const TProjectParamError& onError);
  static QString ModuleErrorText(const QString& text, int status, const QString& moduleName);
  // Returns false with error set, and project unchanged, when mainRows holds no usable script.
  static bool BuildFromRows(const QString& firmGuid, const QString& projectGuid,
                            const QString& projectName, const std::vector<TParamRow>& mainRows,
                            const std::vector<TParamRow>& unitRows, TZtProject& project,
                            QString& error);
  static QString UnitNameOfRow(const TParamRow& row);
  static void ReadUserDataReply(TJSONValue* reply, const TProjectUserDataSuccess& onSuccess,
                                const TProjectParamError& onError);
  static QString UserDataErrorText(const QString& text, int status);
};

}  // namespace zt
