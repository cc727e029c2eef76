/*
 * Drives TShellOverlays on a host form and checks what its loading cards, running strip and error
 * card show, copy and leave behind. Tests call the show and hide methods directly, then read the
 * result back from the label tree, the layer accessors and the clipboard. Button presses go
 * through captions: a label is found by its text and its parent is clicked. A closed card is
 * destroyed only when queued work runs, so tests that look at its lifetime pump the event queue
 * themselves.
 */
#include "shell/ShellOverlays.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextLayout.h"
#include "runtime/ProjectScriptService.h"
#include "runtime/UiText.h"
#include "shell/ShellUiProbe.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <memory>

namespace zt {
namespace {

using test::LabelTexts;

// Searches depth first and returns the first label whose text matches exactly; a label is tested
// before its own children. A null root gives nullptr, so a card that is not there shows up as a
// label not found.
TLabel* FindLabel(TFmxObject* root, const QString& text) {
  if (!root) return nullptr;
  for (TFmxObject* child : root->Children()) {
    if (auto* label = dynamic_cast<TLabel*>(child); label && label->Text() == text) return label;
    if (TLabel* found = FindLabel(child, text)) return found;
  }
  return nullptr;
}

// Clicks the button that carries the caption.
void ClickCaption(TFmxObject* root, const QString& caption) {
  TLabel* label = FindLabel(root, caption);
  ASSERT_NE(label, nullptr) << caption.toStdString();
  // The caption label must be a direct child of the button. A failed ASSERT returns from this
  // helper only, and the calling test goes on.
  auto* button = dynamic_cast<TControl*>(label->Parent());
  ASSERT_NE(button, nullptr);
  button->Click();
}

// Delivers the work posted so far, including the delayed destruction of a closed error card.
void RunQueuedWork() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

class ShellOverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FHost = std::make_unique<TForm>();
    // The odd width puts a centred 220-wide strip at 243.5, so a position rounded to whole units
    // would be noticed.
    FHost->SetClientSize(707, 760);
    FOverlays = new TShellOverlays(FHost.get());
    FOverlays->OnVisibilityChanged = [this](TObject*) { ++FChanges; };
  }
  // Runs while FHost still exists, because the fixture's members are destroyed only after
  // TearDown. Work left in the queue can therefore still reach the form and its overlays.
  void TearDown() override { RunQueuedWork(); }

  std::unique_ptr<TForm> FHost;
  TShellOverlays* FOverlays = nullptr;
  int FChanges = 0;
};

// A repeated show keeps the same layer and a repeated hide does nothing, so four calls give only
// two notifications: one for appearing and one for going.
TEST_F(ShellOverlaysTest, ServiceLoadingShowsOneCardAndHidingTwiceIsHarmless) {
  FOverlays->ShowServiceLoading();
  TLayout* first = FOverlays->ServiceLoadingLayer();
  FOverlays->ShowServiceLoading();
  EXPECT_EQ(FOverlays->ServiceLoadingLayer(), first);
  EXPECT_EQ(FChanges, 1);
  EXPECT_EQ(LabelTexts(first), QStringList{QStringLiteral("Projeler yükleniyor")});
  FOverlays->HideServiceLoading();
  FOverlays->HideServiceLoading();
  EXPECT_FALSE(FOverlays->IsServiceLoading());
  EXPECT_EQ(FChanges, 2);
}

TEST_F(ShellOverlaysTest, LoadingAndRunningOverlaysPushTheServiceCardAway) {
  FOverlays->ShowServiceLoading();
  FOverlays->ShowProjectLoading(QStringLiteral("Stok"));
  EXPECT_FALSE(FOverlays->IsServiceLoading());
  EXPECT_TRUE(FOverlays->IsProjectLoading());
  EXPECT_TRUE(LabelTexts(FOverlays->ProjectLoadingLayer()).contains(QStringLiteral("Stok")));

  // The service card is brought back first, so that the running strip has something of its own to
  // push away.
  FOverlays->ShowServiceLoading();
  FOverlays->ShowProjectRunning();
  FOverlays->ShowProjectRunning();
  EXPECT_FALSE(FOverlays->IsServiceLoading());
  EXPECT_TRUE(FOverlays->IsProjectRunning());
  // The whole list is compared, not just searched: a second strip from the repeated call would add
  // a second label.
  EXPECT_EQ(LabelTexts(FOverlays->ProjectRunningLayer()),
            QStringList{QStringLiteral("Proje çalışıyor")});
  // The strip sits centred on the window's width, 12 from the top.
  auto* strip = dynamic_cast<TControl*>(FOverlays->ProjectRunningLayer()->Child(1));
  ASSERT_NE(strip, nullptr);
  // (707 - 220) / 2 = 243.5. The strip is taken as the layer's second child, so adding a child
  // before it breaks this check.
  EXPECT_FLOAT_EQ(strip->Position()->X(), (707 - 220) / 2.0f);
  EXPECT_FLOAT_EQ(strip->Position()->Y(), 12);
}

