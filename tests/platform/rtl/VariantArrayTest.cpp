#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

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

// The values are taken as they are when the list is made, references followed, whether every
// one is a plain scalar or some are texts or arrays; stores afterwards behave alike either way.
TEST(VariantArrayTest, ArrayOfHoldsTheValuesReferencesPointAt) {
  Variant number = 5;
  Variant text = "t";
  const Variant inner = VarArrayOf({7});
  const std::vector<std::vector<Variant>> lists = {
      {},
      {1, 2.5, true, Variant::Null(), Variant()},
      {Variant::Reference(&number), Variant::FromInt64(-3)},
      {1, "two", Variant::Reference(&text), Variant::Reference(&number), inner},
  };
  for (const std::vector<Variant>& values : lists) {
    SCOPED_TRACE(values.size());
    Variant array = VarArrayOf(std::span<const Variant>(values));
    ASSERT_EQ(VarArrayDimCount(array), 1);
    EXPECT_EQ(VarArrayLowBound(array, 1), 0);
    EXPECT_EQ(VarArrayHighBound(array, 1), static_cast<std::int32_t>(values.size()) - 1);
    EXPECT_EQ(VarArrayElementType(array), varVariant);
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(VarArrayGet(array, {static_cast<std::int32_t>(i)}), values[i].Deref());
    if (values.empty()) continue;
    const Variant before = array;
    VarArrayPut(array, "stored", {0});
    EXPECT_EQ(VarArrayGet(array, {0}), Variant("stored"));
    EXPECT_EQ(VarArrayGet(before, {0}), values[0].Deref());
  }
  number = 6;
  EXPECT_EQ(VarArrayGet(VarArrayOf({Variant::Reference(&number)}), {0}), Variant(6));
}

TEST(VariantArrayTest, AnArrayStoredIntoItselfKeepsTheOldValue) {
  Variant a = VarArrayOf({1, 2});
  VarArrayPut(a, a, {0});
  const Variant inner = VarArrayGet(a, {0});
  EXPECT_EQ(VarArrayGet(inner, {0}), Variant(1));
  EXPECT_EQ(VarArrayGet(inner, {1}), Variant(2));
}

