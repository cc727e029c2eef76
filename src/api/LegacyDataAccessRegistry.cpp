/*
 * Puts the data-access classes of older scripts, two field and panel procedures, a constant table
 * and one shared object on a scripter. RegisterTo defines classes from their type information and
 * adds hand-written members to the entries it gets back, so a class must be defined before its
 * extra members. When a script uses such a member, the machine calls the matching Proc, which
 * takes its object or arguments from the machine, checks their kind and forwards to the service
 * class. Records chosen in data forms live in one static TPSelectedInfo, which scripts reach as
 * ztTemplateValues and C++ code reads through SelectedValue.
 */
#include "api/LegacyDataAccessRegistry.h"

#include "api/ScriptRegistryDefine.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/ui/FmxObject.h"
#include "services/FieldPanel.h"
#include "services/JsonQuery.h"

#include <array>
#include <utility>

namespace zt {

namespace {

using namespace kinds;
using R = TZtLegacyDataAccessRegistry;

// Takes in public and published members and returns the class entry, on which RegisterTo then
// hangs the members that are written by hand.
TvxClass* DefineByReflection(TvxCustomScripter* AScripter, TClass AClass, const char* AName) {
  return AScripter->DefineClassByRTTI(AClass, QString::fromLatin1(AName), kPublicAndPublished,
                                      false, TRedefineOption::roInclude);
}

// The left column of the form constants first, then the right one, as older scripts saw them.
const TScriptIntConstant kFormConstants[] = {
    {"ftNone", 0},
    {"ftItems", 1},
    {"ftProducts", 2},
    {"ftCustomers", 3},
    {"ftTasks", 4},
    {"ftEmployees", 5},
    {"ftThreads", 6},
    {"ftTypes", 7},
    {"ftMembers", 8},
    {"ftGroups", 9},
    {"ftMasters", 10},
    {"ftActivities", 11},
    {"ftThreadDetails", 12},
    {"ftBaseCustoms", 13},
    {"ftThreadsView", 14},
    {"ftEvaloras", 15},
    {"fdtNone", 0},
    {"fdtSingle", 1},
    {"fdtBasket", 2},
    {"fdtGuide", 3},
    {"fdtBasketPopup", 4},
    {"fdtBasketCheckList", 5},
    {"fdtBasketWithMaster", 6},
    {"loDefault", 0},
    {"loProListView", 1},
    {"loAlListView", 2},
    {"loTmListView", 3},
    {"froReadOnly", 0},
    {"froAddNew", 1},
    {"froAddNewDetail", 2},
    {"froUpdate", 3},
    {"ffoNoFilter", 0},
    {"ffoDoFilter", 1},
    {"ffoDoFilterWithEmpty", 2},
};

// Ties one form template to the three texts kept for it. The members are pointers into
// TPSelectedInfo rather than values, so a constant row can be applied to the live selection at the
// time of the call.
struct TSelectedKind {
  TFormTemplate Template;
  QString TPSelectedInfo::*Guid;
  QString TPSelectedInfo::*Code;
  QString TPSelectedInfo::*Name;
};

// Builds a row by pasting the kind into the field names: ZT_KIND(ftItems, Item) points at
// FRecItemGUID, FRecItemCode and FRecItemName. A new kind therefore needs three fields in
// TPSelectedInfo that follow this naming.
#define ZT_KIND(Template, Kind)                                                                    \
  TSelectedKind {                                                                                  \
    TFormTemplate::Template, &TPSelectedInfo::FRec##Kind##GUID, &TPSelectedInfo::FRec##Kind##Code, \
        &TPSelectedInfo::FRec##Kind##Name                                                          \
  }
// Templates such as ftNone, ftThreads and ftThreadsView have no row, and SelectedValue answers
// them with an empty text. Keep the array size equal to the number of rows: a larger size would
// compile and leave a row with null member pointers.
const std::array<TSelectedKind, 11> kSelectedKinds = {
    ZT_KIND(ftItems, Item),          ZT_KIND(ftProducts, Product),   ZT_KIND(ftCustomers, Customer),
    ZT_KIND(ftTasks, Task),          ZT_KIND(ftEmployees, Employee), ZT_KIND(ftTypes, Type),
    ZT_KIND(ftMembers, Member),      ZT_KIND(ftGroups, Group),       ZT_KIND(ftMasters, Master),
    ZT_KIND(ftActivities, Activity), ZT_KIND(ftEvaloras, Evalora),
};
#undef ZT_KIND

// Cuts characters up to U+0020 from both ends, so tabs and line breaks go as well as spaces, while
// a no-break space (U+00A0) stays. Blanks inside the text are kept. For a text of blanks alone,
// first runs up to last, the second loop does not start and the result is empty.
QString TrimControls(const QString& AText) {
  qsizetype first = 0, last = AText.size();
  while (first < last && AText.at(first).unicode() <= 0x20) ++first;
  while (last > first && AText.at(last - 1).unicode() <= 0x20) --last;
  return AText.mid(first, last - first);
}

}  // namespace

// The object is built on the first call and lives until the program ends, so the address that
// RegisterTo gives to a scripter stays valid. Nothing here locks its fields against use from
// several threads.
TPSelectedInfo& TZtLegacyDataAccessRegistry::SelectedInfo() {
  static TPSelectedInfo info;
  return info;
}

QString TZtLegacyDataAccessRegistry::SelectedValue(TFormTemplate AFormTemplate,
                                                   const QString& AVariableName) {
  // Upper case makes the suffix tests below independent of case: " itemCode " becomes "ITEMCODE",
  // ends in CODE and picks the code. What stands before the suffix is not compared with the
  // template, so "CustomerCode" asked for ftItems gives the item's code.
  const QString name = TrimControls(AVariableName).toUpper();
  for (const TSelectedKind& kind : kSelectedKinds) {
    if (kind.Template != AFormTemplate) continue;
    const TPSelectedInfo& info = SelectedInfo();
    if (name.endsWith(QLatin1String("GUID"))) return info.*kind.Guid;
    if (name.endsWith(QLatin1String("CODE"))) return info.*kind.Code;
    if (name.endsWith(QLatin1String("NAME"))) return info.*kind.Name;
    // The template was found but the suffix is unknown, as in "ItemPrice"; no other row is tried.
    return {};
  }
  return {};
}

// Definitions go from class to class, with the hand-written members right after the class they
// belong to. The entries are used without a null test, so each of these definitions has to yield a
// class.
void TZtLegacyDataAccessRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineByReflection(AScripter, TOpenFormParams::StaticClass(), "TOpenFormParams");
  DefineByReflection(AScripter, TZTDataSource::StaticClass(), "TZTDataSource");
  DefineByReflection(AScripter, TztSQLQuery::StaticClass(), "TztSQLQuery");
  TvxClass* sqlite = DefineByReflection(AScripter, TztSQLiteQuery::StaticClass(), "TztSQLiteQuery");
  // Takes no arguments and is declared as a Variant, which SQLiteOpenOrExecuteProc fills with a
  // Boolean.
  sqlite->DefineMethod(QStringLiteral("OpenOrExecute"), 0, tkVariant, nullptr,
                       Host<&R::SQLiteOpenOrExecuteProc>());
  // The query's Params and ParamByName hand out these, so that a script binds values instead of
  // pasting them into its SQL text.
  DefineByReflection(AScripter, TParams::StaticClass(), "TParams");
  DefineByReflection(AScripter, TParam::StaticClass(), "TParam");
  TvxClass* json = DefineByReflection(AScripter, TZtJsonQuery::StaticClass(), "TZtJSonQuery");
  json->DefineMethod(QStringLiteral("Post"), 1, tkNone, nullptr, Host<&R::JsonQueryPostProc>(),
                     false, 1, QStringLiteral("DoDateSQL:Boolean"));
  // An indexed property: the 1 at the end is its single index, which reaches
  // JsonQueryFieldsGetProc as input argument 0. The empty braces stand in the setter's place, so
  // scripts can read a field object but not replace it.
  json->DefineProp(QStringLiteral("Fields"), tkClass, Host<&R::JsonQueryFieldsGetProc>(), {},
                   TField::StaticClass(), false, 1);
  // Unlike the classes above, TField takes in its published members alone. FieldName is then added
  // with a getter and no setter.
  TvxClass* field = AScripter->DefineClassByRTTI(TField::StaticClass(), QStringLiteral("TField"),
                                                 kVisibilityPublished);
  field->DefineProp(QStringLiteral("FieldName"), tkString, Host<&R::FieldNameGetProc>(), {});
  DefineByReflection(AScripter, TPSelectedInfo::StaticClass(), "TPSelectedInfo");
  DefineByReflection(AScripter, TUniConnection::StaticClass(), "TUniConnection");
  TvxClass* server = DefineByReflection(AScripter, TztSQLServerConnection::StaticClass(),
                                        "TztSQLServerConnection");
  server->DefineMethod(QStringLiteral("Connect"), 0, tkNone, nullptr,
                       Host<&R::SQLServerConnectProc>());
  // Both procedures share one signature, so a single loop defines them on the scripter itself, not
  // on a class. The argument order in the hint text must match what the Procs read: dataset at 0,
  // panel at 1.
  for (const auto& [name, proc] : {std::pair{"FieldsToPanel", Host<&R::FieldsToPanelProc>()},
                                   std::pair{"PanelToFields", Host<&R::PanelToFieldsProc>()}})
    AScripter->DefineMethod(QString::fromLatin1(name), 2, tkNone, nullptr, proc, true, 2,
                            QStringLiteral("AQuery:TDataSet; APanel:TFmxObject"));
  DefineByReflection(AScripter, TUniQuery::StaticClass(), "TUniQuery");
  AddFormConstants(AScripter);
  // The scripter receives the address of the shared object, not a copy. A value stored through one
  // scripter is therefore seen by the others and by SelectedValue.
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("ztTemplateValues"), &SelectedInfo());
}

