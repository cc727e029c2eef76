/*
 * Checks drawing and text layout by reading back their results: pixels of a bitmap for the canvas,
 * measured lines for the layout. The canvas tests share a 100 x 60 bitmap whose scene is opened
 * before the test body runs, so each one paints, ends the scene and then samples pixels. The
 * layout tests need no canvas: a text becomes a block of measured lines, and a block is then
 * placed in a rectangle. Loading and saving pictures and copying between brushes are tested on
 * objects of their own.
 */
#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTemporaryDir>

namespace zt {
namespace {

// A pixel outside the bitmap reads as Null instead of failing: with width 4 the last column is 3,
// so (4, 0) is already out. The exact colour after saving and loading shows that the default
// format kept it unchanged. One zero dimension is enough for IsEmpty().
TEST(BitmapTest, SizeClearPixelAndPngRoundTrip) {
  TBitmap bmp(4, 3);
  EXPECT_EQ(bmp.Pixel(0, 0), TAlphaColors::Null);
  bmp.Clear(0xFF336699);
  EXPECT_EQ(bmp.Pixel(3, 2), 0xFF336699u);
  EXPECT_EQ(bmp.Pixel(4, 0), TAlphaColors::Null);  // outside
  TBitmap copy;
  copy.LoadFromBytes(bmp.SaveToBytes());
  EXPECT_EQ(copy.Width(), 4);
  EXPECT_EQ(copy.Pixel(1, 1), 0xFF336699u);
  bmp.SetSize(0, 5);
  EXPECT_TRUE(bmp.IsEmpty());
}

TEST(BitmapTest, FilesOfEachFormatAndLoadErrors) {
  QTemporaryDir dir;
  TBitmap bmp(8, 8);
  bmp.Clear(TAlphaColors::Red);
  for (const char* name : {"a.png", "b.bmp", "c.jpg"}) {
    const QString path = dir.filePath(name);
    bmp.SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Width(), 8) << name;
    // The limit is loose because JPEG is lossy and need not give back exactly 255.
    EXPECT_GT(RedOf(back.Pixel(4, 4)), 240) << name;
  }
  TBitmap bad;
  try {
    bad.LoadFromFile(dir.filePath("missing.png"));
    // Reached when nothing was thrown; FAIL() also ends the test here.
    FAIL();
  } catch (const EBitmapLoadingFailed& e) {
    EXPECT_EQ(e.Message(), "Loading bitmap failed (" + dir.filePath("missing.png") + ")");
  }
  EXPECT_THROW(bad.LoadFromBytes("not a picture"), EBitmapLoadingFailed);
  EXPECT_THROW(TBitmap().SaveToBytes(), EBitmapSavingFailed);
}

// Bmp stands before Canvas because members are initialised in that order and Canvas is taken from
// Bmp. A scene that does not begin is a fatal failure in SetUp(), so the test body is skipped.
// Tests call Finish() before they read pixels.
class CanvasTest : public testing::Test {
 protected:
  TBitmap Bmp{100, 60};
  TCanvas* Canvas = Bmp.Canvas();

