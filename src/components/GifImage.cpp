/*
 * Parses a GIF into frames of palette indices and composes a requested one into a bitmap of the
 * logical screen size, keeping the raw bytes for saving and comparing. Loading runs through Parse,
 * where ReadExtensions leaves the graphic control for the image that follows and ReadFrame decodes
 * that image. Render goes through ComposeFrame, which paints upon the cached result of the frame
 * before or, if the cache does not fit, replays earlier frames. Frames asked for in order
 * therefore cost one step each, while a jump may cost a replay.
 */
#include "components/GifImage.h"

#include "components/BufferedStream.h"
#include "components/GifLzwDecoder.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/ui/Bitmap.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <exception>

namespace zt {

ZT_DEFINE_CLASS(EGIFImageError, Exception)
ZT_DEFINE_CLASS(TGIFFrame, TObject)
ZT_DEFINE_CLASS(TGIFData, TPersistent)

namespace {

// Also what ReadByte returns past the end of the data, so the loops that look for a block end
// there.
constexpr std::uint8_t kTrailer = ';';
constexpr std::uint8_t kExtensionIntroducer = '!';
constexpr std::uint8_t kImageSeparator = ',';
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kPlainTextLabel = 0x01;
// Three bytes of signature, three of version, and seven for the screen size, flags, background
// index and aspect ratio.
constexpr int kHeaderSize = 13;
// Four 16-bit numbers (left, top, width, height) and one byte of flags.
constexpr int kDescriptorSize = 9;
constexpr int kApplicationIdSize = 11;
// Stands in for a delay of 0 in a graphic control block, so such frames do not rush by.
constexpr int kDefaultDelayMs = 65;

bool IsBlockStart(std::uint8_t b) {
  return b == kTrailer || b == kExtensionIntroducer || b == kImageSeparator;
}

bool IsExtensionLabel(std::uint8_t b) {
  return b == kGraphicControlLabel || b == kCommentLabel || b == kApplicationLabel ||
         b == kPlainTextLabel;
}

// Builds the number from single bytes, whatever the machine's byte order or the pointer's
// alignment: 0x2C 0x01 gives 300.
std::uint16_t LittleEndian16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | (p[1] << 8));
}

bool AtEnd(const TBufferedStream& stream) {
  return stream.Position() >= stream.Size();
}

// Past the end of the data every read yields the trailer, which ends whatever was being read.
std::uint8_t ReadByte(TBufferedStream& stream) {
  std::uint8_t b = 0;
  return stream.Read(&b, 1) == 1 ? b : kTrailer;
}

// Steps over a chain of data sub-blocks whose first size byte was already read. Stops at the end
// of the data too: there a size byte would read as the trailer's code (59) and skip for ever.
void SkipSubBlocksFrom(TBufferedStream& stream, std::uint8_t size) {
  while (size != 0 && !AtEnd(stream)) {
    stream.Seek(size, 1);
    if (AtEnd(stream)) return;
    size = ReadByte(stream);
  }
}

void SkipSubBlocks(TBufferedStream& stream) {
  if (AtEnd(stream)) return;
  SkipSubBlocksFrom(stream, ReadByte(stream));
}

// The minimum code size byte and every data sub-block up to the terminator (or the end of data).
QByteArray CopyImageData(TBufferedStream& stream) {
  QByteArray data;
  std::uint8_t byte = 0;
  if (stream.Read(&byte, 1) != 1) return data;
  data.append(char(byte));
  char block[255];
  // The size bytes and the terminator stay in the copy, since GIFDecodeLZW receives the whole
  // chain. A size is one byte, so 255 always fits the block buffer. If the data ends inside a
  // block, the part that was read is kept.
  while (stream.Read(&byte, 1) == 1) {
    data.append(char(byte));
    if (byte == 0) break;
    const std::int64_t got = stream.Read(block, byte);
    data.append(block, qsizetype(got));
    if (got < byte) break;
  }
  return data;
}

}  // namespace

TGIFData::TGIFData()
    : FStream(std::make_unique<TMemoryStream>()), FCachedFrame(std::make_unique<TBitmap>()) {}

TGIFData::~TGIFData() = default;

// The cache must go together with the frames; otherwise its index would match a frame of the next
// file and show the old picture.
void TGIFData::DiscardFrames() {
  FFrames.clear();
  FCachedIndex = -1;
  FCachedFrame->SetSize(0, 0);
}

