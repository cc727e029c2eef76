#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>

namespace zt {

class TBitmap;

// The camera barcode scanning session that scripts start. A desktop has no scanning camera: the
// session tells the user so and ends; the scanned-text target and the after-scan script wait for
// a device build.
class TZtBarcodeScannerSession : public TComponent {
  ZT_CLASS(TZtBarcodeScannerSession, TComponent)
 public:
  TZtBarcodeScannerSession(TComponent* AOwner, TObject* ATarget, const QString& AAfterScript);
  ~TZtBarcodeScannerSession() override;

  // Shows that scanning needs a camera device, then frees the session: do not use it afterwards.
  void Start();

  TObject* Target() const { return FTarget; }
  const QString& AfterScript() const { return FAfterScript; }

 private:
  TObject* FTarget = nullptr;
  QString FAfterScript;
  std::unique_ptr<TBitmap> FSection;
  // The camera of a device build; never created here.
  TComponent* FCamera = nullptr;
};

// The text the desktop shows in place of a scan.
inline const QString kBarcodeNeedsCameraDevice =
    QStringLiteral("Barkod okuyucu kamera destekli Android ve iOS cihazlarda kullanılabilir.");

// Starts a session owned by `AOwner` for `ATarget`; does nothing unless both are given, so no
// session is left without an owner.
void StartBarcodeScanner(TComponent* AOwner, TObject* ATarget, const QString& AAfterScript);

}  // namespace zt
