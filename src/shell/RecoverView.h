/*
 * Declares a recovery form as a single view that holds three stage layouts, the controls inside
 * them and the handlers that react to them. The builders are split by stage, next to small
 * factories for a stage, a link and a password field, and the private fields hold the pointers
 * that the getters expose. A pair of flags sits beside the pointers as state of the whole view.
 */
#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "shell/AppUi.h"

namespace zt {

class TLabel;
class TPath;

// Password recovery in three stages on one screen: the e-mail address, the e-mailed code, the new
// password. The code is judged by the server only together with the new password, so the code
// stage merely checks its length.
class TRecoverView : public TAppView {
  ZT_CLASS(TRecoverView, TAppView)
 public:
  explicit TRecoverView(TComponent* owner = nullptr);

  void ResetState();

  TNotifyEvent OnBack;

  // Each getter hands out the raw pointer held by the view and gives up no ownership. The fields
  // start as null, so a getter can return null until its control has been assigned.
  TLayout* EmailStage() const { return FEmailStage; }
  TLayout* CodeStage() const { return FCodeStage; }
  TLayout* PasswordStage() const { return FPasswordStage; }
  TEdit* EmailEdit() const { return FEmail; }
  TEdit* PasswordEdit() const { return FPassword; }
  TEdit* ConfirmationEdit() const { return FConfirmation; }
  TVerificationCodeRow* CodeRow() const { return FCodeRow; }
  TRectangle* EmailBox() const { return FEmailBox; }
  TRectangle* PasswordBox() const { return FPasswordBox; }
  TRectangle* ConfirmationBox() const { return FConfirmationBox; }
  TRectangle* FindButton() const { return FFindButton; }
  TRectangle* ContinueButton() const { return FContinueButton; }
  TRectangle* SaveButton() const { return FSaveButton; }
  TRectangle* PasswordHitArea() const { return FPasswordHitArea; }
  TRectangle* ConfirmationHitArea() const { return FConfirmationHitArea; }
  TPath* PasswordIcon() const { return FPasswordIcon; }
  TPath* ConfirmationIcon() const { return FConfirmationIcon; }
  TLabel* CodeSubtitle() const { return FCodeSubtitle; }
  TLabel* BackLink() const { return FBackLink; }
  TLabel* ChangeEmailLink() const { return FChangeEmailLink; }
  TLabel* ReenterCodeLink() const { return FReenterCodeLink; }

 private:
  TLayout* CreateStage();
  TLabel* CreateLink(TLayout* stage, const QString& text, float top, TNotifyEvent onClick);
  // The edit is the return value, while the frame, hit area and icon come back through references
  // to pointers. That lets one call fill a whole set of members for a password field.
  TEdit* CreatePasswordField(TLayout* stage, const QString& prompt, float top, TRectangle*& frame,
                             TRectangle*& hitArea, TPath*& icon);
  void BuildEmailStage();
  void BuildCodeStage();
  void BuildPasswordStage();
  void ShowEmailStage();
  void ShowCodeStage();
  void ShowPasswordStage();
  // Handlers with a sender have the shape a TNotifyEvent needs; the stage methods without one can
  // be called directly from code.
  void ShowEmailStageClick(TObject* sender);
  void ShowCodeStageClick(TObject* sender);
  void BackClick(TObject* sender);
  void FindClick(TObject* sender);
  void ContinueClick(TObject* sender);
  void SaveClick(TObject* sender);
  void TogglePasswordVisibility(TObject* sender);
  void RaiseBack();

  TLayout* FEmailStage = nullptr;
  TLayout* FCodeStage = nullptr;
  TLayout* FPasswordStage = nullptr;
  TEdit* FEmail = nullptr;
  TEdit* FPassword = nullptr;
  TEdit* FConfirmation = nullptr;
  TVerificationCodeRow* FCodeRow = nullptr;
  TRectangle* FEmailBox = nullptr;
  TRectangle* FPasswordBox = nullptr;
  TRectangle* FConfirmationBox = nullptr;
  TRectangle* FFindButton = nullptr;
  TRectangle* FContinueButton = nullptr;
  TRectangle* FSaveButton = nullptr;
  TPath* FPasswordIcon = nullptr;
  TPath* FConfirmationIcon = nullptr;
  TRectangle* FPasswordHitArea = nullptr;
  TRectangle* FConfirmationHitArea = nullptr;
  TLabel* FCodeSubtitle = nullptr;
  TLabel* FBackLink = nullptr;
  TLabel* FChangeEmailLink = nullptr;
  TLabel* FReenterCodeLink = nullptr;
  bool FRecovering = false;
  bool FSavingPassword = false;
};

}  // namespace zt
