#pragma once

#include "platform/rtl/Exception.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/UiPersistent.h"

#include <QByteArray>
#include <QImage>
#include <memory>

namespace zt {

ZT_EXCEPTION(EBitmapLoadingFailed, Exception)
ZT_EXCEPTION(EBitmapSavingFailed, Exception)

class TCanvas;

// A picture in memory (32-bit premultiplied ARGB). Loads and saves every format the image
// plug-ins of this machine read (PNG, JPEG, BMP, GIF's first frame, WebP where present).
class TBitmap : public TUiPersistent {
  ZT_CLASS(TBitmap, TUiPersistent)
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  bool IsEmpty() const { return FImage.isNull(); }
  void SetSize(int width, int height);
  void Clear(TAlphaColor color);
  TAlphaColor Pixel(int x, int y) const;

  void Assign(const TBitmap& other);
  void Assign(TPersistent* source) override;
  void LoadFromFile(const QString& fileName);
  // Format from the content; raises EBitmapLoadingFailed when nothing can decode it.
  void LoadFromBytes(const QByteArray& data);
  // Format from the file suffix (PNG when there is none).
  void SaveToFile(const QString& fileName) const;
  QByteArray SaveToBytes(const char* format = "PNG") const;

  // A canvas on the bitmap for drawing outside any paint cycle (between BeginScene and EndScene).
  TCanvas* Canvas();

  const QImage& Image() const { return FImage; }
  void SetImage(QImage image);

 private:
  QImage FImage;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace zt
