/*
 * Checks how TGIFImage plays an animation, from loading and stepping to placing and painting. The
 * GIFs are built in memory with one flat colour per frame, so a single pixel tells which frame is
 * visible. The fixture replaces the clock and calls the player's timer by hand, so no test waits
 * for real time. Its handlers write play, stop and change into one shared list, which a test
 * clears when it wants just the events of its next step.
 */
#include "components/GifAnimation.h"

#include "components/GifTestBuilder.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Timer.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace zt {
namespace {

using test::TGifBuilder;
using test::TGifTestImage;

const std::vector<std::uint32_t> kAnimationPalette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                   0xFFFFFF, 0x808080, 0x123456, 0xABCDEF};
constexpr int kScreenWidth = 4, kScreenHeight = 2;

// Frame i is filled with palette entry (i % 7) + 1; delays are in hundredths of a second, and a
// negative one leaves the frame without a graphic control extension.
QByteArray AnimatedGif(const std::vector<int>& delays) {
  TGifBuilder builder(kScreenWidth, kScreenHeight, kAnimationPalette);
  for (std::size_t i = 0; i < delays.size(); ++i) {
    if (delays[i] >= 0) builder.GraphicControl(1, delays[i]);
    TGifTestImage image;
    image.Width = kScreenWidth;
    image.Height = kScreenHeight;
    // Adding 1 keeps entry 0 out of the frames. The colours repeat after seven: frame 9 takes
    // entry 3, like frame 2.
    image.Indices.assign(kScreenWidth * kScreenHeight, std::uint8_t(i % 7 + 1));
    builder.Image(image);
  }
  return builder.Trailer().Bytes();
}

// Repeats the index formula of AnimatedGif, so the two must change together.
TAlphaColor FrameColour(int frame) {
  return 0xFF000000u | kAnimationPalette[std::size_t(frame % 7 + 1)];
}

class GifAnimationTest : public testing::Test {
 protected:
  std::unique_ptr<TGIFImage> Gif = std::make_unique<TGIFImage>();
  QStringList Events;

  void SetUp() override {
    // Intervals are the frame delay less the time the frame took to render; on a clock where
    // rendering takes no time they are exact however loaded the machine is.
    Gif->SetClock([] { return 0.0; });
    Gif->OnPlay = [this](TObject* s) { Record("play", s); };
    Gif->OnStop = [this](TObject* s) { Record("stop", s); };
    Gif->OnChange = [this](TObject* s) { Record("change", s); };
  }
  void Record(const QString& what, TObject* sender) {
    EXPECT_EQ(sender, Gif.get());
    Events << what;
  }
  void Load(const QByteArray& bytes) {
    TBytesStream stream(bytes);
    Gif->LoadFromStream(&stream);
  }
  void Tick() { Gif->Player()->Timer(); }
  TAlphaColor Shown() const { return Gif->Bitmap()->Pixel(0, 0); }
};

TEST_F(GifAnimationTest, StartsStoppedWithItsDefaults) {
  EXPECT_TRUE(Gif->AutoPlay());
  EXPECT_TRUE(Gif->Loop());
  EXPECT_FALSE(Gif->IsPlaying());
  EXPECT_TRUE(Gif->IsEmpty());
  EXPECT_EQ(Gif->WrapMode(), TImageWrapMode::Fit);
  EXPECT_FLOAT_EQ(Gif->Speed(), 1.0f);
  EXPECT_EQ(Gif->Fill()->Kind(), TBrushKind::None);
  EXPECT_EQ(Gif->Fill()->Color(), TAlphaColor(0xFFFFFFFF));
}

TEST_F(GifAnimationTest, LoadingStopsOnFrameZeroWithoutPlaying) {
  Load(AnimatedGif({10, 10, 10}));
  // The data notifies twice per load: once when the bytes are kept, once when parsed.
  EXPECT_EQ(Events, (QStringList{"stop", "change", "stop", "change"}));
  EXPECT_FALSE(Gif->IsPlaying());
  EXPECT_EQ(Gif->ActiveFrame(), 0);
  EXPECT_EQ(Shown(), FrameColour(0));
}

TEST_F(GifAnimationTest, PlayStepsThroughTheFramesAndLoops) {
  Load(AnimatedGif({10, 20, 30}));
  Events.clear();
  Gif->Play();
  EXPECT_EQ(Events, QStringList{"play"});
  EXPECT_TRUE(Gif->IsPlaying());
  // The short first interval makes the first tick come almost at once, and that tick already moves
  // on to frame 1.
  EXPECT_EQ(Gif->Player()->Interval(), 1);
  // The interval set by a tick belongs to the frame it has just shown: frame 1 has delay 20, so
  // 200 ms, and the wrap to frame 0 gives 100.
  const std::vector<std::pair<int, int>> expected{{1, 200}, {2, 300}, {0, 100}, {1, 200}};
  for (auto [frame, interval] : expected) {
    Tick();
    EXPECT_EQ(Gif->ActiveFrame(), frame);
    EXPECT_EQ(Shown(), FrameColour(frame));
    EXPECT_EQ(Gif->Player()->Interval(), interval);
  }
  EXPECT_EQ(Events, QStringList{"play"});
}

