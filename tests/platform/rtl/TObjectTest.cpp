#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <thread>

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
  EXPECT_EQ(FindLiveObject(address, TCircle::StaticClass()), nullptr);
  TObject::Free(shape);
  EXPECT_EQ(FindLiveObject(address), nullptr);
  EXPECT_EQ(FindLiveObject(12345), nullptr);
}

TEST(TObjectTest, AnObjectFreedOnAnotherThreadIsNoLongerFound) {
  auto* shape = new TShape();
  auto address = reinterpret_cast<std::uintptr_t>(shape);
  EXPECT_EQ(FindLiveObject(address), shape);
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
  EXPECT_THROW(copy->Raise(), EConvertError);
  EXPECT_STREQ(copy->what(), "bad number");
}

}  // namespace
}  // namespace zt
