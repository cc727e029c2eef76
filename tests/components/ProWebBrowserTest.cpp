/*
 * Checks how page bytes are turned into text and how the Pro browser wraps the platform's browser
 * control. The page test calls PageTextFromBytes directly; the others use the form fixture and
 * either load local files or call the inner browser's report methods, whose events must come out
 * of the Pro browser.
 */
#include "components/ProTestSupport.h"
#include "components/ProWebBrowser.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/WebBrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zt::protest {
namespace {

TEST(ProWebBrowserPageTest, PageBytesBecomeSevenBitTextWithReferences) {
  struct Case {
    QByteArray Bytes;
    QString Page;
  };
  // Characters above 7 bits become decimal references, so 0xE7 gives 231. A byte order mark
  // selects the encoding and is dropped; without one, bytes that are not valid UTF-8 are read as a
  // Turkish code page, where 0xFD is 305. The explicit lengths keep the embedded zero bytes, and
  // the emoji yields one reference for each half of its surrogate pair.
  const Case cases[] = {
      {QByteArray("\xEF\xBB\xBF<p>\xC3\xA7</p>"), "<p>&#231;</p>"},
      {QByteArray("a\0b\tc\r\nd\x0B\x1F", 10), "ab\tc\r\nd"},
      {QByteArray("\xFF\xFEh\0\xE7\0", 6), "h&#231;"},
      {QByteArray("\xFE\xFF\0h\0\xE7", 6), "h&#231;"},
      {QByteArray("\xC3\xA7"), "&#231;"},
      {QByteArray("\xE7\xFD"), "&#231;&#305;"},
      {QString::fromUtf8("😀").toUtf8(), "&#55357;&#56832;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PageTextFromBytes(c.Bytes), c.Page) << c.Bytes.toHex().data();
}

using ProWebBrowserTest = ProControlTest;

TEST_F(ProWebBrowserTest, MissingFilesRaiseWithTheirFullPath) {
  auto* browser = Make<TZTProWebBrowser>();
  QTemporaryDir dir;
  const QString missing = dir.filePath("none.html");
  try {
    browser->LoadFile(missing);
    FAIL() << "no exception";
  } catch (const EFileNotFoundException& e) {
    EXPECT_EQ(e.Message(), "The specified file was not found: " + missing);
  }
  QFile page(dir.filePath("page.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<b>ok</b>");
  page.close();
  EXPECT_NO_THROW(browser->LoadFile(page.fileName()));
  EXPECT_NO_THROW(browser->ClearCache());
}

TEST_F(ProWebBrowserTest, LoadEventsReachScriptsWithTheProBrowserAsSender) {
  auto* browser = Make<TZTProWebBrowser>();
  EXPECT_EQ(browser->Browser()->Margins()->Rect(), (TRectF{1, 1, 1, 1}));
  QStringList log;
  // The handler keeps the name by value because it outlives this call. It logs "wrong" if the
  // inner browser is passed as sender.
  const auto note = [&](const char* name) {
    return [&log, browser, name](TObject* s) { log << (s == browser ? name : "wrong"); };
  };
  browser->OnBeforeNavigate = note("before");
  browser->OnDidStartLoad = note("start");
  browser->OnDidFinishLoad = note("finish");
  browser->OnNavigateComplete = note("complete");
  browser->OnDidFailLoadWithError = note("fail");
  // The page engine's reports, in the order of a load; the engine itself is tried with a loopback
  // server in WebEngineTest.
  EXPECT_TRUE(browser->Browser()->DoBeforeNavigate("https://example.org/"));
  browser->Browser()->DoDidStartLoad();
  browser->Browser()->DoDidFinishLoad();
  browser->Browser()->DoDidFailLoad();
  // Four reports make five entries: the finished load raises both "finish" and "complete", in that
  // order.
  EXPECT_EQ(log, QStringList({"before", "start", "finish", "complete", "fail"}));
}

}  // namespace
}  // namespace zt::protest
