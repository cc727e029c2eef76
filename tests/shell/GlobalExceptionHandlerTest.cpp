/*
 * Checks what happens to an exception that nobody caught: it is written as a crash report, then
 * shown on the main form's error card or, without a main form, in a message box. The fixture
 * installs the handler in the application object, sends reports to a temporary folder and answers
 * dialogs itself. Two further tests cover the choice of the friendly text and the installation of
 * the script hooks.
 */
#include "shell/GlobalExceptionHandler.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/UiExceptions.h"
#include "runtime/CrashReporter.h"
#include "runtime/ScriptApiHooks.h"
#include "shell/MainForm.h"
#include "shell/ProgramEntry.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellUiProbe.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace zt {
namespace {

using test::LabelTexts;

const QString kGeneric = QStringLiteral("Kod çalıştırılırken beklenmeyen bir hata oluştu.");

class GlobalExceptionHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCrashReporterOptions options;
    // Reports go to a folder of this test alone, so CrashReports can simply count files.
    options.QueueFolder = FQueue.path();
    SetCrashReporterOptionsForTesting(options);
    // The application object is shared by the tests, so the previous handler is kept and put back
    // in TearDown.
    FOldHandler = Application().OnException;
    Application().OnException = &TGlobalExceptionHandler::Handle;
    // Message boxes are answered at once and only their text is kept, so a test cannot hang on
    // one.
    SetDialogResponder([this](const TDialogRequest& request) {
      FMessages << request.Text;
      return TDialogAnswer{};
    });
  }
  void TearDown() override {
    SetDialogResponder(nullptr);
    Application().OnException = FOldHandler;
    // The options are reset before FQueue is destroyed, since QTemporaryDir removes its folder and
    // later reports must not be aimed at it.
    SetCrashReporterOptionsForTesting({});
    // Events still queued are delivered now, so they do not run in the middle of the next test.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  int CrashReports() const { return int(QDir(FQueue.path()).entryList(QDir::Files).size()); }

  QTemporaryDir FQueue;
  TExceptionEvent FOldHandler;
  QStringList FMessages;
};

TEST_F(GlobalExceptionHandlerTest, AnEscapingExceptionBecomesACrashReportAndTheRuntimeCard) {
  TFrmMain window;
  // What a button handler of the shell throws reaches the handler through the event boundary.
  HandleUiException(std::make_exception_ptr(EConvertError(QStringLiteral("'abc' is not valid"))));
  EXPECT_EQ(CrashReports(), 1);
  // With a main form the card takes the place of the message box, so no dialog may have been
  // requested.
  EXPECT_TRUE(FMessages.isEmpty());
  TLayout* card = window.Overlays()->ProjectErrorCard();
  ASSERT_NE(card, nullptr);
  const QStringList texts = LabelTexts(card);
  EXPECT_TRUE(texts.contains(QStringLiteral("Kod çalışırken hata oluştu")));
  // The copied text starts with the generic sentence; the exception's class and message follow
  // under the technical heading, separated by CRLF.
  const QString copied = window.Overlays()->ProjectErrorText();
  EXPECT_TRUE(copied.startsWith(kGeneric)) << copied.toStdString();
  EXPECT_TRUE(
      copied.contains(QStringLiteral("Teknik ayrıntı:\r\nEConvertError: 'abc' is not valid")))
      << copied.toStdString();
}

TEST_F(GlobalExceptionHandlerTest, WithoutAMainWindowTheTextGoesToAMessageBox) {
  // A main form left over from another test would send the text to its card, so its absence is
  // asserted first.
  ASSERT_EQ(FrmMain, nullptr);
  Exception error(QStringLiteral("disk full"));
  TGlobalExceptionHandler::Handle(nullptr, &error);
  // The box shows only the generic sentence and leaves out "disk full"; the crash report is
  // written all the same.
  EXPECT_EQ(FMessages, QStringList{kGeneric});
  EXPECT_EQ(CrashReports(), 1);
}

TEST_F(GlobalExceptionHandlerTest, TheProgramGoesOnAfterTheCardIsClosed) {
  TFrmMain window;
  Exception error(QStringLiteral("first"));
  TGlobalExceptionHandler::Handle(nullptr, &error);
  window.Overlays()->CloseProjectError();
  Exception second(QStringLiteral("second"));
  // After the first card is closed, a second exception must bring up a new card with its own text.
  TGlobalExceptionHandler::Handle(nullptr, &second);
  ASSERT_NE(window.Overlays()->ProjectErrorCard(), nullptr);
  EXPECT_TRUE(window.Overlays()->ProjectErrorText().contains(QStringLiteral("second")));
}

TEST(FriendlyExceptionTextTest, GenericSentenceOnlyWhenTheMessageShowsThrough) {
  struct Case {
    QString Summary, Message, Expected;
  };
  // The generic sentence replaces a summary that contains the raw message, as "boom" does in the
  // first row. An empty message is contained in any string, so it must not count, and the third
  // row keeps its summary.
  const Case cases[] = {
      {QStringLiteral("Hata. Teknik: [HATA] Exception: boom"), QStringLiteral("boom"), kGeneric},
      {QStringLiteral("Özet"), QStringLiteral("boom"), QStringLiteral("Özet")},
      {QStringLiteral("[HATA] Exception: "), QString(), QStringLiteral("[HATA] Exception: ")},
      // The substring test is case-sensitive.
      {QStringLiteral("BOOM"), QStringLiteral("boom"), QStringLiteral("BOOM")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FriendlyExceptionText(c.Summary, c.Message), c.Expected) << c.Summary.toStdString();
}

TEST(ProgramServicesTest, InstallingTwiceConnectsTheScriptApi) {
  // The program may install its services more than once; after the second call both hooks must
  // still be set.
  InstallProgramServices();
  InstallProgramServices();
  EXPECT_TRUE(RegisterScriptApiHook);
  EXPECT_TRUE(RegisterFormShowMethodsHook);
}

}  // namespace
}  // namespace zt
