// The methods and properties scripts call on the global object (Zentavo.Log(...) and so on).
#include "api/GlobalObject.h"
#include "api/GlobalObjectProcs.h"
#include "api/GlobalObjectRegistration.h"
#include "api/GlobalObjectShared.h"
#include "api/ScriptArgs.h"
#include "api/ScriptRegistryDefine.h"
#include "api/SystemGlobals.h"
#include "components/NativeMiscWrappers.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "runtime/AssetManager.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/ImagePicker.h"
#include "services/JsonQuery.h"
#include "services/LegacyDataAccess.h"
#include "services/LegacyLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <thread>

namespace zt {

using namespace globalprocs;

namespace {

// Hands its argument back, so a newly made object can be announced to the runtime hook inside a
// return expression. Null passes through without a notification.
TObject* Reported(TObject* AObject) {
  if (AObject && OnScriptObjectCreated) OnScriptObjectCreated(AObject);
  return AObject;
}

// A method body that runs only when the method is called on a global object.
template <void (*Body)(TZentavoGlobalObj&, TvxVirtualMachine*)>
void OnGlobal(TvxVirtualMachine* m) {
  // Body receives the object as a reference and needs no null check of its own. On any other
  // object nothing runs and no output argument is set.
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m)) Body(*self, m);
}

// A shared procedure that runs only when the method is called on a global object.
template <void (*Proc)(TvxVirtualMachine*)>
void Checked(TvxVirtualMachine* m) {
  // For procedures that need the check but not the object itself. This keeps them usable as bare
  // routines too, where there is no called object to test.
  if (CalledOnGlobalObject(m)) Proc(m);
}

// Prefers the object the method was called on and falls back to the process-wide one. Callers must
// still test the result, since the fallback is passed on as it comes.
TZentavoGlobalObj* GlobalOrProcessObject(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m)) return self;
  return TZtSystemGlobals::GlobalObject();
}

// Lenient lookup: an argument that is not a string list, or an index outside 0 to Count - 1, gives
// an empty string instead of an exception. With three items, index 2 gives the last one and index
// 3 gives empty text.
void StringListItemStringProc(TvxVirtualMachine* m) {
  auto* list = ObjectAs<TStrings>(m->GetInputArgAsObject(0));
  const int index = m->GetInputArgAsInteger(1);
  m->ReturnOutputArg(list && index >= 0 && index < list->Count() ? list->Strings(index)
                                                                 : QString());
}

// Strict counterpart of StringListItemStringProc, working on the global object's own list: an
// index outside 0 to Count - 1 throws and names the index, so a script can tell a bad index from
// an empty item.
void GetGlobalVarStringListItemStringProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* self = CalledOnGlobalObject(m);
  if (!self) return;
  TStringList* list = self->GetGlobalVariableStringList();
  const int index = m->GetInputArgAsInteger(0);
  if (index < 0 || index >= list->Count())
    throw EArgumentOutOfRangeException(
        QStringLiteral("GetGlobalVarStringListItemString: indeks aralık dışında (%1).").arg(index));
  m->ReturnOutputArg(list->Strings(index));
}

// The list is checked before the index because the range test reads its Count. Unlike
// StringListItemStringProc, a missing list or a bad index throws here.
void StringListItemObjectProc(TvxVirtualMachine* m) {
  if (!CalledOnGlobalObject(m)) return;
  TStrings* list = ObjectArg<TStrings>(m, 0);
  if (!list)
    throw EArgumentException(QStringLiteral("StringListItemObject: AStringList boş olamaz."));
  const int index = m->GetInputArgAsInteger(1);
  if (index < 0 || index >= list->Count())
    throw EArgumentOutOfRangeException(
        QStringLiteral("StringListItemObject: indeks aralık dışında (%1).").arg(index));
  m->ReturnOutputArg(ObjectToVariant(list->Objects(index)));
}

