#pragma once

#include "engine/core/Script.h"
#include "engine/core/Scripter.h"
#include "engine/core/SimplifiedCode.h"
#include "engine/core/VirtualMachine.h"
#include "platform/rtl/Exception.h"

#include <cstddef>
#include <cstdint>

namespace zt::test {

// Turns bytes into an instruction list: eight bytes per instruction, operands kept small so that
// they hit real slots, jump targets and registry entries often. Used by the machine's fuzz target
// and by a test that runs a fixed corpus, both checking that no code, however wrong, makes the
// machine touch memory it does not own.
inline TCodeList DecodeRandomCode(const std::uint8_t* data, std::size_t size) {
  TCodeList code;
  const int count = static_cast<int>(size / 8);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* b = data + 8 * i;
    auto op = static_cast<TInstruction>(b[0] % kInstructionCount);
    // Arrays of any size are legal; their memory is not what this checks.
    if (op == inInitArray) op = inDuplicate;
    TSimplifiedCode& c = code.Add(op);
    c.vByte = b[1] > 250 ? b[1] : b[1] % 4;
    c.vInteger = (b[0] & 0x80) ? static_cast<std::int8_t>(b[2]) : b[2] % (count + 1);
    c.vInteger1 = b[5] % 4;
    c.vInteger2 = (b[5] & 0x80) ? static_cast<std::int8_t>(b[3]) : b[3] % (count + 1);
    c.vInteger3 = static_cast<std::int8_t>(b[4]);
    c.vSmallInt = b[5] & 1;
    c.valueInt64 = static_cast<std::int8_t>(b[6]);
    c.vSave2 = b[7] % 5;
    c.vString = QString(QChar(u'a' + b[7] % 3));
    c.vString2 = (b[7] & 0x80) ? QStringLiteral("TComponent") : QString();
    c.vDebugInfo = PackSourcePosition(i + 1, 1);
  }
  return code;
}

// Runs decoded code with a budget of instructions; every failure must be an engine exception.
inline void RunRandomCode(const std::uint8_t* data, std::size_t size) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.CurrentScript();
  unit->SetCode(DecodeRandomCode(data, size));
  TvxVirtualMachine* machine = unit->VirtualMachine();
  machine->SetFastSolving(false);
  int budget = 20000;
  machine->SetCallExecHookEvent(true);
  machine->OnExecHook = [&](TvxVirtualMachine* m) {
    if (--budget <= 0) m->RequestHalt();
  };
  for (int pass = 0; pass < 2; ++pass) {
    try {
      scripter.Execute();
    } catch (const Exception&) {
    }
  }
}

}  // namespace zt::test
