/*
 * Holds a picture as one QImage, kept either null (the empty state) or in the single format
 * kFormat. Loading and copying all pass through SetImage, which converts the pixels and calls
 * Changed. The loaders decode into a local image first, so a failed load throws and leaves the old
 * picture as it was.
 */
#include "platform/ui/Bitmap.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Canvas.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace zt {

ZT_DEFINE_CLASS(TBitmap, TUiPersistent)
ZT_DEFINE_CLASS(EBitmapLoadingFailed, Exception)
ZT_DEFINE_CLASS(EBitmapSavingFailed, Exception)

namespace {
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) {
  SetSize(width, height);
}

TBitmap::~TBitmap() = default;

// Asking for the present size keeps the pixels and skips Changed. Any other size discards the
// picture instead of scaling it: 4 x 4 to 8 x 8 gives a transparent image, and 4 x 0 gives the
// empty one.
void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  if (width <= 0 || height <= 0) {
    FImage = QImage();
  } else {
    FImage = QImage(width, height, kFormat);
    FImage.fill(Qt::transparent);
  }
  Changed();
}

void TBitmap::Clear(TAlphaColor color) {
  if (FImage.isNull()) return;
  FImage.fill(ToQColor(color));
  Changed();
}

TAlphaColor TBitmap::Pixel(int x, int y) const {
  // Coordinates outside the picture give Null, and so does every coordinate of an empty bitmap.
  if (!FImage.valid(x, y)) return TAlphaColors::Null;
  return FromQColor(FImage.pixelColor(x, y));
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  SetImage(other.FImage);
}

void TBitmap::SetImage(QImage image) {
  FImage = image.isNull() ? QImage() : image.convertToFormat(kFormat);
  Changed();
}

void TBitmap::LoadFromFile(const QString& fileName) {
  QImageReader reader(fileName);
  // The content decides the decoder, so a PNG file named with a .jpg suffix still loads.
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull())
    throw EBitmapLoadingFailed(QStringLiteral("Loading bitmap failed (%1)").arg(fileName));
  SetImage(std::move(image));
}

void TBitmap::LoadFromBytes(const QByteArray& data) {
  QImage image;
  if (!image.loadFromData(data))
    throw EBitmapLoadingFailed(QStringLiteral("Loading bitmap failed"));
  SetImage(std::move(image));
}

void TBitmap::SaveToFile(const QString& fileName) const {
  const QString suffix = QFileInfo(fileName).suffix();
  // "photo.jpg" is written as JPG and "photo" as PNG; a suffix Qt has no writer for makes the save
  // fail and throws.
  const QByteArray format = suffix.isEmpty() ? QByteArray("PNG") : suffix.toUpper().toLatin1();
  if (FImage.isNull() || !FImage.save(fileName, format.constData()))
    throw EBitmapSavingFailed(QStringLiteral("Saving bitmap failed (%1)").arg(fileName));
}

QByteArray TBitmap::SaveToBytes(const char* format) const {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (FImage.isNull() || !FImage.save(&buffer, format))
    throw EBitmapSavingFailed(QStringLiteral("Saving bitmap failed"));
  return out;
}

TCanvas* TBitmap::Canvas() {
  // Created on first use and owned by the bitmap, so callers must not delete the pointer or keep
  // it after the bitmap is gone.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return FCanvas.get();
}

void TBitmap::Assign(TPersistent* source) {
  if (!AssignFrom<TBitmap>(source)) TUiPersistent::Assign(source);
}

ZT_RTTI_CLASS(TBitmap) {
  b.Public();
  b.Property("Width", &TBitmap::Width);
  b.Property("Height", &TBitmap::Height);
  b.Property("IsEmpty", &TBitmap::IsEmpty);
  b.Method("SetSize", &TBitmap::SetSize, {"AWidth", "AHeight"});
  b.Method("Clear", &TBitmap::Clear, {"AColor"});
  b.Method("LoadFromFile", &TBitmap::LoadFromFile, {"AFileName"});
  b.Method("SaveToFile", &TBitmap::SaveToFile, {"AFileName"});
}

}  // namespace zt
