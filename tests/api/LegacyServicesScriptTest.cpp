// Projects use the script services through the whole runtime: each test runs a script as a
// project would and checks what it printed and what the service did.
#include "ScriptRegistryTestSupport.h"

#include "components/ProPanel.h"
#include "components/ProSettings.h"
#include "platform/net/LoopbackServer.h"
#include "platform/os/ChildProcesses.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Image.h"
#include "services/ImagePicker.h"
#include "services/InAppBrowser.h"
#include "services/LegacyLocation.h"
#include "services/LegacyServices.h"
#include "services/ScriptWebBrowser.h"
#include "services/Toast.h"

#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTimer>

namespace zt::test {
namespace {

class LegacyServicesScriptTest : public TApiRuntimeFixture {
 protected:
  // Folds a script's outcome into one string, so that one comparison covers both output and
  // failure. The printed lines are joined with a bar; a script error gives "ERROR: " and its text
  // instead, which the expected values do not match, and is also written to the console.
  QString Run(const QString& ASource) {
    const QString error = RunMainError(ASource);
    if (!error.isEmpty()) std::printf("script error: %s\n", qPrintable(error));
    return error.isEmpty() ? Printed.join(QLatin1Char('|')) : QStringLiteral("ERROR: ") + error;
  }
};

TEST_F(LegacyServicesScriptTest, ToastsQueueOnTheActiveForm) {
  // With a clock that the test never moves on and automatic ticks switched off, the first toast
  // cannot run out during the test. That keeps the other two waiting in the queue, where they can
  // be inspected.
  TManualClock clock;
  TAnimator::Instance().SetClock(&clock);
  TAnimator::Instance().SetAutoTick(false);
  TForm form(nullptr);
  form.SetClientSize(400, 300);
  form.Show();
  EXPECT_EQ(
      Run(QStringLiteral("begin\n"
                         "  Toast.Show('Saved');\n"
                         "  Toast.Error('Failed', '{\"title\":\"Oh no\",\"durationMs\":500}');\n"
                         "  toast.info('{\"message\":\"Later\"}');\n"
                         "  Print('shown');\n"
                         "end;")),
      QStringLiteral("shown"));
  // Three toasts were asked for: the first is on the card, so two wait, in the order they were
  // called. The error toast takes its title from the JSON given as second argument; the info toast
  // takes even its message from JSON.
  ASSERT_NE(CurrentToastCard(), nullptr);
  EXPECT_EQ(CurrentToastCard()->Entry().Text, QStringLiteral("Saved"));
  ASSERT_EQ(ToastQueue().size(), 2u);
  EXPECT_EQ(ToastQueue().front().Title, QStringLiteral("Oh no"));
  EXPECT_EQ(ToastQueue().front().Background, 0xFFEF4444u);
  EXPECT_EQ(ToastQueue().back().Background, 0xFF3B82F6u);
  // The same card is asked to go twice, which must be no error. The empty result also shows that
  // the "shown" printed by the first run is not carried over into this one.
  EXPECT_EQ(Run(QStringLiteral("begin Toast.Hide; Toast.Dismiss; end;")), QString());
  // The card still exists and is only marked as closing, because the clock stands still. The test
  // therefore empties the queue and deletes the card itself, so that neither is left for the next
  // test.
  EXPECT_TRUE(CurrentToastCard()->Closing());
  ToastQueue().clear();
  delete CurrentToastCard();
  // The animator is a shared instance: ticking goes back on and the pointer to the local clock is
  // dropped before that clock goes out of scope.
  TAnimator::Instance().SetAutoTick(true);
  TAnimator::Instance().SetClock(nullptr);
}

TEST_F(LegacyServicesScriptTest, TheInAppBrowserOpensOneSheetWithANormalisedAddress) {
  TForm form(nullptr);
  form.Show();
  // Loopback addresses that answer nothing: the test never reaches the network.
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  InAppBrowser.Open('[Docs](127.0.0.1:9/docs)');\n"
                               "  InAppBrowser.Open('http://127.0.0.1:9/second');\n"
                               "  InAppBrowser.Open('   ');\n"
                               "end;")),
            QString());
  // Of the three calls, the first opens the sheet, the second moves it to a new address and the
  // blank one is ignored, so the address is still that of the second call.
  TZtInAppSheet* sheet = CurrentInAppSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Browser()->URL(), QStringLiteral("http://127.0.0.1:9/second"));
  int sheets = 0;
  // Each child that is a sheet adds 1. A total of 1 shows that the second Open did not put another
  // sheet on top of the first.
  for (TFmxObject* child : form.Children()) sheets += ObjectAs<TZtInAppSheet>(child) != nullptr;
  EXPECT_EQ(sheets, 1);
  // The second Close finds no open sheet and must pass quietly. The sheet is already gone when the
  // script returns, without events being pumped.
  EXPECT_EQ(Run(QStringLiteral("begin InAppBrowser.Close; InAppBrowser.Close; end;")), QString());
  EXPECT_EQ(CurrentInAppSheet(), nullptr);
  // A Markdown link is reduced to the address in its parentheses, and an address without a scheme
  // gets https. In the second case the spaces are trimmed and the existing ftp scheme is kept.
  EXPECT_EQ(NormalizeBrowserUrl(QStringLiteral("[Docs](docs.example.com/a)")),
            QStringLiteral("https://docs.example.com/a"));
  EXPECT_EQ(NormalizeBrowserUrl(QStringLiteral(" ftp://host/x ")), QStringLiteral("ftp://host/x"));
}

