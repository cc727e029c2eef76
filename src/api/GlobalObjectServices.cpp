// The global object's members that reach services only the running project can perform: cloud
// lists and queries, project user data, notifications, no-reply mail and legacy data forms.
#include "api/GlobalObject.h"
#include "api/GlobalObjectRegistration.h"
#include "api/LegacyDataAccessRegistry.h"
#include "api/ScriptRegistryDefine.h"
#include "api/SystemGlobals.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/MainThreadQueue.h"
#include "runtime/BridgeHooks.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/UiText.h"
#include "services/JsonQuery.h"
#include "services/LegacyDataAccess.h"

#include <chrono>
#include <thread>
#include <vector>

namespace zt {

namespace {

QString Text(TvxVirtualMachine* m, int i) {
  return m->GetInputArgAsString(i);
}

// The text holds the English and the Turkish wording parted by "|", and PickUiText chooses between
// them. It is read as UTF-8 because the Turkish half has letters outside ASCII. Being noreturn, it
// lets callers use their hook right after the check without an else branch.
[[noreturn]] void NotConnected(const char* ABilingualText) {
  throw Exception(PickUiText(QString::fromUtf8(ABilingualText)));
}

// A list result as a new dataset the project session frees when the project closes.
void ReturnJsonQuery(TvxVirtualMachine* m, const QString& AJson) {
  // release() gives up ownership here, and the hook hears of the object before the script receives
  // it, so the session already knows the query when script code first uses it.
  TZtJsonQuery* query = TZtJsonQuery::CreateFromJSON(AJson).release();
  if (OnScriptObjectCreated) OnScriptObjectCreated(query);
  m->ReturnOutputArg(ObjectToVariant(query));
}

// Checks run from cheap to costly: the right object, then a connected service, then the call
// itself. A service failure is raised with the method name in front, so the script's error message
// says which call failed.
void CloudQueryProc(TvxVirtualMachine* m) {
  if (!CalledOnGlobalObject(m)) return;
  if (!OnCloudQuery)
    NotConnected(
        "DBCloudQueryWith: The cloud data service is not connected.|DBCloudQueryWith: Cloud veri "
        "servisi bağlı değil.");
  const TZtCloudQueryResult result =
      OnCloudQuery(m->GetInputArgAsInteger(0), Text(m, 1), Text(m, 2));
  if (!result.Success) throw Exception(QStringLiteral("DBCloudQueryWith: ") + result.ErrorMessage);
  ReturnJsonQuery(m, result.Json);
}

void CloudSqlSelectProc(TvxVirtualMachine* m) {
  // The global object is kept, not just tested, because this call also records its outcome in
  // FDBLastError.
  TZentavoGlobalObj* self = CalledOnGlobalObject(m);
  if (!self) return;
  if (!OnCloudSqlSelect)
    NotConnected(
        "DBCloudSQLSelectWith: The SQL query service is not connected.|DBCloudSQLSelectWith: SQL "
        "sorgu servisi bağlı değil.");
  const TZtCloudQueryResult result = OnCloudSqlSelect(Text(m, 0));
  if (!result.Success) {
    // Stored before the throw, so that a script that catches the exception can still read the
    // reason from the field. A later successful select clears it again.
    self->FDBLastError = result.ErrorMessage;
    throw Exception(QStringLiteral("DBCloudSQLSelectWith: ") + result.ErrorMessage);
  }
  self->FDBLastError.clear();
  ReturnJsonQuery(m, result.Json);
}

// Saves never raise for a service failure: scripts read the outcome from the result and
// DBLastError.
void ReportCloudPost(TZentavoGlobalObj& self, TvxVirtualMachine* m,
                     const TZtCloudQueryResult& AResult) {
  // On success the error is cleared and the returned JSON and GUID are stored. On failure
  // FGlobalResult and FLastResultGUID keep the values of an earlier save, so a script has to look
  // at the Boolean result before it reads them.
  if (AResult.Success) {
    self.FDBLastError.clear();
    self.FGlobalResult = AResult.Json;
    self.FLastResultGUID = AResult.ResultGuid;
  } else {
    // A failure without detail gets a general text. FDBLastError is thus not left blank after a
    // failed save, and scripts can tell failure from success by the field as well.
    self.FDBLastError = AResult.ErrorMessage.trimmed().isEmpty()
                            ? PickUiText(QStringLiteral(
                                  "Cloud save failed; the service returned no error detail.|Cloud "
                                  "kayıt işlemi başarısız oldu; servis hata ayrıntısı döndürmedi."))
                            : AResult.ErrorMessage;
  }
  m->ReturnOutputArg(AResult.Success);
}

// Sends the JSON of a query object, where CloudPostJsonProc sends text supplied by the script;
// both end in ReportCloudPost. A missing service or a wrong argument still raises, since neither
// is an answer from the service.
void CloudPostQueryProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* self = CalledOnGlobalObject(m);
  if (!self) return;
  if (!OnCloudPost)
    NotConnected(
        "DBCloudPostQuery: The cloud save service is not connected.|DBCloudPostQuery: Cloud kayıt "
        "servisi bağlı değil.");
  // The cast also yields null for a missing object, so null and an object of another class end in
  // the same exception before anything is sent.
  auto* data = ObjectAs<TZtJsonQuery>(m->GetInputArgAsObject(1));
  if (!data)
    throw EArgumentException(PickUiText(QStringLiteral(
        "DBCloudPostQuery: DataObject must be a TZtJsonQuery.|DBCloudPostQuery: DataObject "
        "geçerli bir TZtJsonQuery olmalı.")));
  ReportCloudPost(*self, m, OnCloudPost(m->GetInputArgAsInteger(0), data->GetJSONString()));
}

void CloudPostJsonProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* self = CalledOnGlobalObject(m);
  if (!self) return;
  if (!OnCloudPost)
    NotConnected(
        "DBCloudPostJSON: The cloud save service is not connected.|DBCloudPostJSON: Cloud kayıt "
        "servisi bağlı değil.");
  ReportCloudPost(*self, m, OnCloudPost(m->GetInputArgAsInteger(0), Text(m, 1)));
}

