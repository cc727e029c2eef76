#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>

namespace zt {

class TCustomForm;
class TFmxObject;
class TLabel;
class TLayout;

// The four full-window overlays of the shell: the project-loading card, the small service-loading
// card, the "project running" strip and the error card. Each is a layout that catches every click
// underneath; it exists only while shown. The owner hears when one of the first three comes or
// goes, so that it can hide native controls that would paint through.
class TShellOverlays : public TComponent {
  ZT_CLASS(TShellOverlays, TComponent)
 public:
  explicit TShellOverlays(TCustomForm* AHost);
  ~TShellOverlays() override;

  void ShowProjectLoading(const QString& AProjectName);
  void HideProjectLoading();
  bool IsProjectLoading() const { return FProjectLoading != nullptr; }

  void ShowServiceLoading();
  void HideServiceLoading();
  bool IsServiceLoading() const { return FServiceLoading != nullptr; }

  void ShowProjectRunning();
  void HideProjectRunning();
  bool IsProjectRunning() const { return FProjectRunning != nullptr; }

  void ShowProjectError(const QString& AProjectName, const QString& AMessage,
                        const QString& ACopyText, bool AUseScriptTranslator);
  void ShowRuntimeError(const QString& AFriendlyMessage, const QString& ATechnicalDetail,
                        const QString& APosition);
  void CloseProjectError();

  // The error card while it is shown (tests look inside it), and what its copy button copies.
  TLayout* ProjectErrorCard() const { return FProjectError; }
  const QString& ProjectErrorText() const { return FProjectErrorText; }
  TLabel* ProjectErrorCopyLabel() const { return FProjectErrorCopyLabel; }
  TLayout* ProjectLoadingLayer() const { return FProjectLoading; }
  TLayout* ServiceLoadingLayer() const { return FServiceLoading; }
  TLayout* ProjectRunningLayer() const { return FProjectRunning; }

  TNotifyEvent OnVisibilityChanged;

 protected:
  // A card put on a script form goes with that form; its field must not outlive it.
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  TLayout* NewLayer(TFmxObject* parent);
  void HideLayer(TLayout*& layer);
  void VisibilityChanged();
  void CopyProjectError(TObject* Sender);
  static QString ChooseErrorMessage(const QString& AMessage, bool AUseScriptTranslator);

  TCustomForm* FHost;
  TLayout* FProjectLoading = nullptr;
  TLayout* FServiceLoading = nullptr;
  TLayout* FProjectRunning = nullptr;
  TLayout* FProjectError = nullptr;
  QString FProjectErrorText;
  TLabel* FProjectErrorCopyLabel = nullptr;
  // Queued frees hold this weakly, so none reaches a card the owner has already freed.
  std::shared_ptr<TShellOverlays*> FAlive;
};

}  // namespace zt
