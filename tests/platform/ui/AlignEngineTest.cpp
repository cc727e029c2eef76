/*
 * Feeds lists of child rectangles to AlignChildren and compares the bounds it writes back with
 * positions worked out by hand. A frame gives the parent's size and padding, and each child brings
 * its kind, its starting bounds and its margins. The layout changes the vector in place, so
 * children are looked up by their index in the list, not by the order in which they were placed.
 * One test lays out the same vector several times, because the Scale kind depends on the first
 * layout.
 */
#include "platform/ui/AlignEngine.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using A = TAlignLayout;

// Position and size, whereas TRectF holds edges; ExpectBounds and Child convert between the two.
struct Box {
  float X, Y, W, H;
};

void ExpectBounds(const TRectF& r, Box b, const char* what) {
  // Names the failing case, since the four checks below report the same lines for every caller.
  SCOPED_TRACE(what);
  EXPECT_FLOAT_EQ(r.Left, b.X);
  EXPECT_FLOAT_EQ(r.Top, b.Y);
  EXPECT_FLOAT_EQ(r.Width(), b.W);
  EXPECT_FLOAT_EQ(r.Height(), b.H);
}

// The default margins differ on all four sides, so a layout that mixes up two sides gives wrong
// numbers instead of passing by symmetry.
TAlignChild Child(A align, Box b = {3, 4, 30, 20}, TRectF margins = {1, 2, 3, 4}) {
  TAlignChild c;
  c.Align = align;
  c.Bounds = TRectF::FromBounds(b.X, b.Y, b.W, b.H);
  c.Margins = margins;
  return c;
}

// A 200 x 100 parent with padding 10/5/10/5 and one child at (3, 4), 30 x 20, margins 1/2/3/4:
// the padded room is (10, 5)-(190, 95); each kind alone.
TEST(AlignEngineTest, EachKindAloneWithMarginsAndPadding) {
  struct Case {
    A Align;
    Box Expected;
    const char* Name;
  };
  // With margins the room is (11, 7)-(187, 91), 176 x 84. Bottom sits at 91 - 20 = 71 and Right at
  // 187 - 30 = 157. Center gives 11 + (176 - 30) / 2 = 84 and 7 + (84 - 20) / 2 = 39. Contents
  // ignores the padding: 200 - 1 - 3 = 196 wide. Fit scales by the smaller of 176 / 30 and 84 /
  // 20, which is 4.2, giving 126 x 84.
  const Case cases[] = {
      {A::None, {3, 4, 30, 20}, "None"},
      {A::Top, {11, 7, 176, 20}, "Top"},
      {A::MostTop, {11, 7, 176, 20}, "MostTop"},
      {A::Bottom, {11, 71, 176, 20}, "Bottom"},
      {A::MostBottom, {11, 71, 176, 20}, "MostBottom"},
      {A::Left, {11, 7, 30, 84}, "Left"},
      {A::MostLeft, {11, 7, 30, 84}, "MostLeft"},
      {A::Right, {157, 7, 30, 84}, "Right"},
      {A::MostRight, {157, 7, 30, 84}, "MostRight"},
      {A::Client, {11, 7, 176, 84}, "Client"},
      {A::Contents, {1, 2, 196, 94}, "Contents"},
      {A::Center, {84, 39, 30, 20}, "Center"},
      {A::VertCenter, {11, 39, 176, 20}, "VertCenter"},
      {A::HorzCenter, {84, 7, 30, 84}, "HorzCenter"},
      {A::Horizontal, {11, 4, 176, 20}, "Horizontal"},
      {A::Vertical, {3, 7, 30, 84}, "Vertical"},
      {A::Scale, {3, 4, 30, 20}, "Scale"},
      {A::Fit, {36, 7, 126, 84}, "Fit"},
      {A::FitLeft, {11, 7, 126, 84}, "FitLeft"},
      {A::FitRight, {61, 7, 126, 84}, "FitRight"},
  };
  const TAlignFrame frame{{200, 100}, {10, 5, 10, 5}};
  for (const auto& c : cases) {
    // A fresh list for each kind, so no child takes room from another or starts from bounds
    // already laid out.
    std::vector<TAlignChild> children{Child(c.Align)};
    AlignChildren(frame, children);
    ExpectBounds(children[0].Bounds, c.Expected, c.Name);
  }
}

TEST(AlignEngineTest, OrdinalsAreTheOriginalOnes) {
  // Pins the numeric values, so inserting or reordering an enumerator fails here even if all
  // layouts still work.
  EXPECT_EQ(int(A::None), 0);
  EXPECT_EQ(int(A::MostTop), 5);
  EXPECT_EQ(int(A::Client), 9);
  EXPECT_EQ(int(A::Contents), 10);
  EXPECT_EQ(int(A::Scale), 16);
  EXPECT_EQ(int(A::FitRight), 19);
}