TEST_F(ShellOverlaysTest, ErrorCardChoosesTheShownMessage) {
  for (const char* language : {"tr", "en"}) {
    SetUiLanguageForTesting(QString::fromLatin1(language));
    // Read again on each pass, because the text depends on the language just set.
    const QString denied = TProjectScriptService::AccessDeniedMessage();
    struct Case {
      QString Message;
      bool Translate;
      QString Expected;  // empty: the message must not be replaced by the access text
    };
    // The two JSON-like messages, one behind leading blanks and one with Translate set, must both
    // appear as the access text. An ordinary sentence is shown as it is.
    const Case cases[] = {
        {QStringLiteral("  {\"error\":\"x\"}"), false, denied},
        {QStringLiteral("{\"status\":false,\"message\":\"x\"}"), true, denied},
        {QStringLiteral("Dosya bulunamadı"), false, QStringLiteral("Dosya bulunamadı")},
    };
    for (const Case& c : cases) {
      // The test never closes the card between its six calls, so each call has to put the new
      // message in place of the one before.
      FOverlays->ShowProjectError(QStringLiteral("Stok"), c.Message, QString(), c.Translate);
      const QStringList texts = LabelTexts(FOverlays->ProjectErrorCard());
      EXPECT_TRUE(texts.contains(QStringLiteral("Proje çalıştırılamadı")));
      EXPECT_TRUE(texts.contains(c.Expected)) << c.Message.toStdString();
      // The copy text stays the untranslated message.
      EXPECT_EQ(FOverlays->ProjectErrorText(), c.Message);
    }
  }
  // The fixture does not put the language back, so the test does. The checks in the loop are
  // EXPECTs, which do not return early, so this line is reached even after one fails.
  SetUiLanguageForTesting(QString());
  EXPECT_EQ(FChanges, 0);  // the error card does not announce itself
}

TEST_F(ShellOverlaysTest, ErrorCardHoldsAllItsControlsInside) {
  FOverlays->ShowProjectError(QStringLiteral("Stok"), QStringLiteral("Bozuk"), QString(), false);
  TLayout* layer = FOverlays->ProjectErrorCard();
  ASSERT_NE(layer, nullptr);
  TControl* card = nullptr;
  for (TFmxObject* child : layer->Children())
    if (auto* control = dynamic_cast<TControl*>(child);
        control && control->Align() != TAlignLayout::Client)  // not the backdrop
      card = control;
  ASSERT_NE(card, nullptr);
  // The row starts inside out, so the first button found replaces both edges through min and max.
  // If neither caption is found it stays that way and the comparisons below fail.
  TRectF detailBox, buttonRow{1e9f, 1e9f, -1e9f, -1e9f};
  for (TFmxObject* child : card->Children()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control) continue;
    const TRectF r = control->BoundsRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, card->Width()) << LabelTexts(control).join('|').toStdString();
    EXPECT_LE(r.Bottom, card->Height()) << LabelTexts(control).join('|').toStdString();
    // LabelTexts looks under a control and not at the control itself, so only children that
    // contain the label match, such as the detail box or a button.
    const QStringList texts = LabelTexts(control);
    if (texts.contains(QStringLiteral("Bozuk"))) detailBox = r;
    if (texts.contains(QStringLiteral("Hatayı Kopyala")) ||
        texts.contains(QStringLiteral("Tamam"))) {
      buttonRow.Left = std::min(buttonRow.Left, r.Left);
      buttonRow.Right = std::max(buttonRow.Right, r.Right);
    }
  }
  // The detail box is as wide as the row of buttons below it, with even margins.
  EXPECT_FLOAT_EQ(detailBox.Left, buttonRow.Left);
  EXPECT_FLOAT_EQ(detailBox.Right, buttonRow.Right);
  // The left margin equals the right one: in a card 400 wide, a box from 20 to 380 would leave 20
  // on both sides.
  EXPECT_FLOAT_EQ(detailBox.Left, card->Width() - detailBox.Right);
}

