#include "services/DataSetFromJsonProc.h"

#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "runtime/BridgeHooks.h"
#include "services/JsonQuery.h"

namespace zt {

void TZtDataSetFromJsonProc::ZentavoDataSetFromJSONProc(TvxVirtualMachine* AMachine) {
  QString text = AMachine->GetInputArgAsString(0).trimmed();
  if (text.startsWith(u'{')) text = u'[' + text + u']';
  std::unique_ptr<TZtJsonQuery> query = TZtJsonQuery::CreateFromJSON(text);
  if (OnScriptObjectCreated) OnScriptObjectCreated(query.get());
  // The session owns it from here; without a running project the script keeps it.
  AMachine->ReturnOutputArg(ObjectToVariant(query.release()));
}

}  // namespace zt
