/*
 * Checks the script-facing service objects: Base64 of streams, value conversions, console output,
 * contacts and battery, the word game, printing and sharing. The services reach the outside world
 * through replaceable hooks such as OnScriptLog, BatteryPercentReader() and ShareSink(), so a test
 * puts in a lambda, calls the service and reads what the lambda collected. These hooks outlive a
 * single test, and many of the lambdas capture locals by reference, so they are put back or
 * cleared before the next test runs. Error cases go through Raised(), which turns an exception
 * into its message for comparison.
 */
#include "services/LegacyServices.h"
#include "services/LegacyShareService.h"
#include "services/LegacyStreams.h"
#include "services/LegacyValue.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/TStringList.h"
#include "runtime/BridgeHooks.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

namespace zt {
namespace {

// Only exceptions of type E are caught; one of another type passes through and fails the test. E
// has to be named in the call, while F is deduced from the lambda.
template <class E, class F>
QString Raised(F&& AAction) {
  try {
    AAction();
  } catch (const E& e) {
    return e.Message();
  }
  // Returning a marker text instead of an empty string makes a missing exception visible in the
  // failed comparison.
  return QStringLiteral("<nothing raised>");
}

TEST(LegacyStreams, AsBase64OfEmptySmallAndLongStreams) {
  TZTMemoryStream empty;
  EXPECT_EQ(empty.AsBase64(), QString());

  TZTMemoryStream abc;
  abc.Write("abc", 3);
  EXPECT_EQ(abc.AsBase64(), QStringLiteral("YWJj"));
  // After AsBase64() a memory stream stands at 0, although three bytes were written; the file
  // stream below stays at 5 instead.
  EXPECT_EQ(abc.Position(), 0);

  TZTMemoryStream hundred;
  const QByteArray bytes(100, 'x');
  hundred.Write(bytes.constData(), bytes.size());
  // 100 bytes make 34 groups of three, the last one padded, so 34 * 4 = 136 characters. They are
  // broken by CRLF after 76, which leaves 60 for the second line and no line break at the end.
  const QStringList lines = hundred.AsBase64().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.at(0).size(), 76);
  EXPECT_EQ(lines.at(1).size(), 60);
  EXPECT_EQ(QByteArray::fromBase64((lines.at(0) + lines.at(1)).toLatin1()), bytes);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.bin"));
  {
    // The block destroys the stream, and with it the open file, before the directory is used again
    // and finally removed.
    TZTFileStream file(path, fmCreate);
    file.Write("hello", 5);
    EXPECT_EQ(file.AsBase64(), QStringLiteral("aGVsbG8="));
    EXPECT_EQ(file.Position(), 5) << "a file stream is left at its end";
  }
  // The file was never created in the fresh directory, so opening it for reading must fail. Only
  // the fixed part of the message is compared.
  EXPECT_TRUE(Raised<EFOpenError>([&] {
                TZTFileStream missing(dir.filePath(QStringLiteral("none")), fmOpenRead);
              }).contains(QStringLiteral("Cannot open file")));
}

// An empty value answers AsObject() with a null pointer, but a value holding text raises
// EInvalidCast for the same call. A caller can therefore tell "nothing held" from "something else
// held".
TEST(LegacyValue, HeldValuesAndTheirConversions) {
  TztValue value;
  EXPECT_TRUE(value.AsVariant().IsNull());
  EXPECT_EQ(value.AsObject(), nullptr);
  value.SetVariant(Variant(42));
  EXPECT_EQ(value.AsInteger(), 42);
  EXPECT_EQ(value.AsInt64(), 42);
  EXPECT_EQ(value.ToString(), QStringLiteral("42"));
  value.SetVariant(Variant(QStringLiteral("text")));
  EXPECT_EQ(value.ToString(), QStringLiteral("text"));
  EXPECT_THROW(value.AsInteger(), EInvalidCast);
  EXPECT_THROW(value.AsObject(), EInvalidCast);
}

TEST(LegacyConsole, TextsGoToTheProjectLog) {
  QStringList log;
  // The hook holds a reference to the local log, so it has to be cleared before the test ends.
  // Clearing it also sets up the next check: with no hook, Text() drops its line without an error.
  OnScriptLog = [&](const QString& text) { log << text; };
  TztConsole console;
  console.SetHeaderText(QStringLiteral("Head"));
  console.SetLanguageStyle(QStringLiteral("pascal"));
  console.Text(QStringLiteral("one"));
  console.AddException(QStringLiteral("two"));
  console.Show(true);  // no form: only the flag
  OnScriptLog = nullptr;
  console.Text(QStringLiteral("dropped"));
  EXPECT_EQ(log, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
  EXPECT_TRUE(console.IsReadOnly());
  EXPECT_EQ(console.HeaderText(), QStringLiteral("Head"));
}

TEST(LegacyDeviceManager, ContactsVibrationAndBattery) {
  TztDeviceManager device;
  device.SetAddressBookContact(QStringLiteral("Ali"), QStringLiteral("Veli"),
                               QStringLiteral("555 1234"));
  EXPECT_EQ(device.ContactsList()->Text(), QStringLiteral("Ali Veli|555 1234\r\n"));
  // The telephone number, trimmed, decides whether a contact is new. " 555 1234 " matches the
  // entry of "Ali Veli", so that line becomes "Ayşe|555 1234", while number "1" adds a second
  // line. A missing surname leaves no trailing space in the name.
  device.SetAddressBookContact(QStringLiteral(" Ayşe"), QString(), QStringLiteral(" 555 1234 "));
  device.SetAddressBookContact(QStringLiteral("Can"), QString(), QStringLiteral("1"));
  EXPECT_EQ(device.ContactsList()->Text(), QStringLiteral("Ayşe|555 1234\r\nCan|1\r\n"));
  // Parts made only of blanks count as empty, and one of first name and surname is enough.
  EXPECT_EQ(Raised<EArgumentException>([&] {
              device.SetAddressBookContact(QString(), QStringLiteral(" "), QStringLiteral("1"));
            }),
            QStringLiteral("SetAddressBookContact: ad veya soyad gereklidir."));
  EXPECT_EQ(Raised<EArgumentException>([&] {
              device.SetAddressBookContact(QStringLiteral("A"), QString(), QStringLiteral(" "));
            }),
            QStringLiteral("SetAddressBookContact: telefon numarası gereklidir."));

  TStringList other;
  other.Add(QStringLiteral("X|1"));
  device.SetContactsList(&other);
  EXPECT_EQ(device.ContactsList()->Count(), 1);
  // Setting null leaves an empty list rather than a null pointer, so ContactsList() can still be
  // dereferenced.
  device.SetContactsList(nullptr);
  EXPECT_EQ(device.ContactsList()->Count(), 0);

  QStringList log;
  OnScriptLog = [&](const QString& text) { log << text; };
  // The refused call must not log anything: the single line counted below belongs to Vibrate(200)
  // alone.
  EXPECT_EQ(Raised<EArgumentOutOfRangeException>([&] { device.Vibrate(0); }),
            QStringLiteral("Vibrate: titreşim süresi sıfırdan büyük olmalıdır."));
  device.Vibrate(200);
  OnScriptLog = nullptr;
  EXPECT_EQ(log.size(), 1);

  EXPECT_EQ(Raised<EArgumentException>([&] { device.GetAddressBookContacts(QStringLiteral(" ")); }),
            QStringLiteral("GetAddressBookContacts: callback prosedür adı boş olamaz."));

  // The current reader is copied first because BatteryPercentReader() gives access to the stored
  // function itself, and the assignments below overwrite it.
  const auto saved = BatteryPercentReader();
  for (const auto& [percent, text] : {std::pair{73, "73"}, std::pair{255, "unavailable"},
                                      std::pair{-1, "unavailable"}, std::pair{100, "100"}}) {
    // The init capture copies the percent into the lambda, so the stored reader does not depend on
    // the loop's variables.
    BatteryPercentReader() = [percent = percent] { return percent; };
    EXPECT_EQ(device.BatteryStatus(), QString::fromLatin1(text));
  }
  // A reader that throws gives the same answer as an impossible percentage; the exception does not
  // reach the caller of BatteryStatus().
  BatteryPercentReader() = []() -> int { throw Exception(QStringLiteral("no power supply")); };
  EXPECT_EQ(device.BatteryStatus(), QStringLiteral("unavailable"));
  BatteryPercentReader() = saved;
}

TEST(LegacyGameEngine, WordsOfTheAskedLength) {
  TztGameEngine game;
  std::set<QString> seen;
  // Forty answers are gathered in a set, and each distinct word must be one of the three listed.
  // The test does not ask that all three turn up, so it does not depend on which words are drawn.
  for (int i = 0; i < 40; ++i) {
    const auto json = ParseJson(game.WordService(QStringLiteral("GETWORD:2"), QString()));
    auto* object = dynamic_cast<TJSONObject*>(json.get());
    ASSERT_NE(object, nullptr);
    seen.insert(object->GetValue(QStringLiteral("Word"))->Value());
  }
  for (const QString& word : seen)
    EXPECT_TRUE(word == QLatin1String("at") || word == QLatin1String("ev") ||
                word == QLatin1String("su"));
  // The command is accepted in lower case, and the category with blanks around it and in mixed
  // case.
  const QString five = game.WordService(QStringLiteral("getword:5"), QStringLiteral(" ForKids "));
  EXPECT_TRUE(five.startsWith(QStringLiteral("{\"Word\":\""))) << five.toStdString();
  EXPECT_TRUE(std::all_of(five.begin(), five.end(), [](QChar c) { return c.unicode() < 128; }))
      << "letters beyond ASCII are escaped";
  // The cases are one below and one above the range 2 to 11, a length that is no number, another
  // command and an empty text. All of them get the same message.
  for (const char* bad : {"GETWORD:1", "GETWORD:12", "GETWORD:x", "WORD:5", ""})
    EXPECT_EQ(Raised<EArgumentException>([&] { game.WordService(QString::fromLatin1(bad), {}); }),
              QStringLiteral("WordService: komut GETWORD:2 ile GETWORD:11 arasında olmalıdır."));
  // The refused category is quoted as it was passed: the second space before "animals" comes from
  // the argument.
  EXPECT_EQ(Raised<EArgumentException>(
                [&] { game.WordService(QStringLiteral("GETWORD:3"), QStringLiteral(" animals")); }),
            QStringLiteral("WordService: desteklenmeyen kategori:  animals"));
}

// Without a printer the document goes to a PDF file, whose text the test reads back.
class LegacyPrinterTest : public ::testing::Test {
 protected:
  // The hooks are copied before they are replaced. Each document gets a new name, page1.pdf, then
  // page2.pdf, so a later document does not overwrite an earlier one.
  LegacyPrinterTest() : FSavedNames(PrinterNamesSource()), FSavedFile(PdfPrintFileName()) {
    PrinterNamesSource() = [] { return QStringList(); };
    PdfPrintFileName() = [this] { return Dir.filePath(QStringLiteral("page%1.pdf").arg(++Files)); };
  }
  // This also runs when an ASSERT leaves a test early. The file name hook captures the fixture,
  // and OnCallRoutine may hold references to locals of the finished test, so neither may stay
  // installed.
  ~LegacyPrinterTest() override {
    PrinterNamesSource() = FSavedNames;
    PdfPrintFileName() = FSavedFile;
    OnCallRoutine = nullptr;
  }
  // A file that cannot be loaded yields a marker text, so the caller's contains() check fails and
  // prints the reason.
  static QString PdfText(const QString& AFile) {
    QPdfDocument pdf;
    if (pdf.load(AFile) != QPdfDocument::Error::None) return QStringLiteral("<unreadable>");
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page) text += pdf.getAllText(page).text();
    return text;
  }

  QTemporaryDir Dir;
  int Files = 0;

 private:
  std::function<QStringList()> FSavedNames;
  std::function<QString()> FSavedFile;
};

TEST_F(LegacyPrinterTest, PrintsTextIntoAPdfFile) {
  TztPrinterServices printer;
  printer.ztFontSize = 14;
  printer.BeginDoc();
  EXPECT_GT(printer.ztPageWidth, 1000);
  EXPECT_GT(printer.ztPageHeight, printer.ztPageWidth);
  EXPECT_EQ(
      printer.DrawText(100, 100, printer.ztPageWidth - 100, 800, QStringLiteral("Merhaba Dünya"),
                       true, printer.zttLeading, printer.zttLeading),
      QStringLiteral("Merhaba Dünya"));
  printer.DrawText(100, 1000, printer.ztPageWidth - 100, 1600, QStringLiteral("Second line"), false,
                   printer.zttCenter, printer.zttTrailing);
  // The document has to be ended before its file is read back.
  printer.EndDoc();
  const QString text = PdfText(printer.LastPdfFile());
  EXPECT_TRUE(text.contains(QStringLiteral("Merhaba Dünya"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Second line"))) << text.toStdString();
}

TEST_F(LegacyPrinterTest, DocumentStatesAreChecked) {
  TztPrinterServices printer;
  EXPECT_EQ(Raised<EInvalidOperation>(
                [&] { printer.DrawText(0, 0, 10, 10, QStringLiteral("x"), false, 0, 0); }),
            QStringLiteral("DrawText: önce BeginDoc çağrılmalıdır."));
  EXPECT_EQ(Raised<EInvalidOperation>([&] { printer.EndDoc(); }),
            QStringLiteral("EndDoc: başlatılmış belge yok."));
  printer.BeginDoc();
  // The refused second BeginDoc() leaves the first document open, as the EndDoc() after it
  // succeeds.
  EXPECT_EQ(Raised<EInvalidOperation>([&] { printer.BeginDoc(); }),
            QStringLiteral("BeginDoc: belge zaten başlatılmış."));
  printer.EndDoc();
  EXPECT_THROW(printer.EndDoc(), EInvalidOperation);
}

TEST_F(LegacyPrinterTest, ADrawRoutinePrintsItsPageAndEndsTheDocument) {
  TztPrinterServices printer;
  printer.OnDrawContentProc = QStringLiteral("Main.DrawPage");
  QStringList called;
  // BeginDoc() calls this hook before it returns, with the document already open, so DrawText()
  // works inside the routine. BeginDoc() then ends the document itself.
  OnCallRoutine = [&](const QString& routine) {
    called << routine;
    printer.DrawText(50, 50, 2000, 400, QStringLiteral("From the routine"), false, 1, 1);
  };
  printer.BeginDoc();
  EXPECT_EQ(called, QStringList{QStringLiteral("Main.DrawPage")});
  EXPECT_THROW(printer.EndDoc(), EInvalidOperation) << "the routine's document is ended";
  EXPECT_TRUE(PdfText(printer.LastPdfFile()).contains(QStringLiteral("From the routine")));

  // The routine's exception comes out of BeginDoc(), but the document is closed on the way.
  OnCallRoutine = [](const QString&) { throw Exception(QStringLiteral("routine failed")); };
  EXPECT_THROW(printer.BeginDoc(), Exception);
  EXPECT_THROW(printer.EndDoc(), EInvalidOperation) << "a failed routine leaves no document";
}

TEST(LegacyShareService, FilesTextsAndTheFileManager) {
  std::vector<TZtShareItems> shared;
  QStringList revealed;
  const auto savedShare = ShareSink();
  const auto savedReveal = RevealFileSink();
  ShareSink() = [&](const TZtShareItems& items) { shared.push_back(items); };
  RevealFileSink() = [&](const QString& path) { revealed << path; };

  TztShareService share;
  // Without a root path a relative name is kept as given. With one it is joined to the root, while
  // an absolute path such as /tmp/x.pdf ignores the root.
  share.AddFile(QStringLiteral("report.pdf"));
  EXPECT_EQ(share.Items().Files.last(), QStringLiteral("report.pdf"));
  share.SetAssetsRootPath(QStringLiteral("/data/assets"));
  share.AddFile(QStringLiteral("report.pdf"));
  EXPECT_EQ(share.Items().Files.last(), QStringLiteral("/data/assets/report.pdf"));
  share.AddFile(QStringLiteral("/tmp/x.pdf"));
  EXPECT_EQ(share.Items().Files.last(), QStringLiteral("/tmp/x.pdf"));

  share.Clear();
  share.Share();
  EXPECT_TRUE(revealed.isEmpty()) << "nothing to show after Clear";

  share.ShareText(QStringLiteral("first"));
  share.ShareText(QStringLiteral("second"));
  ASSERT_EQ(revealed.size(), 2);
  EXPECT_NE(revealed.at(0), revealed.at(1)) << "every text gets a file of its own";
  // Each file must begin with the UTF-8 byte order mark. The files lie outside any temporary
  // directory of this test, so it removes them itself.
  for (const QString& path : revealed) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("ZentavoShare_")));
    QFile::remove(path);
  }
  // The last share holds only "second", so texts do not pile up from one ShareText() call to the
  // next.
  EXPECT_EQ(shared.back().Texts, QStringList{QStringLiteral("second")});
  ShareSink() = savedShare;
  RevealFileSink() = savedReveal;
}

}  // namespace
}  // namespace zt
