/*
 * Checks an HTTP component that returns answers and failures alike as text, and a browser control
 * that runs a script in the page after a load. The HTTP tests set a reply on a local recording
 * server, make a request and read back what was sent. The browser tests use a subclass that
 * records scripts; a finished load arms a timer whose tick runs the script, unless a handler is
 * set. The timer is fired by hand or by pumping events.
 */
#include "services/HttpComponent.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Timer.h"
#include "services/RecordingServer.h"
#include "services/ScriptWebBrowser.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <memory>

namespace zt {
namespace {

using test::TRecordingServer;

TEST(ZtHttp, GetAndPostReturnTheBodyOrAnErrorText) {
  TRecordingServer server;
  TZtHttp http(nullptr);
  server.Reply(200, "merhaba dünya", "text/plain; charset=utf-8");
  EXPECT_EQ(http.GetRequest(server.Url(QStringLiteral("/a?b=1"))), QStringLiteral("merhaba dünya"));
  EXPECT_EQ(server.Last().Method, "GET");
  // The byte E9 is é in ISO-8859-1 but is not valid UTF-8 by itself, so the answer is right only
  // if the charset of the header is used.
  server.Reply(200, "caf\xE9", "text/plain; charset=ISO-8859-1");
  EXPECT_EQ(http.GetRequest(server.Url(QStringLiteral("/latin"))), QStringLiteral("café"));

  server.Reply(404, "gone", "text/plain");
  // The status line replaces the body, so "gone" does not reach the caller, and no exception is
  // raised.
  EXPECT_EQ(http.GetRequest(server.Url(QStringLiteral("/x"))),
            QStringLiteral("Error: HTTP/1.1 404 Not Found"));
  const QString unreachable = http.GetRequest(test::UnreachableUrl() + QStringLiteral("/x"));
  EXPECT_TRUE(unreachable.startsWith(QStringLiteral("Error: "))) << unreachable.toStdString();
  // The prefix "Error: " has seven characters, so a longer text means that a reason follows it.
  EXPECT_GT(unreachable.size(), 7);

  server.Reply(200, "ok", "text/plain");
  TStringList params;
  params.Add(QStringLiteral("name=a b"));
  // Only the first equals sign splits name from value: this gives the name x and the value 1&2=3,
  // sent as 1%262%3D3. The next entry has no equals sign and goes out with an empty value.
  params.Add(QStringLiteral("x=1&2=3"));
  params.Add(QStringLiteral("flag"));
  EXPECT_EQ(http.PostRequest(server.Url(QStringLiteral("/form")), &params), QStringLiteral("ok"));
  EXPECT_EQ(server.Last().Method, "POST");
  EXPECT_EQ(server.Last().Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.Last().Body, "name=a%20b&x=1%262%3D3&flag=");
}

TEST(ZtHttp, PublishesItsTags) {
  QStringList names;
  for (const TRttiProperty* property : RttiTypeOf(TZtHttp::StaticClass())->GetPublishedProperties())
    names << property->Name();
  EXPECT_TRUE(names.contains(QStringLiteral("ZtTagInt")));
  EXPECT_TRUE(names.contains(QStringLiteral("ZtTagStr")));
}

// Stands in for a page engine: records the scripts the control runs in the page.
class TRecordingBrowser : public TZtWebBrowser {
 public:
  TRecordingBrowser(QStringList* scripts, bool fail) : FScripts(scripts), FFail(fail) {}
  void EvaluateJavaScript(const QString& script) override {
    // Recorded before the throw, so a failing page still shows that the script was tried.
    FScripts->append(script);
    if (FFail) throw Exception(QStringLiteral("page gone"));
  }

 private:
  QStringList* FScripts;
  bool FFail;
};

TEST(ZtWebBrowser, LinksAreFixedOnceLoadsSettle) {
  QStringList scripts;
  TRecordingBrowser browser(&scripts, false);
  EXPECT_TRUE(browser.HitTest());
  TTimer* timer = browser.NavigationFixTimer();
  EXPECT_EQ(timer->Interval(), 100);
  EXPECT_FALSE(timer->Enabled());

  // Two loads before a tick lead to a single run of the script. No events are pumped here, so the
  // timer cannot fire until the test fires it by hand, and the tick then switches it off.
  browser.DoDidFinishLoad();
  browser.DoDidFinishLoad();
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(scripts.isEmpty());
  timer->Timer();
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(scripts, QStringList{TZtWebBrowser::NavigationFixScript()});
  EXPECT_TRUE(
      TZtWebBrowser::NavigationFixScript().contains(QStringLiteral("a[target=\"_blank\"]")));

  // The control's own timer runs the fix about 100 ms after a load.
  browser.DoDidFinishLoad();
  ASSERT_TRUE(test::PumpUntil([&] { return scripts.size() == 2; }));
}

TEST(ZtWebBrowser, FailuresOfThePageAndAnEarlyDestructionAreHarmless) {
  QStringList scripts;
  TRecordingBrowser failing(&scripts, true);
  failing.DoDidFinishLoad();
  // The tick has to swallow the page's exception, as no caller is there to handle it when the
  // timer fires by itself.
  EXPECT_NO_THROW(failing.NavigationFixTimer()->Timer());
  EXPECT_EQ(scripts.size(), 1);

  scripts.clear();
  auto browser = std::make_unique<TRecordingBrowser>(&scripts, false);
  browser->DoDidFinishLoad();
  browser.reset();
  // Waits twice the timer's 100 ms interval, so a tick that survived the control would have added
  // a script by now.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(scripts.isEmpty());
}

TEST(ZtWebBrowser, AScriptHandlerReplacesTheFix) {
  QStringList scripts;
  TRecordingBrowser browser(&scripts, false);
  int finished = 0;
  // With a handler set, the load calls it at once and leaves the timer off, so the built-in script
  // does not run.
  browser.SetOnDidFinishLoad([&finished](TObject*) { ++finished; });
  browser.DoDidFinishLoad();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(browser.NavigationFixTimer()->Enabled());
}

}  // namespace
}  // namespace zt
