/*
 * Checks what declaring script classes and forms leaves in the scripter and in the declaring unit.
 * A declared class is found by name in the scripter and points back to its unit through
 * FBaseScript; clearing or removing the unit cuts that pointer but keeps the entry. The later
 * tests provoke refused calls, compare their messages through ErrorOf and check that the state
 * around them is unchanged or kept.
 */
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/DefaultInstances.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TComponent.h"

#include <gtest/gtest.h>
#include <functional>

namespace zt {
namespace {

// Returns an empty string when the action ends normally, so a call that wrongly succeeds fails the
// text comparison in the test. Exceptions of other types pass through to the test framework.
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

TEST(ScriptObjectDeclarationsTest, AClassDeclarationHoldsUntilItsUnitIsCleared) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.CurrentScript();
  unit->DeclareScriptClass(QStringLiteral("TOrder"));
  TvxClass* declared = scripter.ClassByName(QStringLiteral("TOrder"));
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(declared->FBaseScript, unit);
  EXPECT_EQ(declared->ClassRef, TScriptBaseObject::StaticClass());
  EXPECT_NE(declared->ClassMethodByName(QStringLiteral("Create")), nullptr);
  // The declaration also gives the unit's own class a Self property, which Clear has to take away
  // again.
  EXPECT_NE(unit->IntInstance()->vxClass()->PropertyByName(QStringLiteral("Self")), nullptr);

  unit->Clear();
  // The entry stays for code bound to it, without a declaring unit.
  EXPECT_EQ(scripter.ClassByName(QStringLiteral("TOrder")), declared);
  // Code that follows FBaseScript must expect null here, since the entry outlives the declaration.
  EXPECT_EQ(declared->FBaseScript, nullptr);
  EXPECT_EQ(unit->IntInstance()->vxClass()->PropertyByName(QStringLiteral("Self")), nullptr);
  EXPECT_EQ(unit->ScriptInfo()->Behavior, sbNormal);
}

TEST(ScriptObjectDeclarationsTest, AFreedDeclaringUnitLeavesNoClassNamingIt) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.AddScript();
  unit->DeclareScriptClass(QStringLiteral("TOrder"));
  // The scripter lives on after the unit is removed, so a pointer left in the entry would name a
  // unit it no longer holds.
  scripter.RemoveScript(unit);
  EXPECT_EQ(scripter.ClassByName(QStringLiteral("TOrder"))->FBaseScript, nullptr);
}

TEST(ScriptObjectDeclarationsTest, CreationChecksAreRuntimeErrorsOfTheCallingUnit) {
  TvxCustomScripter scripter;
  TvxVirtualMachine* machine = scripter.CurrentScript()->VirtualMachine();
  TComponent form(nullptr);
  // Taken before the refused calls, to show that a failed creation leaves no extra unit behind.
  const int units = scripter.ScriptCount();
  EXPECT_TRUE(ErrorOf([&] { CreateScriptBaseObjectFromScript(machine); })
                  .contains(QStringLiteral(
                      "Cannot create script-based object: CurrentClass not specified.")));
  EXPECT_TRUE(
      ErrorOf([&] {
        machine->CreateScriptFormUnit(&form);
      }).contains(QStringLiteral("Cannot create script form: CurrentClass not specified.")));
  EXPECT_EQ(scripter.ScriptCount(), units);
}

TEST(ScriptObjectDeclarationsTest, FormDeclarationsNeedTheirTextAndAScriptFormClass) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.CurrentScript();
  // The form text is checked before the form class: without a text the call stops here, and the
  // same call gets as far as the class check once the text is set.
  EXPECT_TRUE(ErrorOf([&] {
                unit->DeclareScriptForm(QStringLiteral("TMain"), QStringLiteral("main.xfm"));
              }).contains(QStringLiteral("Cannot find form file \"main.xfm\".")));
  unit->SetDesignFormResource(QStringLiteral("object Main: TMain\nend\n"));
  EXPECT_EQ(
      ErrorOf(
          [&] { unit->DeclareScriptForm(QStringLiteral("TMain"), QStringLiteral("main.xfm")); }),
      QStringLiteral("INTERNAL ERROR\r\nDefaultScriptFormClass class not specified. Please add "
                     "unit \"ScripterInit\" to the uses clause of your application"));
  EXPECT_EQ(unit->ScriptInfo()->FormResource, QStringLiteral("object Main: TMain\nend\n"));
}

TEST(ScriptObjectDeclarationsTest, AScriptFormClassMustImplementTheScriptFormInterface) {
  TvxCustomScripter scripter;
  // Comparing with the earlier value, not a fixed one, keeps the check independent of the default
  // class.
  const TClass before = scripter.ScriptFormClass();
  EXPECT_EQ(ErrorOf([&] { scripter.SetScriptFormClass(TComponent::StaticClass()); }),
            QStringLiteral("Definition ERROR\r\nInvalid value for property ScriptFormClass. Class "
                           "TComponent does not implement interface IScriptBasedForm"));
  EXPECT_EQ(scripter.ScriptFormClass(), before);
}

}  // namespace
}  // namespace zt
