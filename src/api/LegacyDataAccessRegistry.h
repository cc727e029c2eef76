#pragma once

#include "services/LegacyDataAccess.h"

#include <QString>

namespace zt {

class TvxCustomScripter;
class TvxVirtualMachine;

// The legacy data-access API of older scripts: the SQL Server and SQLite query and connection
// classes, the JSON dataset's field access, the data-form parameter objects and their constants,
// and the global object ztTemplateValues with the records last chosen in those forms.
class TZtLegacyDataAccessRegistry {
 public:
  TZtLegacyDataAccessRegistry() = delete;

  static void RegisterTo(TvxCustomScripter* AScripter);

  // The 34 integer constants of the data-form parameters; the script constants step adds them
  // too, earlier, in its own place in the order.
  static void AddFormConstants(TvxCustomScripter* AScripter);

  // The value a data form left for its template: AVariableName (any case, blanks around it
  // ignored) ending in GUID, CODE or NAME picks that value of the template's kind; anything else,
  // and a template without a kind, gives the empty text.
  static QString SelectedValue(TFormTemplate AFormTemplate, const QString& AVariableName);

  // The one selection every scripter shares for the whole run of the program.
  static TPSelectedInfo& SelectedInfo();

  static void SQLiteOpenOrExecuteProc(TvxVirtualMachine* AMachine);
  static void JsonQueryPostProc(TvxVirtualMachine* AMachine);
  static void JsonQueryFieldsGetProc(TvxVirtualMachine* AMachine);
  static void FieldNameGetProc(TvxVirtualMachine* AMachine);
  static void SQLServerConnectProc(TvxVirtualMachine* AMachine);
  // Arguments 0 and 1 as a dataset and a framework object; nothing when either is another kind.
  static void FieldsToPanelProc(TvxVirtualMachine* AMachine);
  static void PanelToFieldsProc(TvxVirtualMachine* AMachine);
};

}  // namespace zt
