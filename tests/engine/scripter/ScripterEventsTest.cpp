/*
 * Checks that the scripter's events can be bound to methods of an ordinary object. The listener
 * copies what it is told into lists, and the tests read them after compiling or running a small
 * script.
 */
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"

namespace zt {
namespace {

using test::TinyScriptFixture;

// A host object whose methods handle the host component's events, as a form's methods would.
class TErrorListener {
 public:
  void CompileError(TObject*, QString& message, int row, int, bool& showException) {
    Messages << message;
    Rows << row;
    // The flag comes by reference, and its value on return decides how the compile ends: true
    // gives EvxCompileError, false gives EAbort.
    showException = Show;
  }
  void RunningChanged(TvxVirtualMachine* machine) { States << machine->Running(); }

  QStringList Messages;
  QList<int> Rows;
  QList<bool> States;
  bool Show = true;
};

using ScripterEventsTest = TinyScriptFixture;

TEST_F(ScripterEventsTest, MethodHandlersReceiveTheEventAndCanSuppressTheError) {
  TErrorListener listener;
  Scripter->OnCompileError = TScriptErrorEvent::Bind<&TErrorListener::CompileError>(&listener);
  SetSource("main begin x := end");
  EXPECT_THROW(Unit->Compile(), EvxCompileError);
  listener.Show = false;
  EXPECT_THROW(
      {
        SetSource("main begin x := end");
        Unit->Compile();
      },
      EAbort);
  ASSERT_EQ(listener.Messages.size(), 2);
  EXPECT_EQ(listener.Rows, (QList<int>{1, 1}));
}

TEST_F(ScripterEventsTest, RunStateEventsFireOnlyWhenAssigned) {
  EXPECT_FALSE(Scripter->OnRunningChanged.Assigned());
  EXPECT_EQ(Run("main begin return 1 end").AsInteger(), 1);
  TErrorListener listener;
  Scripter->OnRunningChanged =
      TScripterMachineEvent::Bind<&TErrorListener::RunningChanged>(&listener);
  EXPECT_EQ(Run("main begin return 2 end").AsInteger(), 2);
  // One run raises the event twice, first with the machine running and then with it stopped.
  EXPECT_EQ(listener.States, (QList<bool>{true, false}));
}

}  // namespace
}  // namespace zt
