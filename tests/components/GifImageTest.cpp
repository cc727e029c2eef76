/*
 * Checks TGIFData: reading GIF blocks, decoding LZW image data, composing frames and keeping the
 * raw bytes. The files are put together with TGifBuilder, loaded through a stream or a file, and
 * judged by frame count, decoded indices or rendered pixels. Rendering leaves state behind in the
 * data object, since what a frame shows depends on the frames before it. Some tests therefore
 * render a frame both after a predecessor and as a direct jump, with a fresh object for each pass.
 */
#include "components/GifImage.h"

#include "components/GifTestBuilder.h"
#include "engine/fmx/FmxScriptFormFactory.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/ui/Bitmap.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

using test::GifImageData;
using test::LiteralCodes;
using test::TGifBuilder;
using test::TGifTestImage;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
const std::vector<std::uint32_t> kPalette{0x000000, kRed,     kGreen,   kBlue,
                                          kWhite,   0x808080, 0x123456, 0xABCDEF};

TAlphaColor Opaque(std::uint32_t rgb) {
  return 0xFF000000u | rgb;
}

TGifTestImage Filled(int left, int top, int width, int height, std::uint8_t index) {
  TGifTestImage image;
  image.Left = left;
  image.Top = top;
  image.Width = width;
  image.Height = height;
  image.Indices.assign(std::size_t(width * height), index);
  return image;
}

// Counts Changed calls, as the animated control does to stop and repaint.
class TCountingGIFData : public TGIFData {
 public:
  int ChangedCount = 0;

 protected:
  void Changed() override { ++ChangedCount; }
};

void Load(TGIFData& data, const QByteArray& bytes) {
  TBytesStream stream(bytes);
  data.LoadFromStream(&stream);
}

// Also serves to bring the data object to a given frame: callers that ignore the colour want the
// state that rendering leaves behind.
TAlphaColor RenderedPixel(TGIFData& data, int frame, int x, int y) {
  TBitmap bitmap;
  data.Render(frame, &bitmap);
  return bitmap.Pixel(x, y);
}

TEST(GifData, ReadsBothVersionsWithGlobalAndLocalColourTables) {
  for (const char* version : {"87a", "89a"}) {
    // Index 1 is green in this local table but red in the global one, so green at (2, 1) shows
    // that the local table was used. Pixel (1, 1) lies just left of the 2 x 2 patch and must keep
    // the red of frame 0.
    TGifTestImage local = Filled(2, 1, 2, 2, 1);
    local.LocalPalette = {kBlue, kGreen};
    TGIFData data;
    Load(data, TGifBuilder(4, 3, kPalette, 0, version)
                   .Image(Filled(0, 0, 4, 3, 1))
                   .Image(local)
                   .Trailer()
                   .Bytes());
    ASSERT_EQ(data.FrameCount(), 2) << version;
    EXPECT_EQ(data.Header().ScreenWidth, 4);
    EXPECT_EQ(data.Header().ScreenHeight, 3);
    EXPECT_EQ(RenderedPixel(data, 0, 3, 2), Opaque(kRed)) << version;
    EXPECT_EQ(RenderedPixel(data, 1, 2, 1), Opaque(kGreen)) << version;
    EXPECT_EQ(RenderedPixel(data, 1, 1, 1), Opaque(kRed)) << version;
    const TGIFFrame* frame = data.GetFrame(1);
    EXPECT_EQ(frame->Left(), 2);
    EXPECT_EQ(frame->Top(), 1);
    EXPECT_EQ(frame->Width(), 2);
    EXPECT_EQ(frame->Height(), 2);
  }
}

