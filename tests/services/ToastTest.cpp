/*
 * Runs toasts on a clock stepped by hand, so durations can be checked without waiting for them.
 * Show adds an entry to a shared queue, one card at a time is shown on a host component in the
 * form, and freeing that card brings up the next. Advance moves the clock and then lets the event
 * loop do the queued frees. The last tests leave the display out and check how messages, options
 * and colours are parsed.
 */
#include "services/Toast.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "runtime/BridgeHooks.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::PumpUntil;

// The toasts run on the animator's clock, which the tests step by hand.
class ToastTest : public ::testing::Test {
 protected:
  ToastTest() {
    TAnimator::Instance().SetClock(&Clock);
    TAnimator::Instance().SetAutoTick(false);
    Form.SetClientSize(600, 400);
    Form.Show();
  }
  // The queue is emptied before the card is deleted, because freeing a card shows the next one.
  // The animator must let go of Clock here, since that member is destroyed right after this body.
  ~ToastTest() override {
    ToastQueue().clear();
    delete CurrentToastCard();
    PumpUntil([] { return true; }, std::chrono::milliseconds(20));
    OnCallRoutine = nullptr;
    TAnimator::Instance().SetAutoTick(true);
    TAnimator::Instance().SetClock(nullptr);
  }
  void Advance(double ASeconds) {
    // Small steps, as frames would come.
    for (double done = 0; done < ASeconds - 1e-9; done += 0.05) {
      // The last step is cut to what remains, so Advance(0.12) takes 0.05, 0.05 and 0.02. The 1e-9
      // in the loop keeps rounding error from adding one more, nearly empty step.
      Clock.Advance(std::min(0.05, ASeconds - done));
      TAnimator::Instance().Tick();
    }
    // Queued steps (freeing a card, which queues showing the next) run on the event loop. A
    // few whole rounds rather than a time slice: a loaded machine must not cut the chain short.
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  QString Showing() const {
    TZtToastCard* card = CurrentToastCard();
    return card ? card->Entry().Text : QStringLiteral("<none>");
  }

  TManualClock Clock;
  TForm Form{nullptr};
  TZtToast Toast;
};

TEST_F(ToastTest, ThreeToastsShowOneAtATimeInCallOrderEachForItsDuration) {
  Toast.Show(QStringLiteral("one"), QStringLiteral(R"({"durationMs": 1000})"), {});
  Toast.Show(QStringLiteral("two"), QStringLiteral(R"({"durationMs": 2000})"), {});
  Toast.Show(QStringLiteral("three"), QStringLiteral(R"({"durationMs": 500})"), {});
  EXPECT_EQ(Showing(), QStringLiteral("one"));
  // The card on screen has already left the queue, so only two wait.
  EXPECT_EQ(ToastQueue().size(), 2u);
  auto* host = ObjectAs<TZtToastHost>(Form.FindComponent(QStringLiteral("ZtToastHost")));
  ASSERT_NE(host, nullptr);

  // Steps keep a frame's margin around each moment: the fades take 0.22 s.
  Advance(0.3);
  EXPECT_FLOAT_EQ(CurrentToastCard()->Opacity(), 1.0f);
  Advance(0.6);
  EXPECT_EQ(Showing(), QStringLiteral("one")) << "still within its second";
  EXPECT_FALSE(CurrentToastCard()->Closing());
  Advance(0.15);  // past one second on screen: the fade-out runs
  EXPECT_TRUE(CurrentToastCard()->Closing());
  Advance(0.35);
  EXPECT_EQ(Showing(), QStringLiteral("two"));

  // Advance pumps events only after its last step, so "two" appeared at the end of the previous
  // call and its two seconds count from there: 1.9 is still inside them, and the next 0.15 goes
  // past.
  Advance(1.9);
  EXPECT_EQ(Showing(), QStringLiteral("two"));
  EXPECT_FALSE(CurrentToastCard()->Closing());
  Advance(0.15 + 0.35);
  EXPECT_EQ(Showing(), QStringLiteral("three"));
  // Half a second on screen, then enough for the fade-out.
  Advance(0.5 + 0.45);
  EXPECT_EQ(Showing(), QStringLiteral("<none>"));
  EXPECT_TRUE(ToastQueue().empty());
  EXPECT_EQ(ObjectAs<TZtToastHost>(Form.FindComponent(QStringLiteral("ZtToastHost"))), host)
      << "the host stays on its form";
}

TEST_F(ToastTest, ATapRunsTheRoutineAndClosesADismissibleCard) {
  QStringList called;
  OnCallRoutine = [&](const QString& routine) { called << routine; };
  Toast.Show(QStringLiteral("Saved"), QStringLiteral(R"({"onPress": "Main.Opened"})"), {});
  Advance(0.3);
  TFormHarness(Form).Click(CurrentToastCard());
  EXPECT_EQ(called, QStringList{QStringLiteral("Main.Opened")});
  EXPECT_TRUE(CurrentToastCard()->Closing());
  Advance(0.3);
  EXPECT_EQ(Showing(), QStringLiteral("<none>"));

  // Not dismissible: the tap runs the routine and the card stays for its time.
  Toast.Show(QStringLiteral("Stay"),
             QStringLiteral(R"({"durationMs": 1500, "dismissible": false, "onPress": "Again"})"),
             {});
  Advance(0.3);
  TFormHarness(Form).Click(CurrentToastCard());
  EXPECT_EQ(called.size(), 2);
  EXPECT_FALSE(CurrentToastCard()->Closing());
  // 0.3 + 1.25 = 1.55 s, just past the 1.5 s duration: the tap neither ended nor restarted the
  // card's time.
  Advance(1.25);
  EXPECT_TRUE(CurrentToastCard()->Closing());
}

TEST_F(ToastTest, TouchesBesideTheCardReachTheFormAndDismissIsSafeToRepeat) {
  Toast.Dismiss();  // nothing on screen: nothing happens
  Toast.Show(QStringLiteral("Hello"), {}, {});
  Advance(0.3);
  EXPECT_EQ(Form.ObjectAtPoint({5, 5}), nullptr) << "the host lets the touch through";
  TZtToastCard* card = CurrentToastCard();
  // The card is centred in the 600 wide form, so x = 300 hits it, 10 below its top edge.
  EXPECT_EQ(Form.ObjectAtPoint({300, card->Position()->Y() + 10}), card);
  Toast.Dismiss();
  Toast.Dismiss();
  // The pointer may still be used because nothing has advanced since the dismissal. After the next
  // Advance the card is freed, so the last check asks for the current card again.
  EXPECT_TRUE(card->Closing());
  Advance(0.3);
  EXPECT_EQ(CurrentToastCard(), nullptr);
}

TEST_F(ToastTest, AToastAskedForBeforeAnyFormIsShownAppearsOnTheFirstFormShown) {
  // With the only form hidden there is no active or main form, and the toast has to wait in the
  // queue.
  Form.Hide();
  ASSERT_EQ(Application().ActiveForm(), nullptr);
  ASSERT_EQ(Application().MainForm(), nullptr);
  Toast.Show(QStringLiteral("early"), {}, {});
  Advance(0.3);
  EXPECT_EQ(Showing(), QStringLiteral("<none>")) << "no form to show it on yet";

  TForm later(nullptr);
  later.SetClientSize(500, 300);
  later.Show();
  Advance(0.3);
  EXPECT_EQ(Showing(), QStringLiteral("early"));
  EXPECT_NE(later.FindComponent(QStringLiteral("ZtToastHost")), nullptr);
  // The second form goes out of scope before the fixture's destructor runs, so its card is freed
  // here, while the form still exists.
  delete CurrentToastCard();
}

TEST_F(ToastTest, WithoutDurationACardStaysUntilTapped) {
  // The message itself may be the JSON object, with title and text taken from it. It names no
  // duration, so even 60 s do not close the card.
  Toast.Show(QStringLiteral(R"({"type":"error","title":"Oh no","message":"Failed"})"), {}, {});
  Advance(60);
  TZtToastCard* card = CurrentToastCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Entry().Title, QStringLiteral("Oh no"));
  EXPECT_EQ(card->Entry().Text, QStringLiteral("Failed"));
  EXPECT_EQ(card->Height(), 84);
}

