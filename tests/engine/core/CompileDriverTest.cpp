/*
 * Compiles a small program with a loop, a condition and calls between routines, then runs it whole
 * and enters one of its routines directly.
 */
#include "engine/core/EngineErrors.h"
#include "engine/core/VirtualMachine.h"
#include "engine/core/support/TinyScriptFixture.h"

namespace zt {
namespace {

using test::TinyScriptFixture;

class CompileDriverTest : public TinyScriptFixture {};

TEST_F(CompileDriverTest, CompiledUnitRunsWithLabelsAndRoutineEntriesResolved) {
  // The routine twice calls add before add is declared. The loop sums 0 + 2 + 4 + 6 = 12, which is
  // above 10, so the result is 12 * 100 = 1200.
  const Variant result =
      Run("global total;\n"
          "func twice(n) begin return add(n, n) end\n"
          "func add(a, b) begin return a + b end\n"
          "main begin\n"
          "  var i;\n"
          "  i := 0; total := 0;\n"
          "  while i < 4 do begin total := total + twice(i); i := i + 1 end;\n"
          "  if total > 10 then begin total := total * 100 end;\n"
          "  return total\n"
          "end");
  EXPECT_EQ(result.AsInteger(), 1200) << Disassemble(Unit->Code()).toStdString();
  EXPECT_TRUE(Unit->Compiled());
  const Variant arguments[] = {Variant(20), Variant(22)};
  EXPECT_EQ(Scripter->ExecuteSubroutine("add", std::span<const Variant>(arguments)).AsInteger(),
            42);
}

}  // namespace
}  // namespace zt