TEST(GifData, FileWithoutColourTablesUsesThreeThreeTwoBitFallbackColours) {
  TGifTestImage image;
  image.Width = 4;
  image.Height = 1;
  // The bits are read as RRRGGGBB: 0xE0 sets the three red bits, 0x1C the three green ones, and a
  // full field becomes 255.
  image.Indices = {0x00, 0xE0, 0x1C, 0xFF};
  TGIFData data;
  Load(data, TGifBuilder(4, 1, {}).Image(image).Trailer().Bytes());
  ASSERT_EQ(data.FrameCount(), 1);
  EXPECT_EQ(RenderedPixel(data, 0, 0, 0), Opaque(0x000000));
  EXPECT_EQ(RenderedPixel(data, 0, 1, 0), Opaque(0xFF0000));
  EXPECT_EQ(RenderedPixel(data, 0, 2, 0), Opaque(0x00FF00));
  EXPECT_EQ(RenderedPixel(data, 0, 3, 0), Opaque(0xFFFFFF));
}

TEST(GifData, FrameDelayAndDisposalComeFromTheGraphicControlExtension) {
  // No control extension gives 0 ms, but an extension with delay 0 gives 65 ms. The other delays
  // are multiplied by ten, for example 7 to 70 ms.
  struct Case {
    bool withControl;
    int delay;
    int disposal;
    int expectedDelayMs;
  } cases[] = {{false, 0, 0, 0}, {true, 0, 1, 65}, {true, 7, 2, 70}, {true, 150, 3, 1500}};
  for (const Case& c : cases) {
    TGifBuilder builder(2, 2, kPalette);
    if (c.withControl) builder.GraphicControl(c.disposal, c.delay);
    TGIFData data;
    Load(data, builder.Image(Filled(0, 0, 2, 2, 1)).Trailer().Bytes());
    ASSERT_EQ(data.FrameCount(), 1);
    EXPECT_EQ(data.GetFrame(0)->Delay(), c.expectedDelayMs) << c.delay;
    EXPECT_EQ(int(data.GetFrame(0)->Disposal()), c.disposal);
    EXPECT_FALSE(data.GetFrame(0)->HasTransparency());
  }
}

TEST(GifData, TransparentIndexLetsEarlierFramesShowThrough) {
  // The second frame is {5, 3} with 5 transparent, so x = 0 keeps the red of the first frame and x
  // = 1 turns blue.
  TGifTestImage second = Filled(0, 0, 2, 1, 5);
  second.Indices[1] = 3;
  TGIFData data;
  Load(data, TGifBuilder(2, 1, kPalette)
                 .GraphicControl(1, 10)
                 .Image(Filled(0, 0, 2, 1, 1))
                 .GraphicControl(1, 10, 5)
                 .Image(second)
                 .Trailer()
                 .Bytes());
  ASSERT_EQ(data.FrameCount(), 2);
  EXPECT_TRUE(data.GetFrame(1)->HasTransparency());
  for (bool inOrder : {true, false}) {
    // Assign gives each pass an object that has rendered nothing yet, so with inOrder false frame
    // 1 has to be composed together with frame 0 beneath it.
    TGIFData fresh;
    fresh.Assign(&data);
    if (inOrder) RenderedPixel(fresh, 0, 0, 0);
    EXPECT_EQ(RenderedPixel(fresh, 1, 0, 0), Opaque(kRed)) << inOrder;
    EXPECT_EQ(RenderedPixel(fresh, 1, 1, 0), Opaque(kBlue)) << inOrder;
  }
}

