#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Control.h"

#include <QString>

namespace zt {

// The framework's web browser control as script forms use it: an address, navigation, page
// scripts and the load events. This system has no page engine (QtWebEngine is not installed),
// so the control keeps its address and history calls but shows no page and raises no load
// events by itself; a page engine, when one is added, reports through DoDidStartLoad,
// DoDidFinishLoad and DoDidFailLoad and runs page scripts in EvaluateJavaScript.
class TWebBrowser : public TControl {
  ZT_CLASS(TWebBrowser, TControl)
 public:
  explicit TWebBrowser(TComponent* owner = nullptr);
  ~TWebBrowser() override;

  const QString& URL() const { return FURL; }
  void SetURL(const QString& url) { FURL = url; }
  bool CanGoBack() const { return false; }
  bool CanGoForward() const { return false; }

  void Navigate();
  void Navigate(const QString& url);
  void GoBack() {}
  void GoForward() {}
  void Reload() {}
  void LoadFromStrings(const QString& content, const QString& baseUrl);
  // Runs a script in the loaded page; without a page engine there is no page to run it in.
  virtual void EvaluateJavaScript(const QString& script);

  TNotifyEvent OnDidStartLoad() const { return FOnDidStartLoad; }
  void SetOnDidStartLoad(TNotifyEvent handler) { FOnDidStartLoad = std::move(handler); }
  TNotifyEvent OnDidFinishLoad() const { return FOnDidFinishLoad; }
  void SetOnDidFinishLoad(TNotifyEvent handler) { FOnDidFinishLoad = std::move(handler); }
  TNotifyEvent OnDidFailLoadWithError() const { return FOnDidFailLoadWithError; }
  void SetOnDidFailLoadWithError(TNotifyEvent handler) {
    FOnDidFailLoadWithError = std::move(handler);
  }

  // The page engine's reports.
  void DoDidStartLoad() { FOnDidStartLoad(this); }
  void DoDidFinishLoad() { FOnDidFinishLoad(this); }
  void DoDidFailLoad() { FOnDidFailLoadWithError(this); }

 private:
  QString FURL;
  TNotifyEvent FOnDidStartLoad;
  TNotifyEvent FOnDidFinishLoad;
  TNotifyEvent FOnDidFailLoadWithError;
};

}  // namespace zt
