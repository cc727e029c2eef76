/*
 * Checks how host classes, records and enumerations reach scripts through their run-time type
 * information. The gadget classes and TSpot describe their members in registration blocks. A test
 * defines them in the scripter, registers the fixture's gadget as the global G where needed, and
 * runs a short machine program that pushes the instance and arguments and calls a member. The
 * result, or the state of the C++ object, shows whether the call arrived. Further tests follow the
 * lifetime of record wrappers and members found by name during the run.
 */
#include "engine/support/MachineFixture.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/RttiValues.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterLibrary.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt::test {
namespace {

// Ordinals start at 0, so gmBusy is 1, the value expected from scripts.
ZT_ENUM(TGadgetMood, gmCalm, gmBusy)

struct TSpot {
  int X = 0;
  int Y = 0;
  int Len() const { return X + Y; }
};
ZT_RTTI_DECLARE_RECORD(TSpot)

class TGadgetRoot : public TObject {
  ZT_CLASS(TGadgetRoot, TObject)
 public:
  // Declared only on the root, so calling it through TGadget shows that members of a distant
  // ancestor are reached.
  QString Hello() const { return QStringLiteral("root"); }
};

// Offers a published property and a merely public field, which lets a test tell the two
// visibilities apart.
class TGadgetBase : public TGadgetRoot {
  ZT_CLASS(TGadgetBase, TGadgetRoot)
 public:
  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  int FCount = 0;

 private:
  QString FName;
};

class TGadget : public TGadgetBase {
  ZT_CLASS(TGadget, TGadgetBase)
 public:
  int Add(int a, int b) { return a + b; }
  // The extra 100 shows which overload ran: 1, 2 and 3 give 106, not 6.
  int Add(int a, int b, int c) { return a + b + c + 100; }
  void Swap(int& a, int& b) { std::swap(a, b); }
  // Returns a record by value, so each call from a script yields a new one that somebody has to
  // free.
  TSpot Spot() const { return {3, 4}; }
  int GetItem(int index) const { return index * 10; }
  // Stores the sum, so that one number proves that both index and value arrived.
  void SetItem(int index, int value) { FLast = index + value; }
  int Last() const { return FLast; }
  Variant Echo(const Variant& value) { return value; }

 private:
  int FLast = 0;
};

ZT_DEFINE_CLASS(TGadgetRoot, TObject)
ZT_RTTI_CLASS(TGadgetRoot) {
  b.Method("Hello", &TGadgetRoot::Hello);
}

ZT_DEFINE_CLASS(TGadgetBase, TGadgetRoot)
ZT_RTTI_CLASS(TGadgetBase) {
  // Sets the visibility of the members that follow, until the next such call. Moving a line across
  // one changes which definitions include it.
  b.Published();
  b.Property("Name", &TGadgetBase::GetName, &TGadgetBase::SetName);
  b.Public();
  b.Field("FCount", &TGadgetBase::FCount);
}

ZT_DEFINE_CLASS(TGadget, TGadgetBase)
ZT_RTTI_CLASS(TGadget) {
  // The signature is spelled out because the address of an overloaded method is ambiguous without
  // it.
  b.Overload<int(int, int)>("Add", &TGadget::Add, {"A", "B"});
  b.Overload<int(int, int, int)>("Add", &TGadget::Add, {"A", "B", "C"});
  b.Method("Swap", &TGadget::Swap, {"A", "B"});
  b.Method("Spot", &TGadget::Spot);
  // The true makes this the default property of the class.
  b.IndexedProperty("Items", &TGadget::GetItem, &TGadget::SetItem, true, {"Index"});
  // Without a setter the property can only be read.
  b.Property("Last", &TGadget::Last);
  b.Method("Echo", &TGadget::Echo, {"Value"});
}

ZT_RTTI_RECORD(TSpot) {
  b.Field("X", &TSpot::X);
  b.Field("Y", &TSpot::Y);
  b.Method("Len", &TSpot::Len);
}

class RttiBindingTest : public MachineFixture {
 protected:
  // An instance call whose instance is on the stack below the arguments.
  static QString Call(TvxClass* entry, const QString& member, int kind, int argCount,
                      int indexCount = 0) {
    // Methods and properties are numbered in separate lists, and kind 3 is a method. The positions
    // are read now, so the call text must be built after the members are defined.
    const int memberIndex =
        kind == 3 ? entry->Methods.IndexOf(member) : entry->Properties.IndexOf(member);
    // The low two bits hold the kind, the member index starts at bit 2 and the class index at bit
    // 17. Class 1, member 2, kind 3 gives 131072 + 8 + 3 = 131083.
    const quint64 packed =
        (quint64(entry->Index()) << 17) + (quint64(memberIndex) << 2) + quint64(kind);
    return QStringLiteral("CallProc '%1' '%2' %3 vInteger1=%4 vSmallInt=%5 vSave2=%6")
        .arg(entry->Name, member)
        .arg(argCount)
        .arg(indexCount)
        .arg(kind == 3 ? 1 : 0)
        .arg(packed);
  }
  // Works only after the test has registered the gadget under the name G.
  QString PushGadget() { return GlobalCall("G", 1, 0) + "\nPushOutput 0\n"; }

