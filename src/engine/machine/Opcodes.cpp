/*
 * Answers lookups by opcode or by name from one constant array expanded from ZT_VX_OPCODES. The
 * ordinal is the array index, so the assertions stop the build when the entry count or a pinned
 * ordinal changes. Lookups by opcode go through Info, which covers out-of-range values.
 */
#include "engine/machine/Opcodes.h"

#include <iterator>

namespace zt {

namespace {

struct TOpcodeInfo {
  const char* Name;
  int StackEffect;
  const char* Description;
};

constexpr TOpcodeInfo kOpcodes[] = {
#define ZT_VX_OPCODE_INFO(name, effect, doc) {#name, effect, doc},
    ZT_VX_OPCODES(ZT_VX_OPCODE_INFO)
#undef ZT_VX_OPCODE_INFO
};

static_assert(kInstructionCount == 83, "compiled code stores 83 opcodes");
static_assert(std::size(kOpcodes) == kInstructionCount);
// Ordinals are part of the compiled-code stream format.
static_assert(inPrepare == 0 && inOperNE == 11 && inJumpIfFalse == 33 && inStoreVar == 36 &&
              inCall == 64 && inCallProc == 67 && inGlobalPrepare == 76 && inCopyGlobalVar == 82);

// An ordinal of 83 or more, which the one-byte enum can hold, yields the "?" entry instead of a
// read past the array.
const TOpcodeInfo* Info(TInstruction op) {
  static const TOpcodeInfo unknown{"?", 0, ""};
  return op < kInstructionCount ? &kOpcodes[op] : &unknown;
}

}  // namespace

QString InstructionName(TInstruction op) {
  return QString::fromLatin1(Info(op)->Name);
}

const char* InstructionNameLatin1(TInstruction op) {
  return Info(op)->Name;
}

bool InstructionByName(const QString& name, TInstruction& op) {
  QString bare = name;
  // A capital after "in" marks a prefix: "inOperDiv" loses it, while "initArray" stays whole and
  // matches InitArray.
  if (bare.startsWith(QLatin1String("in")) && bare.size() > 2 && bare.at(2).isUpper())
    bare = bare.mid(2);
  for (int i = 0; i < kInstructionCount; ++i) {
    if (bare.compare(QLatin1String(kOpcodes[i].Name), Qt::CaseInsensitive) == 0) {
      op = static_cast<TInstruction>(i);
      return true;
    }
  }
  return false;
}

int InstructionStackEffect(TInstruction op) {
  return Info(op)->StackEffect;
}

const char* InstructionDescription(TInstruction op) {
  return Info(op)->Description;
}

}  // namespace zt