void ProjectUserDataProc(TvxVirtualMachine* m) {
  if (!OnProjectUserData)
    NotConnected(
        "GetProjectUserData: The project user service is not connected.|GetProjectUserData: Proje "
        "kullanıcı servisi bağlı değil.");
  // Trimmed so that an argument of spaces counts as missing. A missing ID falls back to
  // FAppUserGUID of the registered global object, and the call raises if that is empty too or no
  // global object exists. The service is therefore not asked with an empty ID.
  QString dataId = Text(m, 0).trimmed();
  if (dataId.isEmpty())
    if (TZentavoGlobalObj* global = TZtSystemGlobals::GlobalObject()) dataId = global->FAppUserGUID;
  if (dataId.isEmpty())
    throw Exception(QStringLiteral(
        "GetProjectUserData: dataId boş olamaz. Tek kullanıcı için Zentavo.AppUserGuid, tüm "
        "kullanıcılar için AllUsersGUID kullanın."));
  const TZtCloudQueryResult result = OnProjectUserData(dataId);
  if (!result.Success)
    throw Exception(QStringLiteral("GetProjectUserData: ") + result.ErrorMessage);
  ReturnJsonQuery(m, result.Json);
}

void NotificationsProc(TvxVirtualMachine* m) {
  if (!OnGetNotifications)
    NotConnected(
        "GetNotifications: The notification service is not connected.|GetNotifications: Bildirim "
        "servisi bağlı değil.");
  // Both filters go to the service as given; unlike the user data ID, an empty one is not replaced
  // or refused here.
  const TZtCloudQueryResult result = OnGetNotifications(Text(m, 0), Text(m, 1));
  if (!result.Success) throw Exception(QStringLiteral("GetNotifications: ") + result.ErrorMessage);
  ReturnJsonQuery(m, result.Json);
}

// Reports a missing mail service as false instead of raising, so the script sees the same kind of
// result whether or not the service is connected.
void SendMailNoReplayProc(TvxVirtualMachine* m) {
  if (!OnSendMailNoReplay) {
    m->ReturnOutputArg(false);
    return;
  }
  m->ReturnOutputArg(OnSendMailNoReplay(Text(m, 0), Text(m, 1), Text(m, 2)));
}

void RunOpenFormProc(TvxVirtualMachine* m) {
  TObject* object = m->GetInputArgAsObject(0);
  auto* params = ObjectAs<TOpenFormParams>(object);
  // Null is let through and yields 0 below, but an object of another class raises. The condition
  // needs both pointers, because params is null in either case.
  if (object && !params) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  m->ReturnOutputArg(OnOpenLegacyForm && params ? OnOpenLegacyForm(params) : 0);
}

// Builds the parameter object from four numbers, in the order of the registered hint. It lives on
// the stack of this call, so the hook has to be finished with the pointer when it returns.
void OpenFormProc(TvxVirtualMachine* m) {
  TOpenFormParams params;
  // Each number is cut to one byte before the cast, so values wrap at 256: 257 becomes 1 and -1
  // becomes 255. No check against the enum's range is made here.
  params.FOpenFormTemplate = static_cast<TFormTemplate>(std::uint8_t(m->GetInputArgAsInteger(0)));
  params.FOpenDisplayType = static_cast<TFormDisplayType>(std::uint8_t(m->GetInputArgAsInteger(1)));
  params.FRecordOption = static_cast<TFormRecordOption>(std::uint8_t(m->GetInputArgAsInteger(2)));
  params.FFilterOption = static_cast<TFormFilterOption>(std::uint8_t(m->GetInputArgAsInteger(3)));
  m->ReturnOutputArg(OnOpenLegacyForm ? OnOpenLegacyForm(&params) : 0);
}

// Does nothing when no project service is connected; the script gets no error and no result that
// would tell it so.
void SaveAsProjectProc(TvxVirtualMachine* m) {
  if (OnSaveProjectAs) OnSaveProjectAs(Text(m, 0));
}