// Frame 0 fills the 4x1 screen red, frame 1 paints x=1 green with the disposal under test, frame 2
// paints x=3 blue. The background colour is entry 4 (white).
TEST(GifData, DisposalOfThePreviousFrameDecidesWhatFrameTwoShows) {
  // expectedInOrder applies after frames 0 and 1 have been rendered, expectedJumping when frame 2
  // is the first one asked for. At x = 1, disposals 0 and 1 leave the green, 2 clears the area and
  // 3 brings back the red from before frame 1.
  struct Case {
    int disposal;
    bool transparentFrame1;
    TAlphaColor expectedInOrder;
    TAlphaColor expectedJumping;
  } cases[] = {
      {0, false, Opaque(kGreen), Opaque(kGreen)},
      {1, false, Opaque(kGreen), Opaque(kGreen)},
      {2, false, Opaque(kWhite), Opaque(kWhite)},
      // Played in order the transparent frame's area becomes see-through; composed afresh it takes
      // the background of the frame being shown, which is not transparent.
      {2, true, TAlphaColors::Null, Opaque(kWhite)},
      {3, false, Opaque(kRed), Opaque(kRed)},
  };
  for (const Case& c : cases) {
    // No pixel of frame 1 uses index 7, so making it transparent changes how the area is disposed
    // of and not what the frame draws.
    const QByteArray bytes = TGifBuilder(4, 1, kPalette, 4)
                                 .GraphicControl(1, 10)
                                 .Image(Filled(0, 0, 4, 1, 1))
                                 .GraphicControl(c.disposal, 10, c.transparentFrame1 ? 7 : -1)
                                 .Image(Filled(1, 0, 1, 1, 2))
                                 .GraphicControl(1, 10)
                                 .Image(Filled(3, 0, 1, 1, 3))
                                 .Trailer()
                                 .Bytes();
    for (bool inOrder : {true, false}) {
      TGIFData data;
      Load(data, bytes);
      ASSERT_EQ(data.FrameCount(), 3);
      if (inOrder) {
        RenderedPixel(data, 0, 0, 0);
        RenderedPixel(data, 1, 0, 0);
      }
      TBitmap bitmap;
      data.Render(2, &bitmap);
      ASSERT_EQ(bitmap.Width(), 4);
      const TAlphaColor expected = inOrder ? c.expectedInOrder : c.expectedJumping;
      EXPECT_EQ(bitmap.Pixel(1, 0), expected) << c.disposal << " in order " << inOrder;
      EXPECT_EQ(bitmap.Pixel(0, 0), Opaque(kRed));
      EXPECT_EQ(bitmap.Pixel(3, 0), Opaque(kBlue));
      // Asking for the same frame again must give the same picture, although the object has
      // already moved on to frame 2.
      TBitmap again;
      data.Render(2, &again);
      EXPECT_EQ(again.Pixel(1, 0), expected);
    }
  }
}

TEST(GifData, JumpingToAFrameReplaysFromTheLastFullScreenBackgroundRestore) {
  // Frame 1 covers the whole screen and is disposed of to the background, so nothing painted
  // before frame 2 can stay visible: x = 0 is white, neither the green of frame 1 nor the red of
  // frame 0.
  const QByteArray bytes = TGifBuilder(3, 1, kPalette, 4)
                               .GraphicControl(1, 10)
                               .Image(Filled(0, 0, 3, 1, 1))
                               .GraphicControl(2, 10)
                               .Image(Filled(0, 0, 3, 1, 2))
                               .GraphicControl(1, 10)
                               .Image(Filled(2, 0, 1, 1, 3))
                               .Trailer()
                               .Bytes();
  for (bool inOrder : {true, false}) {
    TGIFData data;
    Load(data, bytes);
    if (inOrder) RenderedPixel(data, 1, 0, 0);
    TBitmap bitmap;
    data.Render(2, &bitmap);
    EXPECT_EQ(bitmap.Pixel(0, 0), Opaque(kWhite)) << inOrder;
    EXPECT_EQ(bitmap.Pixel(2, 0), Opaque(kBlue)) << inOrder;
  }
}

TEST(GifData, InterlacedImagesFillEveryRowOnce) {
  // Small heights leave some of the four interlace passes without rows: height 2 uses just the
  // passes starting at rows 0 and 1, and 5 is the first height here to use all four. Height 9
  // gives the first pass a second row, row 8.
  for (int height : {1, 2, 3, 5, 9}) {
    TGifTestImage image;
    image.Width = 2;
    image.Height = height;
    image.Interlaced = true;
    // Rows are numbered from 1, so a row that was left out and reads 0 is noticed as well as one
    // in the wrong place.
    for (int row = 0; row < height; ++row) image.Indices.insert(image.Indices.end(), 2, row + 1);
    TGIFData data;
    Load(data, TGifBuilder(2, height, {}).Image(image).Trailer().Bytes());
    ASSERT_EQ(data.FrameCount(), 1) << height;
    const TGIFPaletteImage& decoded = data.GetFrame(0)->Data();
    for (int row = 0; row < height; ++row)
      EXPECT_EQ(decoded.Bits[std::size_t(row * 2 + 1)], row + 1) << height << " row " << row;
  }
}

