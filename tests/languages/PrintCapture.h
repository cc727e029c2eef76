#pragma once

#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"

#include <QStringList>

namespace zt::test {

// The host's Print routine for test scripts: keeps each printed value's text.
struct TPrintCapture {
  QStringList Lines;
  void Print(TvxVirtualMachine* machine) { Lines << VariantToString(machine->GetInputArg(0)); }
};

}  // namespace zt::test
