/*
 * Checks the registry of script classes: how entries are added, named, linked to ancestors and
 * found again, and how their methods and properties are copied, replaced and looked up. Most tests
 * take the class list of a scripter made for that test alone, register a small host hierarchy in
 * it and inspect the entries directly, so member handlers are needed only as non-empty values.
 * Other tests cover default instances and references read from compiled code. The last one
 * executes small machine programs, because variables of the global scope show their effect only in
 * a run.
 */
#include "engine/scripter/Scripter.h"
#include "engine/support/MachineFixture.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/DefaultInstances.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/InternalObject.h"
#include "engine/values/NameRules.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace zt::test {
namespace {

// The host classes have no members of their own. Tests define members on the registry entries by
// hand, so only the parent links matter here.
class TShape : public TObject {
  ZT_CLASS(TShape, TObject)
};
class TCircle : public TShape {
  ZT_CLASS(TCircle, TShape)
};
// Derives from the internal object class, whose descendants do not receive inherited members.
class TScope : public TvxInternalObject {
  ZT_CLASS(TScope, TvxInternalObject)
};
ZT_DEFINE_CLASS(TShape, TObject)
ZT_DEFINE_CLASS(TCircle, TShape)
ZT_DEFINE_CLASS(TScope, TvxInternalObject)

void Nothing(TvxVirtualMachine*) {}
// One handler serves all members, since these tests compare entries and do not call it. It must be
// non-empty: an empty handler means that the accessor is absent, which DefineProp treats
// differently.
const TMachineProc kProc = TMachineProc::Function<&Nothing>();

class ClassRegistryTest : public ::testing::Test {
 protected:
  // Must stay declared before Classes, because members are initialised in declaration order and
  // the reference is taken from this object.
  TvxCustomScripter Scripter;
  TvxClasses& Classes = Scripter.Classes();
};

TEST_F(ClassRegistryTest, NamesAreCaseInsensitiveAndEntriesLinkToTheirAncestors) {
  // Only TCircle is registered by hand. Finding TShape afterwards shows that the ancestors get
  // entries too.
  TvxClass* circle = Classes.AddHostClass(TCircle::StaticClass());
  TvxClass* shape = Classes.ClassByName("tshape");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(Classes.ClassByName("TCIRCLE"), circle);
  EXPECT_EQ(circle->Ancestor, shape);
  EXPECT_EQ(shape->Ancestor, Classes.ClassByName("TObject"));
  // The cast looks along the ancestor chain of the entry: TObject is on it and gives its entry,
  // TComponent is not and gives null.
  EXPECT_EQ(circle->CastFromString("tobject"), Classes.ClassByName("TObject"));
  EXPECT_EQ(circle->CastFromString("TComponent"), nullptr);
  // A longer name that merely starts like a registered one must not match.
  EXPECT_EQ(Classes.ClassByName("TCircle2"), nullptr);
}

TEST_F(ClassRegistryTest, ASecondNameMakesADescendantWithCopies) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  // Both members are defined before the second name exists, so the new entry has to receive them
  // when it is created.
  shape->DefineMethod("Area", 0, TvxTypeKind::tkFloat, nullptr, kProc);
  shape->AddConstant("Sides", Variant(0));
  TvxClass* alias = Classes.AddHostClass(TShape::StaticClass(), "Figure");
  EXPECT_NE(alias, shape);
  // The two entries share one host class, yet the second is linked below the first as if it were
  // derived from it.
  EXPECT_EQ(alias->Ancestor, shape);
  EXPECT_EQ(alias->ClassRef, TShape::StaticClass());
  ASSERT_NE(alias->MethodByName("area"), nullptr);
  // The method is a separate object, so changing it on one entry does not change the other.
  EXPECT_NE(alias->MethodByName("Area"), shape->MethodByName("Area"));
  // A constant is kept among the properties, which is why it is found with PropertyByName.
  EXPECT_NE(alias->PropertyByName("Sides"), nullptr);
  // Registering again returns the same entry, whatever name is given.
  EXPECT_EQ(Classes.AddHostClass(TShape::StaticClass()), shape);
  EXPECT_EQ(Classes.AddHostClass(TShape::StaticClass(), "figure"), alias);
}

