#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Events.h"

#include <QString>
#include <vector>

namespace zt {

class TBitmap;

enum class TQRErrorCorrection { Low, Medium, Quartile, High };
ZT_RTTI_ENUM(TQRErrorCorrection, Low, Medium, Quartile, High)

// Draws its Text as a QR code (libqrencode), the modules scaled to the largest square that fits,
// with a quiet zone of QuietZone modules around it. Each new code is also offered as a bitmap
// (OnGetQRCode, a TQRCodeEvent).
class TQRCode : public TControl {
  ZT_CLASS(TQRCode, TControl)
 public:
  explicit TQRCode(TComponent* owner = nullptr);

  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  TQRErrorCorrection ErrorCorrection() const { return FErrorCorrection; }
  void SetErrorCorrection(TQRErrorCorrection level);
  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor c);
  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor c);
  int QuietZone() const { return FQuietZone; }
  void SetQuietZone(int modules);

  // Modules per side; 0 when there is no code (no text, or text too long for a QR code).
  int ModuleCount() const { return FSize; }
  bool Module(int x, int y) const;
  // The code as a picture, `scale` pixels per module, quiet zone included.
  void DrawToBitmap(TBitmap* bitmap, int scale) const;

  TQRCodeEvent OnGetQRCode;

 protected:
  void Paint() override;

 private:
  void Encode();

  QString FText;
  TQRErrorCorrection FErrorCorrection = TQRErrorCorrection::Medium;
  TAlphaColor FColor = 0xFF000000;
  TAlphaColor FBackgroundColor = 0xFFFFFFFF;
  int FQuietZone = 2;
  int FSize = 0;
  std::vector<bool> FModules;
};

}  // namespace zt