// Runs one routine at once and another after a delay; either name may be blank. The timeout is
// checked before anything runs, so a negative value fails without the first routine having had any
// effect.
void SleepAndCallProc(TvxVirtualMachine* m) {
  const int timeout = m->GetInputArgAsInteger(0);
  const QString before = ArgText(m, 1).trimmed();
  const QString after = ArgText(m, 2).trimmed();
  if (timeout < 0)
    throw EArgumentOutOfRangeException(
        QStringLiteral("SleepAndCall: bekleme süresi negatif olamaz."));
  if (!before.isEmpty() && OnCallRoutine) OnCallRoutine(before);
  // With nothing to call afterwards the wait happens on the calling thread. A timeout of 500 with
  // only a first routine runs that routine, waits 500 milliseconds and then returns to the script.
  if (after.isEmpty()) {
    SleepAndCallWaiter()(timeout);
    return;
  }
  // The name is captured by value because the callback can run after this procedure has returned
  // and its locals are gone. The hook is tested again inside, as it may have been cleared during
  // the wait.
  SleepAndCallScheduler()(timeout, [after] {
    if (OnCallRoutine) OnCallRoutine(after);
  });
}

// HasGlobalBitmap is asked first, so GetGlobalBitmap is not reached when there is no bitmap. A
// missing bitmap and an empty one fail with the same error, before any folder is created.
void GlobalBitmapSaveToFileProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* self = CalledOnGlobalObject(m);
  if (!self) return;
  if (!self->HasGlobalBitmap() || self->GetGlobalBitmap()->IsEmpty())
    throw EInvalidOperation(
        QStringLiteral("GlobalBitmapSaveToFile: kaydedilecek GlobalBitmap boş."));
  const QString name = ArgText(m, 0);
  if (name.trimmed().isEmpty())
    throw EArgumentException(QStringLiteral("GlobalBitmapSaveToFile: dosya adı boş olamaz."));
  // A relative name is resolved against FAppFilesPath, while an absolute one is used as it stands.
  // For "shots/a.png" the folder "shots" is created under the application files path before the
  // save.
  const QString path = QFileInfo(QDir(self->FAppFilesPath), name).absoluteFilePath();
  const QString folder = QFileInfo(path).absolutePath();
  // mkpath also succeeds when the folder already exists, so only a real failure to create it
  // throws.
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("Unable to create directory \"%1\"").arg(folder));
  self->GetGlobalBitmap()->SaveToFile(path);
}

// A null control is ignored without an error.
void SetAnchorsProc(TvxVirtualMachine* m) {
  if (!CalledOnGlobalObject(m)) return;
  TControl* control = ObjectArg<TControl>(m, 0);
  if (!control) return;
  // The layout layer keeps controls where alignment puts them; without alignment a control
  // stays at its place, which is what anchoring to the left and top sides means.
  control->SetAlign(TAlignLayout::None);
}

// Takes the form from the argument, or else treats the object the method was called on as the
// form. That second source is why the member is registered without the global object check, which
// would turn away a call made on a form.
void CallUserProfileProc(TvxVirtualMachine* m) {
  TForm* form = ObjectArg<TForm>(m, 0);
  if (!form) {
    form = ObjectAs<TForm>(m->CurrentObject());
    if (!form) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  }
  TZtSystemGlobals::ShowUserProfileForForm(form);
}

// Both arguments are tested by their actual type, and the error names the position at fault. The
// chooser is not shown until both have passed.
void ImageChooserProc(TvxVirtualMachine* m) {
  auto* form = ObjectAs<TForm>(m->GetInputArgAsObject(0));
  if (!form)
    throw EArgumentException(QStringLiteral("ImageChooser: ilk parametre TForm olmalıdır."));
  auto* image = ObjectAs<TImage>(m->GetInputArgAsObject(1));
  if (!image)
    throw EArgumentException(QStringLiteral("ImageChooser: ikinci parametre TImage olmalıdır."));
  ShowImageChooser(form, image);
}

// One getter serves each name in kCompatProperties. The machine supplies the name of the property
// being read, and that name is the key into the global object's stored values.
void CompatGetProc(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m))
    m->ReturnOutputArg(self->GetCompatValue(m->CurrentPropertyName()));
}

