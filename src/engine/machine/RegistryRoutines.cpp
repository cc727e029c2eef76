// The class registry's own routines for constants and host variables: they read and write the
// stored value or the variable a property stands for through the machine's argument protocol.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>

namespace zt {

// Value holds the variable's address as an integer, and the cast checks nothing. T must therefore
// be the type the variable really has, and the variable must outlive the property: a wrong T would
// read or write bytes of another size or layout.
template <class T>
T* TvxProperty::VariableAddress() const {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(Value.AsInt64Unchecked()));
}

// Here Value is the result itself, not an address as in the routines below.
void TvxProperty::GetStoredValue(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Value);
}

void TvxProperty::GetVariantVariable(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(*VariableAddress<Variant>());
}

void TvxProperty::SetVariantVariable(TvxVirtualMachine* machine) {
  *VariableAddress<Variant>() = machine->GetInputArg(0);
}

void TvxProperty::GetDoubleVariable(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Variant(*VariableAddress<double>()));
}

void TvxProperty::SetDoubleVariable(TvxVirtualMachine* machine) {
  *VariableAddress<double>() = machine->GetInputArgAsFloat(0);
}

// Widened to double for the script, which every float survives exactly.
void TvxProperty::GetSingleVariable(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Variant(static_cast<double>(*VariableAddress<float>())));
}

// Narrowing to float rounds the argument: 0.1 written here reads back through GetSingleVariable as
// about 0.100000001.
void TvxProperty::SetSingleVariable(TvxVirtualMachine* machine) {
  *VariableAddress<float>() = static_cast<float>(machine->GetInputArgAsFloat(0));
}

void TvxProperty::GetStringVariable(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Variant(*VariableAddress<QString>()));
}

void TvxProperty::SetStringVariable(TvxVirtualMachine* machine) {
  *VariableAddress<QString>() = machine->GetInputArgAsString(0);
}

void TvxProperty::GetIntegerVariable(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Variant(*VariableAddress<std::int32_t>()));
}

// Writes exactly the four bytes of a std::int32_t, so a host variable of another width does not
// fit this routine.
void TvxProperty::SetIntegerVariable(TvxVirtualMachine* machine) {
  *VariableAddress<std::int32_t>() = machine->GetInputArgAsInteger(0);
}

void TvxProperty::GetBooleanVariable(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Variant(*VariableAddress<bool>()));
}

// Takes the argument as a Variant and lets its AsBoolean decide what counts as true.
void TvxProperty::SetBooleanVariable(TvxVirtualMachine* machine) {
  *VariableAddress<bool>() = machine->GetInputArg(0).AsBoolean();
}

}  // namespace zt
