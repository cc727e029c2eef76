/*
 * Implements the browser control as a thin front over a page engine that is loaded from a separate
 * module on first need. Navigate, LoadFromStrings and EvaluateJavaScript go through Engine(),
 * which creates the host and its page; the queries, history moves, Stop and Resize only use an
 * engine that already exists. Reports travel the other way: the host's callbacks call the
 * control's Do methods under RunGuarded, and these update the stored address and fire the events.
 */
#include "platform/ui/WebBrowser.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ProgramModule.h"
#include "platform/ui/UiExceptions.h"
#include "platform/webengine/WebEnginePage.h"

#include <QCoreApplication>

namespace zt {

ZT_DEFINE_CLASS(TWebBrowser, TControl)
ZT_DEFINE_CLASS(EWebEngineUnavailable, Exception)

namespace {

// Remembers either outcome for the life of the process: the entry point once found, or the failure
// text, which later calls throw again without another attempt to load.
TCreateWebEnginePage LoadWebEngineModule() {
  static TCreateWebEnginePage create = nullptr;
  static QString failure;
  if (create) return create;
  if (!failure.isEmpty()) throw EWebEngineUnavailable(failure);
  const QString name = QStringLiteral(ZT_WEBENGINE_MODULE_NAME);
  const TProgramModuleEntry entry =
      LoadProgramModule(name, QStringLiteral(ZT_WEBENGINE_MODULE_PATH), kCreateWebEnginePageSymbol);
  create = reinterpret_cast<TCreateWebEnginePage>(entry.Entry);
  if (create) return create;
  failure = entry.Failure;
  // The text doubles as the mark of a failed load, so it must not stay empty, or the next call
  // would try the module again.
  if (failure.isEmpty())
    failure = QStringLiteral("The page engine module %1 was not found").arg(name);
  throw EWebEngineUnavailable(failure);
}

}  // namespace

// The page engine's side of the control.
class TWebEngineHost {
 public:
  explicit TWebEngineHost(TWebBrowser* browser) {
    // Nothing may throw into the engine's calls: a failing handler lets the navigation go.
    TWebEnginePageEvents events;
    events.BeforeNavigate = [browser](const QString& url) {
      bool accept = true;
      RunGuarded([&] { accept = browser->DoBeforeNavigate(url); });
      return accept;
    };
    events.Started = [browser] { RunGuarded([&] { browser->DoDidStartLoad(); }); };
    events.Finished = [browser](const QString& url) {
      RunGuarded([&] {
        browser->DoDidFinishLoad();
        // The handler that just ran may have destroyed the browser, so it is checked before being
        // used again.
        if (IsLiveObject(browser)) browser->DoNavigateComplete(url, true, 0);
      });
    };
    events.Failed = [browser](const QString& url, int errorCode) {
      RunGuarded([&] {
        browser->DoDidFailLoad();
        if (IsLiveObject(browser)) browser->DoNavigateComplete(url, false, errorCode);
      });
    };
    // When the module cannot be loaded this throws out of the constructor, so FEngine stays null
    // and the control keeps working without an engine.
    FPage.reset(LoadWebEngineModule()(browser->SceneItem(), std::move(events)));
  }

  IWebEnginePage* Page() const { return FPage.get(); }

