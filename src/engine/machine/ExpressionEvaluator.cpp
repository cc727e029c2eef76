#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/ExpressionHostCalls.h"
#include "engine/machine/ExpressionHostCallsInLine.h"

#include "engine/machine/MachineFastOps.h"
#include "engine/machine/NestedElements.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/TextRelation.h"
#include "engine/machine/VirtualMachine.h"
#include "platform/rtl/VariantArray.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace zt {

namespace {

// The plain form calls out of line for a late-bound field, keeping its registers laid out for the
// steps that reach no late-bound member, which are all the steps it runs but those of a chain
// that leaves one marked step for another (see TExpressionStep::FieldsInLine).
[[gnu::always_inline]] inline TExpressionValue ReadLateFieldOfForm(TvxVirtualMachine& machine,
                                                                   const TExpressionOperation& read,
                                                                   const char*, const char*) {
  return TExpressionHostCalls::ReadLateFieldCalled(machine, read);
}

[[gnu::always_inline]] inline bool WriteLateFieldOfForm(TvxVirtualMachine& machine,
                                                        const TExpressionOperation& write,
                                                        TExpressionValue value, const char*,
                                                        const char*) {
  return TExpressionHostCalls::WriteLateFieldCalled(machine, write, value);
}

}  // namespace

#include "engine/machine/ExpressionEvaluatorBody.inc"

}  // namespace zt