  // Scripts work on this very object, so a test can check their writes from C++.
  TGadget Gadget;
};

TEST_F(RttiBindingTest, AncestorsAreDefinedFirstAndLinked) {
  // Only the most derived class is named. The entries of both ancestors must come into being along
  // with it.
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  TvxClass* base = Scripter->ClassByName("TGadgetBase");
  TvxClass* root = Scripter->ClassByName("TGadgetRoot");
  ASSERT_TRUE(base && root);
  EXPECT_EQ(gadget->Ancestor, base);
  EXPECT_EQ(base->Ancestor, root);
  ASSERT_NE(gadget->MethodByName("Hello"), nullptr);
  EXPECT_NE(gadget->PropertyByName("FCount"), nullptr);
  Scripter->AddObject("G", &Gadget);
  EXPECT_EQ(RunMain(PushGadget() + Call(gadget, "Hello", 3, 0) + "\nPushOutput 0"),
            Variant("root"));
}

TEST_F(RttiBindingTest, OverloadsShareOneMethodAndTheCallChoosesByCount) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  // The shared method reports the argument count of its longest overload.
  EXPECT_EQ(gadget->MethodByName("Add")->ArgCount(), 3);
  Scripter->AddObject("G", &Gadget);
  EXPECT_EQ(RunMain(PushGadget() + "PushInteger 1\nPushInteger 2\n" + Call(gadget, "Add", 3, 2) +
                    "\nPushOutput 0"),
            Variant::FromInt64(3));
  EXPECT_EQ(RunMain(PushGadget() + "PushInteger 1\nPushInteger 2\nPushInteger 3\n" +
                    Call(gadget, "Add", 3, 3) + "\nPushOutput 0"),
            Variant::FromInt64(106));
  // No overload takes one argument: nothing is called and the result is Null.
  EXPECT_EQ(
      RunMain(PushGadget() + "PushInteger 1\n" + Call(gadget, "Add", 3, 1) + "\nPushOutput 0"),
      Variant::Null());
}

TEST_F(RttiBindingTest, VariantParametersAndResultsPassUnchanged) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  EXPECT_EQ(gadget->MethodByName("Echo")->ResultDataType, TvxTypeKind::tkVariant);
  Scripter->AddObject("G", &Gadget);
  EXPECT_EQ(
      RunMain(PushGadget() + "PushString 'x'\n" + Call(gadget, "Echo", 3, 1) + "\nPushOutput 0"),
      Variant("x"));
  // Null must come back as Null too, not converted to an empty or zero value.
  EXPECT_EQ(RunMain(PushGadget() + "PushConst 2\n" + Call(gadget, "Echo", 3, 1) + "\nPushOutput 0"),
            Variant::Null());
}

TEST_F(RttiBindingTest, VarParametersAreMarkedAndWrittenBack) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  TvxMethod* swap = gadget->MethodByName("Swap");
  // Bits 0 and 1 stand for the two reference parameters: 1 + 2 = 3.
  EXPECT_EQ(swap->ByRefArgMask, 3u);
  EXPECT_EQ(swap->ArgDefs[1].Name, "B");
  Scripter->AddObject("G", &Gadget);
  // The variables start as 1 and 2. After the swap the subtraction gives 2 - 1 = 1; without
  // writing back it would give -1.
  EXPECT_EQ(RunMain("StoreVarInteger 0 1\nStoreVarInteger 1 2\n" + PushGadget() +
                        "PushVarByRef 0\nPushVarByRef 1\n" + Call(gadget, "Swap", 3, 2) +
                        "\nPushVar 0\nPushVar 1\nOperSub",
                    2),
            Variant(1));
}

