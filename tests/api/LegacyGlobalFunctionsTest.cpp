/*
 * Runs short scripts against the global routines for dates, text, conversions, files, dialogs and
 * animations, and compares what they print. Expressions given to ExpectRows share one script and
 * run in order, so a row can read a variable that an earlier row wrote. Number separators and the
 * dialog responder are shared settings, and the tests that change them put them back. The input
 * dialog tests start a polling timer before the script, because the script then waits inside the
 * modal dialog until the timer's action closes it.
 */
#include "ScriptRegistryTestSupport.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/StdCtrls.h"
#include "services/InputDialog.h"
#include "services/LegacyGlobalFunctions.h"

#include <QFile>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTimer>

namespace zt::test {
namespace {

class LegacyGlobalFunctionsTest : public TApiRuntimeFixture {
 protected:
  // Each row is one expression of a script; the script prints them all in order.
  struct TCase {
    const char* Expression;
    const char* Expected;
  };
  // AVars goes before "begin" and APrelude right after it, so a caller can declare variables and
  // give them starting values. The expressions follow as one Print each, and printed line i is
  // compared with row i. An expression must therefore print exactly one entry.
  void ExpectRows(std::initializer_list<TCase> ACases, const QString& AVars = {},
                  const QString& APrelude = {}) {
    QString source = AVars + QStringLiteral("begin\n") + APrelude;
    QStringList expected;
    for (const TCase& c : ACases) {
      source += QStringLiteral("  Print(%1);\n").arg(QString::fromUtf8(c.Expression));
      expected << QString::fromUtf8(c.Expected);
    }
    source += QStringLiteral("end;");
    const QStringList printed = RunMain(source);
    // The counts must agree before the loop, or at(i) could run past the end of the printed list.
    // The whole script is shown on failure because no single row can be blamed.
    ASSERT_EQ(printed.size(), expected.size()) << source.toStdString();
    // The row is reached through begin() because an initializer list has no index operator.
    for (qsizetype i = 0; i < expected.size(); ++i)
      EXPECT_EQ(printed.at(i), expected.at(i))
          << "row " << i << ": " << ACases.begin()[i].Expression;
  }
};

TEST_F(LegacyGlobalFunctionsTest, DatesAcrossMonthEndsAndLeapYears) {
  // The rows cross the ends of months, years and leap days: 90 minutes before 00:30 on 1 March
  // 2024 is 23:00 on 29 February. The Between routines ignore the order of their arguments and
  // count whole units only, so 00:00 to 23:59 is 0 days. An ISO time with an offset is turned into
  // UTC, which takes 01:30+02:00 back to 23:30 on the day before.
  ExpectRows({
      {"FormatDateTime('dd.mm.yyyy', IncDay(StrToDateTime('31.01.2024'), 1))", "01.02.2024"},
      {"FormatDateTime('dd.mm.yyyy', IncDay(StrToDateTime('28.02.2024'), 1))", "29.02.2024"},
      {"FormatDateTime('dd.mm.yyyy', IncDay(StrToDateTime('28.02.2023'), 1))", "01.03.2023"},
      {"FormatDateTime('dd.mm.yyyy', IncDay(StrToDateTime('01.03.2024'), -1))", "29.02.2024"},
      {"FormatDateTime('dd.mm.yyyy hh:nn', IncHour(StrToDateTime('31.12.2024 23:30:00'), 1))",
       "01.01.2025 00:30"},
      {"FormatDateTime('dd.mm.yyyy hh:nn:ss', IncMinute(StrToDateTime('01.03.2024 00:30:00'), "
       "-90))",
       "29.02.2024 23:00:00"},
      {"FormatDateTime('hh:nn:ss', IncSecond(StrToDateTime('30.06.2024 23:59:59'), 2))",
       "00:00:01"},
      {"DaysBetween(StrToDateTime('01.03.2024'), StrToDateTime('28.02.2024'))", "2"},
      {"DaysBetween(StrToDateTime('28.02.2024'), StrToDateTime('01.03.2024'))", "2"},
      {"DaysBetween(StrToDateTime('01.01.2024 00:00:00'), StrToDateTime('01.01.2024 23:59:00'))",
       "0"},
      {"HoursBetween(StrToDateTime('28.02.2023'), StrToDateTime('01.03.2023'))", "24"},
      {"MinutesBetween(StrToDateTime('01.01.2024 10:00:00'), StrToDateTime('01.01.2024 "
       "08:30:00'))",
       "90"},
      {"SecondsBetween(StrToDateTime('01.01.2024 10:00:00'), StrToDateTime('01.01.2024 "
       "10:01:01'))",
       "61"},
      {"YearOf(StrToDateTime('29.02.2024 13:14:15'))", "2024"},
      {"MonthOf(StrToDateTime('29.02.2024 13:14:15'))", "2"},
      {"DayOf(StrToDateTime('29.02.2024 13:14:15'))", "29"},
      {"HourOf(StrToDateTime('29.02.2024 13:14:15'))", "13"},
      {"MinuteOf(StrToDateTime('29.02.2024 13:14:15'))", "14"},
      {"SecondOf(StrToDateTime('29.02.2024 13:14:15'))", "15"},
      {"DateTimeToUnix(StrToDateTime('02.01.1970'))", "86400"},
      {"FormatDateTime('dd.mm.yyyy hh:nn', UnixToDateTime(951782400))", "29.02.2000 00:00"},
      {"DateToISO8601(StrToDateTime('29.02.2024 13:14:15'))", "2024-02-29T13:14:15.000Z"},
      {"FormatDateTime('dd.mm.yyyy hh:nn', ISO8601ToDate('2024-03-01T01:30:00+02:00'))",
       "29.02.2024 23:30"},
      {"DateTimeToStr(StrToDateTime('31.12.2024 23:59:05'))", "31.12.2024 23:59:05"},
  });
}

TEST_F(LegacyGlobalFunctionsTest, StringsNumbersAndConversions) {
  // Text is split at the first separator, so 'a-b-c' gives "a" and "b-c"; with a missing or empty
  // separator the whole text counts as the part before it. Replacing ignores case, while UpperCase
  // leaves letters outside ASCII alone. The digit count of IntToHex is a minimum, so -1 with 2
  // digits still prints eight. Round takes halves to the even neighbour: 2.5 becomes 2 and 3.5
  // becomes 4.
  ExpectRows({
      {"QuotedStr('it''s')", "'it''s'"},
      {"ztGetStringTo('a-b-c', '-')", "a"},
      {"ztGetStringAfter('a-b-c', '-')", "b-c"},
      {"ztGetStringTo('abc', '')", "abc"},
      {"ztGetStringAfter('abc', '')", ""},
      {"ztGetStringTo('abc', 'x')", "abc"},
      {"ztGetStringAfter('abc', 'x')", ""},
      {"ztGetStringReplace('Abc abc', 'ABC', 'x')", "x x"},
      {"UpperCase('çabc ı')", "çABC ı"},
      {"APISearchBooks('anything')", ""},
      {"ztStrToLan('Yes|Evet')", "Yes"},
      {"ztStrToLan('a|b|c')", "a"},
      {"ztStrToLan('plain')", "plain"},
      {"ztInteger('42')", "42"},
      {"BoolToStr(1 = 1)", "True"},
      {"BoolToStr(StrToBool('false'))", "False"},
      {"StrToBool('2')", "True"},
      {"IfThenStr(1 > 2, 'yes', 'no')", "no"},
      {"IfThenInt(True, 7, 8)", "7"},
      {"IfThenFloat(False, 1.5, 2.5)", "2.5"},
      {"IntToStr(-12)", "-12"},
      {"IntToHex(255, 4)", "00FF"},
      {"IntToHex(-1, 2)", "FFFFFFFF"},
      {"StrToInt(' $1F')", "31"},
      {"Round(2.5)", "2"},
      {"Round(3.5)", "4"},
      {"Round(-2.5)", "-2"},
      {"FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89"},
      {"FormatFloat('0.000', -1.5)", "-1.500"},
      {"LastExceptionMessage", ""},
  });
}

TEST_F(LegacyGlobalFunctionsTest, NumberFormatsFollowTheUsersSeparators) {
  // Copies the settings when it is created and writes them back when the test returns, by whatever
  // path. It has to be declared before the separators are changed, or it would save the changed
  // ones.
  struct TRestore {
    TFormatSettings Saved = FormatSettings();
    ~TRestore() { FormatSettings() = Saved; }
  } restore;
  // This is a reference to the live settings, so the two assignments below affect the scripts at
  // once.
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QLatin1Char('.');
  // In the pattern the comma and the point keep their fixed meaning, and only the output uses the
  // user's separators. The second row stores 12.5 in f for the third to print. '12.5' is refused
  // because the point is now the thousands separator, which this conversion does not accept.
  ExpectRows({{"FormatFloat('#,##0.00', 1234567.891)", "1.234.567,89"},
              {"TryStrToFloat('12,5', f)", "True"},
              {"FormatFloat('0.0', f)", "12,5"},
              {"TryStrToFloat('12.5', f)", "False"}},
             QStringLiteral("var f: Double;\n"));
}

TEST_F(LegacyGlobalFunctionsTest, TryConversionsWriteTheVariableOnlyOnSuccess) {
  // The row order matters, as each plain i or d shows what the call before it left behind. '12x'
  // fails and i keeps its 5, then '$1F' and '0x10' store 31 and 16. In the same way 'garbage'
  // leaves the time at 10:11:12. 29 February is refused for 2023 and accepted for 2024.
  ExpectRows({{"TryStrToInt('12x', i)", "False"},
              {"i", "5"},
              {"TryStrToInt('$1F', i)", "True"},
              {"i", "31"},
              {"TryStrToInt('0x10', i)", "True"},
              {"i", "16"},
              {"TryStrToInt('', i)", "False"},
              {"TryStrToDate('29.02.2023', d)", "False"},
              {"TryStrToDate('29.02.2024', d)", "True"},
              {"FormatDateTime('yyyy-mm-dd', d)", "2024-02-29"},
              {"TryStrToDateTime('31.01.2024 10:11:12', d)", "True"},
              {"FormatDateTime('hh:nn:ss', d)", "10:11:12"},
              {"TryStrToDateTime('garbage', d)", "False"},
              {"FormatDateTime('hh:nn:ss', d)", "10:11:12"}},
             QStringLiteral("var i: Integer; d: TDateTime;\n"), QStringLiteral("  i := 5;\n"));
}

TEST_F(LegacyGlobalFunctionsTest, BadInputRaisesTheLibrarysConversionErrors) {
  const struct {
    const char* Call;
    const char* Message;
  } cases[] = {
      {"StrToInt('abc')", "'abc' is not a valid integer value"},
      {"StrToBool('maybe')", "'maybe' is not a valid boolean value"},
      {"ISO8601ToDate('yesterday')", "'yesterday' is not a valid date"},
      {"StrToDateTime('31.02.2024')", "not a valid date"},
      {"StrToDateTime('')", "not a valid date"},
  };
  // Each call gets a script of its own, because an uncaught error ends the script. The message is
  // searched for within the error, so any text around it does not matter.
  for (const auto& c : cases) {
    const QString error =
        RunMainError(QStringLiteral("begin Print(%1); end;").arg(QString::fromUtf8(c.Call)));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.Message)))
        << c.Call << ": " << error.toStdString();
  }
  // When the script catches the error itself, LastExceptionMessage holds the bare message, which
  // is compared in full.
  EXPECT_EQ(RunMain(QStringLiteral("begin\n"
                                   "  try StrToInt('x') except Print(LastExceptionMessage) end;\n"
                                   "end;")),
            QStringList{QStringLiteral("'x' is not a valid integer value")});
}