TEST_F(ClassRegistryTest, AddAppendsWhileSetReplaces) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  // AddProp does not look for an existing name: both spellings stay in the list, and the look-up
  // returns the one added last. For class entries the first of equal names wins instead.
  TvxProperty* first = shape->AddProp("Color", TvxTypeKind::tkInteger, kProc, {});
  TvxProperty* second = shape->AddProp("color", TvxTypeKind::tkInteger, kProc, {});
  EXPECT_EQ(shape->Properties.Count(), 2);
  EXPECT_EQ(shape->PropertyByName("COLOR"), second);
  EXPECT_NE(first, second);
  shape->SetProp("Width", TvxTypeKind::tkInteger, kProc, {});
  shape->SetProp("width", TvxTypeKind::tkFloat, kProc, kProc);
  // The two Color entries plus a single Width make 3, as the second SetProp took the place of the
  // first one, ignoring case.
  EXPECT_EQ(shape->Properties.Count(), 3);
  EXPECT_EQ(shape->PropertyByName("Width")->DataType, TvxTypeKind::tkFloat);
  EXPECT_TRUE(shape->PropertyByName("Width")->Writeable());
  // A property with neither getter, setter nor class is refused with null. Any one of the three,
  // as the next two calls show for a getter and a class, is enough.
  EXPECT_EQ(shape->DefineProp("Loose", TvxTypeKind::tkVariant, {}, {}), nullptr);
  EXPECT_NE(shape->DefineProp("Loose", TvxTypeKind::tkVariant, kProc, {}), nullptr);
  EXPECT_NE(shape->DefineProp("Owned", TvxTypeKind::tkVariant, {}, {}, TShape::StaticClass()),
            nullptr);
}

TEST_F(ClassRegistryTest, MembersAddedLaterPassToDescendantsThatLackThem) {
  TvxClass* circle = Classes.AddHostClass(TCircle::StaticClass());
  TvxClass* shape = Classes.ClassByName("TShape");
  // Defined on the descendant first, so that the later definition on TShape meets a name already
  // taken.
  circle->DefineMethod("Draw", 0, TvxTypeKind::tkNone, nullptr, kProc);
  TvxMethod* ownDraw = circle->MethodByName("Draw");
  shape->DefineMethod("Draw", 1, TvxTypeKind::tkNone, nullptr, kProc);
  shape->DefineMethod("Move", 2, TvxTypeKind::tkNone, nullptr, kProc);
  // The descendant's own method stays, both as an object and in its argument count, 0 rather than
  // the ancestor's 1.
  EXPECT_EQ(circle->MethodByName("Draw"), ownDraw);
  EXPECT_EQ(circle->MethodByName("Draw")->ArgCount(), 0);
  ASSERT_NE(circle->MethodByName("Move"), nullptr);
  EXPECT_EQ(circle->MethodByName("Move")->ArgCount(), 2);
  // TCircle received its copy when Move was first defined with 2 arguments. Redefining it with 3
  // on TShape does not refresh that copy, so the order of definitions matters.
  shape->DefineMethod("Move", 3, TvxTypeKind::tkNone, nullptr, kProc);
  EXPECT_EQ(circle->MethodByName("Move")->ArgCount(), 2);
}

TEST_F(ClassRegistryTest, InternalClassesTakeNothingFromTheirAncestors) {
  TvxClass* internal = Classes.ClassByName("TvxInternalObject");
  // One method is defined before the descendant is registered and another after it, to cover both
  // moments at which members are passed on elsewhere.
  internal->DefineMethod("Global", 0, TvxTypeKind::tkNone, nullptr, kProc);
  TvxClass* scope = Classes.AddHostClass(TScope::StaticClass());
  EXPECT_EQ(scope->Ancestor, internal);
  EXPECT_EQ(scope->Methods.Count(), 0);
  internal->DefineMethod("Later", 0, TvxTypeKind::tkNone, nullptr, kProc);
  EXPECT_EQ(scope->MethodByName("Later"), nullptr);
}

