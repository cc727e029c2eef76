/*
 * Fixes the numbering of the machine's instructions and checks both text forms of a code list. The
 * tests turn text into a TCodeList through test::Assembled and read its operand fields, then turn
 * a list back into text through Disassemble. The programs are assembled, linked and printed, but
 * not run.
 */
#include "engine/machine/Opcodes.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/support/Assembler.h"
#include "engine/support/QtPrinters.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// The sampled ordinals catch an instruction inserted or removed between them: one added right
// after inOperDiv would move inStoreVarRefConst from 47 to 48. Lookup by name takes the "in"
// prefix, while InstructionName returns the name without it.
TEST(OpcodesTest, OrdinalsAndNamesFollowTheTable) {
  struct {
    TInstruction Op;
    int Ordinal;
    const char* Name;
  } const cases[] = {{inPrepare, 0, "Prepare"},
                     {inOperDiv, 24, "OperDiv"},
                     {inStoreVarRefConst, 47, "StoreVarRefConst"},
                     {inPushGlobalVarByRef, 63, "PushGlobalVarByRef"},
                     {inCallClassProc, 70, "CallClassProc"},
                     {inCopyGlobalVar, 82, "CopyGlobalVar"}};
  for (const auto& c : cases) {
    EXPECT_EQ(int(c.Op), c.Ordinal);
    EXPECT_EQ(InstructionName(c.Op), QString::fromLatin1(c.Name));
    TInstruction found;
    ASSERT_TRUE(InstructionByName(QStringLiteral("in") + c.Name, found));
    EXPECT_EQ(found, c.Op);
  }
  TInstruction unused;
  EXPECT_FALSE(InstructionByName(QStringLiteral("NoSuchOp"), unused));
  EXPECT_EQ(kInstructionCount, 83);
}

// Labels become zero-based instruction indexes, so loop is 1, handler 4 and done 5, whether they
// are defined before or after their use. Rows count text lines from one, which gives the
// PushString at index 2 the row 3.
TEST(AssemblerTest, ResolvesLabelsOperandsAndPositions) {
  TCodeList code =
      test::Assembled(QStringLiteral("        Prepare 'main' 1\n"
                                     "loop:   VarTestInteger 0 10 1 @done\n"
                                     "        PushString 'it''s'\n"
                                     "        TryExcept @handler @done pos=7:3\n"
                                     "handler: Jump @loop\n"
                                     "done:   Ret   // end\n"));
  ASSERT_EQ(code.Count(), 6);
  EXPECT_EQ(code[0].vString, "main");
  EXPECT_EQ(code[0].vInteger, 1);
  EXPECT_EQ(code[1].vInteger2, 0);
  EXPECT_EQ(code[1].vInteger3, 10);
  EXPECT_EQ(code[1].vByte, 1);
  EXPECT_EQ(code[1].vInteger, 5);
  EXPECT_EQ(code[2].vString, "it's");
  EXPECT_EQ(code[2].Row(), 3);
  // TryExcept carries two targets, the first in vInteger and the second in vInteger2. Its pos=7:3
  // replaces the row 4 that its own text line would give.
  EXPECT_EQ(code[3].vInteger, 4);
  EXPECT_EQ(code[3].vInteger2, 5);
  EXPECT_EQ(code[3].Row(), 7);
  EXPECT_EQ(code[3].Col(), 3);
  EXPECT_EQ(code[4].vInteger, 1);
  EXPECT_TRUE(test::Assembled("").IsEmpty());
}

TEST(AssemblerTest, RejectsMalformedLinesWithTheLineNumber) {
  for (const char* text :
       {"Bogus", "PushInteger x", "\nJump @nowhere", "PushVar 1 2", "PushString 'open"}) {
    EXPECT_THROW(test::Assembled(QString::fromLatin1(text)), Exception) << text;
  }
  try {
    // The message must name the line of the jump, although a label may be defined further down.
    test::Assembled("Ret\nJump @nowhere");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith("Assembler line 2")) << e.Message().toStdString();
  }
}

TEST(DisassemblerTest, ShowsNamesAndOperands) {
  TCodeList code =
      test::Assembled("PushInteger 42\nStoreVarString 2 'ab'\nOperDiv\nJump @x\nx: Ret");
  EXPECT_EQ(Disassemble(code),
            "   0 PushInteger       42\n"
            "   1 StoreVarString    2, 'ab'\n"
            "   2 OperDiv\n"
            "   3 Jump              @4\n"
            "   4 Ret\n");
  // Next points at the elements of this list itself, and the last one ends the chain with nullptr.
  code.Link();
  EXPECT_EQ(code[0].Next, &code[1]);
  EXPECT_EQ(code[4].Next, nullptr);
  EXPECT_EQ(code.IndexOf(&code[3]), 3);
  EXPECT_EQ(code.At(5), nullptr);
}

}  // namespace
}  // namespace zt