TEST_F(GifAnimationTest, IntervalIsDelayLessRenderingTimeOverSpeed) {
  struct Case {
    float speed;
    int delayHundredths;
    double renderMs;
    float storedSpeed;
    int interval;
  };
  // The result is (delay in ms - rendering time) / speed, with a floor of 1. The fifth case is (50
  // - 45) / 2 = 2.5; dividing the delay first would give 25 - 45 and end at the floor.
  const Case cases[] = {
      {2.0f, 10, 0, 2.0f, 50},     // twice as fast halves the display time
      {0.05f, 10, 0, 0.1f, 1000},  // speed never goes under 0.1
      {1.0f, 10, 30, 1.0f, 70},    // rendering time counts against the delay
      {1.0f, 2, 50, 1.0f, 1},      // slower rendering than the delay still waits 1 ms
      {2.0f, 5, 45, 2.0f, 2},      // 2.5 rounds to even
      {2.0f, 5, 43, 2.0f, 4},      // 3.5 rounds to even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // A fresh image keeps the speed and clock of the previous case out of this one. It has none of
    // the handlers from SetUp.
    Gif = std::make_unique<TGIFImage>();
    double now = 0;
    // Read at the start and at the end of the rendering: each read moves the time on by the
    // rendering cost.
    Gif->SetClock([&] { return now += c.renderMs; });
    Load(AnimatedGif({c.delayHundredths, c.delayHundredths}));
    Gif->SetSpeed(c.speed);
    EXPECT_FLOAT_EQ(Gif->Speed(), c.storedSpeed);
    Gif->Play();
    Tick();
    EXPECT_EQ(Gif->Player()->Interval(), c.interval);
  }
}

TEST_F(GifAnimationTest, FramesWithoutDelayFollowAtOneMillisecond) {
  // A delay of -1 leaves out the control extension, the frame delay is then 0, and the 1 ms floor
  // applies.
  Load(AnimatedGif({-1, -1}));
  Gif->Play();
  Tick();
  EXPECT_EQ(Gif->Player()->Interval(), 1);
}

TEST_F(GifAnimationTest, WithoutLoopStopsAfterTheLastFrameKeepingItVisible) {
  Load(AnimatedGif({10, 10}));
  Gif->SetLoop(false);
  Gif->Play();
  Tick();
  Events.clear();
  // The tick after the last frame stops the player and sets the index back to 0 without drawing
  // frame 0, so index and visible picture differ from here on.
  Tick();
  EXPECT_EQ(Events, QStringList{"stop"});
  EXPECT_FALSE(Gif->IsPlaying());
  EXPECT_EQ(Gif->ActiveFrame(), 0);
  EXPECT_EQ(Shown(), FrameColour(1));
}

TEST_F(GifAnimationTest, NothingToAnimateNeverPlays) {
  Gif->Play();  // empty
  Load(AnimatedGif({10}));
  EXPECT_EQ(Shown(), FrameColour(0));
  Events.clear();
  Gif->Play();
  Gif->SetIsPlaying(true);
  EXPECT_TRUE(Events.isEmpty());
  EXPECT_FALSE(Gif->IsPlaying());
}

TEST_F(GifAnimationTest, StopAlwaysReportsButIsPlayingOnlyActsOnChange) {
  Gif->Stop();
  EXPECT_EQ(Events, QStringList{"stop"});
  // Already stopped, so the setter does nothing, whereas Stop() reported although nothing was
  // playing.
  Gif->SetIsPlaying(false);
  EXPECT_EQ(Events, QStringList{"stop"});
  Load(AnimatedGif({10, 10}));
  Events.clear();
  Gif->SetIsPlaying(true);
  Gif->SetIsPlaying(true);
  Gif->SetIsPlaying(false);
  EXPECT_EQ(Events, (QStringList{"play", "stop"}));
}

TEST_F(GifAnimationTest, ActiveFrameIsClampedToTheFrames) {
  // The round brackets matter: this is ten frames of delay 10, while {10, 10} would be two frames.
  Load(AnimatedGif(std::vector<int>(10, 10)));
  const std::pair<int, int> cases[] = {{99, 9}, {-3, 0}, {4, 4}};
  for (auto [given, shown] : cases) {
    Gif->SetActiveFrame(given);
    EXPECT_EQ(Gif->ActiveFrame(), shown);
    EXPECT_EQ(Shown(), FrameColour(shown));
  }
  Gif->GIFData()->Clear();
  // With no frames left there is no index to clamp to; the result is 0 and an empty bitmap.
  Gif->SetActiveFrame(3);
  EXPECT_EQ(Gif->ActiveFrame(), 0);
  EXPECT_TRUE(Gif->Bitmap()->IsEmpty());
}