TEST_F(LegacyGlobalFunctionsTest, FilesRoundTripAndBadFilesNeverCrash) {
  QTemporaryDir dir;
  const QString text = dir.filePath(QStringLiteral("note.txt"));
  const QString binary = dir.filePath(QStringLiteral("blob.bin"));
  {
    // The inner block closes the file before a script reads it, so the bytes are on disk by then.
    // The length 5 is given explicitly because the data contains a zero byte, at which a plain
    // string would end after two bytes.
    QFile f(binary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xFF\xFE\x00\x01\xC3", 5));
  }
  // Saving returns the path it wrote. A relative name is looked up in the folder given, while a
  // full path is found even with '/nowhere' as the folder, and an empty name is never a file. The
  // five bytes of the binary file are not valid UTF-8, yet they load as five characters without an
  // error.
  const QStringList printed =
      RunMain(QStringLiteral("begin\n"
                             "  Print(ztSaveToFile('%1', 'Satır 1' + #13#10 + 'ğüş'));\n"
                             "  Print(ztLoadFromFile('%1'));\n"
                             "  Print(ztFileExists('note.txt', '%2'));\n"
                             "  Print(ztFileExists('%1', '/nowhere'));\n"
                             "  Print(ztFileExists('missing.txt', '%2'));\n"
                             "  Print(ztFileExists('', '%2'));\n"
                             "  Print(Length(ztLoadFromFile('%3')));\n"
                             "end;")
                  .arg(text, dir.path(), binary));
  EXPECT_EQ(printed, (QStringList{text, QStringLiteral("Satır 1\r\nğüş"), QStringLiteral("True"),
                                  QStringLiteral("True"), QStringLiteral("False"),
                                  QStringLiteral("False"), QStringLiteral("5")}));
  // The raw bytes start with the UTF-8 byte order mark. The text loaded above did not contain it,
  // so saving adds the mark and loading removes it.
  QFile saved(text);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().startsWith("\xEF\xBB\xBF"));

  // A missing file raises an error instead of loading as empty text, so a script can tell the two
  // apart.
  const QString missing = RunMainError(
      QStringLiteral("begin Print(ztLoadFromFile('%1')); end;").arg(dir.filePath("none.txt")));
  EXPECT_TRUE(missing.contains(QStringLiteral("Cannot open file"))) << missing.toStdString();
  // The folders in this path do not exist and saving does not create them, so the call fails.
  const QString uncreatable = RunMainError(
      QStringLiteral("begin ztSaveToFile('%1', 'x'); end;").arg(dir.filePath("no/such/a.txt")));
  EXPECT_TRUE(uncreatable.contains(QStringLiteral("Cannot create file")))
      << uncreatable.toStdString();
}

