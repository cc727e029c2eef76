// The routines of the system library that scripts call by bare name, and the small service
// objects published beside the global object.
#include "api/GlobalObject.h"
#include "api/GlobalObjectProcs.h"
#include "api/GlobalObjectRegistration.h"
#include "api/GlobalObjectShared.h"
#include "api/ScriptArgs.h"
#include "api/ScriptRegistryDefine.h"
#include "api/ServiceGlobals.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"
#include "services/LegacyCore.h"
#include "services/ScriptNotification.h"

#include <QCoreApplication>
#include <QDir>
#include <span>

namespace zt {

using namespace globalprocs;

namespace {

// ScriptRandomRange does not draw the upper bound itself: 1 and 7 give 1 to 6, while 5 and 5 give
// 5.
void RandomProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ScriptRandomRange(m->GetInputArgAsInteger(0), m->GetInputArgAsInteger(1)));
}
// Blank text does not empty the clipboard: SetClipboardText returns early on it, and whatever was
// copied before stays there.
void SaveToClipboardProc(TvxVirtualMachine* m) {
  SetClipboardText(ArgText(m, 0));
}
// ClickControl checks the type, so an object that is not a control, or a control without a click
// handler, makes this call do nothing.
void DoClickProc(TvxVirtualMachine* m) {
  ClickControl(m->GetInputArgAsObject(0));
}
// The second argument is the folder and the first the file name, matching the hint text at
// registration: "a.txt" and "/data" give "/data/a.txt". An absolute file name comes back
// unchanged, and the folder then has no effect.
void PathCombineProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(QDir(ArgText(m, 1)).filePath(ArgText(m, 0)));
}

// One routine for DefineRoutines to register. Hints names the parameters as "Name:Type" parted by
// semicolons and has to agree with MaxArgs by hand, since nothing here compares the two.
struct TRoutineRow {
  const char* Name;
  const char* Hints;
  int MinArgs;
  int MaxArgs;
  TvxTypeKind Result;
  TMachineProc Proc;
};

// Adds the rows to the system library as methods. Rows with a tkClass result get TMemoryStream as
// their result class, so a routine that returns another kind of object needs a class column in the
// table first.
void DefineRoutines(TvxCustomScripter* AScripter, std::initializer_list<TRoutineRow> ARows) {
  TvxClass* library = SystemLibraryOf(AScripter);
  for (const TRoutineRow& row : ARows) {
    const TClass resultClass =
        row.Result == TvxTypeKind::tkClass ? TMemoryStream::StaticClass() : nullptr;
    // The difference of the two counts is the number of arguments a script may leave out: 0 and 2
    // make both optional, while 1 and 2 would make just the last one optional.
    library->DefineMethod(QString::fromLatin1(row.Name), row.MaxArgs, row.Result, resultClass,
                          row.Proc, false, row.MaxArgs - row.MinArgs,
                          QString::fromLatin1(row.Hints));
  }
}

// Process-wide service objects: made on first registration, kept until the process ends.
template <class T>
TObject* ServiceObject() {
  // A function-local static gives one object for each T, built on the first call and at the same
  // address afterwards. Scripters registered later therefore share its state, and no receiver may
  // delete it, because it has static storage.
  static T object;
  return &object;
}

// The handler finds its object through the machine. If the current object is not a
// TZtScriptNotification, no result is set at all.
void GetDeviceInfoProc(TvxVirtualMachine* m) {
  if (auto* self = ObjectAs<TZtScriptNotification>(m->CurrentObject()))
    m->ReturnOutputArg(self->GetDeviceInfo());
}
void RegisterTokenProc(TvxVirtualMachine* m) {
  if (auto* self = ObjectAs<TZtScriptNotification>(m->CurrentObject())) self->RegisterToken();
}

