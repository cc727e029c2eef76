#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(VariantArrayTest, CreateGivesBoundsKindAndInitialElements) {
  const Variant a = VarArrayCreate({1, 3, -1, 0}, varInteger);
  EXPECT_EQ(a.VType(), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(a), 2);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarArrayLowBound(a, 2), -1);
  EXPECT_EQ(VarArrayHighBound(a, 2), 0);
  EXPECT_EQ(VarArrayGet(a, {3, -1}), Variant::FromInteger(0));
  EXPECT_EQ(VarArrayGet(VarArrayCreate({0, 0}, varUString), {0}), Variant(""));
  EXPECT_EQ(VarArrayGet(VarArrayCreate({0, 0}, varVariant), {0}), Variant());
  EXPECT_EQ(VarArrayGet(VarArrayCreate({0, 0}, varError), {0}), Variant::FromError(0));
  EXPECT_EQ(VarArrayDimCount(VarArrayCreate({0, -1}, varVariant)), 1);  // empty array
}

TEST(VariantArrayTest, CreateRejectsBadBoundsAndKinds) {
  EXPECT_THROW(VarArrayCreate({0}, varVariant), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayCreate({}, varVariant), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayCreate({5, 3}, varVariant), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varArray | varInteger), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantInvalidArgError);
  // Ten billion elements pass the bounds checks but not the element cap.
  EXPECT_THROW(VarArrayCreate({0, 100000, 0, 100000}, varVariant), EOutOfMemory);
}

TEST(VariantArrayTest, TypedElementsConvertOnStore) {
  Variant a = VarArrayCreate({0, 1}, varInteger);
  VarArrayPut(a, "12", {0});
  EXPECT_EQ(VarArrayGet(a, {0}), Variant::FromInteger(12));
  EXPECT_THROW(VarArrayPut(a, "x", {1}), EVariantTypeCastError);
  EXPECT_EQ(VarArrayGet(a, {1}), Variant::FromInteger(0));
  Variant any = VarArrayCreate({0, 0}, varVariant);
  VarArrayPut(any, "12", {0});
  EXPECT_EQ(VarArrayGet(any, {0}), Variant("12"));
}

TEST(VariantArrayTest, CopiesShareUntilOneSideWrites) {
  Variant a = VarArrayOf({1, "two", 3.0});
  Variant b = a;
  VarArrayPut(b, 99, {0});
  EXPECT_EQ(VarArrayGet(a, {0}), Variant(1));
  EXPECT_EQ(VarArrayGet(b, {0}), Variant(99));
  Variant c = b;
  VarArrayElementRef(c, std::vector<std::int32_t>{1}) = "changed";
  EXPECT_EQ(VarArrayGet(b, {1}), Variant("two"));
  EXPECT_EQ(VarArrayGet(c, {1}), Variant("changed"));
}

TEST(VariantArrayTest, AnArrayStoredIntoItselfKeepsTheOldValue) {
  Variant a = VarArrayOf({1, 2});
  VarArrayPut(a, a, {0});
  const Variant inner = VarArrayGet(a, {0});
  EXPECT_EQ(VarArrayGet(inner, {0}), Variant(1));
  EXPECT_EQ(VarArrayGet(inner, {1}), Variant(2));
}

TEST(VariantArrayTest, BadIndexesRaise) {
  Variant a = VarArrayCreate({1, 2, 0, 1}, varVariant);
  EXPECT_THROW(VarArrayGet(a, {0, 0}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayGet(a, {3, 0}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayGet(a, {1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayGet(a, {1, 1, 1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayPut(a, 1, {1, 2}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayLowBound(a, 3), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayHighBound(a, 0), EVariantInvalidArgError);
  try {
    VarArrayGet(a, {0, 0});
  } catch (const EVariantBadIndexError& e) {
    EXPECT_EQ(e.Message(), "Variant or safe array index out of bounds");
  }
}

TEST(VariantArrayTest, NonArraysRaiseAClearError) {
  Variant n = 5;
  EXPECT_EQ(VarArrayDimCount(n), 0);
  EXPECT_FALSE(VarIsArray(n));
  try {
    VarArrayHighBound(n, 1);
    FAIL() << "no error";
  } catch (const EVariantNotAnArrayError& e) {
    EXPECT_EQ(e.Message(), "Variant is not an array");
  }
  EXPECT_THROW(VarArrayGet(n, {0}), EVariantNotAnArrayError);
  EXPECT_THROW(VarArrayPut(n, 1, {0}), EVariantNotAnArrayError);
  EXPECT_THROW(VarArrayRedim(n, 3), EVariantNotAnArrayError);
}

TEST(VariantArrayTest, RedimKeepsElementsAndInitialisesNewOnes) {
  Variant a = VarArrayOf({1, 2, 3});
  Variant before = a;
  VarArrayRedim(a, 4);
  EXPECT_EQ(VarArrayHighBound(a, 1), 4);
  EXPECT_EQ(VarArrayGet(a, {2}), Variant(3));
  EXPECT_EQ(VarArrayGet(a, {4}), Variant());
  EXPECT_EQ(VarArrayHighBound(before, 1), 2);
  VarArrayRedim(a, 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 0);
  EXPECT_EQ(VarArrayGet(a, {0}), Variant(1));
  EXPECT_THROW(VarArrayRedim(a, -5), EVariantInvalidArgError);
}

TEST(VariantArrayTest, RedimOfTheLastDimensionKeepsEveryRow) {
  Variant a = VarArrayCreate({0, 1, 0, 1}, varInteger);
  VarArrayPut(a, 1, {0, 0});
  VarArrayPut(a, 2, {0, 1});
  VarArrayPut(a, 3, {1, 0});
  VarArrayPut(a, 4, {1, 1});
  VarArrayRedim(a, 2);
  EXPECT_EQ(VarArrayGet(a, {0, 1}), Variant(2));
  EXPECT_EQ(VarArrayGet(a, {1, 0}), Variant(3));
  EXPECT_EQ(VarArrayGet(a, {1, 1}), Variant(4));
  EXPECT_EQ(VarArrayGet(a, {1, 2}), Variant(0));
}

TEST(VariantArrayTest, ArrayRoutinesFollowReferences) {
  Variant a = VarArrayOf({1, 2});
  Variant ref = Variant::Reference(&a);
  VarArrayPut(ref, 7, {1});
  EXPECT_EQ(VarArrayGet(a, {1}), Variant(7));
  EXPECT_EQ(VarArrayHighBound(ref, 1), 1);
  VarArrayRedim(ref, 2);
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_TRUE(ref.IsRef());
}

TEST(VariantArrayTest, IdentityComparesElements) {
  EXPECT_EQ(VarArrayOf({1, "a"}), VarArrayOf({1, "a"}));
  EXPECT_FALSE(VarArrayOf({1, "a"}) == VarArrayOf({1, "b"}));
  EXPECT_FALSE(VarArrayOf({1}) == VarArrayCreate({1, 1}, varVariant));
}

}  // namespace
}  // namespace zt