TEST_F(LegacyGlobalFunctionsTest, TSuperRecordHoldsTwoIntegersAndAList) {
  // ObjToRec hands back a value whose fields can be read directly, and its Y matches the object's
  // 4.
  const QStringList printed =
      RunMain(QStringLiteral("var a: TSuperRecord;\n"
                             "begin\n"
                             "  a := TSuperRecord.Create;\n"
                             "  a.X := 3; a.Y := 4;\n"
                             "  Print(IntToStr(a.X + a.Y));\n"
                             "  Print(a.ObjToRec.Y);\n"
                             "  a.Free;\n"
                             "end;"));
  EXPECT_EQ(printed, (QStringList{QStringLiteral("7"), QStringLiteral("4")}));

  // The copying constructor gives the copy a list of its own.
  TZtSuperRecord original;
  original.X = 1;
  original.Def()->Add(QStringLiteral("one"));
  // The copy is made while the list holds only "one". After that each list is changed separately:
  // the copy gains "two" and the original's first line becomes "uno". A shared list would show
  // "uno" in the copy and two lines in the original.
  TZtSuperRecord copy(&original);
  copy.Def()->Add(QStringLiteral("two"));
  original.Def()->SetStrings(0, QStringLiteral("uno"));
  EXPECT_EQ(copy.X, 1);
  EXPECT_EQ(copy.Def()->Strings(0), QStringLiteral("one"));
  EXPECT_EQ(original.Def()->Count(), 1);
}