TEST(GifData, FrameGeometryAgainstTheLogicalScreen) {
  TGifTestImage wide = Filled(0, 0, 9, 2, 1);
  wide.Width = 9;
  TGIFData data;
  // The first image is cut from width 9 to the screen width of 4. The fourth fits the screen, so
  // its absence from the count shows that parsing ended at the third.
  Load(data, TGifBuilder(4, 2, kPalette)
                 .Image(wide)
                 .Image(Filled(5, 0, 1, 1, 2))  // left = screen width + 1: kept, draws nothing
                 .Image(Filled(6, 0, 1, 1, 3))  // left = screen width + 2: dropped, ends parsing
                 .Image(Filled(0, 0, 1, 1, 3))
                 .Trailer()
                 .Bytes());
  ASSERT_EQ(data.FrameCount(), 2);
  EXPECT_EQ(data.GetFrame(0)->Width(), 4);
  EXPECT_EQ(data.GetFrame(1)->Left(), 5);
  EXPECT_EQ(RenderedPixel(data, 1, 3, 1), Opaque(kRed));
}

// Raw code streams (minimum code size 2: clear 4, end 5, first free code 6).
TEST(GifData, LzwCodeStreams) {
  // In the first stream code 6 arrives before it is defined, so it stands for the previous string
  // plus its first index: 1, then 1 1. In the second, with no clear code, the first 1 defines
  // entry 6 as if a 0 had come before it, so the output is 1, then 0 1. Pixels not reached before
  // the end code read 0.
  struct Case {
    const char* name;
    int width;
    int minCodeSize;
    std::vector<test::TGifCode> codes;
    bool decoded;
    std::vector<std::uint8_t> pixels;
  } cases[] = {
      {"code equal to the next free code", 3, 2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, true, {1, 1, 1}},
      {"no leading clear code adds an entry at once",
       3,
       2,
       {{1, 3}, {6, 3}, {5, 3}},
       true,
       {1, 0, 1}},
      {"end code before the last row", 3, 2, {{4, 3}, {2, 3}, {5, 3}}, true, {2, 0, 0}},
      {"end code right after a clear", 3, 2, {{4, 3}, {5, 3}}, true, {0, 0, 0}},
      {"data ends before the end code", 3, 2, {{4, 3}, {1, 3}}, false, {}},
      // Exactly two bytes of 4-bit codes: the code asked for after the last row is missing.
      {"data ends after the last row", 3, 3, {{8, 4}, {1, 4}, {2, 4}, {3, 4}}, false, {}},
      {"minimum code size 1", 3, 1, {{2, 2}, {1, 2}, {3, 2}}, false, {}},
      {"minimum code size 10", 3, 10, {{1024, 11}, {1, 11}, {1025, 11}}, false, {}},
      {"a self-referencing table entry",
       8,
       2,
       {{4, 3}, {7, 3}, {0, 3}, {4, 3}, {6, 3}, {0, 3}, {6, 3}, {5, 3}},
       false,
       {}},
  };
  for (const Case& c : cases) {
    TGifTestImage image;
    image.Width = c.width;
    image.Height = 1;
    TGIFData data;
    // A valid image follows the stream under test, so the count is two when that stream decodes
    // and one when it does not.
    Load(data, TGifBuilder(8, 1, kPalette)
                   .ImageWithData(image, GifImageData(c.minCodeSize, c.codes))
                   .Image(Filled(0, 0, 1, 1, 3))
                   .Trailer()
                   .Bytes());
    ASSERT_EQ(data.FrameCount(), c.decoded ? 2 : 1) << c.name;
    if (!c.decoded) continue;
    const TGIFPaletteImage& decoded = data.GetFrame(0)->Data();
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.Bits.get(), decoded.Bits.get() + 3), c.pixels)
        << c.name;
  }
}