// Used as the DefineMembers step of the "Notification" row, so it receives the class that
// DefineClassByRTTI has just returned.
void DefineNotificationMembers(TvxClass* AClass) {
  AClass->DefineMethod(QStringLiteral("GetDeviceInfo"), 0, TvxTypeKind::tkString, nullptr,
                       Host<&GetDeviceInfoProc>());
  AClass->DefineMethod(QStringLiteral("RegisterToken"), 0, TvxTypeKind::tkNone, nullptr,
                       Host<&RegisterTokenProc>());
}

// The service objects published before the global object, in the order scripts have always seen
// them. A row with a class name registers that class by its type information first (and adds
// the members its definer names); the objects of the first five have their classes registered by
// the legacy system registry. A row with a publishing step of its own (class, members and object
// at once) is published by that step.
struct TServiceObjectRow {
  const char* Name;
  // A function instead of a pointer to an object, so that building the table creates nothing; the
  // object comes into being when DefineServiceObjectRows reaches its row.
  TObject* (*Object)();
  const char* ClassName;
  void (*DefineMembers)(TvxClass*);
  // When set, this step replaces the whole generic path, and the loop reads none of the row's
  // Object, ClassName or DefineMembers.
  void (*Publish)(TvxCustomScripter*);
};

// clang-format off
const TServiceObjectRow kServiceObjects[] = {
    {"ztAlphaColor", nullptr, nullptr, nullptr, &DefineAlphaColorGlobal},
    {"ztUtils", &ServiceObject<TZtUtils>, nullptr, nullptr, nullptr},
    {"ztMath", &ServiceObject<TZtMath>, nullptr, nullptr, nullptr},
    {"ZentavoOS", &ServiceObject<TZentavoOS>, nullptr, nullptr, nullptr},
    {"Platform", &ServiceObject<TZtPlatformInfo>, "TZtPlatformInfo", nullptr, nullptr},
    {"InAppBrowser", nullptr, "TZtInAppBrowser", nullptr, &DefineInAppBrowserGlobal},
    {"Toast", nullptr, "TZtToast", nullptr, &DefineToastGlobal},
    {"Notification", &ServiceObject<TZtScriptNotification>, "TZtScriptNotification", &DefineNotificationMembers, nullptr},
};

// Published after the global object.
const TServiceObjectRow kTrailingServiceObjects[] = {
    {"ztComponent", nullptr, nullptr, nullptr, &DefineComponentSetupGlobal},
    {"ztProLVObjects", &ServiceObject<TZtProLVPanelObject>, "TztProLVPanelObject", nullptr, nullptr},
};
// clang-format on

void DefineServiceObjectRows(TvxCustomScripter* AScripter,
                             std::span<const TServiceObjectRow> ARows) {
  TvxClass* library = SystemLibraryOf(AScripter);
  for (const TServiceObjectRow& row : ARows) {
    if (row.Publish) {
      row.Publish(AScripter);
      continue;
    }
    // A row with neither a publishing step nor an object has nothing to add.
    if (!row.Object) continue;
    TObject* object = row.Object();
    // The type information is read from the live object, so the object has to be obtained first.
    // The class and its extra members are complete before the name is added to the library.
    if (row.ClassName) {
      TvxClass* cls =
          AScripter->DefineClassByRTTI(object->ClassType(), QString::fromLatin1(row.ClassName));
      if (row.DefineMembers) row.DefineMembers(cls);
    }
    library->AddObject(QString::fromLatin1(row.Name), object);
  }
}

}  // namespace

// Null when the running method was called on some other object. Handlers that use the result have
// to test it before touching the global object's fields.
TZentavoGlobalObj* CalledOnGlobalObject(TvxVirtualMachine* AMachine) {
  return ObjectAs<TZentavoGlobalObj>(AMachine->CurrentObject());
}

