/*
 * Encodes text as a QR code with libqrencode and draws it on the control or into a bitmap.
 * Changing the text or the error correction level runs Encode, which refills the module grid,
 * repaints and offers a bitmap to OnGetQRCode. Colours and quiet zone do not affect the grid, so
 * their setters only repaint. An FSize of 0 means that there is no code, and both drawing routines
 * then show just the background.
 */
#include "platform/ui/QRCode.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"

#include <qrencode.h>
#include <QImage>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TQRCode, TControl)

namespace {

QRecLevel LevelOf(TQRErrorCorrection level) {
  switch (level) {
    case TQRErrorCorrection::Low:
      return QR_ECLEVEL_L;
    case TQRErrorCorrection::Quartile:
      return QR_ECLEVEL_Q;
    case TQRErrorCorrection::High:
      return QR_ECLEVEL_H;
    // Any level not listed above is encoded as M.
    default:
      return QR_ECLEVEL_M;
  }
}

}  // namespace

TQRCode::TQRCode(TComponent* owner) : TControl(owner) {
  SetSize(100, 100);
}

void TQRCode::SetText(const QString& text) {
  if (text == FText) return;
  FText = text;
  Encode();
}

void TQRCode::SetErrorCorrection(TQRErrorCorrection level) {
  FErrorCorrection = level;
  Encode();
}

void TQRCode::SetColor(TAlphaColor c) {
  FColor = c;
  Repaint();
}

void TQRCode::SetBackgroundColor(TAlphaColor c) {
  FBackgroundColor = c;
  Repaint();
}

void TQRCode::SetQuietZone(int modules) {
  // The margin is counted in modules, not pixels; values outside 0 to 10 are pulled to the nearer
  // end.
  FQuietZone = std::clamp(modules, 0, 10);
  Repaint();
}

bool TQRCode::Module(int x, int y) const {
  // The range checks come first and guard the index; the grid is stored row by row. Outside the
  // grid the answer is false.
  return x >= 0 && y >= 0 && x < FSize && y < FSize && FModules[std::size_t(y) * FSize + x];
}

void TQRCode::Encode() {
  // The old code is dropped first, so empty text or a failed encoding leaves no code rather than a
  // stale one.
  FSize = 0;
  FModules.clear();
  const QByteArray bytes = FText.toUtf8();
  if (!bytes.isEmpty()) {
    // Eight-bit mode keeps every character of the UTF-8 text; a text too long for the largest
    // code gives no code.
    QRcode* code = QRcode_encodeData(int(bytes.size()),
                                     reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                     LevelOf(FErrorCorrection));
    if (code) {
      FSize = code->width;
      FModules.resize(std::size_t(FSize) * FSize);
      // libqrencode keeps several flags in each byte; the lowest bit tells whether the module is
      // dark.
      for (std::size_t i = 0; i < FModules.size(); ++i) FModules[i] = code->data[i] & 1;
      QRcode_free(code);
    }
  }
  Repaint();
  if (OnGetQRCode && FSize > 0) {
    // The bitmap lives only for the duration of the event, so a handler that wants to keep the
    // picture must copy it.
    TBitmap bitmap;
    DrawToBitmap(&bitmap, 4);
    OnGetQRCode(this, &bitmap);
  }
}

void TQRCode::DrawToBitmap(TBitmap* bitmap, int scale) const {
  scale = std::max(1, scale);
  // The quiet zone counts on both sides: 21 modules with a zone of 2 at scale 4 give (21 + 4) * 4
  // = 100 pixels.
  const int side = (FSize + 2 * FQuietZone) * scale;
  // With no code and no quiet zone the side is 0, so at least one pixel is kept.
  QImage image(std::max(1, side), std::max(1, side), QImage::Format_ARGB32_Premultiplied);
  image.fill(ToQColor(FBackgroundColor));
  const QRgb ink = ToQColor(FColor).rgba();
  for (int y = 0; y < FSize; ++y)
    for (int x = 0; x < FSize; ++x)
      if (Module(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            image.setPixel((x + FQuietZone) * scale + dx, (y + FQuietZone) * scale + dy, ink);
  bitmap->SetImage(std::move(image));
}

void TQRCode::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(FBackgroundColor);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
  if (FSize == 0) return;
  const int total = FSize + 2 * FQuietZone;
  // The code stays square and centred. On a 120 by 100 control, 21 modules with a zone of 2 give a
  // side of 100 and modules of 4, so the first one starts at left 18 and top 8.
  const float side = std::min(Width(), Height());
  const float module = side / float(total);
  const float left = (Width() - side) / 2 + FQuietZone * module;
  const float top = (Height() - side) / 2 + FQuietZone * module;
  c->Fill()->SetColor(FColor);
  for (int y = 0; y < FSize; ++y)
    for (int x = 0; x < FSize; ++x)
      if (Module(x, y))
        // A hair wider than a module, so that neighbours meet without seams.
        c->FillRect({left + x * module, top + y * module, left + (x + 1) * module + 0.3f,
                     top + (y + 1) * module + 0.3f},
                    0, 0, kAllCorners, 1);
}

ZT_RTTI_CLASS(TQRCode) {
  using C = TQRCode;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("ModuleCount", &C::ModuleCount);
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("ErrorCorrection", &C::ErrorCorrection, &C::SetErrorCorrection);
  b.Property("Color", &C::Color, &C::SetColor);
  b.Property("BackgroundColor", &C::BackgroundColor, &C::SetBackgroundColor);
  b.Property("QuietZone", &C::QuietZone, &C::SetQuietZone).Default(2);
  b.Event("OnGetQRCode", &C::OnGetQRCode);
}

}  // namespace zt