// The width is the host's less 16 on each side, kept between 160 and 440, then centred: 300 gives
// 268 at x = 16, 600 gives 440 at x = 80, and 150 gives 160 at x = -5. At the top or bottom the 64
// high card keeps 12 from the edge. Position names ignore case, and an unknown one counts as
// bottom.
TEST_F(ToastTest, CardsFitTheirHostAndRestAtTheirPosition) {
  const struct {
    int HostWidth;
    const char* Position;
    float Width, X, Y;
  } cases[] = {
      {600, "bottom", 440, 80, 400 - 64 - 12},     {600, "TOP", 440, 80, 12},
      {600, "center", 440, 80, (400 - 64) / 2.0f}, {150, "bottom", 160, -5, 400 - 64 - 12},
      {300, "anything", 268, 16, 400 - 64 - 12},
  };
  for (const auto& c : cases) {
    Form.SetClientSize(c.HostWidth, 400);
    Toast.Show(QStringLiteral("x"),
               QStringLiteral(R"({"position":"%1"})").arg(QString::fromLatin1(c.Position)), {});
    TZtToastCard* card = CurrentToastCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->Width(), c.Width) << c.HostWidth << c.Position;
    EXPECT_FLOAT_EQ(card->Position()->X(), c.X) << c.HostWidth << c.Position;
    EXPECT_FLOAT_EQ(card->RestY(), c.Y) << c.HostWidth << c.Position;
    // The card must be gone before the next round, or that round's toast would only join the
    // queue.
    delete card;
    PumpUntil([] { return false; }, std::chrono::milliseconds(5));
  }
}

