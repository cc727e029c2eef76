/*
 * Runs scripts that build a form through its AddNew factories, then checks the outcome from C++.
 * Printed values come back from Run as one string, the controls themselves are found among the
 * objects recorded in Created, and two tests draw the form and compare it with a stored picture.
 * For those pictures whatever could vary, such as window size, background, animation frame and
 * date, is fixed before drawing. The browser test works differently: its script ends first, and
 * its events arrive while the test pumps the event loop.
 */
#include "ScriptRegistryTestSupport.h"

#include "components/NativeContainerWrappers.h"
#include "components/NativeControlWrappers.h"
#include "components/NativeMediaWrappers.h"
#include "components/ProWebBrowser.h"
#include "platform/net/LoopbackServer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/FormHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>

namespace zt::test {
namespace {

using namespace std::chrono_literals;

class NativeControlFactoriesTest : public TApiRuntimeFixture {
 protected:
  // Returns the matches in the order in which they stand in Created. The pointers are borrowed
  // from that list.
  template <class T>
  std::vector<T*> CreatedOf() const {
    std::vector<T*> found;
    for (TObject* object : Created)
      if (auto* typed = ObjectAs<T>(object)) found.push_back(typed);
    return found;
  }
  // For controls that the script makes once. A wrong count is recorded as a failure, but the test
  // goes on with the first match or with nullptr, so callers must check for null before they use
  // the result.
  template <class T>
  T* One() const {
    const auto all = CreatedOf<T>();
    EXPECT_EQ(all.size(), 1u) << T::StaticClass()->Name.toStdString();
    return all.empty() ? nullptr : all.front();
  }
  // Wraps the body in a complete script. The shared variables come first so that the routines can
  // use them too, and f already holds a new form when the body starts. On success the printed
  // lines are joined with a bar; on failure the error and the log are returned, so a failed
  // comparison shows the cause.
  QString Run(const QString& routines, const QString& body) {
    const QString source = QStringLiteral("var f, a, b, c, d, e, g, h;\n") + routines +
                           QStringLiteral("\nbegin\n  f := TForm.Create(nil);\n") + body +
                           QStringLiteral("\nend.");
    const QString error = RunMainError(source);
    return error.isEmpty() ? Printed.join('|') : error + "\n" + Log.join('\n');
  }
};

// Golden pictures live next to this file. Set ZT_UPDATE_GOLDEN=1 to write them anew.
void ExpectLooksLikeGolden(const QImage& actual, const QString& name) {
  // The path is built from the location of this source file, so the pictures are read from, and
  // written to, the source tree and not the build folder.
  const QString path =
      QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/") + name);
  // In update mode the picture is stored and nothing is compared, so such a run says nothing about
  // whether the drawing is right.
  if (qEnvironmentVariableIsSet("ZT_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(path, "PNG"));
    return;
  }
  QImage golden(path);
  // An ASSERT leaves only this helper, not the test that called it.
  ASSERT_FALSE(golden.isNull()) << "missing golden picture " << path.toStdString();
  double different = 0;
  // Text is most of what differs between font versions: a few percent of the pixels may.
  const bool match = ImagesMatch(actual, golden, 48, 0.03, &different);
  // Only a picture that does not match is kept, under the golden picture's name in the temporary
  // folder, so that the two can be compared by eye.
  if (!match) actual.save(QDir::temp().filePath(name), "PNG");
  EXPECT_TRUE(match) << name.toStdString() << ": " << different * 100
                     << "% of pixels differ; actual picture in " << QDir::tempPath().toStdString();
}

// Two 8x8 frames of a GIF, red then blue.
QByteArray TwoFrameGif() {
  // The lengths are given explicitly because the data contains zero bytes; without them the text
  // would be cut at the first one. A length has to be changed along with its bytes.
  QByteArray gif("GIF89a\x08\x00\x08\x00\x80\x00\x00", 13);
  gif.append(QByteArray("\xFF\x00\x00\x00\x00\xFF", 6));  // palette: red, blue
  gif.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
  for (int frame = 0; frame < 2; ++frame) {
    gif.append(QByteArray("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8));
    gif.append(QByteArray("\x2C\x00\x00\x00\x00\x08\x00\x08\x00\x00", 10));
    // Minimum code size 2; clear, then 64 copies of the index as literals, then end.
    gif.append(char(2));
    QByteArray bits;
    std::uint32_t acc = 0;
    int count = 0;
    // Packs three-bit codes into bytes, lowest bits first. For the blue frame the first codes are
    // 4, 1 and 1: 4 + (1 << 3) + (1 << 6) = 76, so with 9 bits collected the byte 0x4C is written
    // and one bit stays in acc for the next code.
    const auto put = [&](int code) {
      acc |= std::uint32_t(code) << count;
      count += 3;
      while (count >= 8) {
        bits.append(char(acc & 0xFF));
        acc >>= 8;
        count -= 8;
      }
    };
    // Three-bit codes stay valid while the table holds fewer than 8 entries, so a clear code
    // every few literals keeps the width at 3.
    for (int i = 0; i < 64; ++i) {
      if (i % 2 == 0) put(4);
      put(frame);
    }
    put(5);
    // Writes the bits that do not fill a byte. There are 32 clear codes, 64 literals and one end
    // code, 97 in all, which makes 291 bits: 36 full bytes and 3 bits left over.
    if (count > 0) bits.append(char(acc & 0xFF));
    // The data goes out as a single block whose length must fit into one byte. It is 37 here; a
    // larger frame that passes 255 bytes would have to be split into several blocks. The zero
    // after the data ends the list of blocks.
    gif.append(char(bits.size()));
    gif.append(bits);
    gif.append(char(0));
  }
  gif.append(char(0x3B));
  return gif;
}

TEST_F(NativeControlFactoriesTest, EveryControlComesFromItsFactoryAndDrawsOnAForm) {
  QTemporaryDir dir;
  const QString gifPath = dir.filePath("anim.gif");
  {
    // The inner scope closes the file, and so writes its buffer to disk, before the script loads
    // it.
    QFile file(gifPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TwoFrameGif());
  }
  // The alignment is cleared first, since an aligned control gets its position from its parent and
  // would not keep the bounds set next.
  const QString routines = QStringLiteral(
      "procedure Place(c, x, y, w, h);\nbegin\n  c.Align := alNone;\n"
      "  c.SetBounds(x, y, w, h);\nend;\n");
  const QString body =
      QStringLiteral(
          "  a := f.AddNewSwitch(f, 'Sw');\n  Place(a, 10, 10, 60, 30);\n  a.IsChecked := True;\n"
          "  a := f.AddNewCheckBox(f, 'Cb', 'Check box');\n  Place(a, 80, 10, 120, 30);\n"
          "  a.IsChecked := True;\n"
          "  a := f.AddNewRadioButton(f, 'Rb', 'Radio button');\n  Place(a, 210, 10, 130, 30);\n"
          "  a.IsChecked := True;\n"
          "  a := f.AddNewComboBox(f, 'Combo');\n  Place(a, 350, 10, 130, 30);\n"
          "  a.AddItem('Ankara', '06');\n  a.AddItem('Izmir');\n  a.ItemIndex := 0;\n"
          "  Print(a.GetItemIndex(1) + '/' + a.GetValueIndex(0) + '/' + a.Items[0] + '/' + "
          "a.GetValueIndex(1) + '.');\n"
          "  a := f.AddNewNumberBox(f, 'Num');\n  Place(a, 490, 10, 140, 30);\n  a.Max := 10;\n"
          "  a.Value := 7;\n"
          "  a := f.AddNewDateEdit(f, 'Date');\n  Place(a, 10, 50, 150, 30);\n"
          "  a := f.AddNewPanel(f, 'Pnl');\n  Place(a, 170, 50, 100, 100);\n"
          "  b := f.AddNewBitmapListAnimation(a, 'Anim');\n"
          "  a := f.AddNewExpander(f, 'Exp', 'Expander');\n  Place(a, 280, 50, 170, 100);\n"
          "  b := f.AddNewCheckBox(a, 'InExp', 'Inside');\n  b.Align := alTop;\n"
          "  a := f.AddNewRadioGroup(f, 'Grp', 'unused');\n  Place(a, 460, 50, 170, 100);\n"
          "  a.Text := 'Radio group';\n  a.AddItem('First');\n  a.AddItem('Second');\n"
          "  a.AddItem('Third');\n  a.ItemIndex := 1;\n"
          "  a := f.AddNewStringGrid(f, 'Grid');\n  Place(a, 10, 160, 300, 130);\n"
          "  a.ColumnCount := 3;\n  a.RowCount := 3;\n  a.Cells[0, 0] := 'Ankara';\n"
          "  a.Cells[1, 0] := '06';\n  a.Cells[0, 1] := 'Izmir';\n  a.Cells[1, 1] := '35';\n"
          "  Print(a.GetCellValue(1, 1) + '/' + a.GetCellValue(5, 5) + '.');\n"
          "  a := f.AddNewSyntaxMemo(f, 'Code');\n  Place(a, 320, 160, 310, 130);\n"
          "  a.Text := 'begin' + #10 + '  s := ''text''; // note' + #10 + 'end.';\n"
          "  a := f.AddNewQRCodeGenerator(f, 'QR', 'https://zentavo.example');\n"
          "  Place(a, 10, 300, 120, 120);\n"
          "  a := f.AddNewHTMLText(f, 'Html', '<b>Bold</b> and <i>italic</i> <font "
          "color=red>red</font>');\n"
          "  Place(a, 140, 300, 200, 40);\n"
          "  a := f.AddNewFlowLayout(f, 'Flow');\n  Place(a, 140, 345, 200, 30);\n"
          "  a.JustifyText := 'full';\n  Print(a.JustifyText);\n"
          "  b := f.AddNewCheckBox(a, 'F1', 'One');\n  Place(b, 0, 0, 60, 24);\n"
          "  b := f.AddNewCheckBox(a, 'F2', 'Two');\n  Place(b, 0, 0, 60, 24);\n"
          "  b := f.AddNewGridLayout(f, 'GridLay');\n  Place(b, 140, 385, 200, 40);\n"
          "  b.ItemWidth := 100;\n  b.ItemHeight := 20;\n  Print(FloatToStr(b.ItemWidth));\n"
          "  c := f.AddNewRadioButton(b, 'G1', 'Cell 1');\n  c.Align := alNone;\n"
          "  c := f.AddNewRadioButton(b, 'G2', 'Cell 2');\n  c.Align := alNone;\n"
          "  c.GroupName := 'cells';\n"
          "  a := f.AddNewPageControl(f, 'Pages');\n  Place(a, 350, 300, 280, 120);\n"
          "  b := f.AddNewPageControlContainer(a, 'Second', 'Second page');\n"
          "  Print(b.Text);\n"
          "  c := f.AddNewHTMLText(b, 'OnPage', 'On the second page');\n"
          "  c := f.AddNewScaledLayout(f, 'Scaled');\n  Place(c, 10, 430, 100, 40);\n"
          "  a := f.AddNewAnimatedImage(f, 'Gif');\n  Place(a, 140, 430, 40, 40);\n"
          "  a.LoadFromFile('%1');\n  a.Loop := False;\n"
          "  a := f.AddNewMediaPlayer(f, 'Sound');\n  a.Stop;\n  a.Clear;\n"
          "  Print(a.ClassName);\n"
          // Shown as a project shows it: the form's pending layout work ends here.
          "  f.Show;\n")
          .arg(gifPath);
  // Izmir was added without a value, so GetValueIndex(1) is empty, and the dot marks where that
  // empty text ends. Grid cells are addressed by column, then row: 1, 1 holds 35, while 5, 5 lies
  // outside the 3 by 3 grid and reads empty. JustifyText accepts "full" but reads back as
  // "Justify".
  EXPECT_EQ(Run(routines, body), "Izmir/06/Ankara/.|35/.|Justify|100|Second page|TZtMediaPlayer");

  auto* form = One<TForm>();
  ASSERT_NE(form, nullptr);
  for (TClass cls :
       {TztSwitch::StaticClass(), TztComboBox::StaticClass(), TZtNumberBox::StaticClass(),
        TZtDateEdit::StaticClass(), TZtPanel::StaticClass(), TZtExpander::StaticClass(),
        TZtRadioGroup::StaticClass(), TztStringGrid::StaticClass(), TZtSyntaxMemo::StaticClass(),
        TZtQRCodeGenerator::StaticClass(), TZtHTMLText::StaticClass(), TZtFlowLayout::StaticClass(),
        TZTGridLayout::StaticClass(), TZtPageControl::StaticClass(), TZtScaledLayout::StaticClass(),
        TZTAnimatedImage::StaticClass(), TZtMediaPlayer::StaticClass(),
        TZtBitMapListAnimation::StaticClass()}) {
    int count = 0;
    // Compares the exact class and not the type through ObjectAs, so an object of a derived class
    // does not count for its base. A class may occur more than once, as only its presence matters.
    for (TObject* object : Created)
      if (object->ClassType() == cls) ++count;
    EXPECT_GE(count, 1) << cls->Name.toStdString();
  }
  auto* pages = One<TZtPageControl>();
  ASSERT_NE(pages, nullptr);
  // The script added one page, so the other one came with the page control itself.
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Owner(), form);
  auto* animation = One<TZtBitMapListAnimation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->PropertyName(), "Fill.Bitmap.Bitmap");
  // The animation was given the panel as its parent, not the form, and has to hang below it.
  EXPECT_EQ(animation->Parent(), One<TZtPanel>());
  auto* player = One<TZtMediaPlayer>();
  ASSERT_NE(player, nullptr);
  // The media player has no parent although the script passed the form to its factory, so it
  // cannot be found by walking the form's children.
  EXPECT_EQ(player->Parent(), nullptr);
  auto* image = One<TZTAnimatedImage>();
  ASSERT_NE(image, nullptr);
  // Two frames show that the hand-built GIF was decoded to its end.
  EXPECT_EQ(image->FrameCount(), 2);
  // The GIF plays; for the picture it is held at its first frame.
  image->SetAnimationEnabled(false);
  image->SetProgress(0);
  // A fixed day, so that the picture does not change with the calendar.
  auto* date = One<TZtDateEdit>();
  ASSERT_NE(date, nullptr);
  date->SetDate(EncodeDate(2026, 12, 14));

  // The client size decides the size of the drawn picture, so it has to change together with the
  // golden file. The solid white fill keeps the background independent of the form's default look.
  form->SetClientSize(640, 480);
  form->Fill()->SetKind(TBrushKind::Solid);
  form->Fill()->SetColor(0xFFFFFFFF);
  form->Show();
  // Lets the events left by resizing and showing the form run, so that the layout has settled
  // before the picture is taken.
  QCoreApplication::processEvents();
  ExpectLooksLikeGolden(TFormHarness(*form).Render(), QStringLiteral("native-controls.png"));
}

// The rest of the family in a second picture: text, shape, scroll box, layout, list, chart and
// side menu wrappers and the Pro memo, combo box and grid.
TEST_F(NativeControlFactoriesTest, TheOtherWrappersAndProControlsDrawOnAForm) {
  const QString routines = QStringLiteral(
      "procedure Place(c, x, y, w, h);\nbegin\n  c.Align := alNone;\n"
      "  c.SetBounds(x, y, w, h);\nend;\n");
  // The list view takes its rows from a dataset with the fields MAIN_TEXT and SUB_TEXT, and the
  // chart takes its points from a JSON array. The label for the menu is first placed on the form
  // and then handed over by AddNewObjectToMenu, and is aligned only after that, within its new
  // parent.
  const QString body = QStringLiteral(
      "  a := f.AddNewLabel(f, 'Lbl', 'Label');\n  Place(a, 60, 10, 50, 24);\n"
      "  a := f.AddNewEdit(f, 'Ed', 'Edit prompt');\n  Place(a, 120, 10, 150, 30);\n"
      "  a := f.AddNewButton(f, 'Btn', 'Button');\n  Place(a, 280, 10, 100, 30);\n"
      "  a := f.AddNewSearchBox(f, 'Search', 'Search');\n  Place(a, 390, 10, 240, 30);\n"
      "  a := f.AddNewRectangle(f, 'Rect');\n  Place(a, 10, 50, 80, 50);\n"
      "  a.Fill.Color := $FF3B82F6;\n"
      "  a := f.AddNewCircle(f, 'Circ');\n  Place(a, 100, 50, 50, 50);\n"
      "  a := f.AddNewMemo(f, 'Memo', 'Memo line one');\n  Place(a, 160, 50, 150, 60);\n"
      "  a := f.AddNewProMemo(f, 'PMemo', 'Pro memo');\n  Place(a, 320, 50, 150, 60);\n"
      "  a := f.AddNewProComboBox(f, 'PCombo');\n  Place(a, 480, 50, 150, 36);\n"
      "  a.AddItem('Pro combo', '1');\n  a.ItemIndex := 0;\n"
      "  a := f.AddNewVertScrollBox(f, 'VBox');\n  Place(a, 10, 120, 120, 100);\n"
      "  b := f.AddNewLabel(a, 'V1', 'In vertical box');\n  b.Align := alTop;\n"
      "  a := f.AddNewHorzScrollBox(f, 'HBox');\n  Place(a, 140, 120, 120, 100);\n"
      "  b := f.AddNewLabel(a, 'H1', 'In horz box');\n  b.Align := alNone;\n"
      "  b.SetBounds(0, 0, 90, 24);\n"
      "  a := f.AddNewFramedScrollBox(f, 'FBox');\n  Place(a, 270, 120, 120, 100);\n"
      "  b := f.AddNewLabel(a, 'F1', 'In framed box');\n  b.Align := alTop;\n"
      "  a := f.AddNewLayout(f, 'Lay');\n  Place(a, 400, 120, 230, 100);\n"
      "  b := f.AddNewButton(a, 'InLay', 'In layout');\n  b.Align := alTop;\n"
      "  a := f.AddNewListView(f, 'List');\n  Place(a, 10, 230, 300, 240);\n"
      "  g := ZentavoDataSetFromJSON('[{\"MAIN_TEXT\":\"Ada\",\"SUB_TEXT\":\"first\"},"
      "{\"MAIN_TEXT\":\"Grace\",\"SUB_TEXT\":\"second\"}]');\n"
      "  a.ztLoadListViewDataFromDataset(g);\n"
      "  a := f.AddNewChart(f, 'Chart', 'Chart');\n  Place(a, 320, 230, 310, 240);\n"
      "  a.ztLoadDataFromJSONStr('[5, 7.5, 2]');\n"
      "  a := f.AddNewProGrid(f, 'PGrid');\n  Place(a, 10, 480, 300, 150);\n"
      "  a.SetCell(0, 1, 'Pro');\n  a.SetCell(1, 1, 'grid');\n"
      "  a := f.AddNewMenuFrame(f, 'Menu');\n  Place(a, 320, 480, 310, 150);\n"
      "  b := f.AddNewLabel(f, 'InMenu', 'Menu entry');\n  a.AddNewObjectToMenu(b);\n"
      "  b.Align := alTop;\n"
      "  f.Show;\n");
  // The script prints nothing, so any text here is an error message together with the log.
  EXPECT_EQ(Run(routines, body), "");
  auto* form = One<TForm>();
  ASSERT_NE(form, nullptr);
  // The script has already shown the form, so here it is only resized, to a taller picture than in
  // the first test, before pending events are handled and it is drawn.
  form->SetClientSize(640, 640);
  form->Fill()->SetKind(TBrushKind::Solid);
  form->Fill()->SetColor(0xFFFFFFFF);
  QCoreApplication::processEvents();
  ExpectLooksLikeGolden(TFormHarness(*form).Render(), QStringLiteral("native-controls-2.png"));
}

TEST_F(NativeControlFactoriesTest, PagesAndCombosFollowTheFactoryRules) {
  // Without a parent the page factory gives back nil, while the combo box and the switch are still
  // created, with default sizes of 30 in height and 50 by 30. Item 0 of an empty combo box reads
  // as empty text, which leaves only the dot after the space.
  EXPECT_EQ(Run({},
                "a := f.AddNewPageControlContainer(nil, 'X', 'Y');\n"
                "if a = nil then Print('nil');\n"
                "b := f.AddNewComboBox(nil, 'C');\n"
                "Print(IntToStr(b.Height) + ' ' + b.GetItemIndex(0) + '.');\n"
                "c := f.AddNewSwitch(nil, 'S');\n"
                "Print(IntToStr(c.Width) + 'x' + IntToStr(c.Height));"),
            "nil|30 .|50x30");
  // Both controls have no parent, yet their names still clash, so names must be unique among
  // everything made through the same form. The check uses contains because Run adds the log to the
  // error text.
  EXPECT_TRUE(Run({}, "a := f.AddNewSwitch(nil, 'Same');\nb := f.AddNewCheckBox(nil, 'Same');")
                  .contains("A component named Same already exists"));
  // The page control is the only kind the page factory takes.
  EXPECT_TRUE(Run({}, "a := f.AddNewSwitch(nil, 'S2');\nb := f.AddNewPageControlContainer(a);")
                  .contains("Invalid class typecast"));
}

TEST_F(NativeControlFactoriesTest, AProWebBrowserLoadsAPageAndTellsTheScript) {
  TLoopbackServer server;
  server.Server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>served</body></html>", "text/html");
  });
  server.Start();
  // The routines are bound to the browser's events by name, so the names passed to AddNewEvent
  // must match these declarations.
  const QString routines = QStringLiteral(
      "procedure Before(Sender);\nbegin\n  Print('before');\nend;\n"
      "procedure Done(Sender);\nbegin\n  Print('done ' + Sender.URL);\nend;\n");
  const QString body = QStringLiteral(
                           "  a := f.AddNewProWebBrowser(f, 'Web');\n"
                           "  f.AddNewEvent(a, tbeOnProWebBrowserBeforeNavigate, 'Before');\n"
                           "  f.AddNewEvent(a, tbeOnProWebBrowserNavigateComplete, 'Done');\n"
                           "  a.Navigate('%1');\n")
                           .arg(server.Url("/page"));
  // Nothing has been printed when the script ends, as the browser reports back only once events
  // are handled. The prints collected below therefore come from handlers that run after the main
  // script has returned.
  EXPECT_EQ(Run(routines, body), "");
  ASSERT_TRUE(PumpUntil([&] { return Printed.size() >= 2; }, 60s)) << Log.join('\n').toStdString();
  // The order is part of the check: the event before navigation comes first, and the one for
  // completion already sees the final address in Sender.URL.
  EXPECT_EQ(Printed, QStringList({"before", "done " + server.Url("/page")}));
}

}  // namespace
}  // namespace zt::test