void TGIFData::Clear() {
  FStream->Clear();
  DiscardFrames();
  Changed();
}

// Replaces the data. A parse failure is held back until the raw bytes are stored and Changed has
// run, so the frames read before it stay usable, and only then does the caller get the exception.
void TGIFData::LoadFromStream(TStream* AStream) {
  Clear();
  FPalette.fill(0);
  std::exception_ptr failure;
  {
    // Lives in its own block so that the buffer is gone before AStream is read directly below.
    TBufferedStream buffered(AStream);
    try {
      buffered.SetPosition(0);
      Parse(buffered);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  FStream->LoadFromStream(AStream);
  Changed();
  if (failure) std::rethrow_exception(failure);
}

void TGIFData::LoadFromFile(const QString& AFilename) {
  TFileStream file(AFilename, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// Writes the bytes as they were loaded; nothing is encoded anew from the frames.
void TGIFData::SaveToStream(TStream* AStream) {
  FStream->SaveToStream(AStream);
}

void TGIFData::SaveToFile(const QString& AFilename) {
  TFileStream file(AFilename, fmCreate);
  SaveToStream(&file);
}

void TGIFData::Assign(TPersistent* Source) {
  if (auto* data = dynamic_cast<TGIFData*>(Source)) {
    // The comparison also covers assigning an object to itself, where LoadFromStream would clear
    // the source before reading it.
    if (!EqualsTo(data)) LoadFromStream(data->FStream.get());
    return;
  }
  TPersistent::Assign(Source);
}

// Compares the files, not the pictures: two GIFs that differ in a comment block alone are unequal.
// The sizes are compared first so that std::equal does not run past the other buffer.
bool TGIFData::EqualsTo(const TGIFData* AData) const {
  if (!AData) return false;
  const std::int64_t size = FStream->Size();
  return size == AData->FStream->Size() &&
         std::equal(FStream->Memory(), FStream->Memory() + size, AData->FStream->Memory());
}

// Asks about the bytes, not the frames: a damaged file can be non-empty and still have a
// FrameCount of 0.
bool TGIFData::IsEmpty() const {
  return FStream->Size() == 0;
}

// Raises on a bad index, unlike Render, which empties the bitmap. The frame belongs to this object
// and is destroyed by the next load or Clear.
TGIFFrame* TGIFData::GetFrame(int AIndex) const {
  if (AIndex < 0 || AIndex >= FrameCount())
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  return FFrames[std::size_t(AIndex)].get();
}

void TGIFData::Parse(TBufferedStream& stream) {
  // Zeroed first, so fields missing from a short file read as 0.
  std::uint8_t header[kHeaderSize] = {};
  stream.Read(header, kHeaderSize);
  std::copy_n(header, 3, FHeader.Signature.begin());
  std::copy_n(header + 3, 3, FHeader.Version.begin());
  FHeader.ScreenWidth = LittleEndian16(header + 6);
  FHeader.ScreenHeight = LittleEndian16(header + 8);
  FHeader.PackedFields = header[10];
  FHeader.BackColorIndex = header[11];
  FHeader.AspectRatio = header[12];
  FHasPalette = (FHeader.PackedFields & 0x80) != 0;
  // The low three bits give 2 colours for 0 up to 256 for 7. The length is set even without a
  // global palette, because FillFallbackPalette uses it.
  FPaletteLength = 2 << (FHeader.PackedFields & 7);
  if (FHasPalette) ReadPalette(stream, FPalette.data(), FPaletteLength);
  FDecodedBytes = 0;

  // Skips stray bytes up to the first block. The search ends even in a file without one, as
  // reading past the end yields the trailer.
  std::uint8_t current = ReadByte(stream);
  while (!IsBlockStart(current)) current = ReadByte(stream);
  while (current != kTrailer) {
    current = ReadExtensions(stream, current);
    if (current == kImageSeparator) {
      ReadFrame(stream);
      current = ReadByte(stream);
    }
    // Anything but a block between blocks ends the file quietly, as does the trailer.
    if (!IsBlockStart(current)) break;
  }
}

// Consumes extension blocks starting at `current` and returns the first byte that belongs to none
// of them, which Parse then judges.
std::uint8_t TGIFData::ReadExtensions(TBufferedStream& stream, std::uint8_t current) {
  // Reset before each image, so a graphic control block applies just to the image right after it
  // and not to later ones.
  FHasGraphicControl = false;
  while (current == kExtensionIntroducer) {
    if (AtEnd(stream)) return kTrailer;
    std::uint8_t label = ReadByte(stream);
    for (;;) {
      switch (label) {
        case kGraphicControlLabel:
          // The six bytes are the size, the flags, two for the delay, the transparent index and
          // the terminator; ReadFrame picks them out by position.
          FHasGraphicControl = true;
          FGraphicControl.fill(0);
          // The block size byte is not trusted: a graphic control block is always six bytes.
          stream.Read(FGraphicControl.data(), std::int64_t(FGraphicControl.size()));
          break;
        case kApplicationLabel: {
          // The identifier ("NETSCAPE" "2.0", "ANIMEXTS" "1.0") is read but nothing of it is
          // used: repetition belongs to the control, not to the file.
          const std::uint8_t size = ReadByte(stream);
          // A block too short to hold an identifier is skipped like ordinary data, starting from
          // the size byte already read.
          if (size >= kApplicationIdSize) {
            std::uint8_t identifier[kApplicationIdSize];
            stream.Read(identifier, kApplicationIdSize);
            SkipSubBlocks(stream);
          } else {
            SkipSubBlocksFrom(stream, size);
          }
          break;
        }
        default:
          // Comments, plain text and labels this reader does not know: their data is skipped.
          SkipSubBlocks(stream);
          break;
      }
      current = ReadByte(stream);
      // A label right after an extension is taken as the next extension even without its '!'.
      if (!IsExtensionLabel(current)) break;
      label = current;
    }
  }
  return current;
}

void TGIFData::ReadPalette(TBufferedStream& stream, TAlphaColor* palette, int length) {
  std::uint8_t rgb[kGIFPaletteLength * 3] = {};
  // Colours missing at the end of the data stay zero and become opaque black. The bytes FF 80 00
  // become 0xFFFF8000. Entries from `length` on are left as they were.
  stream.Read(rgb, std::int64_t(length) * 3);
  for (int i = 0; i < length; ++i)
    palette[i] = 0xFF000000u | (TAlphaColor(rgb[i * 3]) << 16) |
                 (TAlphaColor(rgb[i * 3 + 1]) << 8) | TAlphaColor(rgb[i * 3 + 2]);
}

void TGIFData::FillFallbackPalette(TAlphaColor* palette) const {
  // Red from the top three bits of the index, green from the next three, blue from the last two.
  const int length = std::min(FPaletteLength, kGIFPaletteLength);
  // Index 227 is binary 111 000 11, so red is 7 * 255 / 7 = 255, green 0 and blue 3 * 255 / 3 =
  // 255, giving 0xFFFF00FF.
  for (int i = 0; i < length; ++i) {
    const TAlphaColor red = TAlphaColor((i >> 5) & 7) * 255 / 7;
    const TAlphaColor green = TAlphaColor((i >> 2) & 7) * 255 / 7;
    const TAlphaColor blue = TAlphaColor(i & 3) * 255 / 3;
    palette[i] = 0xFF000000u | (red << 16) | (green << 8) | blue;
  }
}

void TGIFData::ReadFrame(TBufferedStream& stream) {
  std::uint8_t descriptor[kDescriptorSize] = {};
  stream.Read(descriptor, kDescriptorSize);
  const int screenWidth = FHeader.ScreenWidth;
  const int screenHeight = FHeader.ScreenHeight;
  const int left = LittleEndian16(descriptor);
  const int top = LittleEndian16(descriptor + 2);
  int width = LittleEndian16(descriptor + 4);
  int height = LittleEndian16(descriptor + 6);
  const std::uint8_t packed = descriptor[8];
  // A zero or oversized dimension becomes the screen's: 500 on a 320-wide screen is decoded as
  // 320. The screen limit below therefore bounds the frame's pixels too.
  if (width == 0 || width > screenWidth) width = screenWidth;
  if (height == 0 || height > screenHeight) height = screenHeight;

  auto frame = std::make_unique<TGIFFrame>();
  frame->FLeft = left;
  frame->FTop = top;
  frame->FWidth = width;
  frame->FHeight = height;
  frame->FBackIndex = FHeader.BackColorIndex;
  // Every frame is composed at the logical screen size, so a huge screen is refused as an
  // allocation failure like a huge frame, and so is a file whose frames add up too much.
  // Many tiny frames cost their colour tables, so those count too.
  const std::int64_t bytes =
      std::int64_t(width) * height + kGIFPaletteLength * std::int64_t(sizeof(TAlphaColor));
  // The products are 64-bit because 65535 x 65535 does not fit an int. This exception ends the
  // whole load, unlike a decoding error, which drops one frame; the earlier frames remain.
  if (std::int64_t(screenWidth) * screenHeight > kGIFMaxImagePixels ||
      FDecodedBytes + bytes > kGIFMaxDecodedBytes)
    throw EGIFImageError(QStringLiteral("Out of memory"));
  AllocatePaletteImage(frame->FData, width, height);
  // Counted at allocation, so a frame dropped later by a decoding error still uses up part of the
  // limit.
  FDecodedBytes += bytes;

  // Each frame has its own copy of the colours, so making one entry transparent below does not
  // affect other frames.
  TAlphaColor* palette = frame->FData.Palette.get();
  frame->FHasLocalPal = (packed & 0x80) != 0;
  if (frame->FHasLocalPal)
    ReadPalette(stream, palette, 2 << (packed & 7));
  else if (FHasPalette)
    std::copy(FPalette.begin(), FPalette.end(), palette);
  else
    FillFallbackPalette(palette);

  if (left > screenWidth + 1 || top > screenHeight + 1) return;

  // Without a graphic control block the frame keeps the transparency, disposal and delay it was
  // created with.
  if (FHasGraphicControl) {
    // Bit 0 is the transparency flag and bits 2 to 4 the disposal: 0x09 means transparent with
    // disposal 2.
    const std::uint8_t control = FGraphicControl[1];
    frame->FHasTransparency = (control & 1) != 0;
    frame->FDisposal = TGIFDisposalMethod((control >> 2) & 7);
    if (frame->FHasTransparency) {
      frame->FTransIndex = FGraphicControl[4];
      palette[frame->FTransIndex] &= 0x00FFFFFFu;
    }
    const int delay = LittleEndian16(FGraphicControl.data() + 2);
    // The file counts in hundredths of a second, so 10 becomes 100 ms.
    frame->FDelay = delay > 0 ? delay * 10 : kDefaultDelayMs;
  }

  try {
    // The data is copied out before decoding, so the stream already stands behind this image if
    // the decoder throws, and Parse can go on with the next block.
    const QByteArray data = CopyImageData(stream);
    GIFDecodeLZW(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()),
                 width, height, (packed & 0x40) != 0, frame->FData.Bits.get());
  } catch (const std::exception&) {
    // A damaged image costs only its own frame; the file goes on after its data.
    return;
  }
  // Just fully decoded frames are added, so indices run without gaps and may differ from the
  // image's position in the file.
  FFrames.push_back(std::move(frame));
}

// Leaves the bitmap empty for an index out of range. Asking again for the frame composed last
// copies the cache and composes nothing.
void TGIFData::Render(int AFrameIndex, TBitmap* ABitmap) {
  if (AFrameIndex < 0 || AFrameIndex >= FrameCount()) {
    ABitmap->SetSize(0, 0);
    return;
  }
  if (AFrameIndex == FCachedIndex && !FCachedFrame->IsEmpty()) {
    ABitmap->Assign(*FCachedFrame);
    return;
  }
  QImage target(FHeader.ScreenWidth, FHeader.ScreenHeight, QImage::Format_ARGB32_Premultiplied);
  // Qt gives a null image when the allocation fails or the size is zero.
  if (target.isNull()) throw EGIFImageError(QStringLiteral("Out of memory"));
  target.fill(Qt::transparent);
  ComposeFrame(AFrameIndex, target);
  ABitmap->SetImage(target);
}

void TGIFData::ClearFrameRect(QImage& target, const TGIFFrame& frame, TAlphaColor color) const {
  const int right = std::min(frame.FLeft + frame.FWidth, target.width());
  const int bottom = std::min(frame.FTop + frame.FHeight, target.height());
  // The target holds premultiplied pixels, so the colour has to be converted before it is written
  // directly.
  const QRgb value = qPremultiply(color);
  for (int y = frame.FTop; y < bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    // A frame may start beyond the right edge. With a screen of 100 and a left of 101 both ends
    // become 100, and nothing is filled.
    std::fill(line + std::min(frame.FLeft, right), line + right, value);
  }
}

// Builds frame `index` on `target` and leaves the result in the cache for the next one.
void TGIFData::ComposeFrame(int index, QImage& target) {
  const TGIFFrame& frame = *FFrames[std::size_t(index)];
  const TGIFFrame* previous = index > 0 ? FFrames[std::size_t(index - 1)].get() : nullptr;
  // The cache shows the previous frame as drawn. If that frame asks for the picture before it to
  // be restored, the cache holds the wrong picture and a replay is needed.
  const bool cacheUsable = !FCachedFrame->IsEmpty() && previous && FCachedIndex == index - 1 &&
                           previous->FDisposal != TGIFDisposalMethod::dmRestorePrevious;
  TAlphaColor background = frame.FData.Palette[std::size_t(frame.FBackIndex)];
  if (cacheUsable) {
    target = FCachedFrame->Image();
    if (previous->FDisposal == TGIFDisposalMethod::dmRestoreBackground) {
      // A frame with transparency is cleared to transparent, not to the background colour, so no
      // coloured box is left behind.
      if (previous->FHasTransparency) background = 0;
      ClearFrameRect(target, *previous, background);
    }
  } else {
    FCachedFrame->SetSize(0, 0);
    FCachedIndex = -1;
    if (frame.FHasTransparency) background = 0;
    target.fill(qPremultiply(background));
    // A full-screen frame that restores the background wipes everything before it: replay from
    // the last such frame.
    int start = 0;
    // With frame 3 full-screen and restoring the background, asking for frame 5 starts at 3,
    // applies 4 and then draws 5; frames 0 to 2 are not touched.
    for (int j = index - 1; j >= 1; --j) {
      const TGIFFrame& f = *FFrames[std::size_t(j)];
      if (f.FWidth == FHeader.ScreenWidth && f.FHeight == FHeader.ScreenHeight &&
          f.FDisposal == TGIFDisposalMethod::dmRestoreBackground) {
        start = j;
        break;
      }
    }
    // A starting frame that restores the background needs no work, since the canvas is already
    // filled. Frames that restore the previous picture are passed over, because they leave nothing
    // behind.
    for (int j = start; j < index; ++j) {
      const TGIFFrame& f = *FFrames[std::size_t(j)];
      if (f.FDisposal == TGIFDisposalMethod::dmNoRemoval ||
          f.FDisposal == TGIFDisposalMethod::dmLeave)
        PaletteImageToBitmap(f.FData, target, f.FLeft, f.FTop);
      else if (f.FDisposal == TGIFDisposalMethod::dmRestoreBackground && j > start)
        ClearFrameRect(target, f, background);
    }
  }
  PaletteImageToBitmap(frame.FData, target, frame.FLeft, frame.FTop);
  // Cached before this frame's own disposal is applied; that is done when the next frame is
  // composed.
  FCachedFrame->SetImage(target);
  FCachedIndex = index;
}

// Getters without setters, so a frame's values can be read through this table but not changed.
ZT_RTTI_CLASS(TGIFFrame) {
  b.Public();
  b.Property("Left", &TGIFFrame::Left);
  b.Property("Top", &TGIFFrame::Top);
  b.Property("Width", &TGIFFrame::Width);
  b.Property("Height", &TGIFFrame::Height);
  b.Property("Disposal", &TGIFFrame::Disposal);
  b.Property("Delay", &TGIFFrame::Delay);
  b.Property("HasTransparency", &TGIFFrame::HasTransparency);
}

ZT_RTTI_CLASS(TGIFData) {
  b.Public();
  b.Property("FrameCount", &TGIFData::FrameCount);
  b.Method("LoadFromStream", &TGIFData::LoadFromStream, {"AStream"});
  b.Method("LoadFromFile", &TGIFData::LoadFromFile, {"AFilename"});
  b.Method("SaveToStream", &TGIFData::SaveToStream, {"AStream"});
  b.Method("SaveToFile", &TGIFData::SaveToFile, {"AFilename"});
  b.Method("Clear", &TGIFData::Clear);
  b.Method("IsEmpty", &TGIFData::IsEmpty);
  b.Method("GetFrame", &TGIFData::GetFrame, {"AIndex"});
  b.Method("Render", &TGIFData::Render, {"AFrameIndex", "ABitmap"});
}

}  // namespace zt
