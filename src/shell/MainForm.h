#pragma once

#include "platform/ui/Form.h"
#include "shell/AppUi.h"

#include <QString>
#include <cstdint>

namespace zt {

class TLayout;
class TProjectSession;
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
  TProjectSession* Session() const { return FSession; }
  TLayout* AppRoot() const { return FAppRoot; }

  // The web API client's busy notice: counts requests in flight and shows the small loading card
  // only where it helps (home views up, nothing else covering them).
  void HandleServiceBusy(bool ABusy);
  int ServiceRequestCount() const { return FServiceRequestCount; }
  void HandleSessionExpired();
  // Signs out once the runner has really closed its project; a second request meanwhile only
  // replaces the status shown afterwards.
  void BeginLogout(const QString& AText, bool AIsError, bool AHasStatus);
  void FinishLogout();
  bool LogoutStarted() const { return FLogoutStarted; }
  void ShowShellStatus(TObject* Sender, const QString& AText, bool AIsError);
  // While the update gate is up every key is swallowed.
  void SetUpdateGateVisible(bool AVisible) { FUpdateGateVisible = AVisible; }

  // Where the shell's status texts go until the sign-in shell takes them.
  TAppStatusEvent OnShellStatus;

 private:
  void FormCreate();
  void InstallHooks();
  void HandleKeyDown(TObject* Sender, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void HandleOverlayVisibility(TObject* Sender);

  TShellOverlays* FOverlays = nullptr;
  TProjectSession* FSession = nullptr;
  TLayout* FAppRoot = nullptr;
  int FServiceRequestCount = 0;
  bool FServiceLoadingSuppressed = false;
  bool FLogoutStarted = false;
  bool FLogoutHasStatus = false;
  bool FLogoutStatusIsError = false;
  QString FLogoutStatusText;
  bool FUpdateGateVisible = false;
};

// The main window while it exists; the exception handler reads it.
extern TFrmMain* FrmMain;

}  // namespace zt