TEST_F(RttiBindingTest, PropertiesIndexedPropertiesAndFields) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  Scripter->AddObject("G", &Gadget);
  // For a write the order on the stack is value, instance, then any index. Kind 2 selects the
  // setter.
  RunMain("PushString 'box'\n" + PushGadget() + Call(gadget, "Name", 2, 255));
  EXPECT_EQ(Gadget.GetName(), "box");
  EXPECT_EQ(RunMain(PushGadget() + Call(gadget, "Name", 1, 0) + "\nPushOutput 0"), Variant("box"));
  // The index is pushed after the instance and announced by the last argument of Call: 4 * 10 =
  // 40.
  EXPECT_EQ(
      RunMain(PushGadget() + "PushInteger 4\n" + Call(gadget, "Items", 1, 0, 1) + "\nPushOutput 0"),
      Variant::FromInt64(40));
  EXPECT_EQ(gadget->DefaultProperty, gadget->PropertyByName("Items"));
  // Value 7 and index 2 must reach their own parameters, and the setter stores 2 + 7 = 9.
  RunMain("PushInteger 7\n" + PushGadget() + "PushInteger 2\n" + Call(gadget, "Items", 2, 255, 1));
  EXPECT_EQ(Gadget.Last(), 9);
  RunMain("PushInteger 5\n" + PushGadget() + Call(gadget, "FCount", 2, 255));
  EXPECT_EQ(Gadget.FCount, 5);
}

TEST_F(RttiBindingTest, MemberTypeNamesComeFromTheirRunTimeTypes) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  const struct {
    const char* Method;
    const char* TypeName;
  } methods[] = {{"Add", "Integer"}, {"Spot", "TSpot"}, {"Echo", "Variant"}, {"Hello", "string"}};
  for (const auto& m : methods)
    EXPECT_EQ(gadget->MethodByName(m.Method)->ResultTypeName(), m.TypeName) << m.Method;
  EXPECT_FALSE(gadget->MethodByName("Add")->ReturnsLibrary());
  EXPECT_EQ(gadget->PropertyByName("Name")->PropTypeName(), "string");
  EXPECT_EQ(gadget->PropertyByName("FCount")->PropTypeName(), "Integer");
  EXPECT_EQ(gadget->PropertyByName("Last")->PropTypeName(), "Integer");
  // Without run-time type information the declared class or kind names the type.
  TvxMethod* plain = gadget->DefineMethod("Plain", 0, TvxTypeKind::tkFloat, nullptr, {});
  EXPECT_EQ(plain->ResultTypeName(), "Double");
  // A class name set on the method takes precedence over the name of its kind.
  plain->FResultClassName = "TSomething";
  EXPECT_EQ(plain->ResultTypeName(), "TSomething");
  TvxMethod* library =
      gadget->DefineMethod("Lib", 0, TvxTypeKind::tkClass, TvxScripterLibrary::StaticClass(), {});
  // Depends on the declared result class, which is the library class here.
  EXPECT_TRUE(library->ReturnsLibrary());
}

TEST_F(RttiBindingTest, RedefiningWithIncludeAddsOnlyNewNames) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  TvxMethod* add = gadget->MethodByName("Add");
  // Marks the method, so that the test can see whether a later definition replaced it. Removing
  // Last serves the same purpose for missing members.
  add->DefArgCount = 1;
  gadget->RemoveProperty("Last");
  // By default a class that is already defined is returned as it stands, and the removed property
  // does not come back.
  EXPECT_EQ(Scripter->DefineClassByRTTI(TGadget::StaticClass()), gadget);
  EXPECT_EQ(gadget->PropertyByName("Last"), nullptr);
  // Including brings back the missing property but keeps the existing method object with its mark.
  Scripter->DefineClassByRTTI(TGadget::StaticClass(), {}, kVisibilityPublic | kVisibilityPublished,
                              false, TRedefineOption::roInclude);
  EXPECT_EQ(gadget->MethodByName("Add"), add);
  EXPECT_NE(gadget->PropertyByName("Last"), nullptr);
  Scripter->DefineClassByRTTI(TGadget::StaticClass(), {}, kVisibilityPublic | kVisibilityPublished,
                              false, TRedefineOption::roOverwrite);
  // Overwriting rebuilt the method, so the mark is back to 0, while the link to the ancestor
  // remains.
  EXPECT_EQ(gadget->MethodByName("Add")->DefArgCount, 0);
  EXPECT_EQ(gadget->Ancestor, Scripter->ClassByName("TGadgetBase"));
}

