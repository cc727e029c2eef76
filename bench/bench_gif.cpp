// Loading a 64-frame GIF and composing its frames: played in order each frame reuses the previous
// composite, jumped to it replays the frames before it.
#include "components/GifImage.h"
#include "components/GifTestBuilder.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/ui/Bitmap.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zt;

// Frames after the first are 40 by 40 and are placed by a remainder of these sizes less 40, so
// both must stay above 40.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kFrames = 64;

// Builds the same bytes on every call: one full-screen frame, then 63 small patches that wander
// over it, so composing a later frame depends on the ones before.
QByteArray AnimatedGif() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010203u);
  test::TGifBuilder builder(kScreenWidth, kScreenHeight, palette);
  for (int frame = 0; frame < kFrames; ++frame) {
    test::TGifTestImage image;
    const bool first = frame == 0;
    image.Width = first ? kScreenWidth : 40;
    image.Height = first ? kScreenHeight : 40;
    // Left stays within 0 to 279 and top within 0 to 199, so a patch never crosses the screen
    // edge. Frame 9 lands at 333 % 280 = 53 and 207 % 200 = 7.
    image.Left = first ? 0 : (frame * 37) % (kScreenWidth - 40);
    image.Top = first ? 0 : (frame * 23) % (kScreenHeight - 40);
    for (int i = 0; i < image.Width * image.Height; ++i)
      image.Indices.push_back(std::uint8_t((i + frame) % 256));
    // Frames 2, 5, 8 and so on pass 2 and the others 1, which mixes both cases. The control block
    // has to precede the image it applies to.
    builder.GraphicControl(frame % 3 == 2 ? 2 : 1, 4, 0).Image(image);
  }
  return builder.Trailer().Bytes();
}

void BM_GifLoad(benchmark::State& state) {
  const QByteArray bytes = AnimatedGif();
  for (auto _ : state) {
    TGIFData data;
    // A fresh stream each time, since loading reads the previous one onwards from its start.
    TBytesStream stream(bytes);
    data.LoadFromStream(&stream);
    benchmark::DoNotOptimize(data.FrameCount());
  }
}
BENCHMARK(BM_GifLoad)->Unit(benchmark::kMillisecond);

void BM_GifRenderInOrder(benchmark::State& state) {
  TGIFData data;
  TBytesStream stream(AnimatedGif());
  data.LoadFromStream(&stream);
  TBitmap bitmap;
  int frame = 0;
  for (auto _ : state) {
    data.Render(frame, &bitmap);
    frame = (frame + 1) % kFrames;
  }
}
BENCHMARK(BM_GifRenderInOrder)->Unit(benchmark::kMicrosecond);

void BM_GifRenderJumping(benchmark::State& state) {
  TGIFData data;
  TBytesStream stream(AnimatedGif());
  data.LoadFromStream(&stream);
  TBitmap bitmap;
  int frame = 0;
  for (auto _ : state) {
    data.Render(frame, &bitmap);
    // Visits 0, 2, 4 up to 62 and then 0 again, so each step forward skips one frame that must
    // still be composed.
    frame = (frame + 2) % kFrames;
  }
}
BENCHMARK(BM_GifRenderJumping)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
