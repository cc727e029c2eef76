/*
 * Drives the dialog through its own edits and buttons against a stubbed service, and checks how a
 * two-part code is cleaned, split, submitted and answered. The fixture signs in, opens the dialog
 * and records its two events in FVisibilityChanges and FJoined, which the tests read back. A reply
 * is queued with Reply before the submit click, and the outcome is read only after WaitFor has
 * seen it arrive.
 */
#include "shell/JoinProjectDialog.h"

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppUi.h"
#include "shell/ShellServiceFixture.h"

namespace zt::test {
namespace {

class JoinProjectDialogTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    SignIn();
    FForm.SetClientSize(390, 844);
    FDialog = new TJoinProjectDialog(&FForm);
    // Both handlers are attached before Show, so the opening itself is counted and each test
    // starts with FVisibilityChanges at 1.
    FDialog->OnVisibilityChanged = TNotifyEvent([this](TObject*) { ++FVisibilityChanges; });
    FDialog->OnJoined = TJoinJoinedEvent([this](TObject* sender, const QString& message) {
      // These checks run while the event fires and so pin the order: the dialog must already be
      // closed when it reports the join.
      EXPECT_EQ(sender, FDialog);
      EXPECT_FALSE(FDialog->IsOpen());
      FJoined << message;
    });
    FDialog->Show();
  }

  static bool InError(TRectangle* frame) { return frame->Stroke()->Color() == AppColors::Error; }

  TForm FForm{nullptr};
  TJoinProjectDialog* FDialog = nullptr;
  int FVisibilityChanges = 0;
  QStringList FJoined;
};

TEST_F(JoinProjectDialogTest, TypedCodesAreCleanedAndAdvance) {
  ASSERT_TRUE(FDialog->IsOpen());
  EXPECT_EQ(FVisibilityChanges, 1);
  FDialog->Show();  // already open: nothing new
  EXPECT_EQ(FVisibilityChanges, 1);

  TEdit* firm = FDialog->FirmEdit();
  // The text grows from "a1" to "a1 ş"; the blank and the non-ASCII letter are dropped and the
  // rest is upper-cased, which leaves "A1". The caret may then not lie past those two characters.
  firm->SetText(QStringLiteral("a1"));
  firm->SetCaretPosition(2);
  firm->SetText(QStringLiteral("a1 ş"));
  EXPECT_EQ(firm->Text(), QStringLiteral("A1"));
  EXPECT_LE(firm->CaretPosition(), 2);
  EXPECT_FALSE(FDialog->ProjectEdit()->IsFocused());
  // The fifth character completes the firm code, and only then does the focus move on to the
  // project field.
  firm->SetText(QStringLiteral("a1b2c"));
  EXPECT_EQ(firm->Text(), QStringLiteral("A1B2C"));
  EXPECT_TRUE(FDialog->ProjectEdit()->IsFocused());
}

TEST_F(JoinProjectDialogTest, AWholePastedCodeIsSplit) {
  FDialog->FirmEdit()->SetText(QStringLiteral("abcde-xyz12"));
  EXPECT_EQ(FDialog->FirmEdit()->Text(), QStringLiteral("ABCDE"));
  EXPECT_EQ(FDialog->ProjectEdit()->Text(), QStringLiteral("XYZ12"));
  EXPECT_TRUE(FDialog->FirmEdit()->TextPrompt().isEmpty());
  EXPECT_TRUE(FDialog->ProjectEdit()->TextPrompt().isEmpty());
  // With both halves filled neither field keeps the focus. The move to the card is waited for
  // because it need not be done when SetText returns.
  EXPECT_TRUE(WaitFor([this] { return FDialog->Card()->IsFocused(); }));
  EXPECT_FALSE(FDialog->FirmEdit()->IsFocused());
  EXPECT_FALSE(FDialog->ProjectEdit()->IsFocused());
}

