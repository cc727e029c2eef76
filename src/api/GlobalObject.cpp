/*
 * Implements the object that carries shared values between scripts and publishes it, with the card
 * slot numbers, to the script type system. Construction fills in the lists, the location manager
 * and the environment values; the bitmap waits until it is asked for. The setters for owned parts
 * differ in kind: the string list copies its input, while the location manager takes over the
 * pointer it is given. Loose values go through a name-keyed bag in which reading and writing fold
 * the name the same way.
 */
#include "api/GlobalObject.h"

#include "api/SystemGlobals.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Bitmap.h"
#include "runtime/UiText.h"
#include "services/LegacyDataAccess.h"
#include "services/LegacyLocation.h"

namespace zt {

ZT_DEFINE_CLASS(TZentavoGlobalObj, TPersistent)
ZT_DEFINE_CLASS(TZtProLVPanelObject, TPersistent)

TZentavoGlobalObj::TZentavoGlobalObj()
    : FGlobalVariableStringList(std::make_unique<TStringList>()),
      FCommonResultJSON(std::make_unique<TStringList>()),
      FLocationManager(std::make_unique<TZtLocationManager>(false)) {
  // These three values are read once, here. They are published as writable fields, so a script can
  // change them on this object, and a later change in the environment is not picked up.
  FAppBasePath = AppBaseFolder();
  FAppFilesPath = WithTrailingDelimiter(ProjectsBaseFolder());
  FPlatformIsTurkish = DetectTurkishLocale();
}

TZentavoGlobalObj::TZentavoGlobalObj(TComponent*) : TZentavoGlobalObj() {}

// The database objects are released by explicit calls while all members still exist, SQL Server
// before SQLite, rather than being left to member destruction.
TZentavoGlobalObj::~TZentavoGlobalObj() {
  SetHoldScreen(false);
  FreeSQLServer();
  FreeSqlite();
}

QString TZentavoGlobalObj::GetLocationValue() const {
  // The constructor makes a manager, so text stored through SetLocationValue is kept but not
  // returned until the manager has been set to nil.
  return FLocationManager ? FLocationManager->GetLocationInfo() : FLocationValue;
}

void TZentavoGlobalObj::SetLocationManager(TZtLocationManager* AValue) {
  // Needed because resetting a unique_ptr to the pointer it already holds would delete the manager
  // and keep a dangling pointer. After the reset below this object owns AValue, so the caller must
  // not free it.
  if (AValue == FLocationManager.get()) return;
  FLocationManager.reset(AValue);
}

void TZentavoGlobalObj::SetGlobalVariableStringList(TStringList* AValue) {
  // Writing the property's own value back is a no-op, so Assign never gets the list as its own
  // source.
  if (AValue == FGlobalVariableStringList.get()) return;
  if (!AValue) {
    FGlobalVariableStringList->Clear();
    return;
  }
  FGlobalVariableStringList->Assign(AValue);
}

TBitmap* TZentavoGlobalObj::GetGlobalBitmap() {
  // Reading is enough to create the bitmap; HasGlobalBitmap asks without creating. After
  // FreeGlobalBitmap, earlier pointers are invalid and the next read makes a new one.
  if (!FGlobalBitmap) FGlobalBitmap = std::make_unique<TBitmap>();
  return FGlobalBitmap.get();
}

void TZentavoGlobalObj::FreeGlobalBitmap() {
  FGlobalBitmap.reset();
}

QString TZentavoGlobalObj::CompatKey(const QString& AName) {
  // Only a to z fold: other letters (Turkish dotted and dotless i among them) keep their case, so
  // a name never changes its meaning with the locale.
  QString key = AName;
  // Works on a copy of the name by code unit: 'q' is 113, and 113 - 97 + 65 gives 81, 'Q'.
  for (QChar& c : key)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return key;
}

Variant TZentavoGlobalObj::GetCompatValue(const QString& AName) const {
  const auto found = FCompatValues.constFind(CompatKey(AName));
  // A name stored with the value Null reads the same as an absent one. Looking up a name does not
  // add it.
  return found == FCompatValues.cend() ? Variant::Null() : *found;
}

void TZentavoGlobalObj::SetCompatValue(const QString& AName, const Variant& AValue) {
  // Replaces an existing entry: after "Total" and then "TOTAL" are set, one entry remains, with
  // the second value.
  FCompatValues.insert(CompatKey(AName), AValue);
}

ZT_RTTI_CLASS(TZentavoGlobalObj) {
  using C = TZentavoGlobalObj;
  b.Constructor("Create");
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("GetCompatValue", &C::GetCompatValue, {"AName"});
  b.Method("SetCompatValue", &C::SetCompatValue, {"AName", "AValue"});
  b.Published();
  b.Property("AppID", &C::FAppID);
  b.Property("AppPlatform", &C::FAppPlatform);
  b.Property("AppPlatformDeviceModel", &C::FAppPlatformDeviceModel);
  b.Property("AppPlatformDeviceVersion", &C::FAppPlatformDeviceVersion);
  b.Property("AppPlatformDeviceID", &C::FAppPlatformDeviceID);
  b.Property("AppProjectName", &C::FAppProjectName);
  b.Property("AppUserDisplayName", &C::FAppUserDisplayName);
  b.Property("AppUserGUID", &C::FAppUserGUID);
  b.Property("AppUserProfile", &C::FAppUserProfile);
  b.Property("Firm_GUID", &C::FFirmGUID);
  b.Property("Project_GUID", &C::FProjectGUID);
  b.Property("GlobalResult", &C::FGlobalResult);
  b.Property("LastResultGUID", &C::FLastResultGUID);
  b.Property("GlobalResultInteger", &C::FGlobalResultInteger);
  b.Property("GlobalVariableString", &C::FGlobalVariableString);
  b.Property("GlobalVariableInteger", &C::FGlobalVariableInteger);
  b.Property("GlobalVariableDateTime", &C::FGlobalVariableDateTime);
  b.Property("ResumeLocalEvent", &C::FResumeLocalEvent);
  b.Property("LocationIsActive", &C::FLocationIsActive);
  b.Property("RefreshTimePerMS", &C::FRefreshTimePerMS);
  b.Property("AppBasePath", &C::FAppBasePath);
  b.Property("AppFilesPath", &C::FAppFilesPath);
  b.Property("PlatformIsTurkish", &C::FPlatformIsTurkish);
  b.Property("EventLog", &C::FEventLog);
  b.Property("ShowExceptions", &C::FShowExceptions);
  b.Property("LastUnitName", &C::FLastUnitName);
  b.Property("GlobalVariableStringList", &C::GetGlobalVariableStringList,
             &C::SetGlobalVariableStringList);
  b.Property("CommonResultJSON", &C::GetCommonResultJSON);
  b.Property("GlobalBitmap", &C::GetGlobalBitmap);
  b.Property("LocationValue", &C::GetLocationValue, &C::SetLocationValue);
  b.Property("LocationManager", &C::GetLocationManager, &C::SetLocationManager);
  b.Property("PlatformIsMobile", &C::GetPlatformIsMobile);
  b.Property("HoldScreen", &C::GetHoldScreen, &C::SetHoldScreen);
  // The null setter keeps scripts from overwriting the error text, unlike the plain field
  // properties above.
  b.Property("DBLastError", &C::FDBLastError, nullptr);
  b.Property("DBSQLServerConnection", &C::GetDBSQLServerConnection);
  b.Property("DBSQLServerQuery", &C::GetDBSQLServerQuery);
  b.Property("DBSQLiteConnection", &C::GetDBSQLiteConnection);
  b.Property("DBSQLiteQuery", &C::GetDBSQLiteQuery);
}

ZT_RTTI_CLASS(TZtProLVPanelObject) {
  using C = TZtProLVPanelObject;
  b.Constructor("Create");
  b.Published();
  // All slot numbers are published without a setter, so scripts cannot renumber them. Names and
  // numbers are offset: ztText is 1 and ztText1 is 2.
  b.Property("ztCaption", &C::ztCaption, nullptr);
  b.Property("ztText", &C::ztText, nullptr);
  b.Property("ztText1", &C::ztText1, nullptr);
  b.Property("ztText2", &C::ztText2, nullptr);
  b.Property("ztText3", &C::ztText3, nullptr);
  b.Property("ztText4", &C::ztText4, nullptr);
  b.Property("ztText5", &C::ztText5, nullptr);
  b.Property("ztText6", &C::ztText6, nullptr);
  b.Property("ztImage1", &C::ztImage1, nullptr);
  b.Property("ztImage2", &C::ztImage2, nullptr);
  b.Property("ztRecord_GUID", &C::ztRecord_GUID, nullptr);
}

}  // namespace zt