TEST_F(ClassRegistryTest, FreeingAnEntryLeavesItsDescendantsWithoutAncestor) {
  TvxClass* circle = Classes.AddHostClass(TCircle::StaticClass());
  Classes.Remove(Classes.ClassByName("TShape"));
  // The link is cleared when the ancestor goes, so the descendant is not left with a pointer to a
  // freed entry.
  EXPECT_EQ(circle->Ancestor, nullptr);
  EXPECT_EQ(Classes.ClassByName("TShape"), nullptr);
}

// The registry finds entries by name through an index of its own; whatever happens to the list
// and to the names, each look-up must give what a search from the first entry gives.
TEST_F(ClassRegistryTest, LookUpsByNameFollowRenamesAdditionsAndRemovals) {
  // Brings in TShape as well, which a later step removes from in front of the entries added here.
  Classes.AddHostClass(TCircle::StaticClass());
  TvxClass* alpha = Classes.Add();
  alpha->SetName("Alpha");
  TvxClass* second = Classes.Add();
  second->SetName("Second");
  // The plain search that the index has to agree with: it ignores case, and the first entry in
  // list order wins.
  const auto firstOfName = [&](const QString& name) -> TvxClass* {
    for (int i = 0; i < Classes.Count(); ++i)
      if (SameText(Classes[i]->Name, name)) return Classes[i];
    return nullptr;
  };
  // Pairs a change with the text that names it in a failure message.
  struct TStep {
    const char* What;
    std::function<void()> Do;
  };
  // Assigned by the step that adds the second Beta and used by later ones. It is declared outside
  // the table because the steps capture it by reference.
  TvxClass* beta = nullptr;
  // The steps build on each other and must run in this order. For instance, alpha becomes Beta,
  // then a later entry also becomes BETA, so alpha is still the answer. Once alpha is renamed to
  // Gamma, the same look-up must move on to the later entry.
  const TStep steps[] = {
      {"a new entry", [&] { Classes.Add(); }},
      {"the new entry named", [&] { Classes[Classes.Count() - 1]->SetName("Third"); }},
      {"an earlier entry renamed", [&] { alpha->SetName("Beta"); }},
      {"a later entry of the same name", [&] { (beta = Classes.Add())->SetName("BETA"); }},
      {"the first of two renamed away", [&] { alpha->SetName("Gamma"); }},
      {"a case change only", [&] { beta->SetName("beta"); }},
      {"an entry removed before others", [&] { Classes.Remove(Classes.ClassByName("TShape")); }},
      {"the last entry renamed after a removal", [&] { beta->SetName("Delta"); }},
      {"an entry named like a host class", [&] { second->SetName("tcircle"); }},
  };
  // Old, new and differently cased names stand side by side with one that no step assigns, so
  // failed look-ups are compared too.
  const QStringList names{"alpha",  "Beta",    "gamma",   "DELTA", "Second", "third",
                          "TShape", "TCircle", "TObject", "",      "Missing"};
  for (const TStep& step : steps) {
    // After each change every name is looked up, not just the one affected. A stale index position
    // for some other name would otherwise go unnoticed.
    step.Do();
    for (const QString& name : names) {
      TvxClass* expected = firstOfName(name);
      EXPECT_EQ(Classes.ClassByName(name), expected) << step.What << ": " << name.toStdString();
      // A miss gives -1, a hit gives the position that the entry itself reports.
      EXPECT_EQ(Classes.IndexOf(name), expected ? expected->Index() : -1) << step.What;
    }
  }
  // Removing an entry shifts those behind it, so the look-up by pointer must agree with the final
  // positions too.
  for (int i = 0; i < Classes.Count(); ++i) EXPECT_EQ(Classes.IndexOfItem(Classes[i]), i);
}

