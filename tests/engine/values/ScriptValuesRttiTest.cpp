/*
 * Checks how script values turn into ordinals and set masks when a type description supplies the
 * names. Variants of many kinds go through VariantToEnum, and arrays of elements through
 * VariantToOrdinal, mostly against one three-name enumeration and a set built over it. The
 * remaining cases cover built-in types, type and property names, and the mapping of type kinds to
 * the engine's own kinds.
 */
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiTypes.h"
#include "platform/rtl/VariantArray.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class ScriptValuesRttiTest : public ::testing::Test {
 protected:
  TRttiEnumerationType FColor{
      QStringLiteral("TColorKind"),
      {QStringLiteral("ckRed"), QStringLiteral("ckGreen"), QStringLiteral("ckBlue")}};
  // Refers to FColor by address, so FColor is declared first and is thereby built before the set
  // and destroyed after it.
  TRttiSetType FColors{QStringLiteral("TColorKinds"), &FColor};
};

TEST_F(ScriptValuesRttiTest, EnumerationValuesByNameOrNumber) {
  struct Row {
    Variant Value;
    std::int32_t Expected;
  };
  // Names match without regard to case and may carry the type name as a prefix. Text that matches
  // nothing gives -1, while Null and Empty give 0. Numbers skip the name lookup, and 2.5 rounds to
  // the even 2.
  const Row rows[] = {
      {Variant("ckGreen"), 1},
      {Variant("CKBLUE"), 2},
      {Variant("TColorKind.ckRed"), 0},
      {Variant("tcolorkind.ckBlue"), 2},
      {Variant("TColorKind."), -1},
      {Variant("nothing"), -1},
      {Variant(""), -1},
      {Variant(QString(300, u'a')), -1},
      {Variant::FromAnsiString("ckBlue"), 2},
      {Variant(2), 2},
      {Variant(2.5), 2},
      {Variant(true), 1},
      {Variant::Null(), 0},
      {Variant::FromInt64(1), 1},
      {Variant(), 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(VariantToEnum(row.Value, &FColor), row.Expected)
        << DescribeVariant(row.Value).toStdString();
  EXPECT_EQ(VariantToEnum(Variant("ckRed"), nullptr), -1);
  EXPECT_EQ(VariantToEnum(Variant(QString(255, u'a')), &FColor), -1);
}

TEST_F(ScriptValuesRttiTest, IntegerTypesReadTheTextAsAnInteger) {
  const TRttiType* integer = detail::IntegerType();
  EXPECT_EQ(VariantToEnum(Variant("42"), integer), 42);
  // Against an integer type bad text raises, unlike the -1 an unknown enumeration name gives.
  EXPECT_THROW(VariantToEnum(Variant("4x"), integer), EConvertError);
}

TEST_F(ScriptValuesRttiTest, SetsFromArraysOfElements) {
  // Each element sets the bit of its ordinal: ckRed is 0 and ckBlue is 2, so 1 + 4 = 0b101.
  EXPECT_EQ(VariantToOrdinal(VarArrayOf({"ckRed", "ckBlue"}), &FColors), 0b101);
  EXPECT_EQ(VariantToOrdinal(VarArrayOf({"ckGreen", 2}), &FColors), 0b110);
  // A name that matches nothing has ordinal -1, which sets bit 31.
  EXPECT_EQ(
      static_cast<std::uint32_t>(VariantToOrdinal(VarArrayOf({"ckRed", "nothing"}), &FColors)),
      0x80000001u);
  EXPECT_EQ(VariantToOrdinal(VarArrayOf({0, 3, 35}), nullptr), 0b1001);  // 35 and 31 is 3
  EXPECT_EQ(VariantToOrdinal(VarArrayOf({}), &FColors), 0);
  EXPECT_EQ(VariantToOrdinal(Variant("ckBlue"), &FColor), 2);
  EXPECT_EQ(VariantToOrdinal(Variant(5), &FColors), 5);  // a mask already
  // The bounds come in low and high pairs, so this array has two dimensions, which a set cannot be
  // read from.
  EXPECT_THROW(VariantToOrdinal(VarArrayCreate({0, 1, 0, 1}, varVariant), &FColors),
               EVariantTypeCastError);
}

TEST_F(ScriptValuesRttiTest, BooleanIsAnEnumerationByName) {
  EXPECT_EQ(VariantToEnum(Variant("true"), detail::BooleanType()), 1);
  EXPECT_EQ(VariantToEnum(Variant("Boolean.False"), detail::BooleanType()), 0);
}

TEST_F(ScriptValuesRttiTest, OtherTypeKindsNameNothing) {
  EXPECT_EQ(VariantToEnum(Variant("1.5"), detail::DoubleType()), -1);
  // The set type does not look into its element type, so even a valid element name gives -1.
  EXPECT_EQ(VariantToEnum(Variant("ckRed"), &FColors), -1);
}

TEST_F(ScriptValuesRttiTest, TypeNames) {
  EXPECT_EQ(TypeInfoName(&FColor), "TColorKind");
  EXPECT_EQ(TypeInfoName(nullptr), "");
  EXPECT_EQ(PropInfoName(nullptr), "");
  const TRttiMember caption(QStringLiteral("Caption"), TMemberVisibility::mvPublished);
  EXPECT_EQ(PropInfoName(&caption), "Caption");
}

TEST(ScriptValuesTypeKindTest, EngineKindsKeepTheOrdinal) {
  EXPECT_EQ(ToAtTypeKind(TTypeKind::tkUnknown), TvxTypeKind::tkNone);
  EXPECT_EQ(ToAtTypeKind(TTypeKind::tkInteger), TvxTypeKind::tkInteger);
  EXPECT_EQ(ToAtTypeKind(TTypeKind::tkSet), TvxTypeKind::tkSet);
  EXPECT_EQ(ToAtTypeKind(TTypeKind::tkUString), TvxTypeKind::tkUString);
  // Kinds without an engine counterpart become tkNone instead of raising.
  EXPECT_EQ(ToAtTypeKind(TTypeKind::tkClassRef), TvxTypeKind::tkNone);
  EXPECT_EQ(ToAtTypeKind(TTypeKind::tkMRecord), TvxTypeKind::tkNone);
}

}  // namespace
}  // namespace zt
