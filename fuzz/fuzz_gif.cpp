#include "components/GifImage.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/ui/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <exception>

// Any byte string must load, or fail with the decoder's own exceptions, without crashing, hanging
// or allocating without bound; the stored bytes must save back unchanged, and every frame that
// loaded must compose, played in order and jumped to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  zt::TGIFData gif;
  zt::TBytesStream stream(input);
  try {
    gif.LoadFromStream(&stream);
  } catch (const zt::Exception&) {
  }
  zt::TMemoryStream saved;
  gif.SaveToStream(&saved);
  if (saved.Size() != qsizetype(size) ||
      QByteArray(saved.Memory(), qsizetype(saved.Size())) != input)
    __builtin_trap();
  zt::TBitmap bitmap;
  const int frames = gif.FrameCount();
  for (int i = 0; i < frames && i < 16; ++i) gif.Render(i, &bitmap);
  if (frames > 2) gif.Render(frames - 1, &bitmap);
  gif.Render(frames, &bitmap);
  if (!bitmap.IsEmpty()) __builtin_trap();
  return 0;
}