// Each compiled unit writes the implicit class references in registry order, whatever the order
// in which the entries became implicit.
TEST_F(ClassRegistryTest, ImplicitEntriesAreListedInRegistryOrder) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  // Defining the property does not make its class implicit by itself: the lists below hold just
  // the two entries marked by hand.
  TvxProperty* next = shape->DefineObjectProp("Next", kProc, {}, TCircle::StaticClass());
  TvxClass* early = Classes.Add();
  TvxClass* late = Classes.Add();
  // The later entry is marked first and once more at the end. The count of 2 shows that marking an
  // entry again does not list it twice.
  late->SetImplicitElement(next);
  early->SetImplicitElement(next);
  late->SetImplicitElement(next);
  EXPECT_EQ(Classes.ImplicitClassCount(), 2);
  EXPECT_EQ(Classes.ImplicitClasses(), (std::vector<const TvxClass*>{early, late}));
  // Removing an entry from the registry has to take it off the implicit list as well, or a freed
  // pointer would remain there.
  Classes.Remove(early);
  EXPECT_EQ(Classes.ImplicitClasses(), (std::vector<const TvxClass*>{late}));
}

// Compiled code names each member by its index in the registry it was compiled against; another
// registry finds it by name, nearest to that index first, and an index far outside the list
// (a damaged stream) costs no more than the list's length.
TEST_F(ClassRegistryTest, StoredMembersAreFoundByNameNearTheirIndex) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  // Area2 begins like Area, so a comparison of prefixes instead of whole names would find the
  // wrong method.
  for (const char* name : {"A", "B", "Area", "C", "Area2"})
    shape->DefineMethod(name, 0, TvxTypeKind::tkFloat, nullptr, kProc);
  TvxMethod* area = shape->MethodByName("Area");
  // A trusted index is used as it is: 0 gives the first method although the name differs, and 7
  // gives null without a search by name. An untrusted index is only a starting point, so 4 still
  // leads to Area. The huge values lie near the limits of a 32-bit int, where adding a search
  // distance to the index could overflow.
  const struct {
    int Index;
    bool Trust;
    const char* Name;
    TvxMethod* Found;
  } cases[] = {
      {2, false, "Area", area},
      {4, false, "area", area},
      {0, true, "Whatever", shape->Methods[0]},
      {7, true, "Area", nullptr},
      {2'000'000'000, false, "Area", area},
      {-2'000'000'000, false, "B", shape->MethodByName("B")},
      {2'147'483'647, false, "Missing", nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shape->Methods.FindStored(c.Index, c.Name, c.Trust), c.Found) << c.Index;
}

TEST_F(ClassRegistryTest, ParameterHintsAndVarArguments) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  // The last argument describes the parameters. Blanks around the whole text and around its parts
  // do not become part of the names.
  TvxMethod* create = shape->DefineMethod("Create", 1, TvxTypeKind::tkClass, nullptr, kProc, true,
                                          0, " AOwner:TComponent ");
  EXPECT_EQ(create->ArgDefs[0].Name, "AOwner");
  EXPECT_EQ(create->ArgDefs[0].DataTypeName, "TComponent");
  // Entries are separated by semicolons: a name, then optionally a type after the colon and a
  // default after the equals sign, which stays text. The method has 3 arguments, so the fourth
  // entry is dropped.
  TvxMethod* both = shape->DefineMethod("Both", 3, TvxTypeKind::tkNone, nullptr, kProc, false, 0,
                                        "A: Integer = 5; B; C: string; D: ignored");
  EXPECT_EQ(both->ArgDefs[0].Name, "A");
  EXPECT_EQ(both->ArgDefs[0].DataTypeName, "Integer");
  EXPECT_EQ(both->ArgDefs[0].DefaultValueText, "5");
  EXPECT_EQ(both->ArgDefs[1].Name, "B");
  EXPECT_TRUE(both->ArgDefs[1].DataTypeName.isEmpty());
  EXPECT_TRUE(both->ArgDefs[1].DefaultValueText.isEmpty());
  EXPECT_EQ(both->ArgDefs[2].DataTypeName, "string");

  TvxMethod* swap = shape->DefineMethod("Swap", 4, TvxTypeKind::tkNone, nullptr, kProc);
  swap->SetVarArgs({1, 3});
  // Bit n stands for argument n, counted from 0: arguments 1 and 3 give 2 + 8 = 10.
  EXPECT_EQ(swap->ByRefArgMask, 10u);
  EXPECT_TRUE(swap->IsByRefArg(1));
  EXPECT_FALSE(swap->IsByRefArg(2));
  // An index beyond the 4 arguments is answered with false, whereas SetVarArgs raises an error for
  // one, as with 4 below.
  EXPECT_FALSE(swap->IsByRefArg(7));
  EXPECT_THROW(swap->SetVarArgs({4}), EListError);
  swap->SetVarArgs({0});
  EXPECT_EQ(swap->ByRefArgMask, 1u);
  // With argument 0 alone given, argument 3 counts as by reference too although its bit is clear.
  // Callers must therefore ask IsByRefArg rather than test the mask.
  EXPECT_TRUE(swap->IsByRefArg(3));
}

TEST_F(ClassRegistryTest, ClassOfMemberValues) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  // UpdateObjectInfo tells what class a member's value has: null for a plain value, the undefined
  // class for a Variant, whose content is known only at run time.
  EXPECT_EQ(shape->DefineIntegerProp("Count", kProc, {})->UpdateObjectInfo(), nullptr);
  EXPECT_EQ(shape->DefineVariantProp("Data", kProc, {})->UpdateObjectInfo(), UndefinedClass());
  EXPECT_EQ(Classes.ClassByName("TCircle"), nullptr);
  TvxProperty* next = shape->DefineObjectProp("Next", kProc, {}, TCircle::StaticClass());
  // Resolving the property registers its class on demand. The new entry is implicit and remembers
  // which member of which class caused it.
  TvxClass* circle = next->UpdateObjectInfo();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->Name, "TCircle");
  EXPECT_TRUE(circle->IsImplicit());
  EXPECT_EQ(circle->FImplicitClassRef->ElementName, "Next");
  EXPECT_EQ(circle->FImplicitClassRef->ElementClassName, "TShape");
  EXPECT_EQ(Classes.ImplicitClassCount(), 1);
  // With resolution deferred the answer is the undefined class, even though TCircle is registered
  // by now.
  Scripter.SetDeferObjectResolution(true);
  EXPECT_EQ(shape->DefineObjectProp("Prev", kProc, {}, TCircle::StaticClass())->UpdateObjectInfo(),
            UndefinedClass());
}

