/*
 * Script routines for null tests, array bounds, array creation and sets. They read their arguments
 * from the machine by index and hand the result back with ReturnOutputArg. The runtime functions
 * that share a routine's name are called with zt::, since the plain name would find the routine
 * itself.
 */
#include "engine/machine/VirtualMachine.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "languages/GeneralRoutines.h"
#include "platform/rtl/VariantArray.h"

#include <vector>

namespace zt::general {

namespace {

bool IsVector(const Variant& value) {
  return VarIsArray(value) && VarArrayDimCount(value) == 1;
}

}  // namespace

void VarIsNull(TvxVirtualMachine* m) {
  m->ReturnOutputArg(m->GetInputArg(0).IsNull());
}

void High(TvxVirtualMachine* m) {
  m->ReturnOutputArg(VarArrayHigh(m->GetInputArg(0)));
}

void Low(TvxVirtualMachine* m) {
  m->ReturnOutputArg(VarArrayLow(m->GetInputArg(0)));
}

void VarArrayHighBound(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::VarArrayHighBound(m->GetInputArg(0), m->GetInputArgAsInteger(1)));
}

void VarArrayLowBound(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::VarArrayLowBound(m->GetInputArg(0), m->GetInputArgAsInteger(1)));
}

void VarArrayCreate(TvxVirtualMachine* m) {
  const Variant bounds = m->GetInputArg(0);
  if (!IsVector(bounds)) RaiseRuntimeError(QStringLiteral("Invalid array dimension"));
  std::vector<std::int32_t> list;
  const std::int32_t low = zt::VarArrayLowBound(bounds, 1);
  const std::int32_t high = zt::VarArrayHighBound(bounds, 1);
  // Runs between the array's own bounds, so a list that starts at 1 is read as completely as one
  // that starts at 0. When the high bound lies below the low one, the list stays empty.
  for (std::int32_t i = low; i <= high; ++i)
    list.push_back(VariantToIntegerLenient(VarArrayGet(bounds, {i})));
  const auto elementType = static_cast<TVarType>(m->GetInputArgAsInteger(1));
  m->ReturnOutputArg(zt::VarArrayCreate(std::span<const std::int32_t>(list), elementType));
}

void SetOf(TvxVirtualMachine* m) {
  m->ReturnOutputArg(VariantToOrdinal(m->GetInputArg(0), nullptr));
}

}  // namespace zt::general
