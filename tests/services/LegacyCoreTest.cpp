/*
 * Checks the small services offered to scripts: links, random numbers, running units, the
 * clipboard and the platform name. Links and unit runs leave the program through replaceable
 * global hooks, so the tests install recorders there and compare what arrives, in order. The hooks
 * outlive a single test, which is why each test that sets one also puts it back or clears it.
 */
#include "services/LegacyCore.h"

#include "runtime/BridgeHooks.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <vector>

namespace zt {
namespace {

// Collects the links instead of opening them.
class ShellOpenRecorder {
 public:
  // Keeps the sink that was installed before, so that the destructor can restore it. The new sink
  // captures this, so the recorder has to stay at its address for as long as the sink is
  // installed.
  ShellOpenRecorder() : FSaved(ShellOpenSink()) {
    ShellOpenSink() = [this](const QUrl& url) {
      // FullyEncoded keeps the percent escapes, so the comparison sees what was really encoded.
      Opened.push_back(url.toString(QUrl::FullyEncoded));
    };
  }
  // Runs on every way out of the test, so no sink is left pointing at a dead recorder.
  ~ShellOpenRecorder() { ShellOpenSink() = FSaved; }
  std::vector<QString> Opened;

 private:
  std::function<void(const QUrl&)> FSaved;
};

TEST(LegacyCoreTest, LinksAreBuiltAndEncoded) {
  ShellOpenRecorder recorder;
  TZentavoOS os;
  os.OpenSMS(QStringLiteral("+905551112233"), QString());
  // The plus has to become %2B, because a bare one may be read as a space. Without a body, as in
  // the call above, the whole query is left out.
  os.OpenSMS(QStringLiteral("5551112233"), QStringLiteral("a b+c"));
  os.Dial(QStringLiteral("5551112233"));
  os.OpenEmail(QStringLiteral("x@example.com"), QStringLiteral("Hello there"),
               QStringLiteral("two words"));
  // Unlike the SMS link, the mail link keeps its subject and body keys when both are empty.
  os.OpenEmail(QStringLiteral("x@example.com"), QString(), QString());
  os.OpenURL(QStringLiteral("https://example.com/a?b=1"));
  // Blank text opens nothing, so seven calls give six links.
  os.OpenURL(QStringLiteral("   "));
  const std::vector<QString> expected = {
      QStringLiteral("sms:+905551112233"),
      QStringLiteral("sms:5551112233?body=a%20b%2Bc"),
      QStringLiteral("tel:5551112233"),
      QStringLiteral("mailto:x@example.com?subject=Hello%20there&body=two%20words"),
      QStringLiteral("mailto:x@example.com?subject=&body="),
      QStringLiteral("https://example.com/a?b=1"),
  };
  EXPECT_EQ(recorder.Opened, expected);
}

TEST(LegacyCoreTest, OnlyWebMessageAndMailLinksAreOpened) {
  ShellOpenRecorder recorder;
  // Refused are other schemes as well as bare paths and program names, which have no scheme at
  // all.
  for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                              "ftp://example.com/", "calc.exe"}) {
    ShellOpen(QString::fromLatin1(refused));
  }
  EXPECT_TRUE(recorder.Opened.empty());
  // The scheme is compared without case, so capitals are accepted.
  ShellOpen(QStringLiteral("HTTP://example.com"));
  EXPECT_EQ(recorder.Opened.size(), 1u);
}

TEST(LegacyCoreTest, GenerateRandomStaysBelowTheUpperBound) {
  TZtMath math;
  // An empty or reversed range gives the lower bound.
  EXPECT_EQ(math.GenerateRandom(5, 5), 5);
  EXPECT_EQ(math.GenerateRandom(9, 2), 9);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(math.GenerateRandom(0, 1), 0);
    const int value = math.GenerateRandom(-3, 3);
    EXPECT_GE(value, -3);
    EXPECT_LT(value, 3);
    // The distance between these bounds is 4294967295, more than an int can hold, so the range has
    // to be worked out in a wider type.
    const int wide =
        math.GenerateRandom(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
  }
}

TEST(LegacyCoreTest, RunHandsTheFormOverAndRunsTheUnit) {
  std::vector<QString> calls;
  // Both hooks write to the local vector by reference, so they must be cleared before it goes out
  // of scope. The first argument is recorded as 1 when the form is null, which it is here because
  // no caller form was set.
  OnRegisterScriptForm = [&](TComponent* form, const QString& name) {
    calls.push_back(QStringLiteral("form %1 %2").arg(form == nullptr).arg(name));
  };
  OnRunUnit = [&](const QString& unit) { calls.push_back(QStringLiteral("run ") + unit); };
  TztUnit unit;
  unit.SetUnitName(QStringLiteral("uOrders"));
  unit.Run();
  // Without a name of its own, the caller form is registered as CallerForm. Registration comes
  // before the unit runs, so the script can already find the form.
  EXPECT_EQ(unit.CallerFormNameAs(), QStringLiteral("CallerForm"));
  unit.SetCallerFormNameAs(QStringLiteral("Parent"));
  unit.Run();
  OnRegisterScriptForm = nullptr;
  OnRunUnit = nullptr;
  unit.Run();  // missing hooks are skipped
  const std::vector<QString> expected = {
      QStringLiteral("form 1 CallerForm"), QStringLiteral("run uOrders"),
      QStringLiteral("form 1 Parent"), QStringLiteral("run uOrders")};
  EXPECT_EQ(calls, expected);
}

TEST(LegacyCoreTest, ClipboardIgnoresBlankText) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Stops the test here instead of calling through a null pointer below.
  ASSERT_NE(clipboard, nullptr);
  clipboard->setText(QStringLiteral("keep"));
  TZtUtils utils;
  utils.SaveToClipBoard(QStringLiteral("   "));
  EXPECT_EQ(clipboard->text(), QStringLiteral("keep"));
  // Blankness is judged without the spaces, but the text is stored with them.
  utils.SaveToClipBoard(QStringLiteral(" new "));
  EXPECT_EQ(clipboard->text(), QStringLiteral(" new "));
}

TEST(LegacyCoreTest, PlatformNameIsEmptyOnLinux) {
  // QString treats null and empty as equal, so either one passes.
  EXPECT_EQ(TZtPlatformInfo().OS(), QString());
}

}  // namespace
}  // namespace zt