TEST_F(ClassRegistryTest, DefaultInstancesHideEarlierOnes) {
  // Host objects on the stack: the instance list must not delete them, and they are gone before
  // the fixture destroys the scripter.
  TShape first;
  TCircle second;
  TvxObjects& instances = Scripter.DefaultInstances();
  // Paint is defined before TCircle is registered, so that entry receives the method as well and
  // both instances can answer to it.
  Classes.AddHostClass(TShape::StaticClass())
      ->DefineMethod("Paint", 0, TvxTypeKind::tkNone, nullptr, kProc);
  Classes.AddHostClass(TCircle::StaticClass());
  TvxObject* a = instances.Add(&first, "First");
  instances.Add(&second, "Second");
  // A name already in use, whatever its case, gives back the existing entry.
  EXPECT_EQ(instances.Add(&second, "first"), a);
  TvxMethod* method = nullptr;
  // Both entries offer Paint, and the one added later is chosen.
  EXPECT_EQ(instances.FindInstanceByMethodName("paint", method), instances.IndexOf("Second"));
  EXPECT_NE(method, nullptr);
  // A miss returns -1 and also resets the method variable, so the result of the previous search
  // does not linger.
  EXPECT_EQ(instances.FindInstanceByMethodName("Nothing", method), -1);
  EXPECT_EQ(method, nullptr);
  EXPECT_EQ(instances.FindInstanceByClassName("TShape"), a);
  try {
    // A null instance is refused with an exception. FAIL ends the test if the call returns
    // normally.
    instances.Add(nullptr);
    FAIL();
  } catch (const EvxDefinitionError& e) {
    EXPECT_EQ(e.Message(), "Definition ERROR\r\nInvalid zuVezaru default instance");
  }
}