void ReloadFormDataProc(TvxVirtualMachine*) {
  if (OnReloadFormData) OnReloadFormData();
}

void GetFormVariableProc(TvxVirtualMachine* m) {
  // Read as 64 bits so that the range test sees the number the script passed: 4294967296 stays out
  // of range, whereas cut to 32 bits it would turn into form 0.
  const std::int64_t form = m->GetInputArgAsInt64(0);
  // ftEvaloras serves as the last valid template. An enum value added after it is treated as
  // unknown, with an empty string as the result, until this bound is moved.
  const bool known = form >= 0 && form <= std::int64_t(TFormTemplate::ftEvaloras);
  m->ReturnOutputArg(known ? TZtLegacyDataAccessRegistry::SelectedValue(
                                 static_cast<TFormTemplate>(form), Text(m, 1))
                           : QString());
}

// One member of the global object. There is no minimum count, because the registration passes
// MaxArgs as the number of optional arguments too. ReturnsQuery sets TZtJsonQuery as the declared
// result class and belongs with a tkClass result.
struct TServiceRow {
  const char* Name;
  const char* Hints;
  int MaxArgs;
  TvxTypeKind Result;
  bool ReturnsQuery;
  TMachineProc Proc;
};

}  // namespace

// Adds one group of members to the class, so the caller can place the groups between its own
// registrations. AGroup is the position in the table: 0 starts with GetProjectUserData and 3 holds
// the cloud calls. Inserting a group shifts the numbers of those behind it.
void DefineGlobalObjectServiceMembers(TvxClass* AClass, int AGroup) {
  using K = TvxTypeKind;
  static const std::vector<std::vector<TServiceRow>> groups = {
      {
          {"GetProjectUserData", "xDataID:String", 1, K::tkClass, true,
           Host<&ProjectUserDataProc>()},
          {"GetNotifications", "FilterGuid:String; Filter:String", 2, K::tkClass, true,
           Host<&NotificationsProc>()},
          {"RunOpenForm", "OpenFormParams:TOpenFormParams", 1, K::tkInteger, false,
           Host<&RunOpenFormProc>()},
          {"OpenForm",
           "FormName:Integer; OpenStyle:Integer; Recording:Integer; FilterOption:Integer", 4,
           K::tkInteger, false, Host<&OpenFormProc>()},
          {"SaveAsProject", "AFileName:String", 1, K::tkNone, false, Host<&SaveAsProjectProc>()},
      },
      {
          {"SendMailNoReplay", "TitleStr:String; BodyStr:String; UserGUID:String", 3, K::tkVariant,
           false, Host<&SendMailNoReplayProc>()},
          {"GetFormVariable", "SourceForm:Integer; VarName:String", 2, K::tkString, false,
           Host<&GetFormVariableProc>()},
      },
      {
          {"ReloadFormData", "", 0, K::tkNone, false, Host<&ReloadFormDataProc>()},
      },
      {
          {"DBCloudSQLSelectWith", "SQLStr:String", 1, K::tkClass, true,
           Host<&CloudSqlSelectProc>()},
          {"DBCloudQueryWith", "CloudDataSource:Integer; Filter_GUID:String; FilterStr:String", 3,
           K::tkClass, true, Host<&CloudQueryProc>()},
          {"DBCloudPostQuery", "CloudDataSource:Integer; DataObject:TZtJsonQuery", 2, K::tkVariant,
           false, Host<&CloudPostQueryProc>()},
          {"DBCloudPostJSON", "CloudDataSource:Integer; DataJSON:String", 2, K::tkVariant, false,
           Host<&CloudPostJsonProc>()},
      },
  };
  // A number outside the table adds nothing and raises nothing, so a wrong group number shows up
  // just as missing script members.
  if (AGroup < 0 || AGroup >= int(groups.size())) return;
  for (const TServiceRow& row : groups[std::size_t(AGroup)])
    AClass->DefineMethod(QString::fromLatin1(row.Name), row.MaxArgs, row.Result,
                         row.ReturnsQuery ? TZtJsonQuery::StaticClass() : nullptr, row.Proc, false,
                         row.MaxArgs, QString::fromUtf8(row.Hints));
}

// Returns a reference to the stored function, so a caller can put another waiter in its place for
// the whole process. The default blocks the calling thread for the full time.
TSleepAndCallWaiter& SleepAndCallWaiter() {
  static TSleepAndCallWaiter waiter = [](int AMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
  };
  return waiter;
}

// Counterpart of SleepAndCallWaiter that returns at once. The wait happens on a detached thread,
// but the call itself is queued to the main thread, so script code does not run on the waiting
// thread. It is replaceable through the returned reference as well.
TSleepAndCallScheduler& SleepAndCallScheduler() {
  static TSleepAndCallScheduler scheduler = [](int AMilliseconds, std::function<void()> ACall) {
    // The lambda is mutable because a captured function would otherwise be const, and std::move
    // would then copy it instead of moving it.
    std::thread([AMilliseconds, call = std::move(ACall)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
      QueueToMainThread(std::move(call));
    }).detach();
  };
  return scheduler;
}

}  // namespace zt
