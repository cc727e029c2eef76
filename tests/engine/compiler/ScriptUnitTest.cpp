/*
 * Drives a script unit through the fixture's Scripter and Unit, and checks what the unit owns: the
 * class of its named objects, its default instances, its compiled code and its list of used units.
 * The fixture supplies one unit, and tests that need another add it to the same Scripter. Compiled
 * state is written both on the unit and on the whole Scripter, so those tests look at both sides
 * after each step.
 */
#include "engine/compiler/UsedUnits.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"

namespace zt {
namespace {

class ScriptUnitTest : public test::TinyScriptFixture {};

TEST_F(ScriptUnitTest, NamedObjectsOfAUnitStayInItsOwnClass) {
  test::TTinyScript* other = static_cast<test::TTinyScript*>(
      Scripter->AddScript(std::make_unique<test::TTinyScript>(Scripter.get())));
  TComponent thing(nullptr);
  Unit->AddObject("Thing", &thing);
  TvxObject* own = Unit->IntInstance();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->vxClass()->Name.startsWith("TvxInternalObject"));
  EXPECT_NE(own->vxClass(), other->IntInstance()->vxClass());
  EXPECT_NE(own->vxClass()->PropertyByName("Thing"), nullptr);
  EXPECT_EQ(other->IntInstance()->vxClass()->PropertyByName("Thing"), nullptr);
  EXPECT_EQ(Scripter->GlobalScope()->PropertyByName("Thing"), nullptr);
  // The unit keeps the same class object here, so the pointer taken earlier must see the property
  // go.
  Unit->RemoveObject("Thing");
  EXPECT_EQ(own->vxClass()->PropertyByName("Thing"), nullptr);
}

// A unit's own class outlives the unit in the registry; a unit made afterwards, whose internal
// object may take the gone one's address, must not inherit what that class held.
TEST_F(ScriptUnitTest, AUnitMadeAfterAnotherHasGoneSeesNoneOfItsNamedObjects) {
  TComponent thing(nullptr);
  // Whether a freed address is handed out again is up to the allocator, so many rounds make a
  // reuse likely.
  for (int round = 0; round < 200; ++round) {
    TvxScript* gone = Scripter->AddScript(std::make_unique<test::TTinyScript>(Scripter.get()));
    gone->AddObject("Thing", &thing);
    // The name is copied now because gone must not be used once its unit has been removed.
    const QString goneClass = gone->IntInstance()->vxClass()->Name;
    Scripter->RemoveScript(gone);
    TvxScript* next = Scripter->AddScript(std::make_unique<test::TTinyScript>(Scripter.get()));
    TvxClass* own = next->IntInstance()->vxClass();
    EXPECT_NE(own->Name, goneClass);
    EXPECT_EQ(own->PropertyByName("Thing"), nullptr) << "round " << round;
    Scripter->RemoveScript(next);
  }
}

TEST_F(ScriptUnitTest, UnitLocalDefaultInstancesComeAndGoByClassName) {
  TComponent first(nullptr), second(nullptr);
  TvxClass* entry = Unit->UsesObject(&first, "First", "TComponent");
  EXPECT_EQ(entry->Name, "TComponent");
  Unit->UsesObject(&second, "Second", "TComponent");
  const int count = Unit->DefaultInstances().Count();
  EXPECT_EQ(Unit->DefaultInstances()[0], Unit->IntInstance());
  // Both objects were entered under the same class name, yet one call takes out a single entry,
  // the later one: Second goes and First stays.
  Unit->UnuseObject("TComponent");
  EXPECT_EQ(Unit->DefaultInstances().Count(), count - 1);
  EXPECT_EQ(Unit->DefaultInstances().IndexOf("Second"), -1);
  EXPECT_GE(Unit->DefaultInstances().IndexOf("First"), 0);
  // A class name with no entry leaves the list as it was.
  Unit->UnuseObject("TNothing");
  EXPECT_EQ(Unit->DefaultInstances().Count(), count - 1);
}

TEST_F(ScriptUnitTest, WritingCompiledCompilesOrClears) {
  SetSource("main begin return 3 end");
  Unit->SetCompiled(true);
  EXPECT_TRUE(Unit->Compiled());
  const int size = Unit->Code().Count();
  // Writing true to a compiled unit must not append a second copy of the code, so the count stays
  // equal.
  Unit->SetCompiled(true);
  EXPECT_EQ(Unit->Code().Count(), size);
  Unit->SetCompiled(false);
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_TRUE(Unit->Code().IsEmpty());
  Scripter->Compile();
  EXPECT_TRUE(Unit->Compiled());
  // A silent compile leaves the Scripter in a state of its own: SilentCompiled becomes true and
  // Compiled false.
  Scripter->SilentCompile();
  EXPECT_FALSE(Scripter->Compiled());
  EXPECT_TRUE(Scripter->SilentCompiled());
  Scripter->SetCompiled(true);
  EXPECT_TRUE(Unit->Compiled());
  Scripter->Clear();
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_FALSE(Scripter->Scripts(0)->Compiled());
}

// Host routine that tries to clear the compiled state from inside a run. It catches the refusal
// itself, so the script ends normally and the test can read the message afterwards.
struct TCompiledWriter {
  static inline QString Refusal;
  static void Write(TvxVirtualMachine* machine) {
    try {
      machine->Scripter()->SetCompiled(false);
    } catch (const EvxScripterFatal& e) {
      Refusal = e.Message();
    }
  }
};

TEST_F(ScriptUnitTest, TheCompiledPropertyIsNotWrittenWhileRunning) {
  Scripter->DefineMethod("Write", 0, TvxTypeKind::tkNone, nullptr,
                         TMachineProc::Function<&TCompiledWriter::Write>());
  Run("main begin Write() end");
  EXPECT_EQ(TCompiledWriter::Refusal, "Cannot change compiled property while script is running.");
  EXPECT_TRUE(Scripter->Compiled());
}

TEST_F(ScriptUnitTest, ClearKeepsSourceAndUnitName) {
  Unit->UnitName = "Calc";
  Run("main begin return 3 end");
  Unit->UsedUnits().Add()->UnitName = "General";
  Unit->Clear();
  EXPECT_EQ(Unit->UnitName, "Calc");
  EXPECT_EQ(Unit->SourceCode()->Count(), 1);
  EXPECT_EQ(Unit->UsedUnits().Count(), 0);
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_FALSE(Unit->SilentCompiled());
  EXPECT_FALSE(Unit->ExpandedDebugInfo());
}

TEST_F(ScriptUnitTest, UsedUnitsAreFoundByNameIgnoringCase) {
  TvxUsedUnits& units = Unit->UsedUnits();
  TvxUsedUnit* general = units.Add();
  general->UnitName = "General";
  TvxUsedUnit* again = units.Add();
  again->UnitName = "GENERAL";
  // Add accepts a name that differs only in case from an earlier one, and the lookup then returns
  // the first of the two.
  EXPECT_EQ(units.FindByName("general"), general);
  EXPECT_EQ(units.FindByName("Math"), nullptr);
  EXPECT_EQ(units.GetItem(1), again);
}

}  // namespace
}  // namespace zt