TEST_F(LegacyGlobalFunctionsTest, CallProcAndAskAndCallRunScriptRoutines) {
  // The responder answers in place of a person, with yes to the text "Sure?" and no to anything
  // else, so both outcomes can be tested without a window.
  SetDialogResponder([](const TDialogRequest& r) {
    TDialogAnswer a;
    a.ModalResult = r.Text == QStringLiteral("Sure?") ? mrYes : mrNo;
    return a;
  });
  // CallProc finds the routine by its bare name and also with "Main." in front. AskAndCall gets a
  // no for 'Other', so it runs the last routine named and "no" is printed.
  const QStringList printed =
      RunMain(QStringLiteral("procedure Hello; begin Print('hello'); end;\n"
                             "procedure No; begin Print('no'); end;\n"
                             "begin\n"
                             "  CallProc('Hello');\n"
                             "  CallProc('Main.Hello');\n"
                             "  Print(Ask('Sure?'));\n"
                             "  Print(Ask('Other'));\n"
                             "  AskAndCall('Other', 'Hello', 'No');\n"
                             "end;"));
  SetDialogResponder(nullptr);
  EXPECT_EQ(printed,
            (QStringList{QStringLiteral("hello"), QStringLiteral("hello"), QStringLiteral("True"),
                         QStringLiteral("False"), QStringLiteral("no")}));
}

