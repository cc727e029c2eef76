// The page engine module (see WebEnginePage.h): QtWebEngine behind the web browser control.
#include "platform/webengine/WebEnginePage.h"

#include "platform/webengine/WebEngineSandbox.h"

#include <QGraphicsProxyWidget>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace zt {
namespace {

// Asks the control before every navigation of the main frame.
class TControlledPage : public QWebEnginePage {
 public:
  TControlledPage(std::function<bool(const QString&)> beforeNavigate, QObject* parent)
      : QWebEnginePage(parent), FBeforeNavigate(std::move(beforeNavigate)) {}

 protected:
  // Runs synchronously inside the engine, which drops the navigation when this returns false.
  // Subframes go ahead unasked, as does everything when no callback was given.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (!isMainFrame || !FBeforeNavigate) return true;
    return FBeforeNavigate(url.toString());
  }

 private:
  std::function<bool(const QString&)> FBeforeNavigate;
};

// The Chromium view inside the control's scene item.
class TWebEnginePage final : public IWebEnginePage {
 public:
  // The body reads FEvents because the parameter has already been moved from. Ownership forms a
  // chain: the view is the page's parent, and setWidget hands the view to the proxy.
  TWebEnginePage(QGraphicsItem* parent, TWebEnginePageEvents events) : FEvents(std::move(events)) {
    FView = new QWebEngineView();
    FPage = new TControlledPage(FEvents.BeforeNavigate, FView);
    FView->setPage(FPage);
    // The lambda holds a bare this, so the connection must be cut before this object goes; the
    // destructor does that.
    QObject::connect(FPage, &QWebEnginePage::loadingChanged,
                     [this](const QWebEngineLoadingInfo& info) { Report(info); });
    FProxy = new QGraphicsProxyWidget(parent);
    FProxy->setWidget(FView);
  }

  ~TWebEnginePage() override {
    // The page must not report to a control that is going.
    FPage->disconnect();
    FView->disconnect();
    // Frees all three: the proxy deletes its embedded view, and the view deletes its child page.
    delete FProxy;
  }

  void Place(float width, float height) override {
    // The geometry is in the parent item's coordinates, so the view starts at the control's top
    // left corner.
    FProxy->setGeometry(QRectF(0, 0, width, height));
  }
  // fromUserInput fills in a missing scheme, so a bare host name loads too.
  void Load(const QString& address) override { FView->load(QUrl::fromUserInput(address)); }
  void SetHtml(const QString& html, const QString& baseUrl) override {
    // Unlike in Load, the base is parsed as written, with no scheme filled in; relative links in
    // the html resolve against it.
    FView->setHtml(html, QUrl(baseUrl));
  }
  void RunJavaScript(const QString& script) override { FPage->runJavaScript(script); }
  bool CanGoBack() const override { return FView->history()->canGoBack(); }
  bool CanGoForward() const override { return FView->history()->canGoForward(); }
  bool IsLoading() const override { return FPage->isLoading(); }
  void Back() override { FView->back(); }
  void Forward() override { FView->forward(); }
  void Stop() override { FView->stop(); }
  void Reload(bool bypassCache) override {
    FPage->triggerAction(bypassCache ? QWebEnginePage::ReloadAndBypassCache
                                     : QWebEnginePage::Reload);
  }

 private:
  void Report(const QWebEngineLoadingInfo& info) {
    // Each start, success or failure becomes one callback. A stopped load takes the default branch
    // and is not reported, so Started is not always followed by Finished or Failed.
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        if (FEvents.Started) FEvents.Started();
        return;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (FEvents.Finished) FEvents.Finished(info.url().toString());
        return;
      case QWebEngineLoadingInfo::LoadFailedStatus:
        if (FEvents.Failed) FEvents.Failed(info.url().toString(), info.errorCode());
        return;
      default:
        return;
    }
  }

  TWebEnginePageEvents FEvents;
  QWebEngineView* FView = nullptr;  // owned by the proxy
  QWebEnginePage* FPage = nullptr;  // owned by the view
  QGraphicsProxyWidget* FProxy = nullptr;
};

}  // namespace
}  // namespace zt

// C linkage keeps the exported name unmangled, so it can be found by the text in
// kCreateWebEnginePageSymbol. The loader casts the address to TCreateWebEnginePage unchecked, so
// name and signature must both stay in step with the header. The caller owns the returned page.
extern "C" Q_DECL_EXPORT zt::IWebEnginePage* ZtCreateWebEnginePage(
    QGraphicsItem* parent, zt::TWebEnginePageEvents events) {
  zt::DisableWebEngineSandboxForRoot();
  return new zt::TWebEnginePage(parent, std::move(events));
}
