/*
 * Checks how an assignment between two persistent objects finds a side able to perform it. TPoint3
 * copies from its own class in Assign and passes anything else to the base, which turns to the
 * source's AssignTo, the route TPolar offers. When neither side knows the other, an EConvertError
 * names both.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TPersistent.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class TPoint3 : public TPersistent {
  ZT_CLASS(TPoint3, TPersistent)
 public:
  int X = 0;
  void Assign(TPersistent* Source) override {
    if (auto* p = ObjectAs<TPoint3>(Source)) {
      X = p->X;
      return;
    }
    TPersistent::Assign(Source);
  }
};
ZT_DEFINE_CLASS(TPoint3, TPersistent)

// Knows how to write itself into a TPoint3, which does not know it.
class TPolar : public TPersistent {
  ZT_CLASS(TPolar, TPersistent)
 public:
  int Radius = 0;

 protected:
  void AssignTo(TPersistent* Dest) override {
    if (auto* p = ObjectAs<TPoint3>(Dest)) {
      p->X = Radius;
      return;
    }
    TPersistent::AssignTo(Dest);
  }
};
ZT_DEFINE_CLASS(TPolar, TPersistent)

TEST(TPersistentTest, AssignAsksTheDestinationThenTheSource) {
  TPoint3 a, b;
  a.X = 7;
  b.Assign(&a);
  EXPECT_EQ(b.X, 7);
  TPolar polar;
  polar.Radius = 3;
  // TPoint3::Assign does not recognise a TPolar, so TPolar::AssignTo writes the radius and 3
  // replaces 7.
  b.Assign(&polar);
  EXPECT_EQ(b.X, 3);
}

TEST(TPersistentTest, UnknownPairsFailWithTheClassicText) {
  TPoint3 point;
  TPolar polar;
  struct Case {
    TPersistent* dest;
    TPersistent* source;
    const char* message;
  };
  // In the second case a null source has no class name and is reported as nil.
  for (const Case& c : {Case{&polar, &point, "Cannot assign a TPoint3 to a TPolar"},
                        Case{&point, nullptr, "Cannot assign a nil to a TPoint3"}}) {
    try {
      c.dest->Assign(c.source);
      FAIL() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(point.GetNamePath(), "TPoint3");
}

}  // namespace
}  // namespace zt
