/*
 * Checks the small glyphs drawn for a form's top bar by sampling single pixels of the resulting
 * bitmaps. Colours are given as 32-bit values with alpha in the top byte. Sample points are chosen
 * well inside or outside a shape, apart from one on a rim, so that the tests do not depend on
 * exact edge smoothing.
 */
#include "components/FormChromeIcons.h"

#include "platform/ui/Bitmap.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

namespace zt {
namespace {

QColor At(const TBitmap& bitmap, int x, int y) {
  return bitmap.Image().pixelColor(x, y);
}

TEST(FormChromeIconsTest, MoreGlyphHasHalfTransparentDotsOnClearGround) {
  // The size of 10 by 10 is deliberately wrong: drawing must bring the bitmap to 64 by 64. In the
  // colour, 0x80 is alpha 128, followed by full red.
  TBitmap glyph(10, 10);
  DrawMoreGlyph(&glyph, 0x80FF0000);
  ASSERT_EQ(glyph.Width(), 64);
  ASSERT_EQ(glyph.Height(), 64);
  for (int centreY : {16, 32, 48}) {
    const QColor dot = At(glyph, 32, centreY);
    EXPECT_EQ(dot.alpha(), 128) << centreY;
    EXPECT_EQ(dot.red(), 255);
    EXPECT_EQ(dot.green(), 0);
    EXPECT_EQ(dot.blue(), 0);
  }
  // Partly covered at the rim, nothing between the dots or at the border.
  const int rim = At(glyph, 35, 19).alpha();
  EXPECT_GT(rim, 0);
  EXPECT_LT(rim, 128);
  for (auto [x, y] : {std::pair{32, 24}, {32, 40}, {0, 0}, {63, 63}, {20, 32}})
    EXPECT_EQ(At(glyph, x, y).alpha(), 0) << x << "," << y;
}

TEST(FormChromeIconsTest, TintKeepsEachPixelsAlpha) {
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixelColor(0, 0, QColor(0, 0, 255, 0));
  image.setPixelColor(1, 0, QColor(0, 0, 255, 100));
  image.setPixelColor(2, 0, QColor(0, 128, 0, 255));
  TBitmap bitmap;
  bitmap.SetImage(image);
  // Tinting replaces the colour and keeps the alpha, so clear pixels stay clear and the given FF
  // alpha is not copied over.
  TintBitmap(&bitmap, 0xFFFF8000);
  EXPECT_EQ(At(bitmap, 0, 0).alpha(), 0);
  const QColor half = At(bitmap, 1, 0);
  EXPECT_EQ(half.alpha(), 100);
  // The tolerance leaves room for rounding at partial alpha; the opaque pixel below must match
  // exactly.
  EXPECT_NEAR(half.red(), 255, 2);
  EXPECT_NEAR(half.green(), 128, 2);
  EXPECT_EQ(half.blue(), 0);
  EXPECT_EQ(At(bitmap, 2, 0), QColor(255, 128, 0, 255));
}

TEST(FormChromeIconsTest, BackGlyphIsALeftChevronInTheGivenColour) {
  TBitmap glyph;
  LoadBackGlyph(&glyph, 0xFF1E90FF);
  ASSERT_EQ(glyph.Width(), 64);
  ASSERT_EQ(glyph.Height(), 64);
  // Tip, both arms, and the open side of the chevron.
  for (auto [x, y] : {std::pair{21, 32}, {42, 14}, {42, 50}, {32, 23}})
    EXPECT_EQ(At(glyph, x, y), QColor(0x1E, 0x90, 0xFF)) << x << "," << y;
  // The point 40,32 lies between the arms, so a filled triangle would fail here.
  for (auto [x, y] : {std::pair{40, 32}, {10, 32}, {0, 0}, {20, 12}})
    EXPECT_EQ(At(glyph, x, y).alpha(), 0) << x << "," << y;
}

TEST(FormChromeIconsTest, BytesThatAreNoImageRaise) {
  TBitmap bitmap;
  const std::uint8_t junk[] = {1, 2, 3, 4};
  // A failed load raises and leaves the bitmap empty.
  EXPECT_THROW(LoadBitmapFromBytes(&bitmap, junk, sizeof junk), EBitmapLoadingFailed);
  EXPECT_TRUE(bitmap.IsEmpty());
}

}  // namespace
}  // namespace zt
