#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"
#include "shell/AppEntry.h"

#include <QString>

namespace zt {

class TForm;
class TLabel;
class TLayout;
class TRectangle;

using TLeaveLeftEvent = TEvent<void(TObject* Sender, const QString& AMessage)>;

// Asks before leaving a project and sends the request. A modal overlay built afresh on every
// opening; while the request runs nothing closes it.
class TLeaveProjectDialog : public TComponent {
  ZT_CLASS(TLeaveProjectDialog, TComponent)
 public:
  explicit TLeaveProjectDialog(TForm* AHost);

  void Show(const TAppEntry& AEntry);
  void Close(TObject* Sender);
  bool IsOpen() const { return FOverlay != nullptr; }
  bool TryHardwareBack();
  bool Busy() const { return FBusy; }

  TNotifyEvent OnVisibilityChanged;
  TLeaveLeftEvent OnLeft;

  TLayout* Overlay() const { return FOverlay; }
  TRectangle* Scrim() const { return FScrim; }
  TLabel* ErrorLabel() const { return FErrorLabel; }
  TRectangle* SubmitButton() const { return FSubmitButton; }
  TLabel* SubmitLabel() const { return FSubmitLabel; }
  TRectangle* CancelButton() const { return FCancelButton; }

 private:
  void SubmitLeaveProject(TObject* Sender);

  TForm* FHost;
  TLayout* FOverlay = nullptr;
  TRectangle* FScrim = nullptr;
  TLabel* FErrorLabel = nullptr;
  TRectangle* FSubmitButton = nullptr;
  TLabel* FSubmitLabel = nullptr;
  TRectangle* FCancelButton = nullptr;
  bool FBusy = false;
  TAppEntry FTarget;
};

// Shows a project's join code (firm code, "-", project code) with a button that copies it.
class TActivationCodeDialog : public TComponent {
  ZT_CLASS(TActivationCodeDialog, TComponent)
 public:
  explicit TActivationCodeDialog(TForm* AHost);

  void Show(const TAppEntry& AEntry);
  void Close(TObject* Sender);
  bool IsOpen() const { return FOverlay != nullptr; }
  bool TryHardwareBack();
  const QString& Code() const { return FCode; }

  TNotifyEvent OnVisibilityChanged;

  TLayout* Overlay() const { return FOverlay; }
  TLabel* CopyLabel() const { return FCopyLabel; }
  TRectangle* CopyButton() const { return FCopyButton; }

 private:
  void CopyClick(TObject* Sender);

  TForm* FHost;
  TLayout* FOverlay = nullptr;
  TLabel* FCopyLabel = nullptr;
  TRectangle* FCopyButton = nullptr;
  QString FCode;
};

// The join code of an entry as the join dialog expects it; the project code alone, or the firm
// code (possibly empty) when one half is missing.
QString ComposeJoinCode(const TAppEntry& AEntry);

}  // namespace zt