TEST_F(LegacyGlobalFunctionsTest, AnimationsMoveTheNamedPropertyAndAMessageIsShown) {
  QStringList shown;
  SetDialogResponder([&shown](const TDialogRequest& r) {
    shown << r.Text;
    TDialogAnswer a;
    a.ModalResult = mrOk;
    return a;
  });
  // Only the Wait version has reached its value when the next line runs, so X prints 100 while
  // Opacity is still 1 and Y still 0. A nil target and an unknown property name are passed over
  // without an error, since the script goes on to show its message.
  const QStringList printed =
      RunMain(QStringLiteral("var f, r;\n"
                             "begin\n"
                             "  f := TForm.Create(nil);\n"
                             "  r := f.AddNewRectangle(f, 'Box');\n"
                             "  r.Align := alNone;\n"
                             "  r.SetBounds(0, 0, 20, 20);\n"
                             "  ztAnimateFloatWait(r, 'Position.X', 100, 0.05, 0, 0);\n"
                             "  Print(r.Position.X);\n"
                             "  ztAnimateFloat(r, 'Opacity', 0.5, 0.05, 0, 0);\n"
                             "  Print(r.Opacity);\n"
                             "  ztAnimateFloatDelay(r, 'Position.Y', 40, 0.05, 0.05, 0, 0);\n"
                             "  Print(r.Position.Y);\n"
                             "  ztAnimateFloat(nil, 'Opacity', 0, 1, 0, 0);\n"
                             "  ztAnimateFloat(r, 'NoSuchProperty', 1, 0.05, 7, 99);\n"
                             "  ztShowMessage('Kaydedildi');\n"
                             "  Print('after the message');\n"
                             "end;"));
  // The responder holds a reference to the local list shown, so it must be removed before this
  // test returns.
  SetDialogResponder(nullptr);
  EXPECT_EQ(printed, (QStringList{"100", "1", "0", "after the message"}))
      << "Wait returns when the value is reached; the others return at once";
  EXPECT_EQ(shown, QStringList{"Kaydedildi"});
  TControl* box = nullptr;
  for (TObject* object : Created)
    if (auto* form = ObjectAs<TForm>(object))
      box = ObjectAs<TControl>(form->FindComponent(QStringLiteral("Box")));
  ASSERT_NE(box, nullptr);
  // The two animations that did not wait run on after the script has ended, so events are pumped
  // until both end values are reached, for at most five seconds.
  EXPECT_TRUE(PumpUntil([box] { return box->Opacity() == 0.5f && box->Position()->Y() == 40; },
                        std::chrono::seconds(5)));
}

// The centred dialog is a real modal form; the test finds it as the active form and acts on it
// the way a person or the window manager would.
TCustomForm* OpenDialog() {
  TCustomForm* form = Application().ActiveForm();
  // The caption tells the input dialog from other active forms, so a test that relies on this has
  // to title its dialog "Name?". Null means that it is not open yet.
  return form && form->Caption() == QStringLiteral("Name?") ? form : nullptr;
}

// Gives null if the form has no component of that name or if it is of another class than T. The
// callers below use the result at once, so the name and the class must match.
template <class T>
T* Part(TCustomForm* AForm, const char* AName) {
  return ObjectAs<T>(AForm->FindComponent(QString::fromLatin1(AName)));
}

