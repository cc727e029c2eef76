/*
 * Exercises run-time class metadata, the table of live objects, lookup of classes by name and the
 * cloning of exceptions. Two small classes, TCircle under TShape under TObject, supply the
 * hierarchy that the tests query. The live-object tests turn a pointer into an integer before the
 * object is freed, because afterwards only the number may still be looked up.
 */
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace zt {
namespace {

class TShape : public TObject {
  ZT_CLASS(TShape, TObject)
};
class TCircle : public TShape {
  ZT_CLASS(TCircle, TShape)
};
ZT_DEFINE_CLASS(TShape, TObject)
ZT_DEFINE_CLASS(TCircle, TShape)

TEST(TObjectTest, ClassMetadataFollowsTheHierarchy) {
  TCircle circle;
  EXPECT_EQ(circle.ClassName(), "TCircle");
  EXPECT_EQ(circle.ClassParent(), TShape::StaticClass());
  EXPECT_TRUE(circle.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TShape().InheritsFrom(TCircle::StaticClass()));
  EXPECT_EQ(ObjectAs<TShape>(&circle), &circle);
}

TEST(TObjectTest, LiveObjectTableTracksConstructionAndDestruction) {
  auto* shape = new TShape();
  auto address = reinterpret_cast<std::uintptr_t>(shape);
  EXPECT_EQ(FindLiveObject(address), shape);
  // The class argument narrows the search: the address is live, but a TShape is not a TCircle, so
  // the answer is null.
  EXPECT_EQ(FindLiveObject(address, TCircle::StaticClass()), nullptr);
  TObject::Free(shape);
  EXPECT_EQ(FindLiveObject(address), nullptr);
  EXPECT_EQ(FindLiveObject(12345), nullptr);
}

// Thousands of objects, so that the table grows and addresses share places in it; each order of
// freeing leaves every other object found and every freed one gone.
TEST(TObjectTest, LiveObjectTableKeepsTheOthersAsObjectsGoInAnyOrder) {
  constexpr int kObjects = 5000;
  enum class TOrder { FirstFirst, LastFirst, EveryThirdThenTheRest };
  for (TOrder order : {TOrder::FirstFirst, TOrder::LastFirst, TOrder::EveryThirdThenTheRest}) {
    std::vector<TObject*> objects;
    for (int i = 0; i < kObjects; ++i)
      objects.push_back(i % 2 ? static_cast<TObject*>(new TCircle()) : new TShape());
    // Counted after the objects are made, so whatever else is alive in the process is part of the
    // baseline and cancels out.
    const std::size_t before = LiveObjectCount();
    std::vector<int> freeing;
    for (int i = 0; i < kObjects; ++i)
      freeing.push_back(order == TOrder::LastFirst ? kObjects - 1 - i : i);
    // Puts 0, 3, 6 and so on first, then 1, 2, 4, 5; the stable form keeps both groups ascending.
    if (order == TOrder::EveryThirdThenTheRest)
      std::stable_partition(freeing.begin(), freeing.end(), [](int i) { return i % 3 == 0; });
    std::vector<bool> freed(kObjects, false);
    for (std::size_t step = 0; step < freeing.size(); ++step) {
      const int gone = freeing[step];
      const auto address = reinterpret_cast<std::uintptr_t>(objects[gone]);
      TObject::Free(objects[gone]);
      freed[gone] = true;
      // No new object is made between the free and this lookup, so the address cannot belong to a
      // successor.
      ASSERT_EQ(FindLiveObject(address), nullptr);
      // Scanning all objects at each step would be quadratic, so it happens only at steps 0, 997,
      // 1994, 2991, 3988 and 4985.
      if (step % 997 != 0) continue;
      for (int i = 0; i < kObjects; ++i) {
        if (freed[i]) continue;
        ASSERT_EQ(FindLiveObject(reinterpret_cast<std::uintptr_t>(objects[i])), objects[i]);
      }
      // Steps count from zero: at step 997, 998 objects are gone.
      EXPECT_EQ(LiveObjectCount(), before - step - 1);
    }
  }
}

TEST(TObjectTest, AnObjectFreedOnAnotherThreadIsNoLongerFound) {
  auto* shape = new TShape();
  auto address = reinterpret_cast<std::uintptr_t>(shape);
  EXPECT_EQ(FindLiveObject(address), shape);
  // Asking twice lets this thread remember the answer, if lookups do that; a remembered one must
  // not survive the free on the other thread.
  EXPECT_EQ(FindLiveObject(address), shape);
  std::thread([shape] { TObject::Free(shape); }).join();
  EXPECT_EQ(FindLiveObject(address), nullptr);
}

TEST(TObjectTest, ClassesAreFoundByNameWithoutRegardToCase) {
  RegisterClass(TCircle::StaticClass());
  EXPECT_EQ(GetClass("tcircle"), TCircle::StaticClass());
  std::unique_ptr<TObject> made(GetClass("TCIRCLE")->Factory(nullptr));
  EXPECT_EQ(made->ClassType(), TCircle::StaticClass());
  EXPECT_THROW(FindClass("TSquare"), EClassNotFound);
  UnregisterClass(TCircle::StaticClass());
  EXPECT_EQ(GetClass("TCircle"), nullptr);
}

TEST(ExceptionTest, CloneKeepsTheDynamicType) {
  EConvertError error("bad number");
  std::unique_ptr<Exception> copy = error.Clone();
  EXPECT_EQ(copy->ClassName(), "EConvertError");
  EXPECT_EQ(copy->Message(), "bad number");
  // The pointer's static type is Exception, so a plain throw of the dereferenced copy would slice
  // it; Raise has to throw the dynamic type.
  EXPECT_THROW(copy->Raise(), EConvertError);
  EXPECT_STREQ(copy->what(), "bad number");
}

}  // namespace
}  // namespace zt