TEST_F(RttiBindingTest, RecordsAreCreatedReadWrittenAndFreed) {
  // The null pointer only selects the type by overload and is not dereferenced.
  TvxClass* spot = Scripter->DefineRecordByRTTI(ZtRttiType(static_cast<TSpot*>(nullptr)));
  EXPECT_EQ(spot->Name, "TSpot");
  for (const char* member : {"X", "Y"}) EXPECT_NE(spot->PropertyByName(member), nullptr);
  for (const char* member : {"Create", "Free", "Len"})
    EXPECT_NE(spot->MethodByName(member), nullptr);
  // The record's entry gets its wrapper class when a value of it is first met.
  Scripter->Classes().AutoDefineClass(TGenericRecordWrapper::StaticClass(), "TSpot");
  // Packed like the instance calls above, with 3 for a method, but used by a class call that needs
  // no instance.
  const quint64 create =
      (quint64(spot->Index()) << 17) + (quint64(spot->Methods.IndexOf("Create")) << 2) + 3;
  // Creates a record, keeps it in local variable 0, sets X to 5 and returns Len. Y is still 0, so
  // the result is 5 + 0 = 5.
  const QString body =
      QStringLiteral(
          "CallClassProc 'TSpot' 'Create' 0 vInteger=%1 vSave2=%2\nPushOutput 0\n"
          "StoreVar 0\nPushInteger 5\nPushVar 0\n%3\nPushVar 0\n%4\nPushOutput 0\n")
          .arg(spot->Index())
          .arg(create)
          .arg(Call(spot, "X", 2, 255), Call(spot, "Len", 3, 0));
  EXPECT_EQ(RunMain(body, 1), Variant::FromInt64(5));
  // Nothing can reach the record after the run: its wrapper is gone.
  EXPECT_EQ(Scripter->RecordWrappers().Count(), 0);
  // Here the script frees the record itself. The clean-up at the end of the run must cope with
  // that and not free it a second time.
  EXPECT_EQ(RunMain(body + "PushVar 0\n" + Call(spot, "Free", 3, 0), 1), Variant::FromInt64(5));
  EXPECT_EQ(Scripter->RecordWrappers().Count(), 0);
}

TEST_F(RttiBindingTest, RecordResultsKeptInGlobalsSurviveTheRunOthersAreFreed) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  Scripter->DefineRecordByRTTI(ZtRttiType(static_cast<TSpot*>(nullptr)));
  Scripter->AddObject("G", &Gadget);
  // A loop that calls Spot repeatedly without keeping the records, using local variable -1 as its
  // counter.
  const QString spots = "l: VarTestInteger -1 100 1 @e\n" + PushGadget() +
                        Call(gadget, "Spot", 3, 0) +
                        "\nPushInteger 1\nPushVar -1\nOperAdd\nStoreVar -1\nJump @l\ne: Drop 0\n";
  // The last call stands after the loop, and its record is stored in global 0.
  Load("GlobalPrepare 2\nPrepare '___MAIN___' 0\nStoreVarInteger -1 0\n" + spots + PushGadget() +
       Call(gadget, "Spot", 3, 0) + "\nPushOutput 0\nStoreGlobalVar 0");
  Scripter->Execute();
  // Just the record held by the global is left. Those of the loop were released, or the count
  // would grow with each round.
  ASSERT_EQ(Scripter->RecordWrappers().Count(), 1);
  auto* kept = ObjectAs<TGenericRecordWrapper>(VariantToObject(Machine()->Slot(0)));
  ASSERT_NE(kept, nullptr);
  // Spot returns {3, 4}, so reading 4 proves that the kept record still has its contents after the
  // run.
  EXPECT_EQ(kept->FieldByName("Y").AsInteger(), 4);
}

