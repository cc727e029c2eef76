/*
 * Checks the class side of the type information: listing and looking up members along the
 * ancestry, describing their parameters, and invoking methods and constructors with values checked
 * at run time. Most tests query TBox and its base TShapeBase, find a member by name, call it
 * through Invoke and compare the result with the object's own state. Wrong arguments or targets
 * must raise defined exceptions, and mistakes made while registering a class appear when its
 * members are first queried.
 */
#include "RttiTestTypes.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiTraits.h"

#include <gtest/gtest.h>

#include <functional>

namespace zt::rttitest {
namespace {

const TRttiInstanceType* BoxClassType() {
  return RttiTypeOf(TBox::StaticClass());
}
const TRttiInstanceType* ShapeType() {
  return RttiTypeOf(TShapeBase::StaticClass());
}

// Flattens a list of member pointers to names, so that one comparison covers content, order and
// duplicates.
QStringList Names(const auto& members) {
  QStringList names;
  for (auto* m : members) names << m->Name();
  return names;
}

TEST(RttiClassTest, DeclaredMembersKeepDeclarationOrder) {
  // Overloads are separate entries, so "Add" appears twice, in the order that GetMethods("Add")
  // gives them too.
  EXPECT_EQ(Names(BoxClassType()->GetDeclaredMethods()),
            QStringList({"Add", "Add", "TryParse", "Scale", "Describe", "Changed", "HandleClick",
                         "CreateSized"}));
  EXPECT_EQ(Names(ShapeType()->GetDeclaredProperties()), QStringList({"Name", "Tag"}));
  EXPECT_EQ(Names(ShapeType()->GetDeclaredFields()), QStringList({"FTag"}));
  EXPECT_EQ(Names(BoxClassType()->GetDeclaredIndexedProperties()), QStringList({"Items", "Cells"}));
}

TEST(RttiClassTest, AncestryWalkListsOwnMembersFirst) {
  auto methods = Names(BoxClassType()->GetMethods());
  EXPECT_EQ(methods.first(), "Add");
  // The eight methods of TBox itself take positions 0 to 7, so this slice begins with the first
  // inherited one. "Describe" turns up again because the full walk does not hide redeclared names.
  EXPECT_EQ(methods.mid(8),
            QStringList({"Swap", "Instances", "Describe", "Create", "Create", "Free", "ClassType",
                         "ClassName", "ClassParent", "InheritsFrom"}));
  EXPECT_EQ(BoxClassType()->BaseType(), ShapeType());
  EXPECT_EQ(ShapeType()->BaseType(), RttiTypeOf(TObject::StaticClass()));
  EXPECT_EQ(RttiTypeOf(TObject::StaticClass())->BaseType(), nullptr);
  // The nearer declaration of a name hides the ancestor's in single lookups.
  EXPECT_EQ(BoxClassType()->GetMethod("describe")->Parent(), BoxClassType());
  // Asking for all methods of a name returns the ancestor's as well, here one from TBox and one
  // from TShapeBase.
  EXPECT_EQ(BoxClassType()->GetMethods("Describe").size(), 2u);
  // Names match without regard to case, and a property declared on the base is found through the
  // descendant.
  EXPECT_EQ(BoxClassType()->GetProperty("NAME")->Parent(), ShapeType());
  EXPECT_EQ(BoxClassType()->GetField("ftag")->FieldType(), TypeOf<int>());
}

TEST(RttiClassTest, MethodsDescribeParametersAndKinds) {
  auto overloads = BoxClassType()->GetMethods("Add");
  ASSERT_EQ(overloads.size(), 2u);
  EXPECT_EQ(overloads[0]->ParameterCount(), 2);
  EXPECT_EQ(overloads[1]->ParameterCount(), 3);
  EXPECT_EQ(overloads[1]->GetParameters()[2].Name(), "C");
  EXPECT_EQ(overloads[0]->ReturnType()->Name(), "Integer");
  EXPECT_EQ(overloads[0]->MethodKind(), TMethodKind::mkFunction);

  auto* tryParse = BoxClassType()->GetMethod("TryParse");
  const auto& p = tryParse->GetParameters();
  EXPECT_EQ(p[0].ParamType()->Name(), "string");
  EXPECT_FALSE(p[0].IsByRef());
  EXPECT_TRUE(p[1].IsOut());
  EXPECT_EQ(tryParse->ReturnType(), TypeOf<bool>());

  auto* scale = BoxClassType()->GetMethod("Scale");
  EXPECT_TRUE(scale->GetParameters()[0].IsVar());
  EXPECT_FALSE(scale->GetParameters()[1].IsByRef());
  EXPECT_TRUE(scale->GetParameters()[2].IsVar());
  // A procedure has no result, which shows as a null return type, so callers must check before
  // asking for its name.
  EXPECT_EQ(scale->ReturnType(), nullptr);
  EXPECT_EQ(scale->MethodKind(), TMethodKind::mkProcedure);

  auto* instances = ShapeType()->GetMethod("Instances");
  EXPECT_TRUE(instances->IsClassMethod());
  EXPECT_TRUE(instances->IsStatic());
  EXPECT_FALSE(instances->IsConstructor());
  auto* create = ShapeType()->GetMethod("Create");
  EXPECT_TRUE(create->IsConstructor());
  EXPECT_TRUE(create->IsClassMethod());
  // A constructor counts as a class method whose return type is the class that declares it.
  EXPECT_EQ(create->ReturnType(), ShapeType());
  EXPECT_EQ(BoxClassType()->GetMethod("Describe")->GetParameters().size(), 0u);
  EXPECT_TRUE(BoxClassType()->GetMethod("Describe")->HasExtendedInfo());
}

TEST(RttiClassTest, InvokeCallsOverloadsAndInheritedMethods) {
  TBox box;
  box.SetName("B1");
  auto overloads = BoxClassType()->GetMethods("Add");
  // Each entry stands for one overload, so the caller picks by position: the first takes two
  // arguments, the second three.
  EXPECT_EQ(overloads[0]->Invoke(&box, {2, 3}).AsInteger(), 5);
  EXPECT_EQ(overloads[1]->Invoke(&box, {1, 2, 3}).AsInteger(), 6);
  EXPECT_EQ(BoxClassType()->GetMethod("Describe")->Invoke(&box, {}).AsString(), "box B1");
  // The root class's method on an object of the leaf class.
  EXPECT_EQ(ShapeType()->GetMethod("Describe")->Invoke(&box, {}).AsString(), "shape B1");
  // Invoking a procedure gives an empty TValue.
  EXPECT_TRUE(BoxClassType()->GetMethod("Changed")->Invoke(&box, {}).IsEmpty());
}

TEST(RttiClassTest, VarAndOutArgumentsAreWrittenBack) {
  TBox box;
  // The arguments sit in a named vector because Invoke writes var and out parameters back into its
  // elements.
  std::vector<TValue> swap{1, 2};
  ShapeType()->GetMethod("Swap")->Invoke(&box, swap);
  EXPECT_EQ(swap[0].AsInteger(), 2);
  EXPECT_EQ(swap[1].AsInteger(), 1);

  // The first and third parameters are var and change: 7 * 3 gives 21, and 10 becomes 11. The
  // factor 3 is passed by value and stays.
  std::vector<TValue> scale{7, 3, 10};
  BoxClassType()->GetMethod("Scale")->Invoke(&box, scale);
  EXPECT_EQ(scale[0].AsInteger(), 21);
  EXPECT_EQ(scale[1].AsInteger(), 3);
  EXPECT_EQ(scale[2].AsInteger(), 11);

  // An out argument's incoming value is not read: a string there is no error.
  std::vector<TValue> parse{"123", "ignored"};
  EXPECT_TRUE(BoxClassType()->GetMethod("TryParse")->Invoke(&box, parse).AsBoolean());
  EXPECT_EQ(parse[1].AsInteger(), 123);
  // The slot that held a string now holds an integer: writing back replaces the type along with
  // the value.
  EXPECT_EQ(parse[1].TypeInfo(), TypeOf<int>());
}

TEST(RttiClassTest, ClassMethodsAndConstructorsRunOnTheClass) {
  // A static class method needs no target, so null is accepted here, unlike for an instance
  // method.
  EXPECT_EQ(ShapeType()->GetMethod("Instances")->Invoke(nullptr, {}).AsInteger(), 42);
  TBox box;
  EXPECT_EQ(ShapeType()->GetMethod("Instances")->Invoke(&box, {}).AsInteger(), 42);

  // The inherited virtual constructor, called on the descendant, makes a descendant.
  auto* create = ShapeType()->GetMethod("Create");
  std::unique_ptr<TObject> made(create->Invoke(TBox::StaticClass(), {}).AsObject());
  EXPECT_EQ(made->ClassType(), TBox::StaticClass());
  // Without a target class the constructor makes an instance of the class that declares it.
  std::unique_ptr<TObject> shape(create->Invoke(nullptr, {}).AsObject());
  EXPECT_EQ(shape->ClassType(), TShapeBase::StaticClass());

  auto result = BoxClassType()->GetMethod("CreateSized")->Invoke(TBox::StaticClass(), {4, "Sized"});
  // The new object belongs to the caller, so it goes straight into a unique_ptr.
  std::unique_ptr<TBox> sized(result.AsType<TBox*>());
  EXPECT_EQ(sized->Width(), 4.0);
  EXPECT_EQ(sized->GetName(), "Sized");
}

TEST(RttiClassTest, EveryClassInheritsTheMembersOfTObject) {
  auto* object = RttiTypeOf(TObject::StaticClass());
  auto* className = BoxClassType()->GetMethod("ClassName");
  EXPECT_EQ(className->Parent(), object);
  EXPECT_TRUE(className->IsClassMethod());
  // A class method that is not static depends on the class it is called on: ClassName is declared
  // by TObject, yet gives "TBox" for both the class and an instance.
  EXPECT_FALSE(className->IsStatic());
  EXPECT_EQ(className->Invoke(TBox::StaticClass(), {}).AsString(), "TBox");
  TBox box;
  EXPECT_EQ(className->Invoke(&box, {}).AsString(), "TBox");
  EXPECT_EQ(BoxClassType()->GetMethod("ClassParent")->Invoke(&box, {}).AsClass(),
            TShapeBase::StaticClass());
  EXPECT_TRUE(BoxClassType()
                  ->GetMethod("InheritsFrom")
                  ->Invoke(&box, {TValue(TShapeBase::StaticClass())})
                  .AsBoolean());
  EXPECT_EQ(BoxClassType()->GetMethod("ClassType")->Invoke(&box, {}).AsClass(), TBox::StaticClass());
  EXPECT_FALSE(BoxClassType()->GetMethod("ClassType")->IsClassMethod());

  // Made with new and held by a plain pointer because the invoked Free destroys it; a unique_ptr
  // would delete it a second time.
  auto* doomed = new TBox();
  BoxClassType()->GetMethod("Free")->Invoke(doomed, {});
  EXPECT_FALSE(IsLiveObject(doomed));
}

TEST(RttiClassTest, InvocationErrorsAreClear) {
  TBox box;
  TShapeBase shape;
  TObject plain;
  auto* add = BoxClassType()->GetMethods("Add")[0];
  // Each row holds a call that must throw EInvalidCast with exactly this message. The lambdas
  // refer to the objects above, so those have to outlive the table.
  struct Case {
    const char* Name;
    std::function<void()> Call;
    QString Message;
  };
  const Case cases[] = {
      {"too few arguments", [&] { add->Invoke(&box, {1}); }, "Parameter count mismatch"},
      {"too many arguments",
       [&] {
         // The other overload would accept three arguments, but Invoke stays with the method it
         // was called on and does not search for a better match.
         add->Invoke(&box, {1, 2, 3});
       },
       "Parameter count mismatch"},
      {"text for an integer",
       [&] {
         add->Invoke(&box, {"x", 2});
       },
       "Invalid class typecast"},
      {"float for an integer",
       [&] {
         // A float is not silently rounded or cut to fit an integer parameter.
         add->Invoke(&box, {1.5, 2});
       },
       "Invalid class typecast"},
      {"instance of another class",
       [&] {
         // TShapeBase is the ancestor of TBox, and an ancestor's instance does not qualify as a
         // TBox. The opposite direction works, as when the base's Describe runs on a box.
         add->Invoke(&shape, {1, 2});
       },
       "Invalid class typecast"},
      {"object of an unrelated class",
       [&] { BoxClassType()->GetProperty("Child")->SetValue(&box, TValue(&plain)); },
       "Invalid class typecast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Call();
      // Reached only when the call did not throw; without it such a row would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidCast& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // A missing target is reported as an invalid operation, apart from the cast errors above.
  EXPECT_THROW(add->Invoke(nullptr, {1, 2}), EInvalidOperation);
  EXPECT_THROW(BoxClassType()->GetProperty("Visible")->SetValue(&box, TValue(&shape)), EInvalidCast);
}

TEST(RttiClassTest, RegistrationMistakesSurfaceOnFirstQuery) {
  // Getting the type does not throw yet; the mistake comes up when the members are asked for.
  auto* type = RttiTypeOf(TMisregistered::StaticClass());
  // The second round shows that a failed first query does not leave the class looking valid.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      type->GetDeclaredMethods();
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
      EXPECT_TRUE(e.Message().contains("TMisregistered.Add")) << e.Message().toStdString();
    }
  }
  // Every query reports the mistake again instead of showing a half-registered class.
  EXPECT_THROW(type->GetMethods("Fine"), EInvalidOperation);
}

TEST(RttiClassTest, CreateInstanceByNameUsesTheClassRegistry) {
  RegisterClass(TBox::StaticClass());
  // Found although the case differs from the class name.
  std::unique_ptr<TObject> made(CreateInstanceByName("tbox"));
  EXPECT_EQ(made->ClassType(), TBox::StaticClass());
  UnregisterClass(TBox::StaticClass());
  // Creating by name needs the class to be registered, while FindType below still finds both the
  // class and its class reference type after it has been unregistered.
  EXPECT_THROW(CreateInstanceByName("TBox"), EClassNotFound);
  EXPECT_EQ(FindType("TBox"), BoxClassType());
  EXPECT_EQ(FindType("TBoxClass"), RttiClassRefTypeOf(TBox::StaticClass()));
}

}  // namespace
}  // namespace zt::rttitest
