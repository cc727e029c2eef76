/*
 * Checks the engine's exceptions: each raising function must produce its own class and complete
 * message, and a run-time error must keep its script, position and text when it is cloned and
 * raised again.
 */
#include "engine/values/EngineErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace zt {
namespace {

TEST(EngineErrorsTest, RaisersBuildTheFinalMessages) {
  struct Row {
    std::function<void()> Raise;
    TClass Class;
    QString Message;
  };
  // The first two functions pass their text on unchanged, while the next three put a heading and a
  // line break before it. The last two take no text and have fixed messages.
  const Row rows[] = {
      {[] { RaiseRuntimeError("boom"); }, EvxRuntimeError::StaticClass(), "boom"},
      {[] { RaiseScripterFatal("fatal"); }, EvxScripterFatal::StaticClass(), "fatal"},
      {[] { RaiseDefinitionError("bad"); }, EvxDefinitionError::StaticClass(),
       "Definition ERROR\r\nbad"},
      {[] { RaiseInternalError("state"); }, EvxInternalError::StaticClass(),
       "INTERNAL ERROR\r\nstate"},
      {[] { RaiseScriptInfoError("var"); }, EvxScriptInfoError::StaticClass(),
       "ScriptInfo ERROR\r\nvar"},
      {RaiseNoMachineClass, EvxInternalError::StaticClass(),
       "INTERNAL ERROR\r\nVirtual Machine class not specified. Please add unit "
       "\"ScripterInit\" to the uses clause of your application"},
      {RaiseNoScriptFormClass, EvxInternalError::StaticClass(),
       "INTERNAL ERROR\r\nDefaultScriptFormClass class not specified. Please add unit "
       "\"ScripterInit\" to the uses clause of your application"},
  };
  for (const auto& row : rows) {
    try {
      row.Raise();
      // Records the failure without leaving the test, so the remaining rows are still checked.
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
      // The catch accepts any Exception, so the exact class is compared here.
      EXPECT_EQ(e.ClassType(), row.Class);
      EXPECT_EQ(e.Message(), row.Message);
    }
  }
}

TEST(EngineErrorsTest, ScripterRuntimeKeepsItsPartsAndSurvivesCloning) {
  // An invented address that is only stored and compared. Nothing on this path may dereference it.
  auto* script = reinterpret_cast<TvxScript*>(0x1000);
  const EvxScripterRuntime error(script, 12, 5, "Division by zero");
  EXPECT_EQ(error.Message(), "RUNTIME ERROR\r\nDivision by zero\r\nPosition: 12, 5");
  EXPECT_EQ(error.Script(), script);
  EXPECT_EQ(error.Row(), 12);
  EXPECT_EQ(error.Col(), 5);
  EXPECT_EQ(error.OriginalMessage(), "Division by zero");
  const std::unique_ptr<Exception> copy = error.Clone();
  try {
    // The static type is the base class. Raise must throw the actual one, otherwise the handler
    // below would not match and the row would be lost.
    copy->Raise();
  } catch (const EvxScripterRuntime& raised) {
    EXPECT_EQ(raised.Row(), 12);
    EXPECT_EQ(raised.Message(), error.Message());
  }
  EXPECT_TRUE(EvxCompileError("x").InheritsFrom(Exception::StaticClass()));
}

}  // namespace
}  // namespace zt
