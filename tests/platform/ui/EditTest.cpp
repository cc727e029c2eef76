/*
 * Drives edit controls on a shown form with typed characters and Qt key events, and checks the
 * text, the focus and the change events that result. Focus links the two sides: the form's focused
 * control decides which edit receives the typing. The memo and date edit tests need no typing and
 * set their values from code.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>

namespace zt {
namespace {

// Ui is built from *Form and so is declared after it. The form is the owner of the edit, so the
// fixture does not delete it.
class EditTest : public testing::Test {
 protected:
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TFormHarness Ui{*Form};
  TEdit* Edit = nullptr;

  void SetUp() override {
    Form->SetClientSize(300, 200);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 30);
    Form->Show();
    // The tests send keys to QApplication::focusWidget(), which needs an active window to return a
    // widget.
    QApplication::setActiveWindow(Form->View());
  }
};

TEST_F(EditTest, TypingGoesThroughFilterAndLengthAndIsTracked) {
  QStringList log;
  Edit->OnChangeTracking = [&](TObject*) { log << "track " + Edit->Text(); };
  Edit->OnChange = [&](TObject*) { log << "change " + Edit->Text(); };
  Edit->SetFilterChar("0123456789");
  Edit->SetMaxLength(4);
  Edit->SetFocus();
  EXPECT_EQ(Form->Focused(), Edit);
  // The filter drops 'a' and the length limit drops '5'. Neither leaves a tracking entry, and
  // OnChange waits for Return.
  Ui.Type("1a2345");
  EXPECT_EQ(Edit->Text(), "1234");
  EXPECT_EQ(log, (QStringList{"track 1", "track 12", "track 123", "track 1234"}));
  log.clear();
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(QApplication::focusWidget(), &ret);
  EXPECT_EQ(log, (QStringList{"change 1234"}));
}

TEST_F(EditTest, KeysReachTheEditsHandlersAndReturnCanLeave) {
  std::uint16_t seen = 0;
  Edit->OnKeyDown = [&](TObject*, std::uint16_t& key, QChar&, TShiftState) {
    // A call with key 0 must not wipe out the code already recorded.
    if (key) seen = key;
  };
  Edit->SetKillFocusByReturn(true);
  Edit->SetFocus();
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(QApplication::focusWidget(), &ret);
  EXPECT_EQ(seen, vk::Return);
  EXPECT_EQ(Form->Focused(), nullptr);
}

// Setting text from code raises both events at once, while typing holds OnChange back. Setting the
// same text again raises neither. The selection start counts from 0, so 6 is the 'w' of "world".
// The length limit also cuts text set from code.
TEST_F(EditTest, CodeSetsTextPromptPasswordAndSelection) {
  int tracked = 0, changed = 0;
  Edit->OnChangeTracking = [&](TObject*) { ++tracked; };
  Edit->OnChange = [&](TObject*) { ++changed; };
  Edit->SetText("hello world");
  Edit->SetText("hello world");
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(changed, 1);
  Edit->SetSelStart(6);
  Edit->SetSelLength(5);
  EXPECT_EQ(Edit->SelText(), "world");
  Edit->SetTextPrompt("Name");
  EXPECT_EQ(Edit->TextPrompt(), "Name");
  Edit->SetPassword(true);
  EXPECT_TRUE(Edit->Password());
  Edit->SetMaxLength(3);
  Edit->SetText("abcdef");
  EXPECT_EQ(Edit->Text(), "abc");
}

TEST_F(EditTest, TabMovesBetweenEditsAndTheEditorFollows) {
  auto* second = new TEdit(Form.get());
  second->SetParent(Form.get());
  second->SetBounds(10, 50, 200, 30);
  Edit->SetFocus();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  // The key goes to the form's view, which moves the focus; the typing that follows must then land
  // in the second edit.
  QApplication::sendEvent(Form->View(), &tab);
  EXPECT_EQ(Form->Focused(), second);
  Ui.Type("x");
  EXPECT_EQ(second->Text(), "x");
  EXPECT_EQ(Edit->Text(), "");
}

TEST(MemoTest, LinesAndTextAreOneText) {
  TForm form(nullptr);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->Lines()->Add("first");
  memo->Lines()->Add("second");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_TRUE(memo->Text().startsWith("first"));
  memo->SetText("a\nb\nc");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Strings(2), "c");
}

// Being empty is a state kept beside the date: it hides neither the stored date nor the format
// from code, and setting a date clears it.
TEST(DateEditEmpty, ANewDateEndsTheEmptyState) {
  TDateEdit edit;
  edit.SetDate(EncodeDate(2024, 5, 6));
  const QString format = edit.Format();
  edit.SetIsEmpty(true);
  EXPECT_TRUE(edit.IsEmpty());
  EXPECT_EQ(edit.Format(), format);
  EXPECT_EQ(edit.Date(), EncodeDate(2024, 5, 6)) << "the date held stays";
  edit.SetDate(EncodeDate(2024, 5, 7));
  EXPECT_FALSE(edit.IsEmpty());
  EXPECT_EQ(edit.Format(), format);
}

}  // namespace
}  // namespace zt
