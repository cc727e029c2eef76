/*
 * Runs path text through the parser and compares the flat list of kind-and-point entries it
 * returns. Later tests feed such a list onward: back to text, to a bounding box, through a mapping
 * into another rectangle and into a Qt painter path.
 */
#include "platform/ui/PathData.h"

#include <gtest/gtest.h>
#include <QPainterPath>

namespace zt {
namespace {

using K = TPathPointKind;

TEST(PathDataTest, AbsoluteAndRelativeCommands) {
  // Commands are resolved to absolute points. H30 from (10,20) gives (30,20), h-5 from (30,50)
  // gives (25,50), a cubic takes three CurveTo entries, and Close carries the figure's start
  // point.
  const TPathPoints expected{
      {K::MoveTo, {10, 20}},  {K::LineTo, {30, 20}},  {K::LineTo, {30, 50}},
      {K::LineTo, {25, 50}},  {K::LineTo, {25, 45}},  {K::CurveTo, {26, 46}},
      {K::CurveTo, {27, 47}}, {K::CurveTo, {28, 48}}, {K::Close, {10, 20}},
  };
  EXPECT_EQ(ParsePathData("M10,20 H30 V50 h-5 v-5 c1,1 2,2 3,3 z"), expected);
  EXPECT_EQ(ParsePathData("m10 20L30 20 30 50 25 50 25,45C26 46 27 47 28 48Z"), expected);
}

TEST(PathDataTest, CompactNumbersAndImplicitLinesAfterMove) {
  // A sign or a second dot ends a number, so the text reads as .5, -.5, 1e2 and -3. The second
  // pair after M becomes a line.
  const TPathPoints expected{{K::MoveTo, {0.5f, -0.5f}}, {K::LineTo, {1e2f, -3}}};
  EXPECT_EQ(ParsePathData("M.5-.5 1e2-3"), expected);
}

TEST(PathDataTest, SmoothAndQuadraticCurvesBecomeCubics) {
  auto points = ParsePathData("M0,0 C0,10 10,10 10,0 S20,-10 20,0 Q30,30 40,0");
  // One move plus three cubics of three entries each makes 10.
  ASSERT_EQ(points.size(), 10u);
  // The control point (10,10) mirrored through the end point (10,0) gives (10,-10).
  EXPECT_EQ(points[4].Point, (TPointF{10, -10}));       // reflection of the previous control point
  EXPECT_NEAR(points[7].Point.X, 20 + 20.0 / 3, 1e-4);  // two thirds towards (30, 30)
  EXPECT_NEAR(points[7].Point.Y, 20, 1e-4);
  EXPECT_EQ(points[9].Point, (TPointF{40, 0}));
}

// Bad text never throws; what came before the fault stays.
TEST(PathDataTest, UnreadableTextKeepsWhatCameBefore) {
  struct Case {
    const char* Text;
    size_t Points;
  };
  // A command short of numbers adds nothing, not even a partial curve, and numbers after Z start
  // no new line.
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {"10 20", 0},
      {"M10", 0},
      {"M1,2 L3", 1},
      {"M1,2 X3,4", 1},
      {"M1,2 C1,2 3,4", 1},
      {"Z", 0},
      {"M1,2 Z 5 6", 2},
      {"M1,2 A1,1 0 0 1 3,3", 1},
      {"M1,2 L-.e5,3", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePathData(c.Text).size(), c.Points) << c.Text;
}

TEST(PathDataTest, TextRoundTripsAndMapsOntoARectangle) {
  auto points = ParsePathData("M0,0 L10,0 C10,5 5,10 0,10 Z");
  EXPECT_EQ(PathDataText(points), "M0,0 L10,0 C10,5 5,10 0,10 Z");
  EXPECT_EQ(ParsePathData(PathDataText(points)), points);
  EXPECT_EQ(PathBounds(points), (TRectF{0, 0, 10, 10}));
  // The 10 by 10 box is scaled by 2 across and 1 down, then moved to (100,100).
  auto mapped = MapPath(points, PathBounds(points), {100, 100, 120, 110});
  EXPECT_EQ(PathBounds(mapped), (TRectF{100, 100, 120, 110}));
  QPainterPath qp;
  AppendToPainterPath(mapped, qp);
  EXPECT_EQ(qp.boundingRect(), QRectF(100, 100, 20, 10));
}

}  // namespace
}  // namespace zt
