/*
 * Drives the script API registration both by running small scripts and by reading the registry it
 * fills. Script tests go through RunMain, which prepares a scripter, compiles and executes the
 * unit "Main" and returns what Print collected. Registry tests call Runtime->Prepare() themselves
 * and then work on Scripter() directly, since there is no class library to look into before that.
 * Form methods are added by class name in a separate step, so those tests first define the class
 * and then register.
 */
#include "ScriptRegistryTestSupport.h"

#include "api/ScriptConstants.h"
#include "api/ScriptRegistryDefine.h"
#include "engine/values/ClassRegistry.h"

namespace zt::test {
namespace {

class ScriptRegistryTest : public TApiRuntimeFixture {};

// There is nothing to expect here: the test passes when both calls return without dereferencing
// the null scripter.
TEST_F(ScriptRegistryTest, ANilScripterIsIgnored) {
  TZtScriptRegistry::RegisterTo(nullptr);
  TZtScriptRegistry::RegisterFormShowMethods(nullptr, QStringLiteral("TForm"));
}

TEST_F(ScriptRegistryTest, EveryNewScripterGetsTheWholeApi) {
  const QString source = QStringLiteral(
      "begin\n  Print(IntToStr(tbeOnSwitch) + ' ' + IntToStr(clWhite) + ' ' + "
      "IntToStr(Max(2, 7)));\nend.");
  // clWhite prints as -1 because a colour with all 32 bits set is read as a signed integer.
  EXPECT_EQ(RunMain(source), QStringList{"100 -1 7"}) << Log.join('\n').toStdString();
  // The second project's scripter is prepared while the process-wide steps have run already.
  Runtime = std::make_shared<TZtEngineScriptRuntime>();
  // RunMain prepares the new runtime from scratch, so equal output shows that registration happens
  // per scripter and not once per process.
  EXPECT_EQ(RunMain(source), QStringList{"100 -1 7"}) << Log.join('\n').toStdString();
}

TEST_F(ScriptRegistryTest, LegacyGlobalRoutinesTakeOptionalArguments) {
  // Neither routine goes through Print, so the printed list stays empty and the text has to be
  // looked up in the log.
  EXPECT_EQ(RunMain("begin\n  ZentavoLog('hello');\n  ZentavoRunStressTest('Main');\nend."),
            QStringList{});
  EXPECT_TRUE(Log.contains(QStringLiteral("[Script] hello"))) << Log.join('\n').toStdString();
  EXPECT_TRUE(RunMainError("begin\n  ZentavoLog('a', 'b');\nend.")
                  .contains("Too many parameters for method 'ZentavoLog'. Expected 1 parameters"));
}

// Six hex digits carry no alpha, so FF is put in front: FF8000 becomes FFFF8000, which lies 32768
// below 2^32. The prefixes # and $ give the same result.
TEST_F(ScriptRegistryTest, HexColoursAreOpaque) {
  // $FFFF8000 read as a signed 32-bit integer.
  EXPECT_EQ(RunMain("begin\n  Print(IntToStr(ZtHexToColor('#FF8000')));\n"
                    "  Print(IntToStr(ZtHexToColor('$FF8000')));\nend."),
            QStringList({"-32768", "-32768"}));
}

TEST_F(ScriptRegistryTest, ReflectionRoutinesReachPropertiesByName) {
  EXPECT_EQ(RunMain("var f;\nbegin\n  f := TForm.Create(nil);\n"
                    "  ztRTSetProperty(f, 'Caption', 'Orders');\n"
                    "  Print(ztRTGetProperty(f, 'Caption'));\nend."),
            QStringList{"Orders"})
      << Log.join('\n').toStdString();
}

TEST_F(ScriptRegistryTest, ALaterDefinitionOfAConstantReplacesItInPlace) {
  Runtime->Prepare();
  TvxClass* library = SystemLibraryOf(Scripter());
  const int index = library->Properties.IndexOf(QStringLiteral("tbeOnClick"));
  const int count = library->Properties.Count();
  // The different letter case matters: it must hit the existing entry, leaving count and index
  // unchanged, while the stored name takes the later spelling.
  const TScriptIntConstant again[] = {{"TBEONCLICK", 7}};
  AddIntegerConstants(Scripter(), again);
  EXPECT_EQ(library->Properties.Count(), count);
  EXPECT_EQ(library->Properties.IndexOf(QStringLiteral("tbeonclick")), index);
  EXPECT_EQ(library->Properties.Items(index)->Name, "TBEONCLICK");
}

class FormShowMethodsTest : public TApiRuntimeFixture {};

TEST_F(FormShowMethodsTest, AddsOnlyTheMethodsTheClassLacks) {
  Runtime->Prepare();
  TvxClass* entry = Scripter()->DefineClass(TForm::StaticClass(), QStringLiteral("TOrderForm"));
  // Defined beforehand in lower case, so that comparing the pointer afterwards tells whether
  // registration kept this method or put its own over it.
  TvxMethod* ownShow =
      entry->DefineMethod(QStringLiteral("show"), 0, TvxTypeKind::tkNone, nullptr, {});
  // The padding and the lower case check that the class name is trimmed and matched in any letter
  // case.
  TZtScriptRegistry::RegisterFormShowMethods(Scripter(), QStringLiteral("  torderform \t"));
  EXPECT_EQ(entry->Methods.ByName(QStringLiteral("Show")), ownShow);
  TvxMethod* showModal = entry->Methods.ByName(QStringLiteral("ShowModal"));
  ASSERT_NE(showModal, nullptr);
  EXPECT_EQ(showModal->ResultDataType, TvxTypeKind::tkInteger);
  TvxMethod* message = entry->Methods.ByName(QStringLiteral("TaskDialogMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->DefArgCount, 1);
  EXPECT_EQ(message->ArgDefs.at(0).Name, "AMessage");
}

TEST_F(FormShowMethodsTest, BlankOrUnknownClassNamesChangeNothing) {
  Runtime->Prepare();
  // Comparing the count shows that a failed lookup does not define the class as a side effect.
  const int classes = Scripter()->Classes().Count();
  TZtScriptRegistry::RegisterFormShowMethods(Scripter(), QStringLiteral("   "));
  TZtScriptRegistry::RegisterFormShowMethods(Scripter(), QStringLiteral("TNoSuchForm"));
  EXPECT_EQ(Scripter()->Classes().Count(), classes);
}

TEST_F(FormShowMethodsTest, OnAnObjectThatIsNoFormShowDoesNothingAndShowModalGivesZero) {
  Runtime->Prepare();
  // Registration goes by the class name alone, so a class that is no form receives the methods
  // too; the check for a form takes effect only when they are called.
  TvxClass* entry =
      Scripter()->DefineClass(TComponent::StaticClass(), QStringLiteral("TComponent"));
  TZtScriptRegistry::RegisterFormShowMethods(Scripter(), QStringLiteral("TComponent"));
  ASSERT_NE(entry->Methods.ByName(QStringLiteral("ShowModal")), nullptr);
  Printed.clear();
  // RunMain cannot be used here: it would prepare a new scripter, and the methods just registered
  // would not be on it.
  Runtime->AddUnit(QStringLiteral("Main"),
                   QStringLiteral("var c;\nbegin\n  c := TComponent.Create(nil);\n  c.Show;\n"
                                  "  Print(IntToStr(c.ShowModal));\n  c.Free;\nend."),
                   {});
  Runtime->Compile();
  Runtime->RunUnit(QStringLiteral("Main"));
  EXPECT_EQ(Printed, QStringList{"0"}) << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test