// An array assigned over an array shares it, the old one losing its share: over another
// array, over itself, and over the array the value lies in (a table replaced by one of its rows,
// which must outlive the table it came from).
TEST(VariantArrayTest, AnArrayAssignedOverAnArrayShares) {
  Variant a = VarArrayOf({1, 2});
  Variant b = VarArrayOf({3, "four", 5});
  a = b;
  VarArrayPut(b, 30, {0});
  EXPECT_EQ(VarArrayGet(a, {0}), Variant(3));
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  const Variant& same = a;
  a = same;
  EXPECT_EQ(VarArrayGet(a, {1}), Variant("four"));
  Variant table = VarArrayOf({VarArrayOf({7, VarArrayOf({8, 9})}), 0});
  table = VarArrayElementRef(table, std::vector<std::int32_t>{0});
  EXPECT_EQ(VarArrayGet(table, {0}), Variant(7));
  table = VarArrayElementRef(table, std::vector<std::int32_t>{1});
  EXPECT_EQ(VarArrayGet(table, {1}), Variant(9));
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

// Every kind of value, stored into an array of scalars (kept as cells) and into one that holds
// whole Variants, reads back as the same kind and value through every way of reading; the
// values that a cell cannot hold turn the array into Variants and keep what was stored before.
TEST(VariantArrayTest, ScalarArraysKeepEveryKindExactly) {
  class TIntf : public IVariantInterface {};
  const Variant values[] = {
      Variant(),
      Variant::Null(),
      Variant(true),
      Variant(false),
      Variant::FromInteger(-7),
      Variant::FromInt64(INT64_MIN),
      Variant::FromUInt64(UINT64_MAX),
      Variant::FromSmallint(-3),
      Variant::FromShortInt(-1),
      Variant::FromByte(255),
      Variant::FromWord(65535),
      Variant::FromLongWord(4000000000u),
      Variant::FromSingle(-0.5f),
      Variant(1e300),
      Variant::FromDate(45000.25),
      Variant::FromCurrency(Currency{-15000}),
      Variant::FromError(42),
      Variant::FromObjectReference(0x1000, 77),
      Variant("text"),
      Variant::FromAnsiString("bytes"),
      VarArrayOf({1, "x"}),
      Variant::FromDispatch(TIntfPtr<IVariantInterface>(new TIntf)),
  };
  for (const Variant& value : values) {
    SCOPED_TRACE(VarTypeAsText(value.VType()).toStdString());
    Variant compact = VarArrayCreate({-1, 1}, varVariant);
    Variant wide = VarArrayCreate({-1, 1}, varVariant);
    VarArrayPut(compact, 5, {-1});
    VarArrayPut(wide, 5, {-1});
    VarArrayElementRef(wide, std::vector<std::int32_t>{1}) = Variant();  // whole Variants now
    if (value.IsArray())  // the one-index store leaves arrays to the general path
      VarArrayPut(compact, value, {0});
    else
      EXPECT_TRUE(VarArrayStoreElement(compact, 0, value));
    VarArrayPut(wide, value, {0});
    for (const Variant* array : {&compact, &wide}) {
      const Variant read = VarArrayGet(*array, {0});
      EXPECT_EQ(read.VType(), value.VType());
      EXPECT_EQ(read, value);
      EXPECT_EQ(read.ObjectSerial(), value.ObjectSerial());
      Variant fast = Variant::Null();
      EXPECT_TRUE(VarArrayReadElement(*array, 0, fast));
      EXPECT_EQ(fast.VType(), value.VType());
      EXPECT_EQ(fast, value);
      EXPECT_EQ(fast.ObjectSerial(), value.ObjectSerial());
      EXPECT_EQ(VarArrayGet(*array, {-1}), Variant(5));
      EXPECT_EQ(VarArrayGet(*array, {1}), Variant());
    }
    EXPECT_EQ(compact, wide);
    Variant copy = compact;
    EXPECT_EQ(copy, compact);
  }
}

TEST(VariantArrayTest, FastElementAccessDeclinesWhatTheGeneralPathHandles) {
  Variant a = VarArrayCreate({1, 3}, varVariant);
  Variant out = Variant(9);
  EXPECT_FALSE(VarArrayReadElement(a, 0, out));
  EXPECT_FALSE(VarArrayReadElement(a, 4, out));
  EXPECT_FALSE(VarArrayStoreElement(a, 0, Variant(1)));
  EXPECT_FALSE(VarArrayStoreElement(a, 4, Variant(1)));
  EXPECT_EQ(out, Variant(9));
  EXPECT_TRUE(VarArrayReadElement(a, 3, out));
  EXPECT_TRUE(out.IsEmpty());
  // A shared descriptor is left to the general path, which unshares it.
  Variant shared = a;
  EXPECT_FALSE(VarArrayStoreElement(a, 1, Variant(1)));
  VarArrayPut(a, 1, {1});
  EXPECT_TRUE(VarArrayStoreElement(a, 2, Variant(2)));
  EXPECT_TRUE(VarArrayGet(shared, {1}).IsEmpty());
  EXPECT_TRUE(VarArrayGet(shared, {2}).IsEmpty());
  EXPECT_EQ(VarArrayGet(a, {2}), Variant(2));
  // A typed array takes only its own kind; others need a conversion.
  Variant typed = VarArrayCreate({0, 1}, varDouble);
  EXPECT_FALSE(VarArrayStoreElement(typed, 0, Variant(1)));
  EXPECT_TRUE(VarArrayStoreElement(typed, 0, Variant(1.5)));
  EXPECT_EQ(VarArrayGet(typed, {1}), Variant(0.0));
  // Two dimensions take the general path.
  Variant grid = VarArrayCreate({0, 1, 0, 1}, varVariant);
  EXPECT_FALSE(VarArrayReadElement(grid, 0, out));
  EXPECT_FALSE(VarArrayStoreElement(grid, 0, Variant(1)));
  // An array (which could end up inside itself) or a reference, into cells or whole Variants.
  Variant target = Variant(7);
  const Variant refused[] = {VarArrayOf({1}), Variant::Reference(&target)};
  for (const bool widened : {false, true}) {
    Variant store = VarArrayCreate({0, 1}, varVariant);
    if (widened) VarArrayElementRef(store, std::vector<std::int32_t>{1}) = Variant();
    for (const Variant& value : refused) {
      EXPECT_FALSE(VarArrayStoreElement(store, 0, value));
      EXPECT_TRUE(VarArrayGet(store, {0}).IsEmpty());
    }
  }
  // The array store takes another array where no other value shares the target, and declines the
  // target itself, a shared target, a typed one, a reference and an index outside the bounds.
  Variant rows = VarArrayCreate({0, 1}, varVariant);
  const Variant row = VarArrayOf({1, 2});
  EXPECT_TRUE(VarArrayStoreArrayElement(rows, 0, row));
  EXPECT_EQ(VarArrayGet(VarArrayGet(rows, {0}), {1}), Variant(2));
  EXPECT_FALSE(VarArrayStoreArrayElement(rows, 1, rows));
  EXPECT_FALSE(VarArrayStoreArrayElement(rows, 2, row));
  EXPECT_FALSE(VarArrayStoreArrayElement(rows, 1, Variant::Reference(&target)));
  Variant numbers = VarArrayCreate({0, 1}, varDouble);
  EXPECT_FALSE(VarArrayStoreArrayElement(numbers, 0, row));
  const Variant sharer = rows;
  EXPECT_FALSE(VarArrayStoreArrayElement(rows, 1, row));
  EXPECT_TRUE(VarArrayGet(rows, {1}).IsEmpty());
  EXPECT_TRUE(VarArrayGet(sharer, {1}).IsEmpty());
}

TEST(VariantArrayTest, IdentityComparesElements) {
  EXPECT_EQ(VarArrayOf({1, "a"}), VarArrayOf({1, "a"}));
  EXPECT_FALSE(VarArrayOf({1, "a"}) == VarArrayOf({1, "b"}));
  EXPECT_FALSE(VarArrayOf({1}) == VarArrayCreate({1, 1}, varVariant));
}

}  // namespace
}  // namespace zt