void DefineGlobalRoutines(TvxCustomScripter* AScripter) {
  using K = TvxTypeKind;
  // ZentavoSysEncrypt and ZentavoProjectEncryptAES run the same handler, and so do the two decrypt
  // names. A change to either handler therefore changes both script routines. With a minimum of 0
  // in the rows, scripts may omit any trailing arguments.
  DefineRoutines(
      AScripter,
      {
          {"ZentavoRandom", "AMinRange:Integer; AMaxRange:Integer", 0, 2, K::tkInteger,
           Host<&RandomProc>()},
          {"ZentavoSaveToClipboard", "AText:String", 0, 1, K::tkNone, Host<&SaveToClipboardProc>()},
          {"ZentavoParseJSON", "AJson:String; AKeys:String", 0, 2, K::tkString,
           Host<&ParseJsonProc>()},
          {"ZentavoAsk", "AAskStr:String", 0, 1, K::tkVariant, Host<&AskProc>()},
          {"ZentavoDateDiff", "ADatePart:String; AStartDate:DateTime; AEndDate:DateTime", 0, 3,
           K::tkInteger, Host<&DateDiffProc>()},
          {"ZentavoCreateGUID", "", 0, 0, K::tkString, Host<&CreateGuidProc>()},
          {"ZentavoSysEncrypt", "AData:String", 0, 1, K::tkString, Host<&EncryptProc>()},
          {"ZentavoSysDecrypt", "AData:String", 0, 1, K::tkString, Host<&DecryptProc>()},
          {"ZentavoProjectEncryptAES", "AValue:String", 0, 1, K::tkString, Host<&EncryptProc>()},
          {"ZentavoProjectDecryptAES", "AValue:String", 0, 1, K::tkString, Host<&DecryptProc>()},
          {"ZentavoStreamToBase64", "AStream:TMemoryStream", 0, 1, K::tkString,
           Host<&StreamToBase64Proc>()},
          {"ZentavoFileToBase64", "AFileName:String", 0, 1, K::tkString, Host<&FileToBase64Proc>()},
          {"ZentavoFileToStream", "AFileName:String", 0, 1, K::tkClass, Host<&FileToStreamProc>()},
          {"ZentavoBase64ToFile", "AFileName:String; ABase64:String", 0, 2, K::tkNone,
           Host<&Base64ToFileProc>()},
          {"ZentavoBase64ToStream", "ABase64:String", 0, 1, K::tkClass,
           Host<&Base64ToStreamProc>()},
          {"ZentavoShellExec", "ACommand:String; AParams:String", 0, 2, K::tkNone,
           Host<&ShellExecProc>()},
          {"ZentavoDeleteFileFromPath", "AFilePath:String", 0, 1, K::tkVariant,
           Host<&DeleteFileProc>()},
          {"ZentavoProcessMessages", "", 0, 0, K::tkNone, Host<&ProcessMessagesProc>()},
          {"ZentavoID", "", 0, 0, K::tkInteger, Host<&IdProc>()},
          {"ZentavoClearTemporary", "", 0, 0, K::tkNone, Host<&ClearTemporaryProc>()},
          {"ZentavoUrlImageDownload", "AUrl:String; ALocalPath:String", 0, 2, K::tkVariant,
           Host<&UrlImageDownloadProc>()},
      });
}

void DefineServiceObjects(TvxCustomScripter* AScripter) {
  DefineServiceObjectRows(AScripter, kServiceObjects);
}

// Publishes the trailing rows first and then two more bare routines. These bypass DefineRoutines,
// so their count of optional arguments is written out by hand: 1 of 1 for ztDoClick and 2 of 2 for
// ztPathCombine. Adding a parameter means changing both numbers and the hint text.
void DefineTrailingGlobals(TvxCustomScripter* AScripter) {
  DefineServiceObjectRows(AScripter, kTrailingServiceObjects);
  TvxClass* library = SystemLibraryOf(AScripter);
  library->DefineMethod(QStringLiteral("ztDoClick"), 1, TvxTypeKind::tkNone, nullptr,
                        Host<&DoClickProc>(), false, 1, QStringLiteral("AFMXObject:TFmxObject"));
  library->DefineMethod(QStringLiteral("ztPathCombine"), 2, TvxTypeKind::tkString, nullptr,
                        Host<&PathCombineProc>(), false, 2,
                        QStringLiteral("FileNameString:String; CombinePathString:String"));
}

}  // namespace zt