// A record form: a row of a dataset fills the controls named like its fields and goes back into
// it; the picture of the form comes from the image chooser's gallery choice.
TEST_F(LegacyServicesScriptTest, AFormShowsARowStoresItBackAndTakesAPictureFromTheGallery) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("photo.png"));
  // The sides differ, so the size check at the end can tell this picture from an empty or a turned
  // one.
  QImage photo(8, 6, QImage::Format_ARGB32);
  photo.fill(Qt::red);
  ASSERT_TRUE(photo.save(png));
  // Answers each dialog with OK and the path of the picture, so no real dialog has to be used. The
  // path is captured by value, which lets the responder stand on its own.
  SetDialogResponder([png](const TDialogRequest&) {
    TDialogAnswer answer;
    answer.ModalResult = mrOk;
    answer.Value = png;
    return answer;
  });
  // The control Customer_Name is matched to the field CUSTOMER_NAME regardless of case. The text
  // "1" in ACTIVE ticks the check box, and unticking it stores 0. After q.Close there is no row to
  // read, so FieldsToPanel raises; ImageChooser raises when its first argument is nil instead of a
  // form. Both messages are caught and printed, and the script goes on to open the chooser
  // properly.
  EXPECT_EQ(Run(QStringLiteral(
                "var f, q, e, n, c, img;\n"
                "begin\n"
                "  f := TForm.Create(nil);\n"
                "  e := f.AddNewEdit(f, 'Customer_Name');\n"
                "  n := f.AddNewNumberBox(f, 'AGE');\n"
                "  c := f.AddNewCheckBox(f, 'ACTIVE', 'Active');\n"
                "  q := ZentavoDataSetFromJSON("
                "'[{\"CUSTOMER_NAME\":\"Ada\",\"AGE\":36,\"ACTIVE\":\"1\"}]');\n"
                "  FieldsToPanel(q, f);\n"
                "  Print(e.Text + ' ' + FloatToStr(n.Value));\n"
                "  Print(c.IsChecked);\n"
                "  e.Text := 'Bob';\n  n.Value := 41;\n  c.IsChecked := False;\n"
                "  PanelToFields(q, f);\n"
                "  q.Post;\n"
                "  Print(q.FieldByName('CUSTOMER_NAME').AsString + ' ' + "
                "q.FieldByName('AGE').AsString + ' ' + q.FieldByName('ACTIVE').AsString);\n"
                "  q.Close;\n"
                "  try FieldsToPanel(q, f) except Print(LastExceptionMessage) end;\n"
                "  img := f.AddNewImage(f, 'Photo');\n"
                "  try Zentavo.ImageChooser(nil, img) except Print(LastExceptionMessage) end;\n"
                "  f.Show;\n"
                "  Zentavo.ImageChooser(f, img);\n"
                "end;")),
            QStringLiteral("Ada 36|True|Bob 41 0|FieldsToPanel needs an open query on a row.|"
                           "ImageChooser: ilk parametre TForm olmalıdır."));
  TForm* form = nullptr;
  TImage* image = nullptr;
  // The script's variables cannot be read from here, so its form and image are looked up among the
  // created objects, taking the first of each type.
  for (TObject* object : Created) {
    if (!form) form = ObjectAs<TForm>(object);
    if (!image) image = ObjectAs<TImage>(object);
  }
  ASSERT_NE(form, nullptr);
  ASSERT_NE(image, nullptr);
  TControl* gallery = nullptr;
  // Searches the whole tree below the form, since the gallery button may sit at any depth. A
  // std::function is used because the lambda has to call itself by name.
  const std::function<void(TFmxObject*)> find = [&](TFmxObject* o) {
    if (o->Name() == QLatin1String("ChooserGallery")) gallery = ObjectAs<TControl>(o);
    for (TFmxObject* child : o->Children()) find(child);
  };
  find(form);
  ASSERT_NE(gallery, nullptr) << "the chooser is on the form";
  gallery->Click();
  // The condition is never true, so this simply handles events for 20 ms and lets work that the
  // click left pending finish. The dialog responder is removed only afterwards, so that a dialog
  // opened in that time still gets its answer.
  PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  SetDialogResponder(nullptr);
  EXPECT_EQ(image->Bitmap()->Image().size(), QSize(8, 6));
}