// Call this before the code that opens the dialog. That code does not return until the dialog
// closes, but the dialog's own event loop keeps the timer running, which looks for the form every
// 5 ms.
void WhenDialogOpen(std::function<void(TCustomForm*)> AAction) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  // Both captures are by value, because this function has returned long before the first tick.
  QObject::connect(timer, &QTimer::timeout, [timer, AAction] {
    TCustomForm* form = OpenDialog();
    if (!form) return;
    // The timer is stopped before the action runs, so an action that processes events cannot be
    // started a second time. It is released with deleteLater because this code is running inside
    // the timer's own signal.
    timer->stop();
    timer->deleteLater();
    AAction(form);
  });
  timer->start();
}

TEST_F(LegacyGlobalFunctionsTest, InputAndCallConfirmedCancelledAndClosedByTheWindowManager) {
  // The chosen routine runs before InputAndCall returns, so its line is printed first.
  // GlobalResult already holds the entered text when Ok is called, which is how Ok can print it.
  const QString script = QStringLiteral(
      "procedure Ok; begin Print('ok:' + Zentavo.GlobalResult); end;\n"
      "procedure Cancelled; begin Print('cancelled'); end;\n"
      "begin\n"
      "  Zentavo.GlobalResult := '';\n"
      "  Print(InputAndCall('Name?', 'Ali', 'Ok', 'Cancelled'));\n"
      "end;");

  // These checks run while the script is still waiting in the dialog. The edit starts with the
  // default "Ali", and the text typed over it is both stored and returned.
  WhenDialogOpen([](TCustomForm* form) {
    EXPECT_EQ(form->Width(), 300);
    EXPECT_EQ(Part<TEdit>(form, kInputDialogEditName)->Text(), QStringLiteral("Ali"));
    Part<TEdit>(form, kInputDialogEditName)->SetText(QStringLiteral("Veli"));
    TFormHarness(*form).Click(Part<TButton>(form, kInputDialogOkName));
  });
  EXPECT_EQ(RunMain(script), (QStringList{QStringLiteral("ok:Veli"), QStringLiteral("Veli")}));

  // Cancelling drops what was typed: the call returns the default "Ali", not "ignored".
  WhenDialogOpen([](TCustomForm* form) {
    Part<TEdit>(form, kInputDialogEditName)->SetText(QStringLiteral("ignored"));
    TFormHarness(*form).Click(Part<TButton>(form, kInputDialogCancelName));
  });
  EXPECT_EQ(RunMain(script), (QStringList{QStringLiteral("cancelled"), QStringLiteral("Ali")}));

  // Closing the native window, without a click on either button, counts as cancelling.
  WhenDialogOpen([](TCustomForm* form) { form->View()->window()->close(); });
  EXPECT_EQ(RunMain(script), (QStringList{QStringLiteral("cancelled"), QStringLiteral("Ali")}));
}

TEST_F(LegacyGlobalFunctionsTest, TheRuntimesInputQueryUsesTheCentredDialogWithoutAPrompt) {
  // This variable is both the starting text and the result. With an empty prompt the real dialog
  // opens, and confirming it untouched returns true and leaves "start" in place.
  QString value = QStringLiteral("start");
  WhenDialogOpen([](TCustomForm* form) {
    TFormHarness(*form).Click(Part<TButton>(form, kInputDialogOkName));
  });
  EXPECT_TRUE(ShowInputDialog(QStringLiteral("Name?"), QString(), value));
  EXPECT_EQ(value, QStringLiteral("start"));

  // With a prompt the request reaches the responder and no dialog has to be clicked. The prompt
  // arrives as the request's text, and the answer's Value replaces what the variable held.
  SetDialogResponder([](const TDialogRequest& r) {
    TDialogAnswer a;
    a.ModalResult = mrOk;
    a.Value = r.Text + QStringLiteral(":typed");
    return a;
  });
  EXPECT_TRUE(ShowInputDialog(QStringLiteral("T"), QStringLiteral("Prompt"), value));
  SetDialogResponder(nullptr);
  EXPECT_EQ(value, QStringLiteral("Prompt:typed"));
}

}  // namespace
}  // namespace zt::test
