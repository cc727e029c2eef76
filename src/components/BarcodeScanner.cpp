#include "components/BarcodeScanner.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialogs.h"

namespace zt {

ZT_DEFINE_CLASS(TZtBarcodeScannerSession, TComponent)

TZtBarcodeScannerSession::TZtBarcodeScannerSession(TComponent* AOwner, TObject* ATarget,
                                                   const QString& AAfterScript)
    : TComponent(AOwner),
      FTarget(ATarget),
      FAfterScript(AAfterScript.trimmed()),
      FSection(std::make_unique<TBitmap>()) {}

// Defined here, where TBitmap is a complete type, because the unique_ptr member must be able to
// delete it.
TZtBarcodeScannerSession::~TZtBarcodeScannerSession() = default;

void TZtBarcodeScannerSession::Start() {
  ShowMessage(kBarcodeNeedsCameraDevice);
  // Must stay the last statement, since no member may be touched after it. It also means a session
  // has to be created with new.
  TObject::Free(this);
}

void StartBarcodeScanner(TComponent* AOwner, TObject* ATarget, const QString& AAfterScript) {
  if (!AOwner || !ATarget) return;
  // The owner holds the session until Start frees it.
  auto* session = new TZtBarcodeScannerSession(AOwner, ATarget, AAfterScript);
  session->Start();
}

ZT_RTTI_CLASS(TZtBarcodeScannerSession) {
  b.Constructor<TComponent*, TObject*, QString>("Create", {"AOwner", "ATarget", "AAfterScript"});
  b.Public();
  b.Method("Start", &TZtBarcodeScannerSession::Start);
}

}  // namespace zt