TEST_F(LegacyServicesScriptTest, TheInAppBrowserShowsAPageFromAServer) {
  TLoopbackServer server;
  server.Server().Get("/help", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>help</body></html>", "text/html");
  });
  server.Start();
  TForm form(nullptr);
  form.Show();
  EXPECT_EQ(Run(QStringLiteral("begin\n  InAppBrowser.Open('%1');\nend;").arg(server.Url("/help"))),
            QString());
  TZtInAppSheet* sheet = CurrentInAppSheet();
  ASSERT_NE(sheet, nullptr);
  QStringList loaded;
  // The handler is attached after the script has returned, so the test relies on the page
  // finishing only once events are pumped below.
  sheet->Browser()->OnNavigateComplete = [&loaded](TObject*, TWebNavigateCompleteParams& p) {
    loaded << QStringLiteral("%1 %2").arg(p.URL, p.Success ? "ok" : "failed");
  };
  ASSERT_TRUE(PumpUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(60)));
  // Comparing the whole list also checks that the page was reported once and as a success.
  EXPECT_EQ(loaded, QStringList{server.Url("/help") + " ok"});
  EXPECT_EQ(Run(QStringLiteral("begin InAppBrowser.Close; end;")), QString());
  EXPECT_EQ(CurrentInAppSheet(), nullptr);
}

TEST_F(LegacyServicesScriptTest, PythonRunsThroughTheSystemInterpreter) {
  // Python's print puts a space between its arguments and ends the line, so after Trim the result
  // is "Merhaba 42". An exit code of 3 comes back as text from ExecScript, not as a script error.
  // What the program writes to stderr can be read from LastOutput.
  EXPECT_EQ(Run(QStringLiteral(
                "var py: TztPythonEngine;\n"
                "begin\n"
                "  py := TztPythonEngine.Create(nil);\n"
                "  Print(Trim(py.ExecScript('print(\"Merhaba\", 6 * 7)')));\n"
                "  Print(py.PyEngine.Loaded);\n"
                "  Print(py.ExecScript('import sys; sys.exit(3)'));\n"
                "  py.PyEngine.ExecString('import sys; print(\"err\", file=sys.stderr)');\n"
                "  Print(Trim(py.PyEngine.LastOutput));\n"
                "  py.Free;\n"
                "end;")),
            QStringLiteral("Merhaba 42|True|Python process exited with code 3.|err"));
}