// Stores under the same key that CompatGetProc reads, so a value a script assigns to one of these
// properties can be read back by name.
void CompatSetProc(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m))
    self->SetCompatValue(m->CurrentPropertyName(), m->GetInputArg(0));
}

// Assigns into the global object's own bitmap instead of keeping the script's pointer, so the
// script's bitmap stays separate and may be freed afterwards. Anything that is not a TBitmap, nil
// included, throws.
void GlobalBitmapSetProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* self = CalledOnGlobalObject(m);
  if (!self) return;
  auto* bitmap = ObjectAs<TBitmap>(m->GetInputArgAsObject(0));
  if (!bitmap)
    throw EArgumentException(QStringLiteral("GlobalBitmap: atanan değer TBitmap olmalıdır."));
  self->GetGlobalBitmap()->Assign(*bitmap);
}

// One row of the member tables. Hints holds the parameter list as "Name:Type" entries separated by
// semicolons, and MaxArgs has to match the number of entries. ResultClass is set only on rows
// whose Result is tkClass and is nullptr on the others.
struct TMemberRow {
  const char* Name;
  const char* Hints;
  int MinArgs;
  int MaxArgs;
  TvxTypeKind Result;
  TClass ResultClass;
  TMachineProc Proc;
};

// A member bound to this accepts the call, does nothing and sets no output argument. The three
// procedures after it do the same but give a neutral result, chosen to suit the result kind in the
// row.
void NoOp(TvxVirtualMachine*) {}
void ReturnFalse(TvxVirtualMachine* m) {
  m->ReturnOutputArg(false);
}
void ReturnNil(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(nullptr));
}
void ReturnEmpty(TvxVirtualMachine* m) {
  m->ReturnOutputArg(QString());
}

// DefineMethod takes the full argument count plus how many of those may be left out, so the row's
// minimum is turned into a difference. DBSQLServerConnect with 6 and 8 gets 8 arguments, 2 of them
// optional; Log with 0 and 1 gets 1 optional argument.
void DefineMembers(TvxClass* AClass, std::initializer_list<TMemberRow> ARows) {
  for (const TMemberRow& row : ARows)
    AClass->DefineMethod(QString::fromLatin1(row.Name), row.MaxArgs, row.Result, row.ResultClass,
                         row.Proc, false, row.MaxArgs - row.MinArgs, QString::fromUtf8(row.Hints));
}

// Each name becomes a readable and writable variant property through the loop in
// DefineGlobalObjectMembers, so adding one here is enough to publish it. Names are converted as
// Latin-1.
const char* const kCompatProperties[] = {
    "ActiveScripter",
    "DBCloudQuery",
    "DBPostQueryAfter",
    "DBPostQueryBefore",
    "DBSelectedQItemForGuide",
    "DBSelectedQItemForThread",
    "FormCount",
    "FormMain",
    "LocationRetrieved",
    "OpenFormEvent",
    "OpenFormParams",
    "ProjectListForm",
    "ProjectTimer",
    "RunOpenFormEvent",
    "TimerProgressBreak",
    "TimerProgressIn",
    "ztTaskDialog",
    "Downloader",
    "Global_ProjectParamJSON",
    "LocalScripterLog",
    "MainScripter",
    "ProjectOnTimerScriptText",
    "ScripterActiveForm",
    "ScripterList",
};

