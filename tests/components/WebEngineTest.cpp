#include "components/ProWebBrowser.h"
#include "platform/net/LoopbackServer.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/WebBrowser.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <atomic>
#include <chrono>

namespace zt {
namespace {

using namespace std::chrono_literals;

// Two pages on a loopback server: the first links to the second. The server counts the pages it
// was asked for, so a cancelled navigation shows as a page never requested.
class WebEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    Server.Server().Get("/first", [this](const httplib::Request&, httplib::Response& res) {
      ++FirstRequests;
      res.set_content(
          "<html><head><title>First</title></head><body style='background:#ffcc00'>"
          "<h1>First page</h1><a id='next' href='/second'>next</a>"
          "<a id='away' href='/blocked'>away</a></body></html>",
          "text/html");
    });
    Server.Server().Get("/second", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body><p>Second page</p></body></html>", "text/html");
    });
    Server.Server().Get("/blocked", [this](const httplib::Request&, httplib::Response& res) {
      ++BlockedRequests;
      res.set_content("<html><body>should not load</body></html>", "text/html");
    });
    Server.Start();
    Form->SetClientSize(320, 240);
    Form->Show();
  }
  void TearDown() override { Form.reset(); }

  test::TLoopbackServer Server;
  std::atomic<int> FirstRequests{0};
  std::atomic<int> BlockedRequests{0};
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
};

// The page engine starts in the first test that loads a page; under the sanitizers that takes a
// few seconds, so waits here are generous (they end as soon as the page is there).
constexpr auto kPageWait = 60s;

TEST_F(WebEngineTest, ThePageEngineLoadsAnnouncesAndCancelsNavigations) {
  auto* browser = new TWebBrowser(Form.get());
  browser->SetParent(Form.get());
  browser->SetBounds(0, 0, 320, 240);
  QStringList before, complete;
  int finished = 0;
  browser->OnBeforeNavigate = [&](TObject* sender, TWebBeforeNavigateParams& params) {
    EXPECT_EQ(sender, browser);
    before << params.URL;
    params.Cancel = params.URL.endsWith("/blocked");
  };
  browser->OnNavigateComplete = [&](TObject*, TWebNavigateCompleteParams& params) {
    complete << QStringLiteral("%1 %2").arg(params.URL, params.Success ? "ok" : "failed");
  };
  browser->SetOnDidFinishLoad([&finished](TObject*) { ++finished; });

  browser->Navigate(Server.Url("/first"));
  ASSERT_TRUE(test::PumpUntil([&] { return !complete.isEmpty(); }, kPageWait));
  EXPECT_EQ(before, QStringList{Server.Url("/first")});
  EXPECT_EQ(complete, QStringList{Server.Url("/first") + " ok"});
  EXPECT_EQ(browser->URL(), Server.Url("/first"));
  EXPECT_EQ(FirstRequests, 1);
  EXPECT_EQ(finished, 1);

  // A link the page follows is announced too; the handler refuses it and nothing is requested.
  browser->EvaluateJavaScript("document.getElementById('away').click();");
  ASSERT_TRUE(test::PumpUntil([&] { return before.size() == 2; }, kPageWait));
  EXPECT_EQ(before.last(), Server.Url("/blocked"));
  test::PumpUntil([] { return false; }, 300ms);
  EXPECT_EQ(BlockedRequests, 0);

  browser->EvaluateJavaScript("document.getElementById('next').click();");
  ASSERT_TRUE(test::PumpUntil(
      [&] { return complete.size() >= 2 && complete.last().contains("second"); }, kPageWait));
  EXPECT_EQ(complete.last(), Server.Url("/second") + " ok");
  EXPECT_EQ(browser->URL(), Server.Url("/second"));
  EXPECT_TRUE(browser->CanGoBack());
  EXPECT_FALSE(browser->CanGoForward());
}

TEST_F(WebEngineTest, TheProBrowserShowsAPageAndReportsItsLoadEvents) {
  auto* browser = new TZTProWebBrowser(Form.get());
  browser->SetParent(Form.get());
  browser->SetBounds(0, 0, 320, 240);
  QStringList log;
  browser->OnBeforeNavigate = [&](TObject* s) { log << (s == browser ? "before" : "wrong"); };
  browser->OnDidStartLoad = [&](TObject*) { log << "start"; };
  browser->OnDidFinishLoad = [&](TObject*) { log << "finish"; };
  browser->OnNavigateComplete = [&](TObject*) { log << "complete"; };
  browser->Navigate(Server.Url("/first"));
  ASSERT_TRUE(test::PumpUntil([&] { return log.contains("complete"); }, kPageWait));
  EXPECT_EQ(log, QStringList({"before", "start", "finish", "complete"}));
  // The page is drawn in the control's place: the yellow page background shows in the picture.
  TFormHarness harness(*Form);
  ASSERT_TRUE(test::PumpUntil(
      [&] { return harness.Render().pixelColor(200, 200) == QColor(0xff, 0xcc, 0x00); }, 10s));
}

}  // namespace
}  // namespace zt
