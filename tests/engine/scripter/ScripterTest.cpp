/*
 * Checks a bare scripter component: its initial unit, the type and wording of its errors, and the
 * names it makes for event handlers. The tests call CompileError and RuntimeError directly, so
 * they choose the unit and position themselves.
 */
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TComponent.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(ScripterTest, NewComponentHasOneCurrentUnitAndIsNotRunning) {
  TvxCustomScripter scripter;
  ASSERT_EQ(scripter.ScriptCount(), 1);
  EXPECT_EQ(scripter.CurrentScript(), scripter.Scripts(0));
  EXPECT_FALSE(scripter.Running());
  EXPECT_EQ(TvxCustomScripter::ProductVersion(), "8.1");
  scripter.SetCurrentScript(nullptr);
  try {
    scripter.Execute();
    FAIL();
  } catch (const EvxInternalError& e) {
    EXPECT_EQ(e.Message(), "INTERNAL ERROR\r\nDefault script is not available");
  }
}

TEST(ScripterTest, CompileErrorsNameTheUnitAndPosition) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.CurrentScript();
  try {
    scripter.CompileError("Syntax error", 12, 5, unit);
    FAIL();
  } catch (const EvxCompileError& e) {
    // A unit without a name is left out of the text, and the position is appended as row,column.
    EXPECT_EQ(e.Message(), "Syntax error.\r\nSource position: 12,5");
  }
  unit->UnitName = "Calc";
  QString seen;
  // The handler sees the message with the unit in front and without the position. It leaves the
  // flag alone, so the compile error still follows.
  scripter.OnCompileError = [&](TObject*, QString& msg, int, int, bool&) { seen = msg; };
  EXPECT_THROW(scripter.CompileError("Undeclared identifier", 1, 2, unit), EvxCompileError);
  EXPECT_EQ(seen, "Unit Calc: Undeclared identifier");
  scripter.OnCompileError = [](TObject*, QString&, int, int, bool& show) { show = false; };
  EXPECT_THROW(scripter.CompileError("Hidden", 1, 1, unit), EAbort);
}

TEST(ScripterTest, RuntimeErrorsNameTheUnitByItsSymbolInformationWhenItHasNoName) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.CurrentScript();
  // This name counts only while the unit's own is blank: once UnitName is Main, Main wins over
  // Calc.
  unit->ScriptInfo()->UnitName = "Calc";
  try {
    scripter.RuntimeError("Bad thing", unit);
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_EQ(e.OriginalMessage(), "File library Calc: Bad thing");
  }
  unit->UnitName = "Main";
  try {
    scripter.RuntimeError("Bad thing", unit);
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_EQ(e.OriginalMessage(), "File library Main: Bad thing");
  }
}

TEST(ScripterTest, EventHandlerNamesDropTheOnPrefix) {
  TComponent edit(nullptr);
  edit.SetName("Edit1");
  // The prefix is matched without regard to case and the rest keeps its spelling; "Text" has no
  // prefix and is appended whole.
  EXPECT_EQ(TvxCustomScripter::BuildEventHandlerName(&edit, "onchange"), "Edit1change");
  EXPECT_EQ(TvxCustomScripter::BuildEventHandlerName(&edit, "OnClick"), "Edit1Click");
  EXPECT_EQ(TvxCustomScripter::BuildEventHandlerName(&edit, "Text"), "Edit1Text");
}

}  // namespace
}  // namespace zt