// Trimming comes first so that leading white space cannot hide the opening brace from the test
// below.
void DataSetFromJsonProc(TvxVirtualMachine* m) {
  QString payload = ArgText(m, 0).trimmed();
  // A single object is wrapped into an array of one, so {"a":1} becomes [{"a":1}]. Text that
  // starts with anything else goes through unchanged.
  if (payload.startsWith(QLatin1Char('{'))) payload = QLatin1Char('[') + payload + QLatin1Char(']');
  // release() gives up ownership here; the new dataset is announced through the hook and then
  // handed to the script as a raw object pointer.
  m->ReturnOutputArg(ObjectToVariant(Reported(TZtJsonQuery::CreateFromJSON(payload).release())));
}
void LogProc(TvxVirtualMachine* m) {
  TZentavoRttiBridge::ZentavoLogProc(m);
}
// The colour is returned as a signed 32-bit integer, so values with the top bit set come out
// negative: 0xFFFF0000 reaches the script as -65536. The bits themselves do not change.
void HexToColorProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(static_cast<std::int32_t>(HexToAlphaColor(ArgText(m, 0))));
}
void SetClipboardProc(TvxVirtualMachine* m) {
  SetClipboardText(ArgText(m, 0));
}
void GetClipboardProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(GetClipboardText());
}
// Finds its object through GlobalOrProcessObject, so it also works when called on something else.
// Wrapping it in Checked would take that fallback away.
void SetHoldScreenProc(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* global = GlobalOrProcessObject(m))
    global->SetHoldScreen(m->GetInputArgAsBoolean(0));
}
// The list is allocated with no owner on this side; the hook is told of it before the script
// receives it.
void StringListNewProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(Reported(new TZtStringList())));
}
// Builds a fresh dataset from an empty JSON array on each call, so a script can use the result as
// an object without testing for nil.
void GetProjectUserDefParamProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(
      ObjectToVariant(Reported(TZtJsonQuery::CreateFromJSON(QStringLiteral("[]")).release())));
}
void GetCurrentLocationBody(TZentavoGlobalObj& self, TvxVirtualMachine*) {
  // The position arrives later, in LocationValue.
  self.FLocationIsActive = true;
  // The flag is raised before the sensor starts, so code that runs from within the start call
  // already sees it set. Without a manager nothing is started and no error is raised.
  if (TZtLocationManager* manager = self.GetLocationManager()) manager->StartLocationSensor();
}
// The listing is rooted at the global object's FAppFilesPath. When neither the called object nor
// the process-wide one is available, no output is set.
void GetAssetsProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* global = GlobalOrProcessObject(m);
  if (!global) return;
  m->ReturnOutputArg(ObjectToVariant(Reported(ListAssets(global->FAppFilesPath).release())));
}
// Uses the same root folder as GetAssetsProc, so both members work on one asset tree; change the
// root in both together.
void AddAssetProc(TvxVirtualMachine* m) {
  TZentavoGlobalObj* global = GlobalOrProcessObject(m);
  if (!global) return;
  m->ReturnOutputArg(AddAsset(global->FAppFilesPath, ArgText(m, 0), ArgText(m, 1)));
}
// An argument that is not a dataset gives "[]", so a script that parses the result still receives
// a valid JSON array.
void DatasetAsJsonBody(TZentavoGlobalObj&, TvxVirtualMachine* m) {
  auto* dataset = ObjectAs<TDataSet>(m->GetInputArgAsObject(0));
  m->ReturnOutputArg(dataset ? TZtJsonQuery::DataSetToJSONString(dataset) : QStringLiteral("[]"));
}
void SqliteConnectBody(TZentavoGlobalObj& self, TvxVirtualMachine* m) {
  m->ReturnOutputArg(self.DBSQLiteConnect(ArgText(m, 0), ArgText(m, 1)));
}
// Not wrapped in Reported, because DBSQLiteQueryWith already calls the hook itself; wrapping it
// here would announce the same query twice.
void SqliteQueryBody(TZentavoGlobalObj& self, TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(self.DBSQLiteQueryWith(ArgText(m, 0))));
}
void SqliteExecBody(TZentavoGlobalObj& self, TvxVirtualMachine* m) {
  m->ReturnOutputArg(self.DBSQLiteExec(ArgText(m, 0)));
}
// The first six arguments are required by the member's row, the last two are optional. The count
// is tested before either is read: with seven arguments the application name comes from index 6
// and the workstation ID is passed as empty text.
void SqlServerConnectBody(TZentavoGlobalObj& self, TvxVirtualMachine* m) {
  const int count = m->InputArgCount();
  m->ReturnOutputArg(self.DBSQLServerConnect(
      ArgText(m, 0), ArgText(m, 1), ArgText(m, 2), ArgText(m, 3), ArgText(m, 4),
      m->GetInputArgAsInteger(5), count > 6 ? ArgText(m, 6) : QString(),
      count > 7 ? ArgText(m, 7) : QString()));
}
// Here the query is announced at this level, unlike in SqliteQueryBody, where the called method
// does it.
void SqlServerQueryBody(TZentavoGlobalObj& self, TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(Reported(self.DBSQLServerQueryWith(ArgText(m, 0)))));
}
void SqlServerConnectionGetProc(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m))
    m->ReturnOutputArg(ObjectToVariant(self->GetDBSQLServerConnection()));
}
void AppFilesPathGetProc(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m)) m->ReturnOutputArg(self->FAppFilesPath);
}
void GlobalBitmapGetProc(TvxVirtualMachine* m) {
  if (TZentavoGlobalObj* self = CalledOnGlobalObject(m))
    m->ReturnOutputArg(ObjectToVariant(self->GetGlobalBitmap()));
}

}  // namespace

