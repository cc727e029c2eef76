/*
 * Keeps the single global object behind the script API and works out the folders where projects
 * store their files. RegisterTo makes the object and publishes it on a scripter, while
 * InstallSystemGlobals connects the runtime's hooks to the static calls here. The identity setters
 * fill the object when a project or user is set, and ResetProjectState empties its project part
 * again. Apart from AssignGlobalBitmap, the calls that use the object leave it unmade when it is
 * missing, so an identity set before the object exists is dropped.
 */
#include "api/SystemGlobals.h"

#include "api/ColorConstants.h"
#include "api/GlobalObject.h"
#include "api/GlobalObjectRegistration.h"
#include "api/ScriptRegistryDefine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/LegacyLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

namespace zt {

namespace {

// The only owner of the global object. As a local static the slot is ready at the first call,
// whichever function makes it, and the reference lets callers fill or empty it.
std::unique_ptr<TZentavoGlobalObj>& GlobalSlot() {
  static std::unique_ptr<TZentavoGlobalObj> slot;
  return slot;
}

// Fills an empty slot, also after FreeGlobalObject, so the result is a valid object. Code that
// must not bring the object into being uses GlobalObject instead.
TZentavoGlobalObj& EnsureGlobalObject() {
  auto& slot = GlobalSlot();
  if (!slot) slot = std::make_unique<TZentavoGlobalObj>();
  return *slot;
}

// mkpath also succeeds when the folder already exists, so repeated calls pass; a folder that
// cannot be made raises EInOutError. The argument is returned so that callers can wrap a path
// expression.
QString CreatedFolder(const QString& AFolder) {
  if (!QDir().mkpath(AFolder))
    throw EInOutError(QStringLiteral("Unable to create directory \"%1\"").arg(AFolder));
  return AFolder;
}

}  // namespace

QString AppBaseFolder() {
  // Qt needs an application object to tell the executable's path. Without one the path counts as
  // unknown and the documents folder takes over.
  const QString executable =
      QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  if (executable.isEmpty())
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(executable).absolutePath();
}

QString ProjectsBaseFolder() {
  return CreatedFolder(QDir(AppBaseFolder()).filePath(QStringLiteral("Assets/Projects")));
}

// Trims first, then replaces, then breaks up "..", and only then tests for an empty result. "
// AB:12 " becomes "AB_12" and "a..b" becomes "a_b", while a value of blanks alone gives ADefault.
// Trimming drops everything up to the space character, so tabs and line ends at either side go
// too. ADefault is returned as given, without these replacements, so pass a name that already
// suits a folder.
QString SanitizePathPart(const QString& AValue, const QString& ADefault) {
  qsizetype first = 0;
  qsizetype last = AValue.size();
  while (first < last && AValue.at(first).unicode() <= ' ') ++first;
  while (last > first && AValue.at(last - 1).unicode() <= ' ') --last;
  QString part = AValue.mid(first, last - first);
  for (const QChar bad : QStringLiteral("\\/:*?\"<>|")) part.replace(bad, QLatin1Char('_'));
  // One pass can leave a new ".." behind ("..." gives "_." only once, but "...." needs two),
  // so repeat until none is left: the part must never climb out of its parent.
  while (part.contains(QLatin1String(".."))) part.replace(QLatin1String(".."), QLatin1String("_"));
  return part.isEmpty() ? ADefault : part;
}

// Only "/" is tested because Qt writes its paths with it on every platform. A folder that already
// ends in "/" comes back unchanged.
QString WithTrailingDelimiter(const QString& AFolder) {
  return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

// Both parts are cleaned separately, so the "/" joining them is the only separator they add: firm
// "F1" with a blank project gives ".../Assets/Projects/F1/UnknownProject/". Raises EInOutError
// when the folder cannot be made.
QString BuildProjectFilesPath(const QString& AFirmGuid, const QString& AProjectGuid) {
  const QString firm = SanitizePathPart(AFirmGuid, QStringLiteral("UnknownFirm"));
  const QString project = SanitizePathPart(AProjectGuid, QStringLiteral("UnknownProject"));
  const QString path = QDir(ProjectsBaseFolder()).filePath(firm + QLatin1Char('/') + project);
  return WithTrailingDelimiter(CreatedFolder(path));
}

// The slot keeps ownership, so callers must not delete the result and must expect null before the
// first need.
TZentavoGlobalObj* TZtSystemGlobals::GlobalObject() {
  return GlobalSlot().get();
}

// Pointers taken from GlobalObject before this call must not be used after it.
void TZtSystemGlobals::FreeGlobalObject() {
  GlobalSlot().reset();
}

void TZtSystemGlobals::SetProjectIdentity(const QString& AFirmGuid, const QString& AProjectGuid,
                                          const QString& AProjectName) {
  TZentavoGlobalObj* global = GlobalObject();
  if (!global) return;
  global->FFirmGUID = AFirmGuid;
  global->FProjectGUID = AProjectGuid;
  global->FAppProjectName = AProjectName;
  // Comes last because it touches the disk and can raise EInOutError; the three identity values
  // are already stored by then.
  global->FAppFilesPath = BuildProjectFilesPath(AFirmGuid, AProjectGuid);
}

void TZtSystemGlobals::SetUserIdentity(const QString& AUserGuid, const QString& AUserDisplayName,
                                       int AUserProfile) {
  TZentavoGlobalObj* global = GlobalObject();
  if (!global) return;
  global->FAppUserGUID = AUserGuid;
  global->FAppUserDisplayName = AUserDisplayName;
  global->FAppUserProfile = AUserProfile;
}

// With a global object this is the path stored by SetProjectIdentity or ResetProjectState, both of
// which end it with a delimiter. Without one the common projects folder is returned, and created
// by the call.
QString TZtSystemGlobals::CurrentAppFilesPath() {
  if (TZentavoGlobalObj* global = GlobalObject()) return global->FAppFilesPath;
  return WithTrailingDelimiter(ProjectsBaseFolder());
}

QString TZtSystemGlobals::CurrentProjectGuid() {
  TZentavoGlobalObj* global = GlobalObject();
  return global ? global->FProjectGUID : QString();
}

QString TZtSystemGlobals::CurrentUserGuid() {
  TZentavoGlobalObj* global = GlobalObject();
  return global ? global->FAppUserGUID : QString();
}

// Unlike the identity setters, this makes the global object when there is none, so a bitmap
// assigned before RegisterTo is kept.
void TZtSystemGlobals::AssignGlobalBitmap(TBitmap* ABitmap) {
  if (!ABitmap) return;
  EnsureGlobalObject().GetGlobalBitmap()->Assign(*ABitmap);
}

// A new project field on the global object needs a line here, or its value carries over into the
// next project. The database objects are freed before the plain values are cleared.
void TZtSystemGlobals::ResetProjectState() {
  TZentavoGlobalObj* global = GlobalObject();
  if (!global) return;
  global->FreeSQLServer();
  global->FreeSqlite();
  global->FDBLastError.clear();
  global->ClearCompatValues();
  global->GetCommonResultJSON()->Clear();
  global->GetGlobalVariableStringList()->Clear();
  global->FreeGlobalBitmap();
  global->FGlobalResult.clear();
  global->FLastResultGUID.clear();
  global->FGlobalVariableString.clear();
  global->FLastUnitName.clear();
  global->FGlobalResultInteger = 0;
  global->FGlobalVariableInteger = 0;
  global->FGlobalVariableDateTime = 0;
  global->SetHoldScreen(false);
  global->FResumeLocalEvent = false;
  global->FLocationIsActive = false;
  global->SetLocationValue({});
  // The manager can be null, in which case there is no location process to stop.
  if (TZtLocationManager* manager = global->GetLocationManager()) manager->StopLocationProcess();
  global->FFirmGUID.clear();
  global->FProjectGUID.clear();
  global->FAppProjectName.clear();
  // Files go to the common projects folder until the next SetProjectIdentity. This step can raise
  // EInOutError, so it follows all the clearing.
  global->FAppFilesPath = WithTrailingDelimiter(ProjectsBaseFolder());
}

void TZtSystemGlobals::ShowUserProfileForForm(TForm* AForm) {
  TZentavoGlobalObj* global = GlobalObject();
  if (!AForm || !global) return;
  TZentavoRttiBridge::ShowUserProfilePanel(AForm, global->FAppUserDisplayName,
                                           global->FAppUserGUID);
}

void TZtSystemGlobals::RegisterTo(TvxCustomScripter* AScripter) {
  if (!AScripter) return;
  // The hooks belong to the process, not to the scripter, and are set again on each registration.
  // They capture nothing and look the global object up when they run, so they still work after it
  // was freed and made anew.
  OnFormMenuClick = [](TForm* form) { TZtSystemGlobals::ShowUserProfileForForm(form); };
  OnInputAccepted = [](const QString& text) {
    if (TZentavoGlobalObj* global = TZtSystemGlobals::GlobalObject()) global->FGlobalResult = text;
  };
  RegisterColorConstants(AScripter);
  DefineGlobalRoutines(AScripter);
  DefineServiceObjects(AScripter);

  TvxClass* globalClass = AScripter->DefineClassByRTTI(TZentavoGlobalObj::StaticClass(),
                                                       QStringLiteral("TZentavoGlobalObj"));
  DefineGlobalObjectMembers(globalClass);
  TZentavoGlobalObj& global = EnsureGlobalObject();
  TvxClass* library = SystemLibraryOf(AScripter);
  // Three names for one object: a value set through Zentavo is read back through ZenApp or
  // console, and from other scripters too.
  for (const char* name : {"Zentavo", "ZenApp", "console"})
    library->AddObject(QString::fromLatin1(name), &global);
  // A second name for the same class whose constructor makes objects of the script's own.
  AScripter->DefineClassByRTTI(TZentavoGlobalObj::StaticClass(), QStringLiteral("TZenApp"));
  DefineTrailingGlobals(AScripter);
}

void InstallSystemGlobals() {
  // The reference leads to the process's shared settings, so these changes reach all code that
  // formats with the defaults. In the time format "nn" stands for minutes, since "mm" means the
  // month in the date format: five past nine and 7 seconds reads "09:05:07".
  TFormatSettings& formats = FormatSettings();
  formats.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  formats.DateSeparator = QLatin1Char('.');
  formats.LongTimeFormat = QStringLiteral("hh:nn:ss");
  formats.TimeSeparator = QLatin1Char(':');
  // The three calls are matched by position: project identity, user identity, reset.
  InstallSystemGlobalsIdentity(TZtSystemGlobalsIdentity{
      [](const QString& firm, const QString& project, const QString& name) {
        TZtSystemGlobals::SetProjectIdentity(firm, project, name);
      },
      [](const QString& user, const QString& display, std::int32_t profile) {
        TZtSystemGlobals::SetUserIdentity(user, display, profile);
      },
      [] { TZtSystemGlobals::ResetProjectState(); }});
  // The form procedures, the Pro factories and the legacy forms read the folder where the global
  // object keeps the open project's files; without this they fell back to one folder shared by
  // every project.
  OnCurrentAppFilesPath = [] { return TZtSystemGlobals::CurrentAppFilesPath(); };
}

}  // namespace zt