// A Python script that does not end: the window goes on (a timer fires meanwhile), and closing
// the project (which ends the programs scripts wait for) lets the call return.
TEST_F(LegacyServicesScriptTest, APythonRunThatDoesNotEndKeepsTheWindowGoingUntilTheClose) {
  bool ticked = false;
  // The timer can fire only if events are handled while ExecScript is waiting, so ticked proves
  // that the window stays alive. Ending the child processes from inside the timer then stands in
  // for the close of the project.
  QTimer::singleShot(200, [&] {
    ticked = true;
    EndChildProcesses();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(QStringLiteral("var py: TztPythonEngine;\n"
                               "begin\n"
                               "  py := TztPythonEngine.Create(nil);\n"
                               "  Print(py.ExecScript('import time; time.sleep(5)'));\n"
                               "  py.Free;\n"
                               "end;")),
            QStringLiteral("Python process exited with code -1."));
  EXPECT_TRUE(ticked);
  // The Python program sleeps for 5 seconds, so a return in under 3 shows that it was ended and
  // did not simply finish.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(LegacyServicesScriptTest, ColoursAndComponentSetup) {
  auto* panel = new TZtProPanel(nullptr);
  Created.push_back(panel);
  // Scripts see colours as signed 32-bit numbers, hence the casts: 0xFFFF0000 prints as -65536.
  // The six-digit hex text carries no alpha and comes back fully opaque, as 0xFF1E90FF.
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  Print(ztAlphaColor.clRed);\n"
                               "  Print(ztAlphaColor.clAlpha);\n"
                               "  Print(ztAlphaColor.clCream);\n"
                               "  Print(ztAlphaColor.ztHexToColor('#1E90FF'));\n"
                               "end;")),
            QStringLiteral("%1|%2|0|%3")
                .arg(std::int32_t(0xFFFF0000u))
                .arg(std::int32_t(0xFF000000u))
                .arg(std::int32_t(0xFF1E90FFu)));
  // The steps behind a run are made one by one here, because the panel has to be put into the
  // global scope as Box after Prepare and before the unit that uses the name is compiled.
  Runtime->Prepare();
  Scripter()->GlobalScope()->AddObject(QStringLiteral("Box"), panel);
  Runtime->AddUnit(QStringLiteral("Main"),
                   QStringLiteral("begin\n"
                                  "  ztComponent.SetupComponent(Box, "
                                  "'{\"width\":\"120.5\",\"BackgroundColor\":\"#2563EB\"}');\n"
                                  "  ztComponent.SetupComponent(Box, 'not json');\n"
                                  "  ztComponent.SetupComponent(nil, '{}');\n"
                                  "end;"),
                   {});
  Runtime->Compile();
  Runtime->RunUnit(QStringLiteral("Main"));
  // The width was given as text and under a lower-case name, yet it sets the property. The two
  // later calls, one with text that is not JSON and one with nil, must neither raise nor change
  // these values.
  EXPECT_FLOAT_EQ(panel->Width(), 120.5f);
  EXPECT_EQ(panel->ProSettings()->BackgroundColor(), 0xFF2563EBu);
}

