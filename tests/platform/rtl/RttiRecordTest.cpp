/*
 * Covers records, which have no class and no base type and are handled by value. A TValue owns its
 * copy of the record: fields are read and set on that copy, and methods run on it through
 * MutableRecordData. Static methods and constructors need no record and return a new value
 * instead.
 */
#include "RttiTestTypes.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiTraits.h"

#include <gtest/gtest.h>

namespace zt::rttitest {
namespace {

const TRttiRecordType* PointType() {
  return TypeOf<TPoint2>();
}

TEST(RttiRecordTest, RecordTypesListFieldsAndMethods) {
  auto* type = PointType();
  EXPECT_EQ(type->TypeKind(), TTypeKind::tkRecord);
  EXPECT_EQ(type->TypeSize(), static_cast<int>(sizeof(TPoint2)));
  QStringList fields;
  for (auto* f : type->GetDeclaredFields()) fields << f->Name() + u':' + f->FieldType()->Name();
  EXPECT_EQ(fields, QStringList({"X:Integer", "Y:Integer"}));
  QStringList methods;
  for (auto* m : type->GetMethods()) methods << m->Name();
  // The order is that of registration, and the constructor is listed among the methods.
  EXPECT_EQ(methods, QStringList({"Len", "Offset", "Make", "Create"}));
  EXPECT_TRUE(type->GetMethod("Make")->IsStatic());
  EXPECT_EQ(type->GetMethod("Make")->ReturnType(), type);
  EXPECT_TRUE(type->GetMethod("Create")->IsConstructor());
  EXPECT_EQ(type->BaseStructure(), nullptr);
  EXPECT_EQ(FindType("TPoint2"), type);
}

TEST(RttiRecordTest, ValuesAreZeroedCopiesWithTheirOwnFields) {
  TValue a = PointType()->CreateValue();
  EXPECT_EQ(a.GetField("X").AsInteger(), 0);
  EXPECT_EQ(a.GetField("y").AsInteger(), 0);
  a.SetField("X", 3);
  // The copy gets a record of its own, so setting X to 8 in b leaves the 3 in a.
  TValue b = a;
  b.SetField("X", 8);
  EXPECT_EQ(a.GetField("X").AsInteger(), 3);
  EXPECT_EQ(b.GetField("X").AsInteger(), 8);
  TValue moved = std::move(b);
  EXPECT_EQ(moved.GetField("X").AsInteger(), 8);
  // The type is checked for a single field too, and an unknown field name is an error of its own
  // kind.
  EXPECT_THROW(a.SetField("X", "text"), EInvalidCast);
  EXPECT_THROW((void)a.GetField("Z"), EPropertyError);
}

TEST(RttiRecordTest, MethodsWorkOnTheValuesOwnRecord) {
  TValue p = TValue::From(TPoint2{-2, 5});
  // Len adds the absolute values: 2 + 5 = 7.
  EXPECT_EQ(PointType()->GetMethod("Len")->InvokeOnRecord(p.MutableRecordData(), {}).AsInteger(),
            7);
  std::vector<TValue> offset{1, 1};
  // Works in place on the storage inside p, so (-2, 5) moved by (1, 1) is read back from p as (-1,
  // 6).
  PointType()->GetMethod("Offset")->InvokeOnRecord(p.MutableRecordData(), offset);
  EXPECT_EQ(p.AsType<TPoint2>().X, -1);
  EXPECT_EQ(p.AsType<TPoint2>().Y, 6);

  std::vector<TValue> make{4, 5};
  // A null record is accepted because Make is static; the same holds for the constructor below,
  // but not for Len.
  TValue made = PointType()->GetMethod("Make")->InvokeOnRecord(nullptr, make);
  EXPECT_EQ(made.GetField("Y").AsInteger(), 5);
  std::vector<TValue> create{6, 7};
  TValue created = PointType()->GetMethod("Create")->InvokeOnRecord(nullptr, create);
  EXPECT_EQ(created.AsType<TPoint2>().X, 6);
  std::vector<TValue> none;
  EXPECT_THROW(PointType()->GetMethod("Len")->InvokeOnRecord(nullptr, none), EInvalidOperation);
}

TEST(RttiRecordTest, RecordParametersReceiveCopies) {
  TBox box;
  TValue origin = TValue::From(TPoint2{1, 1});
  RttiTypeOf(TBox::StaticClass())->GetProperty("Origin")->SetValue(&box, origin);
  // Changing the box after the write must not reach the value that was passed in.
  box.Origin.X = 50;
  EXPECT_EQ(origin.GetField("X").AsInteger(), 1);
}

}  // namespace
}  // namespace zt::rttitest
