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

// The form of the evaluator that reads and writes the fields of script objects in line, for the
// steps whose chain may reach a late-bound member (dExpressionReadingFields): its own copy of
// everything the evaluator defines, in a namespace of its own.
namespace zt::fieldsinline {

namespace {

[[gnu::always_inline]] inline TExpressionValue ReadLateFieldOfForm(TvxVirtualMachine&,
                                                                   const TExpressionOperation& read,
                                                                   const char* locals,
                                                                   const char* globals) {
  return TExpressionHostCalls::ReadLateField(read, locals, globals);
}

[[gnu::always_inline]] inline bool WriteLateFieldOfForm(TvxVirtualMachine&,
                                                        const TExpressionOperation& write,
                                                        TExpressionValue value, const char* locals,
                                                        const char* globals) {
  return TExpressionHostCalls::WriteLateField(write, value, locals, globals);
}

}  // namespace

#include "engine/machine/ExpressionEvaluatorBody.inc"

}  // namespace zt::fieldsinline
