#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <cstdint>

namespace zt {

class TLayout;
class TShellOverlays;

// The program's only window: owner of every shell component (overlays, the shell's project
// session, the sign-in and home views) and the target of the process-wide hooks of the web API
// client and the session store.
class TFrmMain : public TForm {
  ZT_CLASS(TFrmMain, TForm)
 public:
  explicit TFrmMain(TComponent* owner = nullptr);
  ~TFrmMain() override;

  // Hands the three texts unchanged to the overlays' runtime error card.
  void ShowRuntimeError(const QString& AFriendlyMessage, const QString& ATechnicalDetail,
                        const QString& APosition);

  TShellOverlays* Overlays() const { return FOverlays; }

 private:
  void FormCreate();

  TShellOverlays* FOverlays = nullptr;
};

// The main window while it exists; the exception handler reads it.
extern TFrmMain* FrmMain;

}  // namespace zt