TEST(GifData, FullCodeTableKeepsTwelveBitCodesWithoutNewEntries) {
  TGifTestImage image;
  image.Width = 100;
  image.Height = 60;
  for (int i = 0; i < 6000; ++i) image.Indices.push_back(std::uint8_t((i * 7) % 256));
  TGIFData data;
  // The table starts at 258 and gains an entry with each literal after the first, so it reaches
  // 4096 after 3839 of the 6000 literals. The other 2161 are read as 12-bit codes and must add
  // nothing.
  Load(data, TGifBuilder(100, 60, {})
                 .ImageWithData(image, GifImageData(8, LiteralCodes(8, image.Indices, false)))
                 .Trailer()
                 .Bytes());
  ASSERT_EQ(data.FrameCount(), 1);
  const TGIFPaletteImage& decoded = data.GetFrame(0)->Data();
  EXPECT_EQ(std::vector<std::uint8_t>(decoded.Bits.get(), decoded.Bits.get() + 6000),
            image.Indices);
}

TEST(GifData, ExtensionsAreSkippedAndLoopCountsIgnored) {
  TGIFData data;
  // Lengths are given because the raw blocks contain zero bytes, and "abc" is a literal of its own
  // because its letters would otherwise be read as further hex digits of the escape. The last raw
  // block is a comment followed by a graphic control without its '!'. That control still counts:
  // delay 5 gives frame 0 its 50 ms, and it does not carry over to frame 1.
  Load(data, TGifBuilder(2, 1, kPalette)
                 .Netscape(3)
                 .Comment("made by hand")
                 .Raw(QByteArray("\x21\x77\x02zz\x00", 6))  // unknown label
                 .Raw(QByteArray("\x21\xFF\x03"
                                 "abc\x00",
                                 7))  // short application block
                 .Raw(QByteArray("\x21\xFE\x01x\x00\xF9\x04\x00\x05\x00\x00\x00", 12))  // no '!'
                 .Image(Filled(0, 0, 2, 1, 2))
                 .Image(Filled(0, 0, 2, 1, 3))
                 .Trailer()
                 .Bytes());
  ASSERT_EQ(data.FrameCount(), 2);
  EXPECT_EQ(data.GetFrame(0)->Delay(), 50);
  EXPECT_EQ(data.GetFrame(1)->Delay(), 0);
}

TEST(GifData, DamagedFilesKeepTheFramesBeforeTheDamage) {
  TGifBuilder builder(3, 2, kPalette);
  builder.GraphicControl(1, 10).Image(Filled(0, 0, 3, 2, 1)).GraphicControl(1, 10);
  // Taken while the builder ends just before the second descriptor. The second graphic control is
  // 8 bytes long, so secondImage - 8 is the boundary in front of it.
  const qsizetype secondImage = builder.Bytes().size();
  const QByteArray good = builder.Image(Filled(1, 1, 2, 1, 2)).Trailer().Bytes();
  // The 13 header bytes and 8 palette entries of 3 bytes end at 37, so a cut at 8 falls in the
  // header and one at 20 in the table. Junk at 37, before the first block, is skipped, while junk
  // after the first image ends parsing. The last case announces 64 bytes and supplies two.
  struct Case {
    const char* name;
    QByteArray bytes;
    int frames;
  } cases[] = {
      {"empty", QByteArray(), 0},
      {"header cut", good.left(8), 0},
      {"colour table cut", good.left(20), 0},
      {"descriptor cut", good.left(secondImage + 4), 1},
      {"image data cut", good.left(good.size() - 3), 1},
      {"no trailer", good.left(good.size() - 1), 2},
      {"garbage between blocks", good.left(secondImage - 8) + "xyz" + good.mid(secondImage - 8), 1},
      {"trailing bytes", good + "trailing", 2},
      {"garbage before the first block", good.left(37) + "junk" + good.mid(37), 2},
      {"extension cut in its sub-blocks", good.left(37) + QByteArray("\x21\xFE\x40zz", 5), 0},
  };
  for (const Case& c : cases) {
    TGIFData data;
    Load(data, c.bytes);
    EXPECT_EQ(data.FrameCount(), c.frames) << c.name;
    // Emptiness is about the stored bytes: a file that yields no frames is still not empty.
    EXPECT_EQ(data.IsEmpty(), c.bytes.isEmpty()) << c.name;
  }
}

