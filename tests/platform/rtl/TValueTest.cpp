/*
 * Covers TValue, a container that carries a value together with its run-time type: which type each
 * C++ source gets, which casts succeed, and how values pass to and from Variant, arrays,
 * enumerations and sets. The cast table runs TryCast, IsType and Cast over the same rows, so the
 * three have to agree. The later tests apply the same rules through the typed accessors and
 * through values that hold a Variant. Expected texts come from ToString, which makes it part of
 * what is checked.
 */
#include "RttiTestTypes.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/VariantArray.h"

#include <gtest/gtest.h>

#include <limits>

namespace zt::rttitest {
namespace {

TEST(TValueTest, ConstructorsPickTheStandardTypes) {
  EXPECT_TRUE(TValue().IsEmpty());
  EXPECT_EQ(TValue().Kind(), TTypeKind::tkUnknown);
  EXPECT_EQ(TValue(5).TypeInfo()->Name(), "Integer");
  EXPECT_EQ(TValue(std::int64_t{5}).TypeInfo()->Name(), "Int64");
  EXPECT_EQ(TValue(std::uint8_t{5}).TypeInfo()->Name(), "Byte");
  EXPECT_EQ(TValue(2.5).TypeInfo()->Name(), "Double");
  EXPECT_EQ(TValue(2.5f).TypeInfo()->Name(), "Single");
  EXPECT_EQ(TValue(true).TypeInfo()->Name(), "Boolean");
  EXPECT_EQ(TValue("text").Kind(), TTypeKind::tkUString);
  // A null pointer is still a typed value of class kind, unlike a default TValue, which has no
  // type.
  EXPECT_EQ(TValue(nullptr).Kind(), TTypeKind::tkClass);
  EXPECT_EQ(TValue(TObject::StaticClass()).Kind(), TTypeKind::tkClassRef);
  TBox box;
  // The type comes from the object's class, and it must be the very same type object that
  // RttiTypeOf returns, not merely an equal one.
  EXPECT_EQ(TValue(&box).TypeInfo(), RttiTypeOf(TBox::StaticClass()));
}

TEST(TValueTest, KindOrdinalsMatchThePlatform) {
  // The numbers are fixed, so inserting or reordering an enumerator fails here even where code
  // using the names would still compile.
  EXPECT_EQ(static_cast<int>(TTypeKind::tkInteger), 1);
  EXPECT_EQ(static_cast<int>(TTypeKind::tkClass), 7);
  EXPECT_EQ(static_cast<int>(TTypeKind::tkMethod), 8);
  EXPECT_EQ(static_cast<int>(TTypeKind::tkVariant), 12);
  EXPECT_EQ(static_cast<int>(TTypeKind::tkRecord), 14);
  EXPECT_EQ(static_cast<int>(TTypeKind::tkInt64), 16);
  EXPECT_EQ(static_cast<int>(TTypeKind::tkUString), 18);
}

// One row of the cast table; Name labels a failure through SCOPED_TRACE.
struct CastCase {
  const char* Name;
  TValue Source;
  const TRttiType* Target;
  bool Succeeds;
  QString Text;  // the result's display text when it succeeds
};

TEST(TValueTest, CastTable) {
  // Three names with ordinals 0 to 2, so 2 casts to ckBlue and 3 is refused.
  auto* colorType = TypeOf<TColorKind>();
  // Each element is the bit at its ordinal: mask 5 is 1 + 4, ckRed and ckBlue, and a set of
  // ckGreen alone reads as 2. Mask 16 is bit 4, which has no element.
  auto* setType = TypeOf<TColorKinds>();
  TBox box;
  TShapeBase shape;
  // Integers convert when the value fits the target, so 300 fails for Byte and 2 to the 40th for
  // Integer. They widen to Double, but a Double never becomes an integer, not even 3.0. Text and
  // numbers do not mix in either direction. Objects and class references go to an ancestor but not
  // to a descendant, and nil fits a class. Arrays convert element by element, and one bad element
  // fails the whole cast. An empty value becomes the target's default: 0, empty text or a fresh
  // record.
  const CastCase cases[] = {
      {"integer to Int64", 7, TypeOf<std::int64_t>(), true, "7"},
      {"Int64 in range to Integer", std::int64_t{-7}, TypeOf<int>(), true, "-7"},
      {"Int64 beyond Integer", std::int64_t{1} << 40, TypeOf<int>(), false, ""},
      {"negative to Byte", -1, TypeOf<std::uint8_t>(), false, ""},
      {"300 to Byte", 300, TypeOf<std::uint8_t>(), false, ""},
      {"huge UInt64 to Int64", std::numeric_limits<std::uint64_t>::max(), TypeOf<std::int64_t>(),
       false, ""},
      {"integer to Double", 3, TypeOf<double>(), true, "3"},
      {"Double to Integer", 3.0, TypeOf<int>(), false, ""},
      {"Double to Currency", 2.5, TypeOf<Currency>(), true, "2.5"},
      {"Double to Single", 0.1, TypeOf<float>(), true, QString::number(double(0.1f), 'g', 15)},
      {"integer to enumeration", 2, colorType, true, "ckBlue"},
      {"integer beyond enumeration", 3, colorType, false, ""},
      {"enumeration to integer", TValue::From(TColorKind::ckGreen), TypeOf<int>(), true, "1"},
      {"Boolean to integer", true, TypeOf<int>(), true, "1"},
      {"integer to Boolean", 1, TypeOf<bool>(), true, "True"},
      {"2 to Boolean", 2, TypeOf<bool>(), false, ""},
      {"text to Boolean", "True", TypeOf<bool>(), false, ""},
      {"mask to set", 5, setType, true, "[ckRed,ckBlue]"},
      {"mask beyond set", 16, setType, false, ""},
      {"set to integer", TValue::From(TColorKinds{TColorKind::ckGreen}), TypeOf<int>(), true, "2"},
      {"one-letter text to Char", "x", TypeOf<QChar>(), true, "x"},
      {"longer text to Char", "xy", TypeOf<QChar>(), false, ""},
      {"Char to text", TValue::From(QChar(u'q')), TypeOf<QString>(), true, "q"},
      {"integer to text", 5, TypeOf<QString>(), false, ""},
      {"text to integer", "5", TypeOf<int>(), false, ""},
      {"object to its ancestor", TValue(&box), TypeOf<TShapeBase*>(), true, ""},
      {"object to a descendant", TValue(&shape), TypeOf<TBox*>(), false, ""},
      {"nil to any class", nullptr, TypeOf<TBox*>(), true, "(nil)"},
      {"integer to object", 5, TypeOf<TBox*>(), false, ""},
      {"class to ancestor class reference", TValue(TBox::StaticClass()),
       RttiClassRefTypeOf(TShapeBase::StaticClass()), true, "(class 'TBox')"},
      {"class to descendant class reference", TValue(TShapeBase::StaticClass()),
       RttiClassRefTypeOf(TBox::StaticClass()), false, ""},
      {"record to its type", TValue::From(TPoint2{1, 2}), TypeOf<TPoint2>(), true,
       "(record TPoint2)"},
      {"integer to record", 1, TypeOf<TPoint2>(), false, ""},
      {"array element-wise", TValue::From(std::vector<int>{1, 2}), TypeOf<std::vector<double>>(),
       true, "[1, 2]"},
      {"array with a bad element", TValue::From(std::vector<QString>{"a"}),
       TypeOf<std::vector<int>>(), false, ""},
      {"Empty to integer", TValue(), TypeOf<int>(), true, "0"},
      {"Empty to text", TValue(), TypeOf<QString>(), true, ""},
      {"Empty to record", TValue(), TypeOf<TPoint2>(), true, "(record TPoint2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TValue result;
    // Stops at the first disagreement, since the result may not be usable by the checks below.
    ASSERT_EQ(c.Source.TryCast(c.Target, result), c.Succeeds);
    EXPECT_EQ(c.Source.IsType(c.Target), c.Succeeds);
    if (c.Succeeds) {
      EXPECT_EQ(result.TypeInfo(), c.Target);
      // An empty Text in a row that succeeds skips this comparison, as for the object cast to its
      // ancestor.
      if (!c.Text.isEmpty()) {
        EXPECT_EQ(result.ToString(), c.Text);
      }
    } else {
      // Cast raises exactly where TryCast returned false.
      EXPECT_THROW(c.Source.Cast(c.Target), EInvalidCast);
    }
  }
}

TEST(TValueTest, AccessorsCastOrRaise) {
  EXPECT_EQ(TValue(std::int64_t{12}).AsInteger(), 12);
  EXPECT_EQ(TValue(12).AsInt64(), 12);
  EXPECT_EQ(TValue(12).AsDouble(), 12.0);
  // Currency holds a whole number of ten-thousandths: 2.5 is stored as 25000, and 12345 reads back
  // as 1.2345.
  EXPECT_EQ(TValue(2.5).AsCurrency().Scaled, 25000);
  EXPECT_EQ(TValue::FromCurrency(Currency{12345}).AsDouble(), 1.2345);
  EXPECT_EQ(TValue(true).AsOrdinal(), 1);
  EXPECT_EQ(TValue().AsInteger(), 0);
  EXPECT_EQ(TValue().AsObject(), nullptr);
  EXPECT_EQ(TValue().AsString(), "");
  try {
    (void)TValue("abc").AsInteger();
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
  EXPECT_THROW((void)TValue(5).AsString(), EInvalidCast);
  EXPECT_THROW((void)TValue(5).AsObject(), EInvalidCast);
  // Only integers that match a Boolean ordinal convert: the cast table accepts 1 and refuses 2,
  // and 5 is refused here.
  EXPECT_THROW((void)TValue(5).AsBoolean(), EInvalidCast);
  EXPECT_THROW((void)TValue(1.5).AsOrdinal(), EInvalidCast);
  EXPECT_THROW((void)TValue(5).RecordData(), EInvalidCast);
  // The single element has index 0, so 1 is out of range; that is reported as a range error, not
  // as a failed cast.
  EXPECT_THROW((void)TValue::From(std::vector<int>{1}).GetArrayElement(1), ERangeError);
}

TEST(TValueTest, CppValuesRoundTrip) {
  EXPECT_EQ(TValue::From(QString("s")).AsType<QString>(), "s");
  EXPECT_EQ(TValue::From(TColorKind::ckBlue).AsType<TColorKind>(), TColorKind::ckBlue);
  auto set = TColorKinds{TColorKind::ckRed, TColorKind::ckGreen};
  EXPECT_EQ(TValue::From(set).AsType<TColorKinds>(), set);
  // Goes in as a QList and comes out as a std::vector: the container may differ as long as the
  // elements convert.
  EXPECT_EQ(TValue::From(QList<QString>{"a", "b"}).AsType<std::vector<QString>>(),
            (std::vector<QString>{"a", "b"}));
  auto point = TValue::From(TPoint2{3, 4}).AsType<TPoint2>();
  EXPECT_EQ(point.X, 3);
  EXPECT_EQ(point.Y, 4);
  // IsType asks whether a cast would succeed, not whether the type is identical: 7 is an Integer,
  // yet it passes for Double.
  EXPECT_TRUE(TValue(7).IsType<double>());
  EXPECT_FALSE(TValue(7.5).IsType<int>());
}

TEST(TValueTest, VariantsConvertByTheirKind) {
  struct Case {
    const char* Name;
    Variant Source;
    QString TypeName;
    QString Text;
  };
  // Each Variant is unwrapped to the type matching its own kind, so a date keeps TDateTime
  // although its text is a plain number. Null has no typed counterpart and stays wrapped.
  const Case cases[] = {
      {"Integer", Variant(5), "Integer", "5"},
      {"Int64", Variant::FromInt64(std::int64_t{1} << 40), "Int64", "1099511627776"},
      {"Byte", Variant::FromByte(7), "Byte", "7"},
      {"Double", Variant(2.5), "Double", "2.5"},
      {"Currency", Variant(Currency{12345}), "Currency", "1.2345"},
      {"Date", Variant::FromDate(1.5), "TDateTime", "1.5"},
      {"Boolean", Variant(true), "Boolean", "True"},
      {"string", Variant("abc"), "string", "abc"},
      {"Null stays a Variant", Variant::Null(), "Variant", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TValue typed = TValue::FromVariant(c.Source);
    EXPECT_EQ(typed.TypeInfo()->Name(), c.TypeName);
    EXPECT_EQ(typed.ToString(), c.Text);
  }
  // An unassigned Variant becomes an empty value, unlike Null in the table above.
  EXPECT_TRUE(TValue::FromVariant(Variant()).IsEmpty());
}

TEST(TValueTest, VariantValuesCastThroughTheTypedValue) {
  // From keeps the Variant as the held value, where FromVariant would unwrap it. Casts still look
  // through to the content.
  TValue held = TValue::From(Variant(7));
  EXPECT_TRUE(held.IsVariant());
  EXPECT_EQ(held.AsInteger(), 7);
  EXPECT_EQ(held.AsDouble(), 7.0);
  // The strict TValue rules apply to the content, so 7 does not turn into text, nor "12" into a
  // number below.
  EXPECT_THROW((void)held.AsString(), EInvalidCast);
  EXPECT_THROW((void)TValue::From(Variant("12")).AsInteger(), EInvalidCast);
  // Null does not act like an empty value, which would give 0.
  EXPECT_THROW((void)TValue::From(Variant::Null()).AsInteger(), EInvalidCast);
  EXPECT_EQ(TValue::From(Variant(1)).Cast(TypeOf<TColorKind>()).ToString(), "ckGreen");

  EXPECT_EQ(TValue(5).AsVariant().VType(), varInteger);
  EXPECT_EQ(TValue(std::uint8_t{5}).AsVariant().VType(), varByte);
  EXPECT_EQ(TValue(true).AsVariant().VType(), varBoolean);
  // An enumeration loses its type on the way into a Variant and arrives as its ordinal.
  EXPECT_EQ(TValue::From(TColorKind::ckBlue).AsVariant().AsInteger(), 2);
  EXPECT_EQ(TValue::FromFloat(TypeOf<double>(), 3.25).AsVariant().AsDouble(), 3.25);
  // The value's type, not its number, decides the kind: the same 2.0 typed as Double would not be
  // a date.
  EXPECT_EQ(TValue::FromFloat(detail::DateTimeType(), 2.0).AsVariant().VType(), varDate);
  EXPECT_EQ(TValue("x").AsVariant().ToString(), "x");
  EXPECT_TRUE(TValue().AsVariant().IsEmpty());
  TBox box;
  EXPECT_THROW((void)TValue(&box).AsVariant(), EInvalidCast);
  EXPECT_FALSE(TValue(&box).IsType<Variant>());

  auto* data = RttiTypeOf(TBox::StaticClass())->GetProperty("Data");
  EXPECT_EQ(data->PropertyType()->TypeKind(), TTypeKind::tkVariant);
  // The property is a Variant, so it takes on the kind of whatever is assigned: first text, then a
  // floating-point number.
  data->SetValue(&box, "text");
  EXPECT_EQ(box.Data.VType(), varUString);
  data->SetValue(&box, 4.5);
  EXPECT_EQ(data->GetValue(&box).AsDouble(), 4.5);
}

TEST(TValueTest, VariantArraysAndDynamicArrays) {
  // Each element is cast on its own: 1 and 3 widen to Double, but 2.0 cannot become an integer, so
  // the whole array is refused as one of int.
  TValue held = TValue::From(VarArrayOf({Variant(1), Variant(2.0), Variant(3)}));
  EXPECT_EQ(held.AsType<std::vector<double>>(), (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(held.IsType<std::vector<int>>()) << "2.0 is a float";
  EXPECT_EQ(TValue::From(VarArrayOf({Variant(4), Variant::FromByte(5)})).AsType<std::vector<int>>(),
            (std::vector<int>{4, 5}));
  EXPECT_FALSE(TValue::From(VarArrayOf({Variant("x")})).IsType<std::vector<int>>());
  EXPECT_FALSE(TValue::From(Variant(5)).IsType<std::vector<int>>());

  // The bounds are inclusive, 0 to 1, giving two elements; only the second is set.
  Variant bytes = VarArrayCreate({0, 1}, varByte);
  VarArrayPut(bytes, Variant::FromByte(7), {1});
  TValue typed = TValue::FromVariant(bytes);
  EXPECT_EQ(typed.TypeInfo()->Name(), "TArray<Byte>");
  EXPECT_EQ(typed.GetArrayElement(1).AsInteger(), 7);

  Variant back = TValue::From(std::vector<QString>{"a", "b"}).AsVariant();
  ASSERT_TRUE(VarIsArray(back));
  // Dimensions count from 1, and two elements starting at 0 end at 1.
  EXPECT_EQ(VarArrayHighBound(back, 1), 1);
  EXPECT_EQ(VarArrayGet(back, {1}).ToString(), "b");
}

TEST(TValueTest, EnumerationsAndSetsByName) {
  auto* color = TypeOf<TColorKind>()->AsEnumeration();
  EXPECT_EQ(color->Name(), "TColorKind");
  EXPECT_EQ(color->Names(), QStringList({"ckRed", "ckGreen", "ckBlue"}));
  // Names match without regard to case and may carry the type's name as a prefix. A prefix naming
  // another type, or an unknown name, gives -1, while an ordinal out of range gives an empty name.
  EXPECT_EQ(color->GetValue("CKGREEN"), 1);
  EXPECT_EQ(color->GetValue("TColorKind.ckBlue"), 2);
  EXPECT_EQ(color->GetValue("TOther.ckBlue"), -1);
  EXPECT_EQ(color->GetValue("ckPurple"), -1);
  EXPECT_EQ(color->GetName(5), "");
  EXPECT_EQ(FindType("tcolorkind"), color);

  auto* boolean = TypeOf<bool>()->AsEnumeration();
  EXPECT_TRUE(boolean->IsBoolean());
  EXPECT_EQ(boolean->GetValue("true"), 1);
  EXPECT_FALSE(color->IsBoolean());

  auto* set = TypeOf<TColorKinds>()->AsSet();
  EXPECT_EQ(set->ElementType(), color);
  EXPECT_EQ(set->TypeSize(), 1);
  // Blanks and the order of names do not matter: ckBlue is 4 and ckRed is 1, which makes 5.
  EXPECT_EQ(set->StringToSet(" [ ckBlue , ckRed ] "), 5u);
  EXPECT_EQ(set->StringToSet("[]"), 0u);
  // 6 is 2 + 4; the names come out in ordinal order and, by default, without brackets.
  EXPECT_EQ(set->SetToString(6), "ckGreen,ckBlue");
  try {
    set->StringToSet("[ckRed, ckPink]");
    ADD_FAILURE() << "no exception";
  } catch (const EPropertyError& e) {
    // The message singles out the unknown element, although ckRed before it was valid.
    EXPECT_EQ(e.Message(), "Invalid property element: ckPink");
  }
}

}  // namespace
}  // namespace zt::rttitest