TEST_F(ShellOverlaysTest, CopyThenOkLeavesTheClipboardAndAFreshCardNext) {
  IClipboardService* clipboard = ClipboardService();
  ASSERT_NE(clipboard, nullptr);
  // The detail is only blanks, so the copy text falls back to the message.
  FOverlays->ShowProjectError(QStringLiteral("Stok"), QStringLiteral("Bağlantı koptu"),
                              QStringLiteral("  "), false);
  ClickCaption(FOverlays->ProjectErrorCard(), QStringLiteral("Hatayı Kopyala"));
  EXPECT_EQ(clipboard->GetClipboard(), QStringLiteral("Bağlantı koptu"));
  EXPECT_EQ(FOverlays->ProjectErrorCopyLabel()->Text(), QStringLiteral("Kopyalandı"));

  // Kept in a variable because the accessor returns nullptr as soon as the card is closed.
  TLayout* closing = FOverlays->ProjectErrorCard();
  ClickCaption(closing, QStringLiteral("Tamam"));
  EXPECT_EQ(FOverlays->ProjectErrorCard(), nullptr);
  // The layer is still read here, so it must outlive the click: the button being clicked lies
  // inside it. Destruction waits for the queue, and after that the pointer is only looked up, not
  // dereferenced.
  EXPECT_FALSE(closing->Visible());
  RunQueuedWork();
  EXPECT_FALSE(IsLiveObject(closing));

  FOverlays->ShowProjectError(QStringLiteral("Stok"), QStringLiteral("Yine"),
                              QStringLiteral("ayrıntı"), false);
  // The earlier card ended with the copied caption, and the new one must start with the original.
  // This time a real detail is given, and it takes the message's place as copy text.
  EXPECT_EQ(FOverlays->ProjectErrorCopyLabel()->Text(), QStringLiteral("Hatayı Kopyala"));
  EXPECT_EQ(FOverlays->ProjectErrorText(), QStringLiteral("ayrıntı"));
}

// A hostile server message of one unbroken run: the card lays out a readable start of it, and
// the copy button still copies the whole text.
TEST_F(ShellOverlaysTest, AHugeMessageIsShownCutAndCopiedWhole) {
  // The text is 5 * kMaxLaidOutChars + 1 characters long. The project name is just as long but
  // made of another letter, so the search below cannot find it by mistake.
  const QString message = QStringLiteral("E") + QString(5 * kMaxLaidOutChars, u'x');
  FOverlays->ShowProjectError(QString(5 * kMaxLaidOutChars, u'N'), message, QString(), false);
  // Finding the label by the full message shows that its Text is not shortened; only the drawn
  // lines are.
  TLabel* shown = FindLabel(FOverlays->ProjectErrorCard(), message);
  ASSERT_NE(shown, nullptr);
  qsizetype laidOut = 0;
  for (const QString& line : shown->DrawnLines()) laidOut += line.size();
  EXPECT_LE(laidOut, kMaxLaidOutChars + 1);
  ClickCaption(FOverlays->ProjectErrorCard(), QStringLiteral("Hatayı Kopyala"));
  EXPECT_EQ(ClipboardService()->GetClipboard(), message);
}

TEST_F(ShellOverlaysTest, RuntimeErrorComposesPositionAndDetail) {
  FOverlays->ShowRuntimeError(QStringLiteral("  Bir hata oldu. "),
                              QStringLiteral("EDivByZero: Division by zero"),
                              QStringLiteral(" Satır 3, sütun 5 "));
  const QStringList texts = LabelTexts(FOverlays->ProjectErrorCard());
  EXPECT_TRUE(texts.contains(QStringLiteral("Kod çalışırken hata oluştu")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Çalışma zamanı hatası")));
  // Message and position are trimmed, and the parts are separated by a blank line with CRLF line
  // ends. Only the start is compared, so more text may follow the detail.
  EXPECT_TRUE(FOverlays->ProjectErrorText().startsWith(QStringLiteral(
      "Bir hata oldu.\r\n\r\nKonum: Satır 3, sütun 5\r\n\r\nTeknik ayrıntı:\r\nEDivByZero: "
      "Division by zero")));
}

TEST_F(ShellOverlaysTest, ErrorCardGoesOntoTheActiveScriptForm) {
  TForm scriptForm;
  scriptForm.SetClientSize(300, 400);
  Application().FormActivated(&scriptForm);
  FOverlays->ShowRuntimeError(QStringLiteral("x"), QString(), QString());
  TLayout* card = FOverlays->ProjectErrorCard();
  ASSERT_NE(card, nullptr);
  // The active form takes the card in place of the host, and the layer fills that form's 300 x 400
  // instead of the host's 707 x 760.
  EXPECT_EQ(card->Parent(), &scriptForm);
  EXPECT_FLOAT_EQ(card->Width(), 300);
  EXPECT_FLOAT_EQ(card->Height(), 400);
  // The form is a local variable, so the application must be told that it is hidden before it is
  // destroyed at the end of the test.
  Application().FormHidden(&scriptForm);
}

TEST_F(ShellOverlaysTest, ACardOnAClosedScriptFormLeavesNoDanglingCard) {
  auto scriptForm = std::make_unique<TForm>();
  Application().FormActivated(scriptForm.get());
  FOverlays->ShowRuntimeError(QStringLiteral("x"), QString(), QString());
  Application().FormHidden(scriptForm.get());
  // Destroys the form while the card is still on it. The overlays must notice this, or the
  // accessor and the close call below would work on a freed layer.
  scriptForm.reset();
  EXPECT_EQ(FOverlays->ProjectErrorCard(), nullptr);
  FOverlays->CloseProjectError();
}

}  // namespace
}  // namespace zt
