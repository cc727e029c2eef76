#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/SqliteQuery.h"
#include "platform/data/UniConnection.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TPersistent.h"

#include <QString>
#include <cstdint>

namespace zt {

class TZtJsonQuery;

// What a legacy data form shows and allows; scripts know the members as integer constants.
ZT_ENUM(TFormTemplate, ftNone, ftItems, ftProducts, ftCustomers, ftTasks, ftEmployees, ftThreads,
        ftTypes, ftMembers, ftGroups, ftMasters, ftActivities, ftThreadDetails, ftBaseCustoms,
        ftThreadsView, ftEvaloras)
ZT_ENUM(TFormDisplayType, fdtNone, fdtSingle, fdtBasket, fdtGuide, fdtBasketPopup,
        fdtBasketCheckList, fdtBasketWithMaster)
ZT_ENUM(TFormListObject, loDefault, loProListView, loAlListView, loTmListView)
ZT_ENUM(TFormRecordOption, froReadOnly, froAddNew, froAddNewDetail, froUpdate)
ZT_ENUM(TFormFilterOption, ffoNoFilter, ffoDoFilter, ffoDoFilterWithEmpty)

// The request with which a script asks the runtime to open a legacy data form. The runner reads
// the template and the custom form name; the rest are values scripts set and read. The two
// references are not owned.
class TOpenFormParams : public TPersistent {
  ZT_CLASS(TOpenFormParams, TPersistent)
 public:
  TFormTemplate FOpenFormTemplate = TFormTemplate::ftNone;
  TFormDisplayType FOpenDisplayType = TFormDisplayType::fdtNone;
  TFormListObject FOpenListObject = TFormListObject::loDefault;
  TFormRecordOption FRecordOption = TFormRecordOption::froReadOnly;
  TFormFilterOption FFilterOption = TFormFilterOption::ffoNoFilter;
  QString FQueryFilter;
  TZtJsonQuery* FCustomDataSource = nullptr;
  bool FCustomDataSourceDirectRefreshable = false;
  QString FCustomDataProcedureName;
  QString FCustomFormName;
  QString FCustomFormDisplayName;
  QString FCustomFormGUIDFieldName;
  QString FCustomFormNameFieldName;
  QString FCustomFormCodeFieldName;
  QString FCustomBackFormGUIDFiledValue;
  QString FCustomBackFormSelectedFilter;
  QString FCustomFormReferenceFieldName;
  QString FCustomParamID;
  bool FCustomBackFormValuesOverWrite = false;
  TComponent* FOwnerForm = nullptr;
};

// The records last chosen in the legacy data forms: an identifier, a code and a name for each of
// thirteen kinds.
class TPSelectedInfo : public TPersistent {
  ZT_CLASS(TPSelectedInfo, TPersistent)
 public:
#define ZT_SELECTED_KIND(Kind) QString FRec##Kind##GUID, FRec##Kind##Code, FRec##Kind##Name;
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
};

// A data source with two tag values that scripts use freely.
class TZTDataSource : public TDataSource {
  ZT_CLASS(TZTDataSource, TDataSource)
 public:
  explicit TZTDataSource(TComponent* AOwner = nullptr) : TDataSource(AOwner) {}
  std::int32_t FZtTagInt = 0;
  QString FZtTagStr;
};

// The SQL Server query of older scripts.
class TztSQLQuery : public TUniQuery {
  ZT_CLASS(TztSQLQuery, TUniQuery)
 public:
  explicit TztSQLQuery(TComponent* AOwner = nullptr) : TUniQuery(AOwner) {}
  // Open with at least one record; does not move.
  bool Found() const;
};

// The SQLite query of older scripts, with row-walking conveniences.
class TztSQLiteQuery : public TFDQuery {
  ZT_CLASS(TztSQLiteQuery, TFDQuery)
 public:
  explicit TztSQLiteQuery(TComponent* AOwner = nullptr) : TFDQuery(AOwner) {}
  // Moves to the first row and tells whether there is one; false when closed.
  bool Found();
  void Exec() { ExecSQL(); }
  void FirstRow() { First(); }
  void NextRow() { Next(); }
  bool EndOfRows() const { return Eof(); }
  QString FieldText(const QString& AFieldName) const;
  std::int32_t FieldInteger(const QString& AFieldName) const;
};

// The SQL Server connection of older scripts: its provider options are plain properties over
// the option list (text, Boolean "True"/"False", or integer with a default when absent), and
// Connect fills in the defaults a script did not set.
class TztSQLServerConnection : public TUniConnection {
  ZT_CLASS(TztSQLServerConnection, TUniConnection)
 public:
  explicit TztSQLServerConnection(TComponent* AOwner = nullptr) : TUniConnection(AOwner) {}

  // Text options: a value that is blank once trimmed removes the option; others are kept as given.
  QString TextOption(const QString& name) const;
  void SetTextOption(const QString& name, const QString& value);
  // "True" in any letter case reads true; absent reads false.
  bool BoolOption(const QString& name) const;
  void SetBoolOption(const QString& name, bool value);
  // Absent or not a whole number: the default.
  std::int32_t IntOption(const QString& name, std::int32_t defaultValue) const;
  void SetIntOption(const QString& name, std::int32_t value);

  // The three options whose writing Connect remembers.
  void SetAuthentication(const QString& value);
  void SetAutoTranslate(bool value);
  void SetConnectionTimeout(std::int32_t value);

  // Disconnects when connected, applies the defaults (provider "SQL Server", no login prompt,
  // AutoTranslate False, ConnectionTimeout 5, Authentication by whether a user name is set)
  // for what the script did not write, then connects.
  void Connect() override;

 private:
  bool FConnectionTimeoutAssigned = false;
  bool FAuthenticationAssigned = false;
  bool FAutoTranslateAssigned = false;
};

}  // namespace zt
