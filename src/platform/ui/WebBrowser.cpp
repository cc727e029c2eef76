#include "platform/ui/WebBrowser.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiExceptions.h"

#include <QGraphicsProxyWidget>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace zt {

ZT_DEFINE_CLASS(TWebBrowser, TControl)

namespace {

// Asks the control before every navigation of the main frame.
class TControlledPage : public QWebEnginePage {
 public:
  TControlledPage(TWebBrowser* browser, QObject* parent)
      : QWebEnginePage(parent), FBrowser(browser) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (!isMainFrame) return true;
    bool accept = true;
    // Nothing may throw into the engine's call: a failing handler lets the navigation go.
    RunGuarded([&] { accept = FBrowser->DoBeforeNavigate(url.toString()); });
    return accept;
  }

 private:
  TWebBrowser* FBrowser;
};

}  // namespace

// The Chromium view inside the control's scene item.
class TWebEngineHost {
 public:
  explicit TWebEngineHost(TWebBrowser* browser) {
    FView = new QWebEngineView();
    FPage = new TControlledPage(browser, FView);
    FView->setPage(FPage);
    QObject::connect(FPage, &QWebEnginePage::loadingChanged,
                     [browser](const QWebEngineLoadingInfo& info) {
                       RunGuarded([&] { Report(browser, info); });
                     });
    FProxy = new QGraphicsProxyWidget(browser->SceneItem());
    FProxy->setWidget(FView);
  }

  ~TWebEngineHost() {
    // The page must not report to a control that is going.
    FPage->disconnect();
    FView->disconnect();
    delete FProxy;
  }

  QWebEngineView* View() const { return FView; }
  QWebEnginePage* Page() const { return FPage; }
  void Place(float w, float h) { FProxy->setGeometry(QRectF(0, 0, w, h)); }

 private:
  static void Report(TWebBrowser* browser, const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        browser->DoDidStartLoad();
        return;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        browser->DoDidFinishLoad();
        if (IsLiveObject(browser)) browser->DoNavigateComplete(info.url().toString(), true, 0);
        return;
      case QWebEngineLoadingInfo::LoadFailedStatus:
        browser->DoDidFailLoad();
        if (IsLiveObject(browser))
          browser->DoNavigateComplete(info.url().toString(), false, info.errorCode());
        return;
      default:
        return;
    }
  }

  QWebEngineView* FView = nullptr;  // owned by the proxy
  QWebEnginePage* FPage = nullptr;  // owned by the view
  QGraphicsProxyWidget* FProxy = nullptr;
};

TWebBrowser::TWebBrowser(TComponent* owner) : TControl(owner) {}

TWebBrowser::~TWebBrowser() = default;

TWebEngineHost* TWebBrowser::Engine() {
  if (!FEngine) {
    FEngine = std::make_unique<TWebEngineHost>(this);
    FEngine->Place(Width(), Height());
  }
  return FEngine.get();
}

QString TWebBrowser::URL() const {
  return FURL;
}

void TWebBrowser::SetURL(const QString& url) {
  if (url.trimmed().isEmpty()) {
    FURL = url;
    return;
  }
  Navigate(url);
}

bool TWebBrowser::CanGoBack() const {
  return FEngine && FEngine->View()->history()->canGoBack();
}

bool TWebBrowser::CanGoForward() const {
  return FEngine && FEngine->View()->history()->canGoForward();
}

bool TWebBrowser::IsLoading() const {
  return FEngine && FEngine->Page()->isLoading();
}

void TWebBrowser::Navigate() {
  if (FURL.trimmed().isEmpty()) return;
  Engine()->View()->load(QUrl::fromUserInput(FURL));
}

void TWebBrowser::Navigate(const QString& url) {
  FURL = url;
  Navigate();
}

void TWebBrowser::GoBack() {
  if (FEngine) FEngine->View()->back();
}

void TWebBrowser::GoForward() {
  if (FEngine) FEngine->View()->forward();
}

void TWebBrowser::Reload() {
  if (!FEngine) {
    Navigate();
    return;
  }
  FEngine->Page()->triggerAction(FEnableCaching ? QWebEnginePage::Reload
                                                : QWebEnginePage::ReloadAndBypassCache);
}

void TWebBrowser::Stop() {
  if (FEngine) FEngine->View()->stop();
}

void TWebBrowser::LoadFromStrings(const QString& content, const QString& baseUrl) {
  FURL = baseUrl;
  Engine()->View()->setHtml(content, QUrl(baseUrl));
}

void TWebBrowser::EvaluateJavaScript(const QString& script) {
  Engine()->Page()->runJavaScript(script);
}

bool TWebBrowser::DoBeforeNavigate(const QString& url) {
  if (OnShouldStartLoadWithRequest) OnShouldStartLoadWithRequest(this);
  TWebBeforeNavigateParams params;
  params.URL = url;
  if (OnBeforeNavigate && IsLiveObject(this)) OnBeforeNavigate(this, params);
  return !params.Cancel;
}

void TWebBrowser::DoNavigateComplete(const QString& url, bool success, int errorCode) {
  if (!url.isEmpty() && !url.startsWith(QLatin1String("data:"))) FURL = url;
  TWebNavigateCompleteParams params;
  params.URL = url;
  params.Success = success;
  params.ErrorCode = errorCode;
  if (OnNavigateComplete) OnNavigateComplete(this, params);
}

void TWebBrowser::Resize() {
  TControl::Resize();
  if (FEngine) FEngine->Place(Width(), Height());
}

// Until a page is shown, a white page stands in its place.
void TWebBrowser::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
}

ZT_RTTI_CLASS(TWebBrowser) {
  using C = TWebBrowser;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Overload<void()>("Navigate", &C::Navigate);
  b.Overload<void(const QString&)>("Navigate", &C::Navigate, {"AURL"});
  b.Method("GoBack", &C::GoBack);
  b.Method("GoForward", &C::GoForward);
  b.Method("Reload", &C::Reload);
  b.Method("Stop", &C::Stop);
  b.Method("LoadFromStrings", &C::LoadFromStrings, {"AContent", "ABaseUrl"});
  b.Method("EvaluateJavaScript", &C::EvaluateJavaScript, {"AJavaScript"});
  b.Public();
  b.Property("CanGoBack", &C::CanGoBack);
  b.Property("CanGoForward", &C::CanGoForward);
  b.Property("IsLoading", &C::IsLoading);
  b.Published();
  b.Property("URL", &C::URL, &C::SetURL);
  b.Property("EnableCaching", &C::EnableCaching, &C::SetEnableCaching).Default(true);
  b.Event("OnDidStartLoad", &C::OnDidStartLoad, &C::SetOnDidStartLoad);
  b.Event("OnDidFinishLoad", &C::OnDidFinishLoad, &C::SetOnDidFinishLoad);
  b.Event("OnDidFailLoadWithError", &C::OnDidFailLoadWithError, &C::SetOnDidFailLoadWithError);
  b.Event("OnShouldStartLoadWithRequest", &C::OnShouldStartLoadWithRequest);
  b.Event("OnBeforeNavigate", &C::OnBeforeNavigate);
  b.Event("OnNavigateComplete", &C::OnNavigateComplete);
}

}  // namespace zt
