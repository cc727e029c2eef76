/*
 * Defines the machine's instruction set as one macro list and expands it wherever something is
 * needed for each opcode. A use passes ZT_VX_OPCODES a small macro that picks what it wants from
 * name, stack effect and description. Here one expansion makes the enumerators and another counts
 * the entries; the lookup functions read an array built by a third and indexed by TInstruction.
 * Because these walk the same list, ordinals, count and array stay aligned with no second list to
 * edit. The functions only read constant data, so they need no setup and no order of calls.
 */
#pragma once

#include <QString>
#include <cstdint>

namespace zt {

// Every opcode of the machine, declared once, in the fixed order whose ordinals compiled code
// streams store: X(name, stack effect, what it does). The stack effect is the change of the stack
// top, or kStackEffectVaries when the operands decide it. This one table generates the opcode
// enumeration, the names used in runtime error texts and the disassembler, and the dispatch table.
#define ZT_VX_OPCODES(X)                                                                  \
  X(Prepare, kStackEffectVaries, "start of a routine: reserve and clear vInteger locals") \
  X(PushInteger, 1, "push the 64-bit constant (unsigned when vByte is set)")              \
  X(PushDouble, 1, "push vDouble")                                                        \
  X(PushString, 1, "push vString")                                                        \
  X(PushConst, 1, "push engine constant vByte: True, False, Null, Unassigned, nil")       \
  X(PushOutput, 1, "push a raw copy of the result slot of the last call + vInteger")      \
  X(PushClass, 1, "push the registry entry of a class")                                   \
  X(Duplicate, 1, "push a raw copy of top")                                               \
  X(Duplicate2, 2, "push raw copies of top-1 and top")                                    \
  X(Drop, kStackEffectVaries, "pop vInteger values")                                      \
  X(Swap2, 0, "exchange top and top-1")                                                   \
  X(OperNE, -1, "top-1 <> top")                                                           \
  X(OperGE, -1, "top-1 >= top")                                                           \
  X(OperLE, -1, "top-1 <= top")                                                           \
  X(OperEqual, -1, "top-1 = top")                                                         \
  X(OperGreater, -1, "top-1 > top")                                                       \
  X(OperLess, -1, "top-1 < top")                                                          \
  X(OperAdd, -1, "top-1 + top (strings concatenate)")                                     \
  X(OperConcat, -1, "text of top-1 followed by text of top")                              \
  X(OperSub, -1, "top-1 - top")                                                           \
  X(OperOr, -1, "32-bit or")                                                              \
  X(OperXor, -1, "32-bit xor")                                                            \
  X(OperMul, -1, "top-1 * top")                                                           \
  X(OperSlash, -1, "real division")                                                       \
  X(OperDiv, -1, "integer division")                                                      \
  X(OperMod, -1, "integer remainder")                                                     \
  X(OperAnd, -1, "32-bit and")                                                            \
  X(OperShl, -1, "shift left")                                                            \
  X(OperShr, -1, "logical shift right")                                                   \
  X(OperExp, -1, "power, as Double")                                                      \
  X(OperIs, -1, "object on top-1 is of the class on top")                                 \
  X(OperNeg, 0, "negate top")                                                             \
  X(OperNot, 0, "logical not of top")                                                     \
  X(JumpIfFalse, -1, "pop; jump when false")                                              \
  X(JumpIfTrue, -1, "pop; jump when true")                                                \
  X(Jump, 0, "jump")                                                                      \
  X(StoreVar, -1, "local vInteger := top; pop")                                           \
  X(StoreVarRef, -1, "local vInteger := top, through a reference; pop")                   \
  X(StoreIdxVar, kStackEffectVaries, "element store into local vInteger, vByte indexes")  \
  X(StoreIdxVarRef, kStackEffectVaries, "as StoreIdxVar")                                 \
  X(StoreVarInteger, 0, "local vInteger := integer constant")                             \
  X(StoreVarRefInteger, 0, "the same, through a reference")                               \
  X(StoreVarDouble, 0, "local vInteger := vDouble")                                       \
  X(StoreVarRefDouble, 0, "the same, through a reference")                                \
  X(StoreVarString, 0, "local vInteger := first vInteger3 characters of vString")         \
  X(StoreVarRefString, 0, "the same, through a reference")                                \
  X(StoreVarConst, 0, "local vInteger := engine constant vByte")                          \
  X(StoreVarRefConst, 0, "the same, through a reference")                                 \
  X(CopyVar, 0, "local vInteger2 := local vInteger")                                      \
  X(CopyVarRef, 0, "the same, through a reference at the destination")                    \
  X(StoreInput, 0, "local vInteger := next argument of the routine")                      \
  X(PushVar, 1, "push local vInteger")                                                    \
  X(PushIdxVar, kStackEffectVaries, "element read from local vInteger, vByte indexes")    \
  X(PushVarByRef, 1, "push a reference to local vInteger")                                \
  X(VarTest, -1, "jump when (local vInteger2 = top) = vByte; pop")                        \
  X(VarTestInteger, 0, "jump when (local vInteger2 = vInteger3) = vByte")                 \
  X(VarTestDouble, 0, "jump when (local vInteger1 = vDouble) = vByte")                    \
  X(VarTestString, 0, "jump when (local vInteger2 = vString) = vByte")                    \
  X(VarTestVar, 0, "jump when (local vInteger2 = local vInteger3) = vByte")               \
  X(StoreGlobalVar, -1, "global vInteger := top; pop")                                    \
  X(StoreGlobalIdxVar, kStackEffectVaries, "element store into global vInteger")          \
  X(PushGlobalVar, 1, "push global vInteger")                                             \
  X(PushGlobalIdxVar, kStackEffectVaries, "element read from global vInteger")            \
  X(PushGlobalVarByRef, 1, "push a reference to global vInteger")                         \
  X(Call, kStackEffectVaries, "call the script routine at vPointer with vByte arguments") \
  X(Ret, 0, "end the running routine")                                                    \
  X(ExecFun, 0, "obsolete user function: always an error")                                \
  X(CallProc, kStackEffectVaries, "call the host routine of an instance member")          \
  X(TryFinally, 0, "run the protected part, then the finally part at vPointer")           \
  X(TryExcept, 0, "run the protected part; on an error the except part at vPointer")      \
  X(CallClassProc, kStackEffectVaries, "call the host routine of a class member")         \
  X(BreakPoint, 0, "call the debugger's procedure in vProc")                              \
  X(Abort, 0, "silent abort")                                                             \
  X(ArrayOf, kStackEffectVaries, "replace vInteger values by one array of them")          \
  X(CastClass, 0, "check that the object on top is of the class")                         \
  X(WithObject, 0, "give the next instruction the object in local vInteger")              \
  X(GlobalPrepare, kStackEffectVaries, "reserve vInteger slots for the globals")          \
  X(TestIfFalse, 0, "jump when top is false; the value stays")                            \
  X(TestIfTrue, 0, "jump when top is true; the value stays")                              \
  X(SaveStackValue, kStackEffectVaries, "move vInteger values to the side stack")         \
  X(LoadStackValue, kStackEffectVaries, "move vInteger values back from the side stack")  \
  X(InitArray, 1, "push a new array with bounds 0 .. top")                                \
  X(CopyGlobalVar, 0, "global vInteger2 := global vInteger")

// A marker well outside the fixed effects in the list, which run from -1 (OperAdd takes two values
// and leaves one) to 2 (Duplicate2). Compare with it before adding an effect to a running stack
// depth: summed as a number it would raise the depth by 1000. For a marked opcode the change comes
// from the operands: ArrayOf with vInteger 3 takes three values and leaves one array, a change of
// -2, and Drop with vInteger 3 gives -3. The list can use this name ahead of its declaration
// because a macro body is looked up only where it is expanded.
inline constexpr int kStackEffectVaries = 1000;

// The enumerators take their values from their place in the list, starting at 0: Prepare becomes
// inPrepare = 0, OperNE is 11 and CopyGlobalVar, the last, is 82. An entry inserted ahead of
// others moves the later ones up, so a new opcode just before Call would turn inCall from 64 into
// 65, and streams already stored would then name the wrong instructions. The one-byte underlying
// type can also hold 83 to 255, which name no opcode, so code that indexes by opcode must compare
// with kInstructionCount first.
enum TInstruction : std::uint8_t {
// The ## operator joins the prefix to the bare name, so Call becomes inCall, while effect and doc
// are dropped. The enumeration is unscoped, which puts its enumerators straight into namespace zt;
// the prefix keeps short words such as Call, Drop and Abort from being declared there.
#define ZT_VX_OPCODE_ENUM(name, effect, doc) in##name,
  // Each entry brings its own comma, and C++ accepts the one left after the last enumerator, so
  // the final entry needs no special form. No entry gives an explicit value, which is why order
  // alone decides the ordinals.
  ZT_VX_OPCODES(ZT_VX_OPCODE_ENUM)
#undef ZT_VX_OPCODE_ENUM
};

// Expands to 0 +1 +1 and so on, one +1 for each entry, which makes 83 at compile time. Valid
// ordinals are therefore 0 to 82, and op < kInstructionCount is the test for a known opcode. Being
// a separate constant and not a last enumerator, it adds no TInstruction name that is not an
// instruction. It grows by itself when an entry is added, but the assertion on 83 beside the
// lookup array then stops the build until that number is changed too.
inline constexpr int kInstructionCount = 0
#define ZT_VX_OPCODE_COUNT(name, effect, doc) +1
    ZT_VX_OPCODES(ZT_VX_OPCODE_COUNT)
#undef ZT_VX_OPCODE_COUNT
    ;

// The name of an opcode without its "in" prefix ("OperDiv"), as runtime errors show it.
QString InstructionName(TInstruction op);
// Latin-1 form of the same name, for tools that work on bytes.
const char* InstructionNameLatin1(TInstruction op);
// The opcode of a name with or without the "in" prefix, case-insensitive; false when unknown.
bool InstructionByName(const QString& name, TInstruction& op);
// The change of the stack top, or kStackEffectVaries.
int InstructionStackEffect(TInstruction op);
// One line saying what the opcode does.
const char* InstructionDescription(TInstruction op);

}  // namespace zt