  void SetUp() override { ASSERT_TRUE(Canvas->BeginScene()); }
  void Finish() { Canvas->EndScene(); }
};

// The arc of the bottom right corner has its centre at (80, 40). The middle of pixel (99, 59) is
// about 27.6 away from it, beyond the radius of 20, so it stays unpainted.
TEST_F(CanvasTest, RoundedFillLeavesCornersEmpty) {
  Canvas->Fill()->SetColor(TAlphaColors::Blue);
  Canvas->FillRect({0, 0, 100, 60}, 20, 20, kAllCorners, 1);
  Finish();
  EXPECT_EQ(Bmp.Pixel(50, 30), TAlphaColors::Blue);
  EXPECT_EQ(Bmp.Pixel(99, 59), TAlphaColors::Null);  // rounded away
}

TEST_F(CanvasTest, OnlyTheChosenCornersAreRounded) {
  Canvas->Fill()->SetColor(TAlphaColors::Blue);
  Canvas->FillRect({0, 0, 100, 60}, 20, 20, TCorners{TCorner::TopLeft}, 1);
  Finish();
  EXPECT_EQ(Bmp.Pixel(0, 0), TAlphaColors::Null);
  EXPECT_EQ(Bmp.Pixel(99, 0), TAlphaColors::Blue);
  EXPECT_EQ(Bmp.Pixel(99, 59), TAlphaColors::Blue);
  EXPECT_EQ(Bmp.Pixel(0, 59), TAlphaColors::Blue);
}

// Full alpha is 255, and half of it is 127.5; the tolerance of 1 accepts rounding either way.
TEST_F(CanvasTest, HalfOpacityHalvesAlpha) {
  Canvas->Fill()->SetColor(TAlphaColors::Blue);
  Canvas->FillRect({0, 0, 100, 60}, 0, 0, kAllCorners, 0.5f);
  Finish();
  EXPECT_NEAR(AlphaOf(Bmp.Pixel(50, 30)), 128, 1);
}

// The gradient is sampled at pixel middles: row 0 is 0.5 / 60 of the way down, which leaves red at
// about 253, and row 30 is just past half, about 125. Hence limits instead of exact colours.
TEST_F(CanvasTest, VerticalLinearGradientRunsTopToBottom) {
  Canvas->Fill()->SetKind(TBrushKind::Gradient);
  Canvas->Fill()->Gradient()->SetColor(0xFFFF0000);
  Canvas->Fill()->Gradient()->SetColor1(0xFF0000FF);
  Canvas->FillRect({0, 0, 100, 60}, 0, 0, kAllCorners, 1);
  Finish();
  EXPECT_GT(RedOf(Bmp.Pixel(50, 0)), 240);
  EXPECT_GT(BlueOf(Bmp.Pixel(50, 59)), 240);
  EXPECT_NEAR(RedOf(Bmp.Pixel(50, 30)), 127, 6);
}

TEST_F(CanvasTest, StrokeOnlyOnTheChosenSides) {
  Canvas->Stroke()->SetColor(TAlphaColors::Black);
  Canvas->Stroke()->SetThickness(4);
  // The four probes below lie on the lines of the four sides: y = 10 and x = 10 are stroked, y =
  // 50 and x = 90 are not.
  Canvas->DrawRect({10, 10, 90, 50}, 0, 0, kAllCorners, 1, TSides{TSide::Top, TSide::Left});
  Finish();
  EXPECT_EQ(Bmp.Pixel(50, 10), TAlphaColors::Black);
  EXPECT_EQ(Bmp.Pixel(10, 30), TAlphaColors::Black);
  EXPECT_EQ(Bmp.Pixel(50, 50), TAlphaColors::Null);
  EXPECT_EQ(Bmp.Pixel(90, 30), TAlphaColors::Null);
}

TEST_F(CanvasTest, PathEllipseAndText) {
  Canvas->Fill()->SetColor(TAlphaColors::Green);
  Canvas->FillPath(ParsePathData("M0,0 L20,0 L20,20 Z"), 1);
  Canvas->FillEllipse({40, 0, 60, 20}, 1);
  // The same fill brush serves shapes and text, so the colour has to change between the calls;
  // what is already painted stays green.
  Canvas->Fill()->SetColor(TAlphaColors::Black);
  Canvas->Font()->SetFamily("DejaVu Sans");
  Canvas->Font()->SetSize(16);
  Canvas->FillText({0, 30, 100, 60}, "HH", false, 1, TTextAlign::Center, TTextAlign::Center);
  Finish();
  EXPECT_EQ(Bmp.Pixel(18, 5), TAlphaColors::Green);   // inside the triangle
  EXPECT_EQ(Bmp.Pixel(5, 18), TAlphaColors::Null);    // outside it
  EXPECT_EQ(Bmp.Pixel(50, 10), TAlphaColors::Green);  // ellipse centre
  EXPECT_EQ(Bmp.Pixel(41, 1), TAlphaColors::Null);    // ellipse corner
  // Counts pixels that are more than half opaque, so faint antialiased edges do not matter and the
  // test does not depend on exact glyph shapes.
  int inked = 0;
  for (int x = 0; x < 100; ++x)
    for (int y = 30; y < 60; ++y) inked += AlphaOf(Bmp.Pixel(x, y)) > 128;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(AlphaOf(Bmp.Pixel(5, 45)), 0);  // centred: nothing at the far left
}

TEST(TextLayoutTest, TrimmingWrappingAndDroppedLines) {
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  const QString text = "The quick brown fox jumps over the lazy dog";
  const QString ellipsis = QStringLiteral("\u2026");

  auto single = LayoutText(text, font, 80, false, TTextTrimming::Character);
  ASSERT_EQ(single.Lines.size(), 1u);
  EXPECT_TRUE(single.Lines[0].Text.endsWith(ellipsis));
  EXPECT_LE(single.Lines[0].Width, 80);

  auto byWord = LayoutText(text, font, 80, false, TTextTrimming::Word);
  EXPECT_TRUE(byWord.Lines[0].Text.endsWith(ellipsis));
  // The ellipsis is one character, so chopped(1) leaves the kept text. With a space added it must
  // still be a prefix of the source, which proves that the cut fell at the end of a word.
  EXPECT_TRUE(text.startsWith(byWord.Lines[0].Text.chopped(1) + " "));

  auto untrimmed = LayoutText(text, font, 80, false, TTextTrimming::None);
  EXPECT_EQ(untrimmed.Lines[0].Text, text);

  auto wrapped = LayoutText(text, font, 80, true, TTextTrimming::None);
  EXPECT_GT(wrapped.Lines.size(), 2u);
  for (const auto& l : wrapped.Lines) EXPECT_LE(l.Width, 80.5f) << l.Text.toStdString();

  // The last argument limits the height. Room for two lines drops the rest, and the second line
  // carries the ellipsis to show it.
  auto clipped = LayoutText(text, font, 80, true, TTextTrimming::Character, wrapped.LineHeight * 2);
  ASSERT_EQ(clipped.Lines.size(), 2u);
  EXPECT_TRUE(clipped.Lines[1].Text.endsWith(ellipsis));

  // CR LF counts as one break, giving 3 lines and not 4, and breaks apply even with wrapping off.
  // An empty text still gives one line.
  auto breaks = LayoutText("a\r\nb\nc", font, 80, false, TTextTrimming::None);
  EXPECT_EQ(breaks.Lines.size(), 3u);
  EXPECT_EQ(LayoutText("", font, 80, true, TTextTrimming::Word).Lines.size(), 1u);
}

// A text of one unbroken run (a hostile server message, a project name) is laid out only as far
// as anyone can read it; the whole text stays with its owner.
TEST(TextLayoutTest, AnUnbrokenTextIsLaidOutOnlyUpToTheCap) {
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  const QString ellipsis = QStringLiteral("\u2026");
  const QString text(5 * kMaxLaidOutChars, u'x');
  for (bool wrap : {true, false}) {
    for (TTextTrimming trimming : {TTextTrimming::None, TTextTrimming::Character}) {
      const TTextBlock block = LayoutText(text, font, 300, wrap, trimming);
      qsizetype laidOut = 0;
      for (const TTextLine& line : block.Lines) laidOut += line.Text.size();
      // The extra 1 is the ellipsis that marks the cut.
      EXPECT_LE(laidOut, kMaxLaidOutChars + 1) << wrap;
      if (trimming == TTextTrimming::None) {
        // Trimming is off here, so this ellipsis comes from the cap itself.
        EXPECT_TRUE(block.Lines.back().Text.endsWith(ellipsis));
      }
    }
  }
  EXPECT_EQ(CapLaidOutText(QStringLiteral("short")), QStringLiteral("short"));
  // A character outside the basic plane is never cut in half.
  QString astral(kMaxLaidOutChars - 1, u'a');
  // The emoji takes two UTF-16 units, and the first would be the last unit under the cap. The cut
  // therefore moves in front of it and leaves one character less.
  astral += QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
  EXPECT_EQ(CapLaidOutText(astral), QString(kMaxLaidOutChars - 1, u'a') + ellipsis);

  // Trimming a long line to a width keeps the most that fits, as it did a character at a time.
  const QString words = QStringLiteral("alpha beta gamma delta ").repeated(50);
  const TTextBlock byWord = LayoutText(words, font, 200, false, TTextTrimming::Word);
  const TTextBlock byChar = LayoutText(words, font, 200, false, TTextTrimming::Character);
  const QFontMetricsF fm(font);
  for (const TTextBlock* block : {&byWord, &byChar}) {
    ASSERT_EQ(block->Lines.size(), 1u);
    EXPECT_LE(block->Lines[0].Width, 200);
  }
  EXPECT_TRUE(words.startsWith(byWord.Lines[0].Text.chopped(1) + " "));
  const QString kept = byChar.Lines[0].Text.chopped(1);
  // One more character together with the ellipsis would pass 200, so no longer cut would have
  // fitted.
  EXPECT_GT(fm.horizontalAdvance(words.left(kept.size() + 1) + ellipsis), 200);
}

// Two lines of height 10 make a block of 20, so centring starts at (60 - 20) / 2 = 20. Each line
// is placed by its own width: (100 - 20) / 2 = 40 and (100 - 40) / 2 = 30. Trailing puts the
// second line at x = 100 - 40 and y = 60 - 10.
TEST(TextLayoutTest, LinesArePlacedByAlignment) {
  TTextBlock block;
  block.LineHeight = 10;
  block.Lines = {{"a", 20}, {"b", 40}};
  auto centre = PlaceTextLines(block, {0, 0, 100, 60}, TTextAlign::Center, TTextAlign::Center);
  EXPECT_EQ(centre[0], (TPointF{40, 20}));
  EXPECT_EQ(centre[1], (TPointF{30, 30}));
  auto corner = PlaceTextLines(block, {0, 0, 100, 60}, TTextAlign::Trailing, TTextAlign::Trailing);
  EXPECT_EQ(corner[1], (TPointF{60, 50}));
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(BrushTest, AssignCopiesThroughTheGenericEntryAndReportsChanges) {
  TBrush source(TBrushKind::Gradient, 0xFF112233);
  source.Gradient()->SetColor1(0xFF445566);
  TStrokeBrush stroke;
  int changes = 0;
  stroke.OnChanged = [&] { ++changes; };
  stroke.Assign(static_cast<TPersistent*>(&source));  // a plain brush into a stroke: brush part
  EXPECT_EQ(stroke.Kind(), TBrushKind::Gradient);
  EXPECT_EQ(stroke.Gradient()->Color1(), 0xFF445566u);
  EXPECT_GT(changes, 0);
  TFont font;
  // A font has nothing to take from a brush, and the mismatch is reported by an exception instead
  // of being ignored.
  EXPECT_THROW(font.Assign(static_cast<TPersistent*>(&source)), EConvertError);
  // A negative thickness is clamped to 0.
  stroke.SetThickness(-3);
  EXPECT_EQ(stroke.Thickness(), 0);
}

}  // namespace
}  // namespace zt

#include <QImageReader>

namespace zt {
namespace {

// GIF (first frame) and WebP load where this machine's image plug-ins read them.
TEST(BitmapTest, GifFirstFrameAndWebpWhereSupported) {
  const auto formats = QImageReader::supportedImageFormats();
  if (formats.contains("gif")) {
    static const unsigned char kRedPixelGif[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0,  0,
        0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 'D',  1, 0, ';'};
    TBitmap gif;
    // The size is passed explicitly because the data holds zero bytes, at which a plain C string
    // would end.
    gif.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(kRedPixelGif), sizeof kRedPixelGif));
    EXPECT_EQ(gif.Pixel(0, 0), 0xFFFF0000u);
  }
  if (formats.contains("webp")) {
    TBitmap bmp(4, 4);
    bmp.Clear(TAlphaColors::Blue);
    TBitmap back;
    back.LoadFromBytes(bmp.SaveToBytes("WEBP"));
    EXPECT_EQ(back.Width(), 4);
  }
}

}  // namespace
}  // namespace zt