TEST(GifData, ScreensThatCannotBeComposedRaiseAfterStoringTheBytes) {
  struct Case {
    int width;
    int height;
    const char* message;
  } cases[] = {
      {0, 4, "Assertion failure"}, {4, 0, "Assertion failure"}, {65535, 65535, "Out of memory"}};
  for (const Case& c : cases) {
    const QByteArray bytes =
        TGifBuilder(c.width, c.height, kPalette).Image(Filled(0, 0, 1, 1, 1)).Trailer().Bytes();
    TCountingGIFData data;
    try {
      Load(data, bytes);
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    // The exception cancels neither the stored bytes nor the second notification; just the frames
    // are missing.
    EXPECT_FALSE(data.IsEmpty());
    EXPECT_EQ(data.FrameCount(), 0);
    EXPECT_EQ(data.ChangedCount, 2);
  }
}

TEST(GifData, StoredBytesRoundTripAndDecideAssignment) {
  // The text after the trailer must survive the round trip, which shows that the stored bytes are
  // written back and the frames are not encoded again.
  const QByteArray bytes =
      TGifBuilder(2, 1, kPalette).Image(Filled(0, 0, 2, 1, 1)).Trailer().Bytes() + "after";
  QTemporaryDir dir;
  const QString source = dir.filePath("in.gif");
  {
    // The inner scope closes the file, so its contents are written out before it is loaded.
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  TCountingGIFData data;
  data.LoadFromFile(source);
  EXPECT_EQ(data.ChangedCount, 2);
  data.SaveToFile(dir.filePath("out.gif"));
  QFile out(dir.filePath("out.gif"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), bytes);

  TCountingGIFData copy;
  copy.Assign(&data);
  EXPECT_EQ(copy.ChangedCount, 2);
  EXPECT_TRUE(copy.EqualsTo(&data));
  // Assigning equal data is recognised and skipped, so the count stays at 2.
  copy.Assign(&data);
  EXPECT_EQ(copy.ChangedCount, 2);
  EXPECT_EQ(copy.FrameCount(), 1);

  // A stream left at its end is still read from its beginning.
  TMemoryStream stream;
  data.SaveToStream(&stream);
  TGIFData fromEnd;
  fromEnd.LoadFromStream(&stream);
  EXPECT_EQ(fromEnd.FrameCount(), 1);

  // Clearing notifies once, unlike a load, which notifies twice.
  copy.Clear();
  EXPECT_EQ(copy.ChangedCount, 3);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.FrameCount(), 0);
  EXPECT_FALSE(copy.EqualsTo(&data));
}

TEST(GifData, FrameIndexOutOfRange) {
  TGIFData data;
  Load(data, TGifBuilder(2, 1, kPalette).Image(Filled(0, 0, 2, 1, 1)).Trailer().Bytes());
  EXPECT_THROW(data.GetFrame(1), EArgumentOutOfRangeException);
  EXPECT_THROW(data.GetFrame(-1), EArgumentOutOfRangeException);
  // Starts at 5 x 5 so that an empty result shows the bitmap was reset. An index out of range
  // throws in GetFrame but not in Render.
  TBitmap bitmap(5, 5);
  data.Render(1, &bitmap);
  EXPECT_TRUE(bitmap.IsEmpty());
  data.Render(0, &bitmap);
  EXPECT_EQ(bitmap.Width(), 2);
}

}  // namespace
}  // namespace zt
