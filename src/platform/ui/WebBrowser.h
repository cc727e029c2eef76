#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Events.h"

#include <QString>
#include <memory>

namespace zt {

class TWebEngineHost;

// The page engine could not be loaded (its module is missing or broken).
ZT_EXCEPTION(EWebEngineUnavailable, Exception)

// QtWebEngine wants OpenGL contexts shared across the process, which must be said before the
// application object exists; the engine itself is loaded later, with the first page.
void PrepareWebEngineBeforeApplication();

// The framework's web browser control: Chromium through QtWebEngine, shown in the control's place.
// The page engine starts with the first page the control is asked to show, so forms that only
// place a browser cost nothing. Every navigation of the main frame is announced before it starts
// (OnBeforeNavigate may cancel it) and after it ends (OnNavigateComplete).
class TWebBrowser : public TControl {
  ZT_CLASS(TWebBrowser, TControl)
 public:
  explicit TWebBrowser(TComponent* owner = nullptr);
  ~TWebBrowser() override;

  QString URL() const;
  // Navigates to a new address; an empty one only clears the stored address.
  void SetURL(const QString& url);
  bool CanGoBack() const;
  bool CanGoForward() const;
  bool EnableCaching() const { return FEnableCaching; }
  // Off: reloads bypass the cache.
  void SetEnableCaching(bool enable) { FEnableCaching = enable; }
  bool IsLoading() const;

  void Navigate();
  void Navigate(const QString& url);
  void GoBack();
  void GoForward();
  void Reload();
  void Stop();
  void LoadFromStrings(const QString& content, const QString& baseUrl);
  // Runs a script in the loaded page (asynchronously; its result is not awaited).
  virtual void EvaluateJavaScript(const QString& script);

  TNotifyEvent OnDidStartLoad() const { return FOnDidStartLoad; }
  void SetOnDidStartLoad(TNotifyEvent handler) { FOnDidStartLoad = std::move(handler); }
  TNotifyEvent OnDidFinishLoad() const { return FOnDidFinishLoad; }
  void SetOnDidFinishLoad(TNotifyEvent handler) { FOnDidFinishLoad = std::move(handler); }
  TNotifyEvent OnDidFailLoadWithError() const { return FOnDidFailLoadWithError; }
  void SetOnDidFailLoadWithError(TNotifyEvent handler) {
    FOnDidFailLoadWithError = std::move(handler);
  }
  // Before each navigation of the page (the original's should-start-load).
  TNotifyEvent OnShouldStartLoadWithRequest;
  // Before: the address, and Cancel to stop it. Complete: how it ended (Success, ErrorCode: 0, an
  // HTTP status or the engine's network error).
  TWebBeforeNavigateEvent OnBeforeNavigate;
  TWebNavigateCompleteEvent OnNavigateComplete;

  // The page engine's reports.
  void DoDidStartLoad() { FOnDidStartLoad(this); }
  void DoDidFinishLoad() { FOnDidFinishLoad(this); }
  void DoDidFailLoad() { FOnDidFailLoadWithError(this); }
  // True when the navigation to `url` may go ahead.
  bool DoBeforeNavigate(const QString& url);
  void DoNavigateComplete(const QString& url, bool success, int errorCode);

 protected:
  void Resize() override;
  void Paint() override;

 private:
  TWebEngineHost* Engine();

  QString FURL;
  bool FEnableCaching = true;
  TNotifyEvent FOnDidStartLoad;
  TNotifyEvent FOnDidFinishLoad;
  TNotifyEvent FOnDidFailLoadWithError;
  std::unique_ptr<TWebEngineHost> FEngine;
};

}  // namespace zt