TEST_F(JoinProjectDialogTest, EmptyCodesAreRefusedLocally) {
  // Three characters are enough for the firm field to pass, so only the empty project field is
  // marked.
  FDialog->FirmEdit()->SetText(QStringLiteral("abc"));
  FDialog->SubmitButton()->Click();
  EXPECT_EQ(FDialog->ErrorLabel()->Text(), QStringLiteral("Firma ve proje kodunu gir."));
  EXPECT_FALSE(InError(FDialog->FirmBox()));
  EXPECT_TRUE(InError(FDialog->ProjectBox()));
  EXPECT_EQ(FStub->RequestCount("Params/JoinDeveloperProject"), 0);
  // Typing clears the message and the field's mark.
  FDialog->ProjectEdit()->SetText(QStringLiteral("x"));
  EXPECT_TRUE(FDialog->ErrorLabel()->Text().isEmpty());
  EXPECT_FALSE(InError(FDialog->ProjectBox()));
}

TEST_F(JoinProjectDialogTest, ErrorKeepsTheCodesAndCancelWaitsForTheReply) {
  // The refusal is in the body, not in the HTTP code: 200 with status false must still be handled
  // as an error.
  Reply("POST", "Params/JoinDeveloperProject", 200,
        R"({"status":false,"message":"Kod süresi doldu."})");
  FDialog->FirmEdit()->SetText(QStringLiteral("abc"));
  FDialog->ProjectEdit()->SetText(QStringLiteral("xyz12"));
  FDialog->SubmitButton()->Click();
  EXPECT_EQ(FDialog->SubmitLabel()->Text(), QStringLiteral("Gönderiliyor…"));
  FDialog->SubmitButton()->Click();  // a second submit is blocked
  FDialog->CancelButton()->Click();  // and so is closing
  EXPECT_TRUE(FDialog->IsOpen());
  ASSERT_TRUE(WaitFor([this] { return !FDialog->Busy(); }));
  EXPECT_EQ(FStub->RequestCount("Params/JoinDeveloperProject"), 1);
  // The halves are sent as one upper-case string joined by a hyphen: "abc" and "xyz12" become
  // "ABC-XYZ12".
  EXPECT_EQ(LastBody("Params/JoinDeveloperProject")["firmAndProjectCode"].toString(), "ABC-XYZ12");
  EXPECT_EQ(FDialog->ErrorLabel()->Text(), QStringLiteral("Kod süresi doldu."));
  EXPECT_EQ(FDialog->SubmitLabel()->Text(), QStringLiteral("Katıl"));
  EXPECT_TRUE(InError(FDialog->FirmBox()));
  EXPECT_TRUE(InError(FDialog->ProjectBox()));
  EXPECT_EQ(FDialog->FirmEdit()->Text(), QStringLiteral("ABC"));

  FDialog->CancelButton()->Click();
  EXPECT_FALSE(FDialog->IsOpen());
  // One change comes from the opening in SetUp and one from this close; the blocked cancel click
  // must not have added another.
  EXPECT_EQ(FVisibilityChanges, 2);
  EXPECT_TRUE(FJoined.isEmpty());
}

TEST_F(JoinProjectDialogTest, SuccessClosesThenReportsAndReopensEmpty) {
  Reply("POST", "Params/JoinDeveloperProject", 200, R"({"status":true,"message":"Hoş geldin."})");
  FDialog->FirmEdit()->SetText(QStringLiteral("ABCDE"));
  FDialog->ProjectEdit()->SetText(QStringLiteral("XYZ12"));
  FDialog->SubmitButton()->Click();
  ASSERT_TRUE(WaitFor([this] { return !FJoined.isEmpty(); }));
  EXPECT_EQ(FJoined, QStringList{"Hoş geldin."});
  EXPECT_FALSE(FDialog->IsOpen());
  EXPECT_FALSE(FDialog->TryHardwareBack());

  FDialog->Show();
  ASSERT_TRUE(FDialog->IsOpen());
  EXPECT_TRUE(FDialog->FirmEdit()->Text().isEmpty());
  // The field is empty again, but the firm code that was just accepted comes back as its prompt.
  EXPECT_EQ(FDialog->FirmEdit()->TextPrompt(), QStringLiteral("ABCDE"));
  EXPECT_EQ(FDialog->SubmitLabel()->Text(), QStringLiteral("Katıl"));
}

}  // namespace
}  // namespace zt::test
