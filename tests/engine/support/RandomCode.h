#pragma once

#include "engine/compiler/Script.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/AddressChecked.h"
#include "platform/rtl/Exception.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(ZT_ADDRESS_CHECKED)
// The address sanitizer's runtime count of heap bytes in use (GCC installs no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zt::test {

// The bytes the process holds on the heap, where the address sanitizer counts them; else 0.
inline std::size_t HeapBytesInUse() {
#if defined(ZT_ADDRESS_CHECKED)
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

// What a random run may add to the heap before it is halted. A loop that doubles a text
// (s := s + s) reaches gigabytes within the instruction budget; how much a script may allocate
// is not what these runs check, only that no code makes the machine touch memory it does not own.
constexpr std::size_t kRandomRunHeapAllowance = std::size_t{256} << 20;

inline bool BranchesTo(TInstruction op) {
  switch (op) {
    case inJumpIfFalse:
    case inJumpIfTrue:
    case inJump:
    case inVarTest:
    case inVarTestInteger:
    case inVarTestDouble:
    case inVarTestString:
    case inVarTestVar:
    case inCall:
    case inTestIfFalse:
    case inTestIfTrue:
      return true;
    default:
      return false;
  }
}

// Makes decoded code end by itself: every jump and call target lies ahead of its instruction,
// only the first few calls stay calls and try blocks go (their parts run again on the way out of
// an error, which nesting multiplies), so that no loop, recursion or tree of calls can run long.
// The machine then runs without an instruction budget.
inline void MakeTerminating(TCodeList& code) {
  const int count = code.Count();
  int calls = 0;
  for (int i = 0; i < count; ++i) {
    TSimplifiedCode& c = code[i];
    if ((c.OpCode == inCall && ++calls > 6) || c.OpCode == inTryFinally ||
        c.OpCode == inTryExcept) {
      c.OpCode = inDrop;
      c.vInteger = 0;
      continue;
    }
    if (!BranchesTo(c.OpCode)) continue;
    const int room = count - i;  // targets i+1 .. count (count: the end of the list)
    c.vInteger = i + 1 + static_cast<int>(static_cast<unsigned>(c.vInteger) % room);
  }
}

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
// The hook that counts the budget keeps every instruction on its own handler, so the code runs
// once more made terminating and without the hook, where the machine takes its fused steps.
inline void RunRandomCode(const std::uint8_t* data, std::size_t size) {
  for (const bool hooked : {true, false}) {
    TvxCustomScripter scripter;
    TvxScript* unit = scripter.CurrentScript();
    TCodeList code = DecodeRandomCode(data, size);
    if (!hooked) MakeTerminating(code);
    unit->SetCode(std::move(code));
    TvxVirtualMachine* machine = unit->VirtualMachine();
    machine->SetFastSolving(false);
    int budget = 20000;
    const std::size_t heapCeiling = HeapBytesInUse() + kRandomRunHeapAllowance;
    if (hooked) {
      machine->SetCallExecHookEvent(true);
      machine->OnExecHook = [&](TvxVirtualMachine* m) {
        if (--budget <= 0 || HeapBytesInUse() > heapCeiling) m->RequestHalt();
      };
    }
    for (int pass = 0; pass < 2; ++pass) {
      try {
        scripter.Execute();
      } catch (const Exception&) {
      }
    }
  }
}

}  // namespace zt::test
