/*
 * Holds seven array classes to one shared contract. The typed suite runs the same sequence of
 * reads, writes and removals for each element type, with Sample supplying a value that can be told
 * from the default one. An index outside the array is answered with a default element, an echoed
 * value or false, and the contents stay as they were. The plain tests add what a single type shows
 * best: element order, the 16-bit range, and the names and methods published through RTTI.
 */
#include "services/LegacyArrays.h"

#include "platform/rtl/Rtti.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

template <class A>
class LegacyArraysTest : public ::testing::Test {};

using ArrayTypes =
    ::testing::Types<TZtArrayInteger, TZtArrayString, TZtArrayDouble, TZtArrayBoolean,
                     TZtArraySingle, TZtArrayWord, TZtArrayExtended>;
TYPED_TEST_SUITE(LegacyArraysTest, ArrayTypes);

// A value unlike the default element of each type.
template <class T>
T Sample() {
  // Only the branch that fits T is instantiated, so T(1) is not formed for QString; for bool it
  // gives true.
  if constexpr (std::is_same_v<T, QString>) {
    return QStringLiteral("x");
  } else {
    return T(1);
  }
}

TYPED_TEST(LegacyArraysTest, BoundsAreForgiving) {
  using T = decltype(TypeParam().GetItem(0));
  TypeParam array;
  EXPECT_EQ(array.GetItem(0), T{});
  EXPECT_EQ(array.GetItem(-1), T{});
  EXPECT_FALSE(array.RemoveAt(0));
  // SetItem returns the value it was given even when nothing is stored, so its result does not
  // tell whether the index existed.
  EXPECT_EQ(array.SetItem(0, Sample<T>()), Sample<T>());
  EXPECT_EQ(array.Count(), 0);  // writing at Count does not append

  array.Add(Sample<T>());
  array.Add(T{});
  array.Add(Sample<T>());
  EXPECT_EQ(array.SetItem(1, Sample<T>()), Sample<T>());
  EXPECT_EQ(array.GetItem(1), Sample<T>());
  EXPECT_EQ(array.GetItem(3), T{});
  EXPECT_TRUE(array.RemoveAt(2));
  EXPECT_EQ(array.Count(), 2);
  // The removal above left two elements, so index 2 is now one past the end.
  EXPECT_FALSE(array.RemoveAt(2));
  EXPECT_TRUE(array.RemoveAt(0));
  EXPECT_EQ(array.Count(), 1);

  EXPECT_TRUE(array.RemoveAll());
  EXPECT_EQ(array.Count(), 0);
  array.Add(Sample<T>());
  EXPECT_EQ(array.GetItem(0), Sample<T>());
}

TEST(LegacyArraysOrderTest, RemoveAtMovesLaterElementsDown) {
  TZtArrayInteger array;
  for (const int value : {10, 20, 30, 40}) array.Add(value);
  // 10, 20, 30, 40 without index 1 becomes 10, 30, 40.
  EXPECT_TRUE(array.RemoveAt(1));
  EXPECT_EQ(array.GetItem(0), 10);
  EXPECT_EQ(array.GetItem(1), 30);
  EXPECT_EQ(array.GetItem(2), 40);
}

TEST(LegacyArraysOrderTest, WordElementsAreUnsigned16Bit) {
  TZtArrayWord array;
  array.Add(65535);
  // The cast wraps 65536 modulo 65536 to 0 before Add sees it.
  array.Add(static_cast<std::uint16_t>(65536));
  EXPECT_EQ(array.GetItem(0), 65535);
  EXPECT_EQ(array.GetItem(1), 0);
}

TEST(LegacyArraysOrderTest, ClassesArePublishedUnderTheirNames) {
  const std::pair<TClass, const char*> classes[] = {
      {TZtArrayInteger::StaticClass(), "TZtArrayInteger"},
      {TZtArrayString::StaticClass(), "TZtArrayString"},
      {TZtArrayDouble::StaticClass(), "TZtArrayDouble"},
      {TZtArrayBoolean::StaticClass(), "TZtArrayBoolean"},
      {TZtArraySingle::StaticClass(), "TZtArraySingle"},
      {TZtArrayWord::StaticClass(), "TZtArrayWord"},
      {TZtArrayExtended::StaticClass(), "TZtArrayExtended"}};
  for (const auto& [cls, name] : classes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(cls->Name, QString::fromLatin1(name));
    for (const char* method :
         {"Create", "Add", "Count", "GetItem", "SetItem", "RemoveAll", "RemoveAt"})
      EXPECT_NE(RttiTypeOf(cls)->GetMethod(QString::fromLatin1(method)), nullptr) << method;
  }
}

}  // namespace
}  // namespace zt