TEST(ToastOptions, EntriesFromMessagesOptionsAndForcedTypes) {
  const TZtToastEntry plain = ParseToastOptions(QStringLiteral("Saved"), {}, {});
  EXPECT_EQ(plain.Text, QStringLiteral("Saved"));
  EXPECT_EQ(plain.Position, QStringLiteral("bottom"));
  // This default holds when no options are given at all; options without durationMs give 0
  // instead, as checked below.
  EXPECT_EQ(plain.DurationMs, 2800);
  EXPECT_EQ(plain.Background, 0xFF1E293Bu);
  EXPECT_FALSE(plain.ShowIcon);
  EXPECT_EQ(plain.TextColor, 0xFFFFFFFFu);

  const TZtToastEntry success =
      ParseToastOptions(QStringLiteral("Saved"), {}, QStringLiteral("success"));
  EXPECT_EQ(success.Background, 0xFF10B981u);
  EXPECT_EQ(success.Icon, QStringLiteral("\u2713"));
  EXPECT_TRUE(success.ShowIcon);
  EXPECT_EQ(success.IconColor, 0xFFFFFFFFu);

  // The forced type is trimmed and compared without case, and it beats the type in the options
  // without discarding their duration.
  const TZtToastEntry forced =
      ParseToastOptions(QStringLiteral("m"), QStringLiteral(R"({"type":"info","durationMs":1500})"),
                        QStringLiteral(" Warning "));
  EXPECT_EQ(forced.Background, 0xFFF59E0Bu) << "the forced type wins";
  EXPECT_EQ(forced.DurationMs, 1500);
  EXPECT_EQ(forced.Text, QStringLiteral("m"));

  const TZtToastEntry top =
      ParseToastOptions(QStringLiteral("m"), QStringLiteral(R"({"position":"TOP"})"), {});
  EXPECT_EQ(top.Position, QStringLiteral("top"));
  EXPECT_EQ(top.DurationMs, 0) << "no durationMs: until tapped";

  // Radius and dismissible are accepted as text, the duration is not. The icon takes the text
  // colour when it has none of its own, and "text" in the options replaces the message.
  const TZtToastEntry styled = ParseToastOptions(
      QStringLiteral("m"),
      QStringLiteral(
          R"({"bgColor":"#112233","textColor":"$80FFFFFF","icon":"*","borderRadius":"4",)"
          R"("dismissible":"FALSE","durationMs":"12","text":"t"})"),
      {});
  EXPECT_EQ(styled.Background, 0xFF112233u);
  EXPECT_EQ(styled.TextColor, 0x80FFFFFFu);
  EXPECT_EQ(styled.IconColor, 0x80FFFFFFu);
  EXPECT_EQ(styled.Icon, QStringLiteral("*"));
  EXPECT_FLOAT_EQ(styled.Radius, 4.0f);
  EXPECT_FALSE(styled.Dismissible);
  EXPECT_EQ(styled.DurationMs, 0) << "a duration given as text is no integer";
  EXPECT_EQ(styled.Text, QStringLiteral("t"));

  // Invalid JSON, JSON that is not an object, a number beyond the range of a double and an empty
  // string all leave the message with its default look.
  for (const char* bad : {"not json", "[1,2]", "\"text\"", "{\"durationMs\": 1e400}", ""}) {
    const TZtToastEntry e = ParseToastOptions(QStringLiteral("Hi"), QString::fromUtf8(bad), {});
    EXPECT_EQ(e.Text, QStringLiteral("Hi")) << bad;
    EXPECT_EQ(e.Background, 0xFF1E293Bu) << bad;
  }
}

TEST(ToastOptions, ColourTexts) {
  // Six digits after '#' get full alpha, and eight bring their own. Other lengths are read as a
  // plain number, so "#FFF" is 0x00000FFF and not white. Text without a prefix is decimal, and
  // anything unreadable or blank returns the fallback.
  const struct {
    const char* Text;
    TAlphaColor Expected;
  } cases[] = {
      {"#10B981", 0xFF10B981u},   {"#8010B981", 0x8010B981u}, {"#FFF", 0x00000FFFu},
      {"$FF00FF00", 0xFF00FF00u}, {"255", 0x000000FFu},       {"  ", 0xDEADBEEFu},
      {"red", 0xDEADBEEFu},       {"#GG0000", 0xDEADBEEFu},   {"#1FFFFFFFFF", 0xFFFFFFFFu}};
  for (const auto& c : cases)
    EXPECT_EQ(ParseToastColor(QString::fromLatin1(c.Text), 0xDEADBEEFu), c.Expected) << c.Text;
}

}  // namespace
}  // namespace zt