// Both arguments are converted before the test, so a call with one wrong object leaves the dataset
// and the panel untouched. The transfer itself is done by the free function FieldsToPanel.
void TZtLegacyDataAccessRegistry::FieldsToPanelProc(TvxVirtualMachine* AMachine) {
  auto* query = ObjectAs<TDataSet>(AMachine->GetInputArgAsObject(0));
  auto* panel = ObjectAs<TFmxObject>(AMachine->GetInputArgAsObject(1));
  if (query && panel) FieldsToPanel(query, panel);
}

void TZtLegacyDataAccessRegistry::PanelToFieldsProc(TvxVirtualMachine* AMachine) {
  auto* query = ObjectAs<TDataSet>(AMachine->GetInputArgAsObject(0));
  auto* panel = ObjectAs<TFmxObject>(AMachine->GetInputArgAsObject(1));
  if (query && panel) PanelToFields(query, panel);
}

// The && keeps a missing query from being used: on another kind of object nothing runs and the
// script gets False.
void TZtLegacyDataAccessRegistry::SQLiteOpenOrExecuteProc(TvxVirtualMachine* AMachine) {
  auto* query = ObjectAs<TztSQLiteQuery>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(Variant::FromBoolean(query && query->OpenOrExecute()));
}

void TZtLegacyDataAccessRegistry::JsonQueryPostProc(TvxVirtualMachine* AMachine) {
  if (auto* query = ObjectAs<TZtJsonQuery>(AMachine->CurrentObject()))
    query->Post(AMachine->GetInputArgAsBoolean(0));
}