TEST_F(ClassRegistryTest, ImplicitClassReferencesRegisterTheirClassAgainWhenLoaded) {
  TvxClass* shape = Classes.AddHostClass(TShape::StaticClass());
  shape->DefineIntegerProp("Count", kProc, {});
  shape->DefineObjectProp("Next", kProc, {}, TCircle::StaticClass());
  // Filled by hand in the way a reference read from compiled code would be.
  TvxClassRef ref;
  ref.ElementClassName = "TShape";
  // Both stored indexes are wrong on purpose: the class index is 2 too high, and 0 is the place of
  // Count, not Next. The names decide.
  ref.ElementClassIndex = shape->Index() + 2;
  ref.ElementName = "Next";
  ref.ElementIndex = 0;
  ref.CheckLoaded(Classes, nullptr);
  EXPECT_NE(Classes.ClassByName("TCircle"), nullptr);
  // A member that no longer exists cannot be resolved, and the message names it together with its
  // class.
  ref.ElementName = "Gone";
  try {
    ref.CheckLoaded(Classes, nullptr);
    FAIL();
  } catch (const EvxInternalError& e) {
    EXPECT_EQ(e.Message(),
              "INTERNAL ERROR\r\nError loading implicit class reference.\r\nError in loaded "
              "compiled code: Property \"TShape.Gone\" not registered");
  }
  // Only the internal class name followed by a number denotes a unit's scope, not the bare name.
  EXPECT_TRUE(NamesUnitScope("TvxInternalObject12"));
  EXPECT_FALSE(NamesUnitScope("TvxInternalObject"));
}

using HostScopeTest = MachineFixture;

TEST_F(HostScopeTest, ConstantsAndVariablesOfTheGlobalScope) {
  // The object of the global scope is the first default instance.
  EXPECT_EQ(Scripter->DefaultInstances()[0]->Name, "TvxInternalObject");
  EXPECT_TRUE(Scripter->PropertyExists("true"));
  EXPECT_EQ(RunMain(GlobalCall("True", 1, 0) + "\nPushOutput 0"), Variant(true));
  double ratio = 0.5;
  QString label = "a";
  // The scripter is bound to the C++ variables themselves, so they have to outlive the runs below.
  Scripter->AddVariable("Ratio", ratio);
  Scripter->AddVariable("Label", label);
  // In GlobalCall, 1 reads and 2 writes. For a write the new value is pushed before the call.
  RunMain("PushDouble 2.5\n" + GlobalCall("Ratio", 2, 255) + "\nPushString 'b'\n" +
          GlobalCall("Label", 2, 255));
  EXPECT_EQ(ratio, 2.5);
  EXPECT_EQ(label, "b");
  // Changed from C++ without registering again: the next run must read 4, not a value saved
  // earlier.
  ratio = 4;
  EXPECT_EQ(RunMain(GlobalCall("Ratio", 1, 0) + "\nPushOutput 0"), Variant(4.0));
  Scripter->RemoveProperty("Ratio");
  EXPECT_FALSE(Scripter->PropertyExists("Ratio"));
}

}  // namespace
}  // namespace zt::test
