/*
 * Adds row helpers to query components and named options to a SQL Server connection, and registers
 * these classes and two parameter holders with the RTTI builder. The connection options share one
 * name and value list, SpecificOptions: getters parse its text and setters write text back.
 * Authentication, AutoTranslate and ConnectionTimeout also record that they were assigned. Connect
 * reads those flags and fills in defaults for the rest just before it opens the connection.
 */
#include "services/LegacyDataAccess.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "services/JsonQuery.h"

namespace zt {

ZT_DEFINE_CLASS(TOpenFormParams, TPersistent)
ZT_DEFINE_CLASS(TPSelectedInfo, TPersistent)
ZT_DEFINE_CLASS(TZTDataSource, TDataSource)
ZT_DEFINE_CLASS(TztSQLQuery, TUniQuery)
ZT_DEFINE_CLASS(TztSQLiteQuery, TFDQuery)
ZT_DEFINE_CLASS(TztSQLServerConnection, TUniConnection)

bool TztSQLQuery::Found() const {
  // The activity test comes first, so a closed query is not asked for its counts. With 3 records,
  // record number 3 passes (2 < 3) and 4 does not. The cursor stays where it is, unlike in
  // TztSQLiteQuery::Found.
  return Active() && RecordCount() > 0 && RecNo() - 1 < RecordCount();
}

// Tests for rows by moving to the first one, which is why it is not const. Calling it in the
// middle of a loop over the rows sends the loop back to the start.
bool TztSQLiteQuery::Found() {
  if (!Active()) return false;
  First();
  return !Eof();
}

QString TztSQLiteQuery::FieldText(const QString& AFieldName) const {
  return FieldByName(AFieldName)->AsString();
}

std::int32_t TztSQLiteQuery::FieldInteger(const QString& AFieldName) const {
  return FieldByName(AFieldName)->AsInteger();
}

QString TztSQLServerConnection::TextOption(const QString& name) const {
  return SpecificOptions()->Values(name);
}

// A blank value removes the entry instead of storing blank text, and does nothing when there is no
// entry. Any other value is stored untrimmed.
void TztSQLServerConnection::SetTextOption(const QString& name, const QString& value) {
  if (value.trimmed().isEmpty()) {
    const int index = SpecificOptions()->IndexOfName(name);
    if (index >= 0) SpecificOptions()->Delete(index);
    return;
  }
  SpecificOptions()->SetValues(name, value);
}

// Only the word True, in any letter case, counts as true. Other text, such as "1" or "Yes", reads
// as false.
bool TztSQLServerConnection::BoolOption(const QString& name) const {
  return TextOption(name).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// False is written out as an entry of its own rather than removing the option, unlike a blank text
// option.
void TztSQLServerConnection::SetBoolOption(const QString& name, bool value) {
  SpecificOptions()->SetValues(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Text that is not a whole number gives the default. The default is only reported to the caller
// and never written to the list.
std::int32_t TztSQLServerConnection::IntOption(const QString& name,
                                               std::int32_t defaultValue) const {
  bool ok = false;
  const int value = TextOption(name).toInt(&ok);
  return ok ? value : defaultValue;
}

void TztSQLServerConnection::SetIntOption(const QString& name, std::int32_t value) {
  SpecificOptions()->SetValues(name, QString::number(value));
}

// A blank value clears the flag together with the entry, which hands the choice back to Connect.
void TztSQLServerConnection::SetAuthentication(const QString& value) {
  SetTextOption(QStringLiteral("Authentication"), value);
  FAuthenticationAssigned = !value.trimmed().isEmpty();
}

// The flag records the act of assigning, not the value, so assigning False also keeps Connect from
// writing its default.
void TztSQLServerConnection::SetAutoTranslate(bool value) {
  SetBoolOption(QStringLiteral("AutoTranslate"), value);
  FAutoTranslateAssigned = true;
}

void TztSQLServerConnection::SetConnectionTimeout(std::int32_t value) {
  SetIntOption(QStringLiteral("ConnectionTimeout"), value);
  FConnectionTimeoutAssigned = true;
}

// An open connection is closed first, so calling this again reconnects with the current settings.
void TztSQLServerConnection::Connect() {
  if (Connected()) Disconnect();
  if (ProviderName().trimmed().isEmpty()) SetProviderName(QStringLiteral("SQL Server"));
  SetLoginPrompt(false);
  // The defaults go straight into the list, not through the setters, so the flags stay clear and
  // the next Connect decides afresh. An entry put into the list without its setter is overwritten
  // here for the same reason.
  if (!FAutoTranslateAssigned)
    SpecificOptions()->SetValues(QStringLiteral("AutoTranslate"), QStringLiteral("False"));
  if (!FConnectionTimeoutAssigned)
    SpecificOptions()->SetValues(QStringLiteral("ConnectionTimeout"), QStringLiteral("5"));
  // Without an assigned value the user name decides. A first Connect with a blank name writes
  // auWindows; if a name is then given, the next Connect replaces that with auServer.
  if (!FAuthenticationAssigned)
    SpecificOptions()->SetValues(
        QStringLiteral("Authentication"),
        Username().trimmed().isEmpty() ? QStringLiteral("auWindows") : QStringLiteral("auServer"));
  SetConnected(true);
}

// Each property is bound directly to a field, so reading or writing it runs no further code. The
// quoted names are what callers look up, so their spelling, including "FiledValue", has to stay
// even if a field is renamed.
ZT_RTTI_CLASS(TOpenFormParams) {
  using C = TOpenFormParams;
  b.Constructor<>("Create");
  b.Published();
  b.Property("OpenFormTemplate", &C::FOpenFormTemplate);
  b.Property("OpenDisplayType", &C::FOpenDisplayType);
  b.Property("OpenListObject", &C::FOpenListObject);
  b.Property("RecordOption", &C::FRecordOption);
  b.Property("FilterOption", &C::FFilterOption);
  b.Property("QueryFilter", &C::FQueryFilter);
  b.Property("CustomDataSource", &C::FCustomDataSource);
  b.Property("CustomDataSourceDirectRefreshable", &C::FCustomDataSourceDirectRefreshable);
  b.Property("CustomDataProcedureName", &C::FCustomDataProcedureName);
  b.Property("CustomFormName", &C::FCustomFormName);
  b.Property("CustomFormDisplayName", &C::FCustomFormDisplayName);
  b.Property("CustomFormGUIDFieldName", &C::FCustomFormGUIDFieldName);
  b.Property("CustomFormNameFieldName", &C::FCustomFormNameFieldName);
  b.Property("CustomFormCodeFieldName", &C::FCustomFormCodeFieldName);
  b.Property("CustomBackFormGUIDFiledValue", &C::FCustomBackFormGUIDFiledValue);
  b.Property("CustomBackFormSelectedFilter", &C::FCustomBackFormSelectedFilter);
  b.Property("CustomFormReferenceFieldName", &C::FCustomFormReferenceFieldName);
  b.Property("CustomParamID", &C::FCustomParamID);
  b.Property("CustomBackFormValuesOverWrite", &C::FCustomBackFormValuesOverWrite);
  b.Property("OwnerForm", &C::FOwnerForm);
}

ZT_RTTI_CLASS(TPSelectedInfo) {
  using C = TPSelectedInfo;
  b.Constructor<>("Create");
  b.Published();
// One use registers three properties: Customer gives Rec_Customer_GUID, Rec_Customer_Code and
// Rec_Customer_Name, bound to FRecCustomerGUID and its two siblings. A new kind needs three fields
// named by this pattern. The macro uses the local names b and C, so it works only inside such a
// function.
#define ZT_SELECTED_KIND(Kind)                            \
  b.Property("Rec_" #Kind "_GUID", &C::FRec##Kind##GUID); \
  b.Property("Rec_" #Kind "_Code", &C::FRec##Kind##Code); \
  b.Property("Rec_" #Kind "_Name", &C::FRec##Kind##Name);
  ZT_SELECTED_KIND(Customer)
  ZT_SELECTED_KIND(Employee)
  ZT_SELECTED_KIND(Item)
  ZT_SELECTED_KIND(Product)
  ZT_SELECTED_KIND(Task)
  ZT_SELECTED_KIND(Group)
  ZT_SELECTED_KIND(Type)
  ZT_SELECTED_KIND(Member)
  ZT_SELECTED_KIND(Master)
  ZT_SELECTED_KIND(BaseCustom)
  ZT_SELECTED_KIND(Activity)
  ZT_SELECTED_KIND(Thread)
  ZT_SELECTED_KIND(Evalora)
#undef ZT_SELECTED_KIND
}

ZT_RTTI_CLASS(TZTDataSource) {
  using C = TZTDataSource;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("ZtTagInt", &C::FZtTagInt);
  b.Property("ZtTagStr", &C::FZtTagStr);
}

ZT_RTTI_CLASS(TztSQLQuery) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("Found", &TztSQLQuery::Found);
}

ZT_RTTI_CLASS(TztSQLiteQuery) {
  using C = TztSQLiteQuery;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Exec", &C::Exec);
  b.Published();
  b.Method("FirstRow", &C::FirstRow);
  b.Method("NextRow", &C::NextRow);
  b.Method("EndOfRows", &C::EndOfRows);
  b.Method("FieldText", &C::FieldText, {"AFieldName"});
  b.Method("FieldInteger", &C::FieldInteger, {"AFieldName"});
  // Reading this property moves the query to its first row, as the method behind it does.
  b.Property("Found", &C::Found);
}

namespace {

// Each string is both the property name and the key in SpecificOptions, so changing one changes
// both. The accessors keep the bare pointer, which stays valid because string literals live as
// long as the program.
const char* const kTextOptions[] = {"AccessToken",
                                    "ApplicationIntent",
                                    "ApplicationName",
                                    "Charset",
                                    "FailoverPartner",
                                    "HostNameInCertificate",
                                    "HttpAuthenticationType",
                                    "HttpPassword",
                                    "HttpToken",
                                    "HttpUrl",
                                    "HttpUsername",
                                    "InitialFileName",
                                    "IPVersion",
                                    "Language",
                                    "MSOLEDBEncryptType",
                                    "MSOLEDBVersion",
                                    "NativeClientVersion",
                                    "NetworkLibrary",
                                    "Provider",
                                    "ServerCertificate",
                                    "WorkstationID"};
const char* const kBooleanOptions[] = {"Encrypt",
                                       "ForceCreateDatabase",
                                       "HttpTrustServerCertificate",
                                       "MultipleActiveResultSets",
                                       "MultipleConnections",
                                       "MultiSubnetFailover",
                                       "PersistSecurityInfo",
                                       "QuotedIdentifier",
                                       "TrustSelfSignedCertificate",
                                       "TrustServerCertificate",
                                       "UseHttp",
                                       "UseNoBrowseTable",
                                       "UseWideMemos",
                                       "UuidWithBraces"};
// Default is what the getter reports while the list has no usable number. It is not sent to the
// connection: LockTimeout can read 2000 with no entry present.
struct TIntegerOption {
  const char* Name;
  std::int32_t Default;
};
const TIntegerOption kIntegerOptions[] = {
    {"CommandTimeout", 0}, {"LockTimeout", 2000}, {"PacketSize", 4096}};

}  // namespace

ZT_RTTI_CLASS(TztSQLServerConnection) {
  using C = TztSQLServerConnection;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  // A single pair of accessors serves a whole table. Each property captures its own name by value,
  // so a further option of the same type needs only a new table row.
  for (const char* name : kTextOptions)
    b.Property(
        name, [name](C& self) { return self.TextOption(QLatin1String(name)); },
        [name](C& self, const QString& value) { self.SetTextOption(QLatin1String(name), value); });
  for (const char* name : kBooleanOptions)
    b.Property(
        name, [name](C& self) { return self.BoolOption(QLatin1String(name)); },
        [name](C& self, bool value) { self.SetBoolOption(QLatin1String(name), value); });
  for (const TIntegerOption& option : kIntegerOptions)
    b.Property(
        option.Name,
        [option](C& self) { return self.IntOption(QLatin1String(option.Name), option.Default); },
        [option](C& self, std::int32_t value) {
          self.SetIntOption(QLatin1String(option.Name), value);
        });
  // This option and the two below stay out of the tables because their setters also record the
  // assignment. Registered through the generic setters, their values would be overwritten by the
  // defaults in Connect.
  b.Property(
      "Authentication", [](C& self) { return self.TextOption(QStringLiteral("Authentication")); },
      &C::SetAuthentication);
  b.Property(
      "AutoTranslate", [](C& self) { return self.BoolOption(QStringLiteral("AutoTranslate")); },
      &C::SetAutoTranslate);
  // The 5 repeats the default that Connect writes, so the property reads the same before and after
  // connecting; change both together.
  b.Property(
      "ConnectionTimeout",
      [](C& self) { return self.IntOption(QStringLiteral("ConnectionTimeout"), 5); },
      &C::SetConnectionTimeout);
}

}  // namespace zt