void TZtLegacyDataAccessRegistry::JsonQueryFieldsGetProc(TvxVirtualMachine* AMachine) {
  auto* query = ObjectAs<TZtJsonQuery>(AMachine->CurrentObject());
  // The index stays 64 bits wide until it has passed the range check. Narrowed first, 4294967296
  // would turn into 0 and pick the first field.
  const std::int64_t index = AMachine->GetInputArgAsInt64(0);
  TField* field = nullptr;
  // With three fields, 0 to 2 are accepted, while -1 and 3 leave field null, so the script
  // receives an empty object reference instead of an error.
  if (query && index >= 0 && index < query->FieldCount())
    field = query->Fields(static_cast<int>(index));
  AMachine->ReturnOutputArg(ObjectToVariant(field));
}

// Answers an empty text when the current object is not a TField.
void TZtLegacyDataAccessRegistry::FieldNameGetProc(TvxVirtualMachine* AMachine) {
  auto* field = ObjectAs<TField>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(field ? field->FieldName() : QString());
}

void TZtLegacyDataAccessRegistry::SQLServerConnectProc(TvxVirtualMachine* AMachine) {
  if (auto* connection = ObjectAs<TztSQLServerConnection>(AMachine->CurrentObject()))
    connection->Connect();
}

void TZtLegacyDataAccessRegistry::AddFormConstants(TvxCustomScripter* AScripter) {
  AddIntegerConstants(AScripter, kFormConstants);
}

}  // namespace zt