TEST_F(RttiBindingTest, PublishedPropertiesComeWithTheHostClass) {
  // Defined as an ordinary host class, not by DefineClassByRTTI. The published Name comes along by
  // itself, the public field FCount does not.
  TvxClass* base = Scripter->DefineClass(TGadgetBase::StaticClass());
  TvxProperty* name = base->PropertyByName("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_NE(name->PropInfo, nullptr);
  EXPECT_EQ(base->PropertyByName("FCount"), nullptr);
  Gadget.SetName("pub");
  Scripter->AddObject("G", &Gadget);
  EXPECT_EQ(RunMain(PushGadget() + Call(base, "Name", 1, 0) + "\nPushOutput 0"), Variant("pub"));
}

TEST_F(RttiBindingTest, EnumerationsBecomeGlobalConstants) {
  Scripter->AddEnumeration(ZtRttiType(static_cast<TGadgetMood*>(nullptr)));
  EXPECT_EQ(RunMain(GlobalCall("gmBusy", 1, 0) + "\nPushOutput 0"), Variant(1));
  // A missing type is an error when adding an enumeration, while asking for the kind of a missing
  // type simply gives tkNone.
  EXPECT_THROW(Scripter->AddEnumeration(nullptr), EvxInternalError);
  // Records count as class values, since scripts handle them through wrapper objects.
  EXPECT_EQ(ScrTypeKind(ZtRttiType(static_cast<TSpot*>(nullptr))), TvxTypeKind::tkClass);
  EXPECT_EQ(ScrTypeKind(nullptr), TvxTypeKind::tkNone);
}

// An enumeration whose script constants are not its ordinals: scripts write and read those
// values, constants made from the type carry them, and an integer that is none of them is refused.
TEST_F(RttiBindingTest, EnumerationScriptValuesStandInForTheOrdinals) {
  // Ordinals 0 and 1 are given the script values 10 and 20.
  const TRttiEnumerationType side(QStringLiteral("TSide"),
                                  {QStringLiteral("sdNear"), QStringLiteral("sdFar")},
                                  std::vector<std::int32_t>{10, 20});
  // Going in, 20 becomes ordinal 1. Coming out, as a result or an argument, ordinals 1 and 0
  // become 20 and 10.
  EXPECT_EQ(ScrPrepareValue(&side, Variant(20)).AsOrdinal(), 1);
  EXPECT_EQ(ScriptResultOf(TValue::FromOrdinal(&side, 1), nullptr).AsInt64(), 20);
  EXPECT_EQ(ScriptArgumentOf(TValue::FromOrdinal(&side, 0)).AsInt64(), 10);
  // 1 is a valid ordinal but not one of the script values, so it must be refused and not taken for
  // sdFar.
  EXPECT_THROW(ScrPrepareValue(&side, Variant(1)), ERangeError);
  Scripter->AddEnumeration(&side);
  EXPECT_EQ(RunMain(GlobalCall("sdFar", 1, 0) + "\nPushOutput 0"), Variant(20));

  // An enumeration without script values of its own uses its ordinals in both directions.
  const TRttiEnumerationType* plain = ZtRttiType(static_cast<TGadgetMood*>(nullptr));
  EXPECT_EQ(ScrPrepareValue(plain, Variant(1)).AsOrdinal(), 1);
  EXPECT_EQ(ScriptResultOf(TValue::FromOrdinal(plain, 1), nullptr).AsInt64(), 1);
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

TEST_F(RttiBindingTest, LateBoundFieldsOfARecordResult) {
  TvxClass* gadget = Scripter->DefineClassByRTTI(TGadget::StaticClass());
  Scripter->DefineRecordByRTTI(ZtRttiType(static_cast<TSpot*>(nullptr)));
  Scripter->AddObject("G", &Gadget);
  // The second call names no class, so Y has to be found by name on the record that the first call
  // returned: {3, 4} gives 4.
  EXPECT_EQ(RunMain(PushGadget() + Call(gadget, "Spot", 3, 0) +
                    "\nPushOutput 0\nCallProc '' 'Y' 0 vSmallInt=0 vSave2=1\nPushOutput 0"),
            Variant::FromInt64(4));
  // Meeting the first TSpot value during the run gave the entry its wrapper class.
  EXPECT_EQ(Scripter->ClassByName("TSpot")->ClassRef, TGenericRecordWrapper::StaticClass());
}

// A form class of its own, so that the test can look up its registry entry by name.
class TTestForm : public TComponent {
  ZT_CLASS(TTestForm, TComponent)
 public:
  using TComponent::TComponent;
};
ZT_DEFINE_CLASS(TTestForm, TComponent)

TEST_F(RttiBindingTest, FormsReachTheirNamedComponents) {
  TTestForm form(nullptr);
  // The form owns both components. Only this one gets a name, under which it becomes a property of
  // the form's entry.
  auto* edit = new TComponent(&form);
  edit->SetName("Edit1");
  new TComponent(&form);
  // Scripts reach a form by its name, so one without a name is refused. The name must be set
  // before the form is added.
  EXPECT_THROW(Scripter->AddForm(&form), EvxDefinitionError);
  form.SetName("Form1");
  Scripter->AddForm(&form);
  TvxClass* entry = Scripter->ClassByName("TTestForm");
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->PropertyByName("Edit1"), nullptr);
  // Reads the form as a global and then looks up Edit1 by name on it during the run.
  const QString read = GlobalCall("Form1", 1, 0) + "\nPushOutput 0\n" +
                       QStringLiteral("CallProc '' 'Edit1' 0 vSmallInt=0 vSave2=1\nPushOutput 0");
  EXPECT_EQ(VariantToObject(RunMain(read)), edit);
  // The component goes while its property stays registered. The same program must now return 0 and
  // not the old pointer.
  delete edit;
  EXPECT_EQ(RunMain(read), Variant::FromInt64(0));
}

}  // namespace
}  // namespace zt::test