TEST_F(GifAnimationTest, LoadingANewFileWhilePlayingStopsOnFrameZero) {
  Load(AnimatedGif({10, 10, 10}));
  Gif->Play();
  Tick();
  Tick();
  Events.clear();
  // The old position, frame 2, does not exist in the new two-frame file, so the index has to go
  // back as well.
  Load(AnimatedGif({10, 10}));
  EXPECT_EQ(Events, (QStringList{"stop", "change", "stop", "change"}));
  EXPECT_FALSE(Gif->IsPlaying());
  EXPECT_EQ(Gif->ActiveFrame(), 0);
  EXPECT_EQ(Shown(), FrameColour(0));
}

TEST_F(GifAnimationTest, HidingStopsAndShowingResumesFromTheCurrentFrame) {
  Load(AnimatedGif({10, 10, 10}));
  Gif->Play();
  Tick();
  Gif->SetVisible(false);
  EXPECT_FALSE(Gif->IsPlaying());
  Events.clear();
  Gif->SetVisible(true);
  EXPECT_EQ(Events, QStringList{"play"});
  EXPECT_EQ(Gif->ActiveFrame(), 1);
  Tick();
  EXPECT_EQ(Gif->ActiveFrame(), 2);

  // The animation is running again here; with AutoPlay off, showing the control no longer restarts
  // it.
  Gif->SetVisible(false);
  Gif->SetAutoPlay(false);
  Gif->SetVisible(true);
  EXPECT_FALSE(Gif->IsPlaying());
}

TEST_F(GifAnimationTest, FormLoadingKeepsTheFrameAndStartsAutoPlay) {
  Load(AnimatedGif({10, 10, 10}));
  Gif->Loading();
  Gif->SetActiveFrame(7);  // stored as given until loading ends
  EXPECT_EQ(Gif->ActiveFrame(), 7);
  Events.clear();
  // Ending the load clamps 7 to the last frame, 2, draws it and starts playing, without a stop or
  // change event.
  Gif->Loaded();
  EXPECT_EQ(Gif->ActiveFrame(), 2);
  EXPECT_EQ(Shown(), FrameColour(2));
  EXPECT_EQ(Events, QStringList{"play"});
}

TEST_F(GifAnimationTest, WrapModesPlaceTheFrame) {
  Load(AnimatedGif({10}));  // 4 x 2
  struct Case {
    TImageWrapMode mode;
    float width, height;
    TRectF placed;
  };
  // Rectangles are left, top, right, bottom. Fit scales 4 x 2 by 2.5 to 10 x 5 and centres it; the
  // top, (10 - 5) / 2 = 2.5, becomes 3. Place centres a frame that fits and shrinks one that does
  // not: in 2 x 2 it becomes 2 x 1, its top of 0.5 rounded to 1. Original stays at the top left
  // and is limited to the control.
  const Case cases[] = {
      {TImageWrapMode::Fit, 10, 10, {0, 3, 10, 8}},
      {TImageWrapMode::Stretch, 10, 10, {0, 0, 10, 10}},
      {TImageWrapMode::Center, 10, 10, {3, 4, 7, 6}},
      {TImageWrapMode::Place, 10, 10, {3, 4, 7, 6}},
      {TImageWrapMode::Place, 2, 2, {0, 1, 2, 2}},
      {TImageWrapMode::Original, 3, 1, {0, 0, 3, 1}},
      {TImageWrapMode::Original, 10, 10, {0, 0, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Gif->SetWrapMode(c.mode);
    Gif->SetSize(c.width, c.height);
    EXPECT_EQ(Gif->PlacedRect(), c.placed);
  }
}

TEST_F(GifAnimationTest, PaintsFillThenFrameAndTilesToCoverTheControl) {
  Load(AnimatedGif({10}));
  TBrush fill(TBrushKind::Solid, TAlphaColor(0xFF00FFFF));
  Gif->SetFill(&fill);
  auto paint = [&](float w, float h) {
    Gif->SetSize(w, h);
    TBitmap target{int(w), int(h)};
    target.Clear(0);
    target.Canvas()->BeginScene();
    Gif->PaintTo(target.Canvas());
    target.Canvas()->EndScene();
    return QImage(target.Image());
  };
  QImage fit = paint(10, 10);
  // The fitted frame covers rows 3 to 7, so row 0 shows the fill and row 5 the frame.
  EXPECT_EQ(fit.pixel(5, 0), 0xFF00FFFFu);
  EXPECT_EQ(fit.pixel(5, 5), FrameColour(0));

  Gif->SetWrapMode(TImageWrapMode::Tile);
  QImage tiled = paint(10, 5);
  // Point (9, 4) lies in the third tile across and the third down, both cut off by the control's
  // edge.
  for (auto [x, y] : {std::pair{0, 0}, {5, 3}, {9, 4}})
    EXPECT_EQ(tiled.pixel(x, y), FrameColour(0));
}

}  // namespace
}  // namespace zt
