/*
 * Fetches a project's script and parameter rows as JSON and turns them into a project model, a
 * single parameter or a user-data text. BuildProject sends two module requests in sequence, the
 * main script first and the units second, and joins their rows in BuildFromRows. FetchModule is
 * the request shared with FetchParam; ReadModuleReply and ModuleErrorText handle its two outcomes.
 * User data takes its own GET path, which also stores the raw error text under a lock for the
 * identity check to read. Results reach the caller through the success or error callback.
 */
#include "runtime/ProjectScriptService.h"

#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "runtime/ApiClient.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/JsonEnvelope.h"
#include "runtime/UiText.h"

#include <QUrl>
#include <mutex>

namespace zt {
namespace {

const QString kMainModule = QStringLiteral("PROJECT.SCRIPT");
const QString kUnitModule = QStringLiteral("PROJECT.SCRIPT.UNIT");

// Written and read on the main thread by the callbacks; guarded because the accessor is public.
std::mutex gRawLock;
QString gLastUserDataErrorRaw;

void SetRaw(const QString& text) {
  std::lock_guard lock(gRawLock);
  gLastUserDataErrorRaw = text;
}

QString NoConnection() {
  return PickUiText(
      "Could not connect to the server. Check your connection.|Sunucuya bağlanılamadı. "
      "Bağlantınızı kontrol edin.");
}

QString UserDataFallback() {
  return PickUiText("Could not load project user data.|Proje kullanıcı bilgisi alınamadı.");
}

// A missing key, a value that is not a number, a fraction and a number beyond 32 bits give 0:
// 2147483648 becomes 0, not a wrapped negative. A row without Rec_Deleted therefore counts as not
// deleted.
std::int32_t ReadInteger(const TJSONValue* object, const QString& key) {
  auto* number = ObjectAs<TJSONNumber>(JsonMember(object, key));
  if (!number || !number->IsInteger()) return 0;
  const std::int64_t value = number->AsInt64();
  return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<std::int32_t>(value);
}

// A missing string key gives the empty text; only strings are taken as strings.
QString ReadString(const TJSONValue* object, const QString& key) {
  auto* value = ObjectAs<TJSONString>(JsonMember(object, key));
  return value ? value->Value() : QString();
}

TParamRow RowOf(const TJSONValue* element) {
  TParamRow row;
  row.ParamGuid = ReadString(element, QStringLiteral("Param_GUID"));
  row.ParamName = ReadString(element, QStringLiteral("Param_Name"));
  row.ValueStr = ReadString(element, QStringLiteral("Value_Str"));
  row.ValueText = ReadString(element, QStringLiteral("Value_Text"));
  row.ValueInteger = ReadInteger(element, QStringLiteral("Value_Integer"));
  row.ValueDate = ReadString(element, QStringLiteral("Value_Date"));
  row.RecDeleted = ReadInteger(element, QStringLiteral("Rec_Deleted"));
  return row;
}

bool IsBlankValue(const QString& text) {
  return TrimControl(text).isEmpty();
}

// The kind is compared whole and without regard to case; BuildFromRows skips a unit row of another
// kind. VXFormDesign fills a unit's design resource, the other kinds its source code.
bool IsUnitKind(const QString& kind) {
  static const char* const kKinds[] = {"VXFormDesign", "VXFormCode", "VXObject",
                                       "VXLibrary",    "VXClass",    "VXClassCode"};
  for (const char* name : kKinds)
    if (kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Matches on parts of the upper-cased text, so the words need not be adjacent: "Firm ID 7 is
// invalid" matches through FIRM ID and INVALID. MEMBER ID is enough by itself, while a firm or
// project id has to come with INVALID.
bool IdentityRule(const QString& text) {
  const QString upper = AsciiUpper(text);
  return upper.contains(QLatin1String("MEMBER ID")) ||
         upper.contains(QLatin1String("PROJECT ID IS INVALID")) ||
         (upper.contains(QLatin1String("FIRM ID")) && upper.contains(QLatin1String("INVALID"))) ||
         (upper.contains(QLatin1String("PROJECT ID")) && upper.contains(QLatin1String("INVALID")));
}

// Keeps a value from breaking the query string: an "&" inside it becomes %26 rather than starting
// another parameter. Percent-encoding yields plain ASCII, so reading it as Latin-1 loses nothing.
QString Encode(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

QString TProjectScriptService::LastUserDataErrorRaw() {
  std::lock_guard lock(gRawLock);
  return gLastUserDataErrorRaw;
}

QString TProjectScriptService::AccessDeniedMessage() {
  return PickUiText(
      "This project is not available right now. Refresh the list and try again.|Bu projeye şu "
      "an erişilemiyor. Listeyi yenileyip tekrar deneyin.");
}

// Looks at the stored raw error as well as the message, because the visible message can be general
// while the raw text names the bad id. The raw text has to be stored before this is asked, as
// ReadUserDataReply does.
bool TProjectScriptService::IsIdentityError(const QString& message) {
  return IdentityRule(message) || IdentityRule(LastUserDataErrorRaw());
}

// Success needs an object with a true status and an array under data; an empty array still
// succeeds, with no rows. Otherwise the server's message goes to onError, or a fallback naming the
// module when there is none.
void TProjectScriptService::ReadModuleReply(TJSONValue* reply, const QString& moduleName,
                                            const TParamRowsSuccess& onSuccess,
                                            const TProjectParamError& onError) {
  auto* data = AsJsonArray(JsonMember(reply, QStringLiteral("data")));
  if (AsJsonObject(reply) && ReadJsonBool(reply, QStringLiteral("status")) && data) {
    std::vector<TParamRow> rows;
    for (int i = 0; i < data->Count(); ++i) rows.push_back(RowOf(data->Items(i)));
    if (onSuccess) onSuccess(rows);
    return;
  }
  QString message = ReadJsonText(reply, QStringLiteral("message"));
  if (message.isEmpty())
    message = PickUiText(
                  "Could not load project script parameters (|Proje script parametreleri "
                  "alınamadı (") +
              moduleName + QStringLiteral(").");
  if (onError) onError(message);
}

// Status 0 is taken as no connection, and the text is then ignored. Otherwise a message field
// inside a JSON error body wins over the general text, which carries the module name in brackets.
QString TProjectScriptService::ModuleErrorText(const QString& text, int status,
                                               const QString& moduleName) {
  if (status == 0) return NoConnection();
  std::unique_ptr<TJSONValue> parsed = ParseJson(text);
  const QString message = ReadJsonText(parsed.get(), QStringLiteral("message"));
  if (AsJsonObject(parsed.get()) && !message.isEmpty()) return message;
  return PickUiText(
             "An error occurred while loading project script parameters (|Proje script "
             "parametreleri alınırken bir hata oluştu (") +
         moduleName + QStringLiteral(").");
}

void TProjectScriptService::FetchModule(const QString& firmGuid, const QString& projectGuid,
                                        const QString& moduleName, TParamRowsSuccess onSuccess,
                                        TProjectParamError onError) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("firmGuid"), firmGuid)
      ->AddPair(QStringLiteral("projectGuid"), projectGuid)
      ->AddPair(QStringLiteral("moduleName"), moduleName)
      ->AddPair(QStringLiteral("paramName"), QString())
      ->AddPair(QStringLiteral("client"), QStringLiteral("ZENTAVOAPP"));
  TApiClient::PostJson(
      QStringLiteral("Params/MemberListOfFirmProjectParams"), std::move(body),
      [moduleName, onSuccess, onError](TJSONValue* reply) {
        ReadModuleReply(reply, moduleName, onSuccess, onError);
      },
      [moduleName, onError](const QString& text, int status) {
        if (onError) onError(ModuleErrorText(text, status, moduleName));
      });
}

// Turns a stored row name into a unit name so that a form's design and code meet in one unit. With
// ParamGuid "A1" and ParamName "a1_Form1.dfm", the prefix goes first and a VXFormDesign row then
// loses ".dfm", leaving "Form1"; a row of another kind keeps that ending.
QString TProjectScriptService::UnitNameOfRow(const TParamRow& row) {
  QString name = row.ParamName.trimmed();
  const QString prefix = row.ParamGuid.trimmed() + u'_';
  // A blank guid leaves a prefix of just "_" (size 1), which must not strip a leading underscore
  // from the real name.
  if (prefix.size() > 1 && name.startsWith(prefix, Qt::CaseInsensitive))
    name = name.mid(prefix.size());
  if (row.ValueStr.compare(QLatin1String("VXFormDesign"), Qt::CaseInsensitive) == 0 &&
      name.endsWith(QLatin1String(".dfm"), Qt::CaseInsensitive))
    name.chop(4);
  return name;
}

// Chooses the main script, groups the unit rows by name and fills project. On failure it sets
// error and leaves project as it was.
bool TProjectScriptService::BuildFromRows(const QString& firmGuid, const QString& projectGuid,
                                          const QString& projectName,
                                          const std::vector<TParamRow>& mainRows,
                                          const std::vector<TParamRow>& unitRows,
                                          TZtProject& project, QString& error) {
  const TParamRow* mainRow = nullptr;
  for (const TParamRow& row : mainRows)
    if (row.RecDeleted == 0 &&
        row.ParamName.trimmed().compare(QLatin1String("MAIN"), Qt::CaseInsensitive) == 0 &&
        !IsBlankValue(row.ValueText)) {
      mainRow = &row;
      break;
    }
  // Without a usable row named MAIN, the first row that is not deleted and has text serves as the
  // main script.
  if (!mainRow)
    for (const TParamRow& row : mainRows)
      if (row.RecDeleted == 0 && !IsBlankValue(row.ValueText)) {
        mainRow = &row;
        break;
      }
  if (!mainRow) {
    error =
        PickUiText("This project has no MAIN script.|Bu projenin ana scripti (MAIN) bulunamadı.");
    return false;
  }
  // Units in the order their names first appear.
  std::vector<TZtScriptUnit> units;
  for (const TParamRow& row : unitRows) {
    if (row.RecDeleted != 0 || IsBlankValue(row.ValueText) || !IsUnitKind(row.ValueStr)) continue;
    const QString name = UnitNameOfRow(row);
    if (name.isEmpty()) continue;
    // Names are compared exactly here, so "Form1" and "form1" become two units, though the kind
    // and prefix tests ignore case.
    auto it = std::find_if(units.begin(), units.end(),
                           [&](const TZtScriptUnit& unit) { return unit.UnitName == name; });
    if (it == units.end()) it = units.insert(units.end(), TZtScriptUnit{name, {}, {}});
    // A design row and a code row fill different fields of the same unit, in either order. Of two
    // rows for the same field the later one wins.
    if (row.ValueStr.compare(QLatin1String("VXFormDesign"), Qt::CaseInsensitive) == 0)
      it->DesignResource = row.ValueText;
    else
      it->SourceCode = row.ValueText;
  }
  project = TZtProject{};
  project.Guid = projectGuid;
  project.FirmGuid = firmGuid;
  project.Name = projectName;
  project.Units.push_back(TZtScriptUnit{QStringLiteral("Main"), mainRow->ValueText, {}});
  project.Units.insert(project.Units.end(), units.begin(), units.end());
  return true;
}

void TProjectScriptService::BuildProject(const QString& firmGuid, const QString& projectGuid,
                                         const QString& projectName, TProjectBuildSuccess onSuccess,
                                         TProjectParamError onError) {
  // The parameters are captured by value, since a reply may come after this call has returned. The
  // inner callback also takes its own copy of mainRows, which is just a reference in the outer
  // one.
  FetchModule(
      firmGuid, projectGuid, kMainModule,
      [=](const std::vector<TParamRow>& mainRows) {
        // Stop before the second request when the main script is missing.
        TZtProject probe;
        QString error;
        if (!BuildFromRows(firmGuid, projectGuid, projectName, mainRows, {}, probe, error)) {
          if (onError) onError(error);
          return;
        }
        FetchModule(
            firmGuid, projectGuid, kUnitModule,
            [=](const std::vector<TParamRow>& unitRows) {
              TZtProject project;
              QString unitError;
              if (BuildFromRows(firmGuid, projectGuid, projectName, mainRows, unitRows, project,
                                unitError)) {
                if (onSuccess) onSuccess(project);
              } else if (onError) {
                onError(unitError);
              }
            },
            onError);
      },
      onError);
}

// A parameter that is not there is no error: onSuccess gets a param with Found false. Row names
// are trimmed and matched without case, paramName is used as given, and the first matching row
// that is not deleted wins.
void TProjectScriptService::FetchParam(const QString& firmGuid, const QString& projectGuid,
                                       const QString& moduleName, const QString& paramName,
                                       TProjectParamSuccess onSuccess, TProjectParamError onError) {
  FetchModule(
      firmGuid, projectGuid, moduleName,
      [paramName, onSuccess](const std::vector<TParamRow>& rows) {
        TZtProjectParam param;
        for (const TParamRow& row : rows) {
          if (row.RecDeleted != 0 ||
              row.ParamName.trimmed().compare(paramName, Qt::CaseInsensitive) != 0)
            continue;
          param.Found = true;
          param.ValueStr = row.ValueStr;
          param.ValueText = row.ValueText;
          param.ValueInteger = row.ValueInteger;
          param.ValueDate = row.ValueDate;
          break;
        }
        if (onSuccess) onSuccess(param);
      },
      onError);
}

void TProjectScriptService::ReadUserDataReply(TJSONValue* reply,
                                              const TProjectUserDataSuccess& onSuccess,
                                              const TProjectParamError& onError) {
  TJSONValue* data = JsonMember(reply, QStringLiteral("data"));
  if (AsJsonObject(reply) && ReadJsonBool(reply, QStringLiteral("status")) && data) {
    if (onSuccess) onSuccess(WriteJson(*data, TJsonTextForm::AsciiEscaped));
    return;
  }
  // Stored before IsIdentityError below, which reads it: an identity text elsewhere in the reply
  // then also leads to the access message.
  if (AsJsonObject(reply)) SetRaw(WriteJson(*reply, TJsonTextForm::AsciiEscaped));
  QString message = ReadJsonText(reply, QStringLiteral("message"));
  if (message.isEmpty()) message = UserDataFallback();
  if (IsIdentityError(message)) message = AccessDeniedMessage();
  if (onError) onError(message);
}

// Chooses the text for a failed user-data request. A plain "Bad gateway" is shown as it stands;
// {"code":5} has no message and starts with a brace, so it becomes the fallback; a text that
// matches IdentityRule becomes the access message.
QString TProjectScriptService::UserDataErrorText(const QString& text, int status) {
  SetRaw(text);
  if (status == 0) return NoConnection();
  std::unique_ptr<TJSONValue> parsed = ParseJson(text);
  QString taken = AsJsonObject(parsed.get()) ? ReadJsonText(parsed.get(), QStringLiteral("message"))
                                             : QString();
  if (IsBlankValue(taken)) taken = text;
  if (IdentityRule(taken) || IdentityRule(text)) return AccessDeniedMessage();
  if (!IsBlankValue(taken) && !taken.startsWith(u'{')) return taken;
  return UserDataFallback();
}

void TProjectScriptService::FetchProjectUserData(const QString& firmGuid,
                                                 const QString& projectGuid, const QString& dataId,
                                                 TProjectUserDataSuccess onSuccess,
                                                 TProjectParamError onError) {
  // Clears the previous request's raw error, which IsIdentityError would otherwise match against
  // this one.
  SetRaw({});
  const QString endpoint = QStringLiteral("Params/ProjectUserData?firmGuid=") + Encode(firmGuid) +
                           QStringLiteral("&projectGuid=") + Encode(projectGuid) +
                           QStringLiteral("&dataId=") + Encode(dataId);
  TApiClient::GetJson(
      endpoint,
      [onSuccess, onError](TJSONValue* reply) { ReadUserDataReply(reply, onSuccess, onError); },
      [onError](const QString& text, int status) {
        const QString message = UserDataErrorText(text, status);
        if (onError) onError(message);
      });
}

}  // namespace zt
