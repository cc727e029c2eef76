/*
 * Carries late-bound reads, writes and calls on dispatch values from the machine to one installed
 * function, which every machine shares. Operands are gathered from the machine into one array, and
 * a read or call hands its result back as the output. Until a function is installed, each access
 * is declined.
 */
#include "engine/machine/ExternalDispatch.h"

#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/VirtualMachine.h"
#include "platform/rtl/VariantArray.h"

#include <vector>

namespace zt {

namespace {

// Returned by reference so that the setter can assign through it; null until then.
TDispatchCallFunction& InstalledDispatchCall() {
  static TDispatchCallFunction function = nullptr;
  return function;
}

Variant ArgumentArray(const std::vector<Variant>& values) {
  return values.empty() ? Variant::Null() : VarArrayOf(values);
}

}  // namespace

void SetDispatchCallFunction(TDispatchCallFunction function) {
  InstalledDispatchCall() = function;
}

TDispatchCallFunction DispatchCallFunction() {
  return InstalledDispatchCall();
}

bool DispatchLateBound(TvxVirtualMachine& machine, TLateBoundAccess access) {
  const TDispatchCallFunction call = DispatchCallFunction();
  const TSimplifiedCode* code = machine.CurrentInstruction();
  const Variant& instance = machine.CurrentOleObject().Deref();
  // Declining comes before any operand is read or output set, so the caller can still raise its
  // own error.
  if (!call || !code || instance.VType() != varDispatch) return false;
  std::vector<Variant> values;
  Variant result;
  switch (access) {
    case TLateBoundAccess::Read:
      for (int k = 0; k < code->vInteger1; ++k) values.push_back(machine.GetArrayIndex(k));
      call(result, instance, code->vString, kDispatchMethod | kDispatchPropertyGet,
           static_cast<int>(values.size()), ArgumentArray(values));
      machine.ReturnOutputArg(result);
      break;
    case TLateBoundAccess::Write:
      for (int k = 0; k < code->vInteger1; ++k) values.push_back(machine.GetArrayIndex(k));
      // With indexes 2 and 5 and the assigned value 7, the bridge gets 2, 5, 7 and a count of 3.
      values.push_back(machine.GetInputArg(0));
      call(result, instance, code->vString, kDispatchPropertyPut, static_cast<int>(values.size()),
           ArgumentArray(values));
      break;
    case TLateBoundAccess::Call:
      for (int i = 0; i < machine.InputArgCount(); ++i) values.push_back(machine.GetInputArg(i));
      call(result, instance, code->vString, kDispatchMethod | kDispatchPropertyGet,
           static_cast<int>(values.size()), ArgumentArray(values));
      machine.ReturnOutputArg(result);
      break;
  }
  return true;
}

}  // namespace zt