// Publishes the global object's members on its script class, working down the tables in order. The
// four calls to DefineGlobalObjectServiceMembers are placed between the tables so that the groups
// land at their positions in the member list; moving a call or a table changes that order.
void DefineGlobalObjectMembers(TvxClass* C) {
  using K = TvxTypeKind;
  const TClass jsonQuery = TZtJsonQuery::StaticClass();
  const TClass stream = TMemoryStream::StaticClass();
  const TClass object = TObject::StaticClass();
  // Each row here has a minimum of 0, so a script may leave out any argument. Some names share one
  // body, such as Log with ztWriteLog and SysEncrypt with ProjectEncryptAES, so a change to that
  // body affects both. SetHoldScreen and the notification rows are registered without Checked.
  DefineMembers(
      C,
      {
          {"RunUnit", "AUnitName:String", 0, 1, K::tkNone, nullptr,
           Host<&Checked<&TZentavoRttiBridge::ZentavoRunUnitProc>>()},
          {"Log", "AMessage:String", 0, 1, K::tkNone, nullptr, Host<&Checked<&LogProc>>()},
          {"ztWriteLog", "AMessage:String", 0, 1, K::tkNone, nullptr, Host<&Checked<&LogProc>>()},
          {"text", "AMessage:String", 0, 1, K::tkNone, nullptr,
           Host<&Checked<&TZentavoRttiBridge::ConsoleTextProc>>()},
          {"Sleep", "AMilliseconds:Integer", 0, 1, K::tkNone, nullptr,
           Host<&Checked<&TZentavoRttiBridge::ZentavoSleepProc>>()},
          {"ZtDataSetFromJSON", "payload:String", 0, 1, K::tkClass, jsonQuery,
           Host<&Checked<&DataSetFromJsonProc>>()},
          {"HexToColor", "AHexStr:String", 0, 1, K::tkInteger, nullptr,
           Host<&Checked<&HexToColorProc>>()},
          {"ZentavoID", "", 0, 0, K::tkInteger, nullptr, Host<&Checked<&IdProc>>()},
          {"Ask", "AAskStr:String", 0, 1, K::tkVariant, nullptr, Host<&Checked<&AskProc>>()},
          {"AskAndCall", "AAskStr:String; ACallYesProc:String; ACallNoProc:String", 0, 3, K::tkNone,
           nullptr, Host<&Checked<&TZentavoRttiBridge::ZentavoAskAndCallProc>>()},
          {"SendNotification", "TitleStr:String; BodyStr:String; UserGUID:String", 0, 3,
           K::tkVariant, nullptr, Host<&TZentavoRttiBridge::SendNotificationProc>()},
          {"SendNotifyAllUsers", "TitleStr:String; BodyStr:String; WithoutUsers:String", 0, 3,
           K::tkVariant, nullptr, Host<&TZentavoRttiBridge::SendNotifyAllUsersProc>()},
          {"GetLastNotificationError", "", 0, 0, K::tkString, nullptr,
           Host<&TZentavoRttiBridge::GetLastNotificationErrorProc>()},
          {"DateDiff", "ADatePart:String; AStartDate:DateTime; AEndDate:DateTime", 0, 3,
           K::tkInteger, nullptr, Host<&Checked<&DateDiffProc>>()},
          {"CreateGUID", "", 0, 0, K::tkString, nullptr, Host<&Checked<&CreateGuidProc>>()},
          {"SysEncrypt", "AData:String", 0, 1, K::tkString, nullptr,
           Host<&Checked<&EncryptProc>>()},
          {"SysDecrypt", "AData:String", 0, 1, K::tkString, nullptr,
           Host<&Checked<&DecryptProc>>()},
          {"ProjectEncryptAES", "AValue:String", 0, 1, K::tkString, nullptr,
           Host<&Checked<&EncryptProc>>()},
          {"ProjectDecryptAES", "AValue:String", 0, 1, K::tkString, nullptr,
           Host<&Checked<&DecryptProc>>()},
          {"StreamToBase64", "AStream:TMemoryStream", 0, 1, K::tkString, nullptr,
           Host<&Checked<&StreamToBase64Proc>>()},
          {"FileToBase64", "AFileName:String", 0, 1, K::tkString, nullptr,
           Host<&Checked<&FileToBase64Proc>>()},
          {"FileToStream", "AFileName:String", 0, 1, K::tkClass, stream,
           Host<&Checked<&FileToStreamProc>>()},
          {"Base64ToFile", "AFileName:String; ABase64:String", 0, 2, K::tkNone, nullptr,
           Host<&Checked<&Base64ToFileProc>>()},
          {"Base64ToStream", "ABase64:String", 0, 1, K::tkClass, stream,
           Host<&Checked<&Base64ToStreamProc>>()},
          {"ShellExec", "ACommand:String; AParams:String", 0, 2, K::tkNone, nullptr,
           Host<&Checked<&ShellExecProc>>()},
          {"DeleteFileFromPath", "AFilePath:String", 0, 1, K::tkVariant, nullptr,
           Host<&Checked<&DeleteFileProc>>()},
          {"ProcessMessages", "", 0, 0, K::tkNone, nullptr, Host<&Checked<&ProcessMessagesProc>>()},
          {"ClearTemporary", "", 0, 0, K::tkNone, nullptr, Host<&Checked<&ClearTemporaryProc>>()},
          {"UrlImageDownLoad", "AUrl:String; ALocalPath:String", 0, 2, K::tkVariant, nullptr,
           Host<&Checked<&UrlImageDownloadProc>>()},
          {"ztParseJSON", "jsonString:String; keys:String", 0, 2, K::tkString, nullptr,
           Host<&Checked<&ParseJsonProc>>()},
          {"SetClipBoard", "AValue:String", 0, 1, K::tkNone, nullptr,
           Host<&Checked<&SetClipboardProc>>()},
          {"SetHoldScreen", "AState:Boolean", 0, 1, K::tkNone, nullptr, Host<&SetHoldScreenProc>()},
          {"StringListNew", "", 0, 0, K::tkClass, TZtStringList::StaticClass(),
           Host<&Checked<&StringListNewProc>>()},
          {"StringListItemString", "AStringList:TStringList; AIndex:Integer", 0, 2, K::tkString,
           nullptr, Host<&Checked<&StringListItemStringProc>>()},
      });
  // The empty last argument stands where a setter would go, so AppFilesPath and
  // DBSQLServerConnection are read-only to scripts. GlobalBitmap has a setter, which copies into
  // the existing bitmap.
  C->DefineProp(QStringLiteral("AppFilesPath"), K::tkString, Host<&AppFilesPathGetProc>(), {});
  C->DefineProp(QStringLiteral("DBSQLServerConnection"), K::tkClass,
                Host<&SqlServerConnectionGetProc>(), {}, TztSQLServerConnection::StaticClass());
  C->DefineProp(QStringLiteral("GlobalBitmap"), K::tkClass, Host<&GlobalBitmapGetProc>(),
                Host<&GlobalBitmapSetProc>(), TBitmap::StaticClass());
  // All these properties share one getter and one setter, which tell them apart by the current
  // property name.
  for (const char* name : kCompatProperties)
    C->DefineProp(QString::fromLatin1(name), K::tkVariant, Host<&CompatGetProc>(),
                  Host<&CompatSetProc>());
  // The procedures in this table do not look at the object they are called on, so they need no
  // wrapper. Each does nothing or returns a fixed kind of result: false, nil, empty text or an
  // empty dataset.
  DefineMembers(
      C, {
             {"Load", "", 0, 0, K::tkNone, nullptr, Host<&NoOp>()},
             {"LoadByProject", "", 0, 0, K::tkNone, nullptr, Host<&NoOp>()},
             {"PrepareScripter", "ScripterObj:TObject; FormObj:TForm; FormName:String", 0, 3,
              K::tkNone, nullptr, Host<&NoOp>()},
             {"ExecScriptInActiveScripter", "xScript:String; FormObj:TForm; FormName:String", 0, 3,
              K::tkVariant, nullptr, Host<&ReturnFalse>()},
             {"ExecScriptInNewScripter", "xScript:String; FormObj:TForm; FormName:String", 0, 3,
              K::tkVariant, nullptr, Host<&ReturnFalse>()},
             {"ExecScriptInNewScript",
              "xScript:String; ScriptName:String; FormObj:TForm; FormName:String", 0, 4,
              K::tkVariant, nullptr, Host<&ReturnFalse>()},
             {"ExecProjectProcedure", "xProcedureName:String; FormObj:TForm; FormName:String", 0, 3,
              K::tkVariant, nullptr, Host<&ReturnFalse>()},
             {"FindScriptByRoutineStrict", "ARoutine:String; Ambiguous:Variant", 0, 2, K::tkClass,
              object, Host<&ReturnNil>()},
             {"GetSubRoutineFromUnits", "ASubRoutineName:String", 0, 1, K::tkClass, object,
              Host<&ReturnNil>()},
             {"ApplyFormDesign", "AForm:TForm; ADesignUnitName:String", 0, 2, K::tkNone, nullptr,
              Host<&NoOp>()},
             {"GetUnitText", "AUnitName:String", 0, 1, K::tkString, nullptr, Host<&ReturnEmpty>()},
             {"GetProjectUserDefParam", "xParamName:String", 0, 1, K::tkClass, jsonQuery,
              Host<&GetProjectUserDefParamProc>()},
         });
  DefineGlobalObjectServiceMembers(C, 0);
  // A table of one row, kept apart because its place is between service groups 0 and 1.
  DefineMembers(C, {
                       {"CallUserProfile", "OnForm:TForm", 0, 1, K::tkNone, nullptr,
                        Host<&CallUserProfileProc>()},
                   });
  DefineGlobalObjectServiceMembers(C, 1);
  DefineMembers(C, {
                       {"CallEvaloraAnswers",
                        "OwnerForm:TForm; OnCompletedScript:String; OnCompleteErrorScript:String; "
                        "OnHideScript:String",
                        0, 4, K::tkString, nullptr, Host<&ReturnEmpty>()},
                   });
  DefineGlobalObjectServiceMembers(C, 2);
  // The database bodies go through OnGlobal because connections and queries belong to the
  // particular global object. DBSQLServerConnect is the one row in these tables with a nonzero
  // minimum: six arguments are required and two may be omitted.
  DefineMembers(C, {
                       {"DBXCopyRecord", "SourceQ:TDataSet; DestQ:TDataSet", 0, 2, K::tkNone,
                        nullptr, Host<&NoOp>()},
                       {"DBDatasetGetAsJSON", "SourceQ:TDataSet", 0, 1, K::tkString, nullptr,
                        Host<&OnGlobal<&DatasetAsJsonBody>>()},
                       {"DBSQLServerConnect",
                        "ProviderName:String; Server:String; UserName:String; "
                        "UserPassword:String; Database:String; Port:Integer; "
                        "ApplicationName:String; WorkstationID:String",
                        6, 8, K::tkVariant, nullptr, Host<&OnGlobal<&SqlServerConnectBody>>()},
                       {"DBSQLServerQueryWith", "SQLStr:String", 0, 1, K::tkClass,
                        TUniQuery::StaticClass(), Host<&OnGlobal<&SqlServerQueryBody>>()},
                       {"DBSQLiteConnect", "ASQLiteDatabase:String; ASQLiteUPassword:String", 0, 2,
                        K::tkVariant, nullptr, Host<&OnGlobal<&SqliteConnectBody>>()},
                       {"DBSQLiteQueryWith", "SQLStr:String", 0, 1, K::tkClass,
                        TztSQLiteQuery::StaticClass(), Host<&OnGlobal<&SqliteQueryBody>>()},
                       {"DBSQLiteExec", "SQLStr:String", 0, 1, K::tkVariant, nullptr,
                        Host<&OnGlobal<&SqliteExecBody>>()},
                   });
  DefineGlobalObjectServiceMembers(C, 3);
  // Procedures registered without a wrapper here either check the called object themselves, as
  // SetAnchors does, fall back to the process-wide object, as GetAssets does, or do not need one,
  // as with SleepAndCall and ImageChooser. Check which case applies before adding or removing a
  // wrapper.
  DefineMembers(
      C,
      {
          {"MvAssignToBeforeDataSet", "xdsSource:TZtJsonQuery", 0, 1, K::tkNone, nullptr,
           Host<&NoOp>()},
          {"MvAssignToAfterDataSet", "xdsSource:TZtJsonQuery", 0, 1, K::tkNone, nullptr,
           Host<&NoOp>()},
          {"MvAssignToSelectedItemDataSet", "xdsSource:TZtJsonQuery; xSourceFilter:String", 0, 2,
           K::tkNone, nullptr, Host<&NoOp>()},
          {"MvAssignToSelectedItemDataSetGuide", "xdsSource:TZtJsonQuery; xSourceFilter:String", 0,
           2, K::tkNone, nullptr, Host<&NoOp>()},
          {"GlobalBitmapSaveToFile", "AFileName:String", 0, 1, K::tkNone, nullptr,
           Host<&GlobalBitmapSaveToFileProc>()},
          {"ImageChooser", "Sender:TForm; ImageViewer:TZtImage", 0, 2, K::tkNone, nullptr,
           Host<&ImageChooserProc>()},
          {"SleepAndCall", "TimeOut:Integer; CallProcBefore:String; CallProcAfter:String", 0, 3,
           K::tkNone, nullptr, Host<&SleepAndCallProc>()},
          {"MemberIncludeToProject", "sAppMemberGUID:String", 0, 1, K::tkClass, jsonQuery,
           Host<&ReturnNil>()},
          {"GetGlobalVarStringListItemString", "AIndex:Integer", 0, 1, K::tkString, nullptr,
           Host<&GetGlobalVarStringListItemStringProc>()},
          {"StringListItemObject", "AStringList:TStringList; AIndex:Integer", 0, 2, K::tkClass,
           object, Host<&StringListItemObjectProc>()},
          {"GetCurrentLocation", "", 0, 0, K::tkNone, nullptr,
           Host<&OnGlobal<&GetCurrentLocationBody>>()},
          {"GetAssets", "", 0, 0, K::tkClass, TStringList::StaticClass(), Host<&GetAssetsProc>()},
          {"AddAsset", "APath:String; AFileName:String", 0, 2, K::tkString, nullptr,
           Host<&AddAssetProc>()},
          {"SetAnchors",
           "AControl:TControl; ALeft:Boolean; ATop:Boolean; ARight:Boolean; ABottom:Boolean", 0, 5,
           K::tkNone, nullptr, Host<&SetAnchorsProc>()},
          {"GetClipBoard", "", 0, 0, K::tkString, nullptr, Host<&Checked<&GetClipboardProc>>()},
      });
}

}  // namespace zt
