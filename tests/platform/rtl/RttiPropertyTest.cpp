/*
 * Reads and writes the properties of TBox through their descriptors and compares the result with
 * the object itself. Most tests follow one path: look a member up by name, pass a TValue in or
 * out, then check the plain C++ member. Values are converted to the property type where that is
 * possible, and otherwise an exception is raised. Visibility, defaults, indexed properties and
 * dotted paths are covered as well.
 */
#include "RttiTestTypes.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiTraits.h"

#include <gtest/gtest.h>

namespace zt::rttitest {
namespace {

const TRttiInstanceType* BoxType() {
  return RttiTypeOf(TBox::StaticClass());
}

TEST(RttiPropertyTest, PropertiesReadAndWriteThroughTypedValues) {
  TBox box;
  auto* type = BoxType();
  type->GetProperty("Name")->SetValue(&box, "Lid");
  EXPECT_EQ(box.GetName(), "Lid");
  // Names are found without regard to case.
  EXPECT_EQ(type->GetProperty("name")->GetValue(&box).AsString(), "Lid");

  type->GetProperty("Width")->SetValue(&box, 3);  // integers widen to floats
  EXPECT_EQ(box.Width(), 3.0);
  EXPECT_EQ(type->GetProperty("Width")->GetValue(&box).AsDouble(), 3.0);

  type->GetProperty("Tag")->SetValue(&box, 9);
  // The property Tag and the field FTag are registered on the same member, so a write through one
  // is seen through the other.
  EXPECT_EQ(type->GetField("FTag")->GetValue(&box).AsInteger(), 9);
  type->GetField("FTag")->SetValue(&box, 11);
  EXPECT_EQ(type->GetProperty("Tag")->GetValue(&box).AsInteger(), 11);

  // WidthText has no member behind it; its getter formats the current width, 3.0, as "3".
  EXPECT_EQ(type->GetProperty("WidthText")->GetValue(&box).AsString(), "3");
}

TEST(RttiPropertyTest, EnumerationSetRecordAndArrayProperties) {
  TBox box;
  auto* type = BoxType();
  auto* color = type->GetProperty("Color");
  auto* colorType = color->PropertyType()->AsEnumeration();
  ASSERT_NE(colorType, nullptr);
  color->SetValue(&box, TValue::FromOrdinal(colorType, colorType->GetValue("ckBlue")));
  EXPECT_EQ(box.Color, TColorKind::ckBlue);
  EXPECT_EQ(color->GetValue(&box).ToString(), "ckBlue");
  color->SetValue(&box, 1);  // an integer in range converts by ordinal
  EXPECT_EQ(box.Color, TColorKind::ckGreen);
  // The ordinals run from 0 to 2, so 3 names no colour.
  EXPECT_THROW(color->SetValue(&box, 3), EInvalidCast);

  auto* colors = type->GetProperty("Colors");
  auto* setType = colors->PropertyType()->AsSet();
  ASSERT_NE(setType, nullptr);
  // StringToSet gives a mask with one bit for each ordinal: ckRed is bit 0 and ckBlue bit 2,
  // together 5. The text written back has no blank after the comma.
  colors->SetValue(&box, TValue::FromOrdinal(setType, setType->StringToSet("[ckRed, ckBlue]")));
  EXPECT_EQ(box.Colors, TColorKinds({TColorKind::ckRed, TColorKind::ckBlue}));
  EXPECT_EQ(colors->GetValue(&box).ToString(), "[ckRed,ckBlue]");
  EXPECT_THROW(colors->SetValue(&box, 8), EInvalidCast);  // bit 3 is no element

  auto* origin = type->GetProperty("Origin");
  EXPECT_EQ(origin->PropertyType()->Name(), "TPoint2");
  auto point = origin->GetValue(&box);
  // Changes only the copy held by point; the box sees it once the whole record is written back
  // with SetValue.
  point.SetField("X", 5);
  EXPECT_EQ(box.Origin.X, 0) << "the value holds its own copy";
  origin->SetValue(&box, point);
  EXPECT_EQ(box.Origin.X, 5);

  auto* values = type->GetProperty("Values");
  EXPECT_EQ(values->PropertyType()->Name(), "TArray<Integer>");
  values->SetValue(&box, TValue::From(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(box.Values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(values->GetValue(&box).GetArrayElement(2).AsInteger(), 3);
}

TEST(RttiPropertyTest, DateTimePropertiesKeepTheirType) {
  TBox box;
  auto* created = BoxType()->GetProperty("Created");
  EXPECT_EQ(created->PropertyType()->Name(), "TDateTime");
  // A plain double is accepted, but the value read back is typed TDateTime. That type is what
  // makes the variant a varDate instead of an ordinary number.
  created->SetValue(&box, 2.5);
  EXPECT_EQ(box.Created, 2.5);
  auto value = created->GetValue(&box);
  EXPECT_EQ(value.TypeInfo()->Name(), "TDateTime");
  EXPECT_EQ(value.AsVariant().VType(), varDate);
}

TEST(RttiPropertyTest, ObjectPropertiesCheckTheClass) {
  TBox box;
  TBox child;
  TObject plain;
  auto* property = BoxType()->GetProperty("Child");
  // The declared type is TShapeBase, so a TBox fits as a descendant while a bare TObject is
  // refused.
  EXPECT_EQ(property->PropertyType(), RttiTypeOf(TShapeBase::StaticClass()));
  property->SetValue(&box, TValue(&child));
  EXPECT_EQ(box.GetChild(), &child);
  EXPECT_EQ(property->GetValue(&box).AsObject(), &child);
  EXPECT_THROW(property->SetValue(&box, TValue(&plain)), EInvalidCast);
  // The getter returns a pointer to const, yet the value refers to the same object.
  EXPECT_EQ(BoxType()->GetProperty("ConstChild")->GetValue(&box).AsObject(), &child);
  property->SetValue(&box, nullptr);
  EXPECT_EQ(box.GetChild(), nullptr);
}

TEST(RttiPropertyTest, AccessErrorsNameTheProperty) {
  TBox box;
  // Count is registered with a getter alone, which makes it read-only. It returns the number of
  // items, three in a new box.
  auto* count = BoxType()->GetProperty("Count");
  EXPECT_TRUE(count->IsReadable());
  EXPECT_FALSE(count->IsWritable());
  EXPECT_EQ(count->GetValue(&box).AsInteger(), 3);
  try {
    count->SetValue(&box, 1);
    ADD_FAILURE() << "no exception";
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Property Count is read-only");
  }
  // Reading an instance property without an instance is reported as an error.
  EXPECT_THROW(count->GetValue(nullptr), EInvalidOperation);
  // Unlike an integer for a float, an integer for a string is not converted.
  EXPECT_THROW(BoxType()->GetProperty("Name")->SetValue(&box, 5), EInvalidCast);
}

TEST(RttiPropertyTest, VisibilityAndStoredDefaults) {
  // The properties of TBox come first in the order of their registration, then the inherited Name
  // and Tag. ConstChild and WidthText are registered as public, so they are left out.
  auto published = RttiTypeOf(TBox::StaticClass())->GetPublishedProperties();
  QStringList names;
  for (auto* p : published) names << p->Name();
  EXPECT_EQ(names,
            QStringList({"Count", "Width", "Color", "Colors", "Origin", "Values", "Data", "Created",
                         "Child", "Visible", "OnChange", "OnClick", "OnResize", "Name", "Tag"}));
  auto* type = BoxType();
  EXPECT_EQ(type->GetProperty("WidthText")->Visibility(), TMemberVisibility::mvPublic);
  EXPECT_EQ(type->GetField("FTag")->Visibility(), TMemberVisibility::mvPrivate);
  // Defaults are held as ordinals: ckRed gives 0 and true gives 1. Width was registered without a
  // default and so has no value here, which is different from a default of 0.
  EXPECT_EQ(type->GetProperty("Tag")->Default(), 0);
  EXPECT_EQ(type->GetProperty("Visible")->Default(), 1);
  EXPECT_EQ(type->GetProperty("Color")->Default(), 0);
  EXPECT_FALSE(type->GetProperty("Width")->Default().has_value());
  EXPECT_TRUE(type->GetProperty("Width")->IsStored());
}

TEST(RttiPropertyTest, IndexedPropertiesAndTheDefaultOne) {
  TBox box;
  auto* items = BoxType()->GetDefaultIndexedProperty();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->Name(), "Items");
  EXPECT_EQ(items->IndexCount(), 1);
  EXPECT_EQ(items->PropertyType(), TypeOf<int>());
  EXPECT_EQ(items->ReadMethod()->GetParameters()[0].Name(), "Index");
  // The write method takes the indexes first and the new value last, so with one index the value
  // is parameter 1.
  EXPECT_EQ(items->WriteMethod()->GetParameters()[1].Name(), "Value");
  // A new box holds 10, 20 and 30, so index 1 gives 20.
  EXPECT_EQ(items->GetValue(&box, {1}).AsInteger(), 20);
  items->SetValue(&box, {2}, 99);
  EXPECT_EQ(box.GetItem(2), 99);

  auto* cells = BoxType()->GetIndexedProperty("cells");
  EXPECT_FALSE(cells->IsDefault());
  EXPECT_FALSE(cells->IsWritable());
  EXPECT_EQ(cells->IndexCount(), 2);
  EXPECT_EQ(cells->ReadMethod()->GetParameters()[1].ParamType(), TypeOf<QString>());
  // The indexes are passed in the order row, column and may differ in type; the getter puts the
  // column first, giving "C4".
  EXPECT_EQ(cells->GetValue(&box, {4, "C"}).AsString(), "C4");
  // Cells has no setter, so writing fails although the indexes fit.
  EXPECT_THROW(cells->SetValue(&box, {1, "A"}, "x"), EPropertyError);
  // Items takes one index, and the number of indexes is checked.
  EXPECT_THROW(items->GetValue(&box, {1, 2}), EInvalidCast);
}

TEST(RttiPropertyTest, PropertyPathsReachNestedObjects) {
  TBox outer;
  TBox inner;
  outer.SetChild(&inner);
  // The result pairs the last property with the object that holds it: here Name on inner, not on
  // outer. SetValue must be given that instance.
  auto path = FindPropertyPath(&outer, "Child.Name");
  ASSERT_NE(path.Property, nullptr);
  EXPECT_EQ(path.Instance, &inner);
  path.Property->SetValue(path.Instance, "Inner");
  EXPECT_EQ(inner.GetName(), "Inner");
  EXPECT_EQ(FindPropertyPath(&outer, "Width").Instance, &outer);
  EXPECT_EQ(FindPropertyPath(&outer, "Child.Missing").Property, nullptr);
  // Width is a number, so there is no object to step into; the result is a null property and not
  // an exception.
  EXPECT_EQ(FindPropertyPath(&outer, "Width.X").Property, nullptr);
  outer.SetChild(nullptr);
  // The path is resolved against the live objects, so with the child gone it ends early and gives
  // a null property.
  EXPECT_EQ(FindPropertyPath(&outer, "Child.Name").Property, nullptr);
}

}  // namespace
}  // namespace zt::rttitest
