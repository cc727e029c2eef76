#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"

namespace zt {

class TEdit;
class TForm;
class TLabel;
class TLayout;
class TRectangle;

using TJoinJoinedEvent = TEvent<void(TObject* Sender, const QString& AMessage)>;

// The modal overlay in which the user joins a further project by its firm and project codes.
// Every opening builds fresh controls, so a reopened dialog starts empty.
class TJoinProjectDialog : public TComponent {
  ZT_CLASS(TJoinProjectDialog, TComponent)
 public:
  static constexpr int kCodePartLength = 5;

  explicit TJoinProjectDialog(TForm* host);

  void Show();
  // Refused while a request runs: the reply decides.
  void Close(TObject* sender);
  bool IsOpen() const { return FOverlay != nullptr; }
  bool TryHardwareBack() const { return false; }
  TRectangle* Card() const { return FCard; }

  TNotifyEvent OnVisibilityChanged;
  TNotifyEvent OnPrepareClose;
  TJoinJoinedEvent OnJoined;

  TLayout* Overlay() const { return FOverlay; }
  TEdit* FirmEdit() const { return FFirmEdit; }
  TEdit* ProjectEdit() const { return FProjectEdit; }
  TRectangle* FirmBox() const { return FFirmBox; }
  TRectangle* ProjectBox() const { return FProjectBox; }
  TLabel* ErrorLabel() const { return FErrorLabel; }
  TRectangle* SubmitButton() const { return FSubmitButton; }
  TLabel* SubmitLabel() const { return FSubmitLabel; }
  TRectangle* CancelButton() const { return FCancelButton; }
  bool Busy() const { return FBusy; }

 private:
  void BuildOverlay();
  void BuildHeader();
  void BuildFields();
  void BuildButtons();
  void JoinCodeChanged(TObject* sender);
  void SplitWholeCode(const QString& code);
  void SubmitJoinProject(TObject* sender);
  void CancelClick(TObject* sender);
  void ForgetControls();

  TForm* FHost = nullptr;
  TLayout* FOverlay = nullptr;
  TRectangle* FCard = nullptr;
  TRectangle* FFirmBox = nullptr;
  TEdit* FFirmEdit = nullptr;
  TRectangle* FProjectBox = nullptr;
  TEdit* FProjectEdit = nullptr;
  TLabel* FErrorLabel = nullptr;
  TRectangle* FSubmitButton = nullptr;
  TLabel* FSubmitLabel = nullptr;
  TRectangle* FCancelButton = nullptr;
  bool FBusy = false;
  bool FNormalising = false;
};

// Upper-cases ASCII letters and keeps only 0-9 and A-Z.
QString NormaliseJoinCode(const QString& text);

}  // namespace zt
