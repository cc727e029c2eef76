#pragma once

#include "components/GifImageError.h"
#include "components/GifPaletteImage.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TPersistent.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TBitmap;
class TBufferedStream;
class TMemoryStream;
class TStream;

// What happens to a frame's area before the next frame is drawn: the three disposal bits of the
// graphic control extension, taken as they are.
ZT_ENUM(TGIFDisposalMethod, dmNoRemoval, dmLeave, dmRestoreBackground, dmRestorePrevious,
        dmReserved4, dmReserved5, dmReserved6, dmReserved7)

using TTripleChar = std::array<char, 3>;
using TPalette32Size256 = std::array<TAlphaColor, kGIFPaletteLength>;

// One image of a GIF file, already decoded.
class TGIFFrame : public TObject {
  ZT_CLASS(TGIFFrame, TObject)
 public:
  TGIFFrame() = default;
  TGIFFrame(const TGIFFrame&) = delete;
  TGIFFrame& operator=(const TGIFFrame&) = delete;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TGIFDisposalMethod Disposal() const { return FDisposal; }
  // Milliseconds.
  int Delay() const { return FDelay; }
  bool HasTransparency() const { return FHasTransparency; }
  const TGIFPaletteImage& Data() const { return FData; }

 private:
  friend class TGIFData;
  bool FHasLocalPal = false;
  std::int32_t FTransIndex = 0;
  std::int32_t FBackIndex = 0;
  std::int32_t FLeft = 0;
  std::int32_t FTop = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  TGIFDisposalMethod FDisposal = TGIFDisposalMethod::dmNoRemoval;
  std::int32_t FDelay = 0;
  bool FHasTransparency = false;
  TGIFPaletteImage FData;
};

// A whole GIF file (GIF87a or GIF89a): every frame decoded to palette indices, composed on demand
// into a bitmap of the logical screen size with the disposal methods of the frames before it.
// The file's bytes are kept as read, so saving writes them back unchanged; there is no encoder.
// A damaged file keeps the frames read before the damage.
class TGIFData : public TPersistent {
  ZT_CLASS(TGIFData, TPersistent)
 public:
  struct TGIFHeader {
    TTripleChar Signature{};
    TTripleChar Version{};
    std::uint16_t ScreenWidth = 0;
    std::uint16_t ScreenHeight = 0;
    std::uint8_t PackedFields = 0;
    std::uint8_t BackColorIndex = 0;
    std::uint8_t AspectRatio = 0;
  };

  TGIFData();
  ~TGIFData() override;
  TGIFData(const TGIFData&) = delete;
  TGIFData& operator=(const TGIFData&) = delete;

  // Reads AStream from its beginning, whatever its position. The bytes are stored and Changed
  // runs also when parsing fails; the failure then goes on to the caller.
  void LoadFromStream(TStream* AStream);
  void LoadFromFile(const QString& AFilename);
  void SaveToStream(TStream* AStream);
  void SaveToFile(const QString& AFilename);
  void Clear();
  void Assign(TPersistent* Source) override;
  bool EqualsTo(const TGIFData* AData) const;
  bool IsEmpty() const;

  TGIFFrame* GetFrame(int AIndex) const;
  int FrameCount() const { return int(FFrames.size()); }
  const TGIFHeader& Header() const { return FHeader; }

  // Composes frame AFrameIndex into ABitmap at the logical screen size; an index out of range
  // leaves the bitmap empty.
  void Render(int AFrameIndex, TBitmap* ABitmap);

 protected:
  // Runs after every load and clear; the animated control repaints from here.
  virtual void Changed() {}

 private:
  void Parse(TBufferedStream& stream);
  std::uint8_t ReadExtensions(TBufferedStream& stream, std::uint8_t current);
  void ReadFrame(TBufferedStream& stream);
  void ReadPalette(TBufferedStream& stream, TAlphaColor* palette, int length);
  void FillFallbackPalette(TAlphaColor* palette) const;
  void DiscardFrames();
  void ComposeFrame(int index, QImage& target);
  void ClearFrameRect(QImage& target, const TGIFFrame& frame, TAlphaColor color) const;

  std::unique_ptr<TMemoryStream> FStream;
  TGIFHeader FHeader;
  std::vector<std::unique_ptr<TGIFFrame>> FFrames;
  std::unique_ptr<TBitmap> FCachedFrame;
  int FCachedIndex = -1;
  bool FHasPalette = false;
  int FPaletteLength = 0;
  TPalette32Size256 FPalette{};
  // The graphic control extension of the current run of extensions, kept for the next image.
  bool FHasGraphicControl = false;
  std::array<std::uint8_t, 6> FGraphicControl{};
  // Bytes of images and colour tables allocated by this load, against kGIFMaxDecodedBytes.
  std::int64_t FDecodedBytes = 0;
};

}  // namespace zt