 private:
  std::unique_ptr<IWebEnginePage> FPage;
};

void PrepareWebEngineBeforeApplication() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TWebBrowser::TWebBrowser(TComponent* owner) : TControl(owner) {}

// Defined here because the header only forward-declares TWebEngineHost, and unique_ptr needs the
// complete type to delete it.
TWebBrowser::~TWebBrowser() = default;

TWebEngineHost* TWebBrowser::Engine() {
  if (!FEngine) {
    FEngine = std::make_unique<TWebEngineHost>(this);
    // Resize passes sizes on only once the engine exists, so a new page has to be given the
    // current size here.
    FEngine->Page()->Place(Width(), Height());
  }
  return FEngine.get();
}

QString TWebBrowser::URL() const {
  return FURL;
}

void TWebBrowser::SetURL(const QString& url) {
  if (url.trimmed().isEmpty()) {
    // Stored as given, blanks included; a page already on show stays there.
    FURL = url;
    return;
  }
  Navigate(url);
}

bool TWebBrowser::CanGoBack() const {
  // Without an engine there is no history, so the answer is false and asking does not start one.
  return FEngine && FEngine->Page()->CanGoBack();
}

bool TWebBrowser::CanGoForward() const {
  return FEngine && FEngine->Page()->CanGoForward();
}

bool TWebBrowser::IsLoading() const {
  return FEngine && FEngine->Page()->IsLoading();
}

void TWebBrowser::Navigate() {
  if (FURL.trimmed().isEmpty()) return;
  Engine()->Page()->Load(FURL);
}

void TWebBrowser::Navigate(const QString& url) {
  FURL = url;
  Navigate();
}

void TWebBrowser::GoBack() {
  if (FEngine) FEngine->Page()->Back();
}

void TWebBrowser::GoForward() {
  if (FEngine) FEngine->Page()->Forward();
}

void TWebBrowser::Reload() {
  // Nothing has been shown yet, so the stored address gets its first load; a blank one does
  // nothing.
  if (!FEngine) {
    Navigate();
    return;
  }
  // The flag is inverted: with caching enabled, the default, this passes false and the reload may
  // use the cache.
  FEngine->Page()->Reload(!FEnableCaching);
}

void TWebBrowser::Stop() {
  if (FEngine) FEngine->Page()->Stop();
}

void TWebBrowser::LoadFromStrings(const QString& content, const QString& baseUrl) {
  // Replaces the stored address even when the base is empty, in which case a later Navigate() does
  // nothing.
  FURL = baseUrl;
  Engine()->Page()->SetHtml(content, baseUrl);
}

void TWebBrowser::EvaluateJavaScript(const QString& script) {
  Engine()->Page()->RunJavaScript(script);
}

bool TWebBrowser::DoBeforeNavigate(const QString& url) {
  if (OnShouldStartLoadWithRequest) OnShouldStartLoadWithRequest(this);
  TWebBeforeNavigateParams params;
  params.URL = url;
  // The first handler may destroy the control, so the members are touched again only if it is
  // still live.
  if (OnBeforeNavigate && IsLiveObject(this)) OnBeforeNavigate(this, params);
  return !params.Cancel;
}

void TWebBrowser::DoNavigateComplete(const QString& url, bool success, int errorCode) {
  // Content set through SetHtml is loaded by QtWebEngine as a data: address; skipping it keeps the
  // base address from LoadFromStrings. Failed navigations update the address too.
  if (!url.isEmpty() && !url.startsWith(QLatin1String("data:"))) FURL = url;
  TWebNavigateCompleteParams params;
  params.URL = url;
  params.Success = success;
  params.ErrorCode = errorCode;
  if (OnNavigateComplete) OnNavigateComplete(this, params);
}

void TWebBrowser::Resize() {
  TControl::Resize();
  if (FEngine) FEngine->Page()->Place(Width(), Height());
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
  // The template argument picks the overload, since the name Navigate alone is ambiguous.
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
  // Matches the initial value of FEnableCaching in the header; change the two together.
  b.Property("EnableCaching", &C::EnableCaching, &C::SetEnableCaching).Default(true);
  b.Event("OnDidStartLoad", &C::OnDidStartLoad, &C::SetOnDidStartLoad);
  b.Event("OnDidFinishLoad", &C::OnDidFinishLoad, &C::SetOnDidFinishLoad);
  b.Event("OnDidFailLoadWithError", &C::OnDidFailLoadWithError, &C::SetOnDidFailLoadWithError);
  b.Event("OnShouldStartLoadWithRequest", &C::OnShouldStartLoadWithRequest);
  b.Event("OnBeforeNavigate", &C::OnBeforeNavigate);
  b.Event("OnNavigateComplete", &C::OnNavigateComplete);
}

}  // namespace zt