// Edge kinds share the room in a fixed order whatever the child order: Most kinds before plain
// ones, top and bottom before left and right; Client takes the rest.
TEST(AlignEngineTest, EdgeKindsShareTheRoomInTheOriginalOrder) {
  const TRectF none{};
  std::vector<TAlignChild> children{
      Child(A::Client, {0, 0, 10, 10}, none), Child(A::Left, {0, 0, 20, 10}, none),
      Child(A::Top, {0, 0, 10, 15}, none),    Child(A::MostLeft, {0, 0, 25, 10}, none),
      Child(A::Bottom, {0, 0, 10, 5}, none),  Child(A::MostTop, {0, 0, 10, 10}, none),
      Child(A::Right, {0, 0, 30, 10}, none),
  };
  // Each placed child shrinks the room for the next: MostTop leaves y from 10, MostLeft x from 25,
  // Top y from 25, Bottom y up to 195, Left x from 45 and Right x up to 270. Client then gets 270
  // - 45 = 225 by 195 - 25 = 170.
  AlignChildren({{300, 200}, {}}, children);
  ExpectBounds(children[5].Bounds, {0, 0, 300, 10}, "MostTop spans the whole width");
  ExpectBounds(children[3].Bounds, {0, 10, 25, 190}, "MostLeft below MostTop");
  ExpectBounds(children[2].Bounds, {25, 10, 275, 15}, "Top right of MostLeft");
  ExpectBounds(children[4].Bounds, {25, 195, 275, 5}, "Bottom");
  ExpectBounds(children[1].Bounds, {25, 25, 20, 170}, "Left between Top and Bottom");
  ExpectBounds(children[6].Bounds, {270, 25, 30, 170}, "Right");
  ExpectBounds(children[0].Bounds, {45, 25, 225, 170}, "Client takes the rest");
}

TEST(AlignEngineTest, SameKindStacksInChildOrderAndHiddenChildrenTakeNoRoom) {
  std::vector<TAlignChild> children{
      Child(A::Top, {0, 0, 10, 40}, {0, 5, 0, 5}),
      Child(A::Top, {7, 7, 10, 99}, {}),
      Child(A::Top, {0, 0, 10, 60}, {}),
  };
  // The hidden child is 99 high, so counting it would push the third child far below y = 50, which
  // is 5 + 40 + 5 from the first child and its margins.
  children[1].Visible = false;
  AlignChildren({{100, 300}, {}}, children);
  ExpectBounds(children[0].Bounds, {0, 5, 100, 40}, "first");
  ExpectBounds(children[1].Bounds, {7, 7, 10, 99}, "hidden is left alone");
  ExpectBounds(children[2].Bounds, {0, 50, 100, 60}, "third after first and its margins");
}

TEST(AlignEngineTest, OverfullRoomNeverGivesNegativeSizes) {
  std::vector<TAlignChild> children{
      Child(A::Top, {0, 0, 10, 80}, {}),
      Child(A::Bottom, {0, 0, 10, 80}, {}),
      Child(A::Client, {0, 0, 10, 10}, {}),
  };
  // The edges ask for 160 of 100 units, so the remaining height would be -60; it must be held at 0
  // while the width stays 50.
  AlignChildren({{50, 100}, {}}, children);
  EXPECT_FLOAT_EQ(children[2].Bounds.Height(), 0);
  EXPECT_FLOAT_EQ(children[2].Bounds.Width(), 50);
}

TEST(AlignEngineTest, ScaleKeepsTheShareOfTheFirstLayout) {
  std::vector<TAlignChild> children{Child(A::Scale, {20, 10, 40, 30}, {})};
  AlignChildren({{200, 100}, {}}, children);
  // The parent doubles in width and halves in height, so x = 20 * 2, y = 10 / 2, width = 40 * 2
  // and height = 30 / 2. The shares come from the first layout, so later resizes do not build on
  // rounded results.
  AlignChildren({{400, 50}, {}}, children);
  ExpectBounds(children[0].Bounds, {40, 5, 80, 15}, "scaled");
  AlignChildren({{200, 100}, {}}, children);
  ExpectBounds(children[0].Bounds, {20, 10, 40, 30}, "back without drift");
}

TEST(AlignEngineTest, FitOfAnEmptyChildKeepsItsSize) {
  // A zero width gives no usable ratio for fitting, so the size must stay 0 x 20 instead of
  // becoming infinite or NaN.
  std::vector<TAlignChild> children{Child(A::Fit, {0, 0, 0, 20}, {})};
  AlignChildren({{100, 100}, {}}, children);
  EXPECT_FLOAT_EQ(children[0].Bounds.Width(), 0);
  EXPECT_FLOAT_EQ(children[0].Bounds.Height(), 20);
}

}  // namespace
}  // namespace zt
