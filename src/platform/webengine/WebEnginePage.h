#pragma once

#include <QString>
#include <functional>

class QGraphicsItem;

namespace zt {

// What the web browser control asks of the page engine. The engine (Chromium through QtWebEngine)
// lives in a module of its own, loaded when the first page is shown: linked into the program, its
// libraries alone made every start a good deal slower, for forms that mostly never show a page.
// The module holds nothing of ours: it reports through these calls, which never throw.
struct TWebEnginePageEvents {
  // Before a navigation of the main frame; false cancels it.
  std::function<bool(const QString& url)> BeforeNavigate;
  std::function<void()> Started;
  std::function<void(const QString& url)> Finished;
  std::function<void(const QString& url, int errorCode)> Failed;
};

class IWebEnginePage {
 public:
  virtual ~IWebEnginePage() = default;
  virtual void Place(float width, float height) = 0;
  // An address as a person would type it.
  virtual void Load(const QString& address) = 0;
  virtual void SetHtml(const QString& html, const QString& baseUrl) = 0;
  virtual void RunJavaScript(const QString& script) = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual bool IsLoading() const = 0;
  virtual void Back() = 0;
  virtual void Forward() = 0;
  virtual void Stop() = 0;
  virtual void Reload(bool bypassCache) = 0;
};

// The module's one entry point: a page shown over `parent`, reporting through `events`.
using TCreateWebEnginePage = IWebEnginePage* (*)(QGraphicsItem* parent,
                                                 TWebEnginePageEvents events);
inline constexpr const char* kCreateWebEnginePageSymbol = "ZtCreateWebEnginePage";

}  // namespace zt
