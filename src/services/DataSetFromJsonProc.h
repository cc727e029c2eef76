#pragma once

namespace zt {

class TvxVirtualMachine;

// The script routine ZentavoDataSetFromJSON (and the global object's ZtDataSetFromJSON): a new
// JSON query dataset from the text argument, reported to the project session, which frees it
// when the project closes. One JSON object becomes a one-row dataset.
struct TZtDataSetFromJsonProc {
  static void ZentavoDataSetFromJSONProc(TvxVirtualMachine* AMachine);
};

}  // namespace zt