TEST_F(LegacyServicesScriptTest, StreamsValuesConsoleDeviceAndWords) {
  Log.clear();
  // The brackets make the empty Base64 text of an empty stream visible. A new TztValue holds nil,
  // and 41 stored in it reads back as an integer, giving 42. Vibrate refuses a duration of 0 with
  // an error saying that it must be greater than zero.
  EXPECT_EQ(Run(QStringLiteral(
                "var m: TZTMemoryStream; v: TztValue; d: TztDeviceManager; g: TztGameEngine;\n"
                "begin\n"
                "  m := TZTMemoryStream.Create;\n"
                "  Print('[' + m.AsBase64 + ']');\n"
                "  m.Free;\n"
                "  v := TztValue.Create;\n"
                "  Print(v.SourceValue = nil);\n"
                "  v.SourceValue := 41;\n"
                "  Print(v.AsInteger + 1);\n"
                "  v.Free;\n"
                "  d := TztDeviceManager.Create;\n"
                "  d.SetAddressBookContact('Ali', 'Veli', '555 1234');\n"
                "  Print(d.CallOnAfterListProcName = '');\n"
                "  try d.Vibrate(0) except Print(LastExceptionMessage) end;\n"
                "  d.Free;\n"
                "  g := TztGameEngine.Create;\n"
                "  Print(Length(g.WordService('GETWORD:11', '')) > 20);\n"
                "  g.Free;\n"
                "end;")),
            QStringLiteral("[]|True|42|True|Vibrate: titreşim süresi sıfırdan büyük "
                           "olmalıdır.|True"));
}

TEST_F(LegacyServicesScriptTest, APrintedPageLandsInAPdfWithoutAPrinter) {
  QTemporaryDir dir;
  // Both hooks are shared by the whole process, so their values are kept here. An empty list of
  // printers sends the output to a PDF, and the second hook names that file without asking the
  // user.
  const auto savedNames = PrinterNamesSource();
  const auto savedFile = PdfPrintFileName();
  PrinterNamesSource() = [] { return QStringList(); };
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  PdfPrintFileName() = [pdf] { return pdf; };
  // BeginDoc calls the script procedure named in OnDrawContentProc and finishes the document
  // itself. That is why the later EndDoc raises that no document was started, while the PDF still
  // holds the text.
  const QString printed =
      Run(QStringLiteral("var p: TztPrinterServices;\n"
                         "procedure DrawPage; begin p.DrawText(200, 200, 4000, 600, 'Fatura 42', "
                         "False, p.zttLeading, p.zttLeading); end;\n"
                         "begin\n"
                         "  p := TztPrinterServices.Create;\n"
                         "  p.OnDrawContentProc := 'DrawPage';\n"
                         "  p.BeginDoc;\n"
                         "  Print(p.ztPageWidth > 0);\n"
                         "  try p.EndDoc except Print(LastExceptionMessage) end;\n"
                         "  p.Free;\n"
                         "end;"));
  // Put back before the checks, because a failing ASSERT leaves the test at once and would skip
  // the restoring.
  PrinterNamesSource() = savedNames;
  PdfPrintFileName() = savedFile;
  EXPECT_EQ(printed, QStringLiteral("True|EndDoc: başlatılmış belge yok."));
  QPdfDocument document;
  ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
  EXPECT_TRUE(document.getAllText(0).text().contains(QStringLiteral("Fatura 42")));
}

TEST_F(LegacyServicesScriptTest, TheGlobalObjectsLocationWithoutASourceIsZero) {
  const auto saved = LocationSourceFactory();
  // A factory that returns null imitates a device without any position source.
  LocationSourceFactory() = [](QObject*) -> QGeoPositionInfoSource* { return nullptr; };
  // Asking for the location still marks it as active, but the coordinates stay 0. Three prints
  // follow "True" and yield six zeros, so the location texts contain bars of their own besides
  // those that Run puts between lines.
  EXPECT_EQ(Run(QStringLiteral("var l: TZtLocationManager;\n"
                               "begin\n"
                               "  Zentavo.GetCurrentLocation;\n"
                               "  Print(Zentavo.LocationIsActive);\n"
                               "  Print(Zentavo.LocationValue);\n"
                               "  l := TZtLocationManager.Create(False);\n"
                               "  Print(l.FetchLocationBlocking_BG(50));\n"
                               "  Print(l.GetLocationInfo);\n"
                               "  l.Free;\n"
                               "end;")),
            QStringLiteral("True|0|0|0|0|0|0"));
  LocationSourceFactory() = saved;
}

}  // namespace
}  // namespace zt::test
