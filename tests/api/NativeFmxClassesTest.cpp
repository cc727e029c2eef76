/*
 * Runs scripts that create framework classes by their own constructors, and compares the printed
 * lines with expected values. A table drives the control and helper families, while the list view
 * and the streams have tests of their own. The table and list view sources pass through
 * NormalizeScriptSource before the validator and the run see them; the stream sources go in as
 * written. Where printing is not enough, a test searches Created for the C++ object.
 */
#include "ScriptRegistryTestSupport.h"

#include "components/ScriptListView.h"
#include "runtime/ScriptSourceRewrite.h"

#include <QTemporaryDir>

namespace zt::test {
namespace {

// Scripts create the framework's classes themselves, set their members and read the results
// back, as projects written for the framework do. Sources go through the runtime's rewrite first
// (x.Items.Add( becomes x.AddItem(), as project units do.
class NativeFmxClassesTest : public TApiRuntimeFixture {};

// Family only labels a failure. Source is the text before the rewrite, and Printed holds one entry
// for each Print call in the order they run.
struct TScriptCase {
  const char* Family;
  const char* Source;
  QStringList Printed;
};

// Indexes start at 0, so ItemIndex 1 selects 'two', and typing 'red' moves the combo edit back to
// 0. Cells takes column, then row: [0, 1] is the city in the second record. Binding the grid turns
// the header 'Age' into the field name plate. The list item's TextObject overwrites Text, and
// FindDrawable ignores letter case. Translate(5, 5) moves L10,0 to L15,5. ztSetTouchIG without a
// control applies to the form; the values 1 and 6 read back as 2 and 64, the powers of two with
// those exponents.
const TScriptCase kFamilies[] = {
    {"list box and combo edit",
     "var f, lb, ce;\n"
     "begin\n"
     "  f := TForm.Create(nil);\n"
     "  lb := TListBox.Create(f);\n"
     "  lb.Parent := f;\n"
     "  lb.Items.Add('one');\n"
     "  lb.Items.Add('two');\n"
     "  lb.ItemIndex := 1;\n"
     "  Print(IntToStr(lb.Count) + ' ' + lb.ListItems[0].Text + ' ' + lb.Selected.Text);\n"
     "  ce := TComboEdit.Create(f);\n"
     "  ce.Parent := f;\n"
     "  ce.Items.Add('red');\n"
     "  ce.Items.Add('green');\n"
     "  ce.ItemIndex := 1;\n"
     "  Print(ce.Text);\n"
     "  ce.Text := 'red';\n"
     "  Print(ce.ItemIndex);\n"
     "end.",
     {"2 one two", "green", "0"}},
    {"grid, columns and a binding to a dataset",
     "var f, g, c, ds, bs, link, bl;\n"
     "begin\n"
     "  f := TForm.Create(nil);\n"
     "  g := TGrid.Create(f);\n"
     "  g.Parent := f;\n"
     "  c := TColumn.Create(f);\n"
     "  c.Header := 'Name';\n"
     "  c.Parent := g;\n"
     "  g.AddColumn('Age');\n"
     "  Print(IntToStr(g.ColumnCount) + ' ' + IntToStr(c.Index));\n"
     "  ds := ZentavoDataSetFromJSON('[{\"city\":\"Ankara\",\"plate\":6},"
     "{\"city\":\"Izmir\",\"plate\":35}]');\n"
     "  bs := TBindSourceDB.Create(f);\n"
     "  bs.DataSet := ds;\n"
     "  bl := TBindingsList.Create(f);\n"
     "  link := TLinkGridToDataSource.Create(f);\n"
     "  link.BindingsList := bl;\n"
     "  link.DataSource := bs;\n"
     "  link.GridControl := g;\n"
     "  Print(IntToStr(g.RowCount) + ' ' + g.Cells[0, 1] + ' ' + g.Columns[1].Header);\n"
     "  Print(bl.BindCompCount);\n"
     "end.",
     {"2 0", "2 Izmir plate", "1"}},
    {"list view",
     "var f, lv, it;\n"
     "begin\n"
     "  f := TForm.Create(nil);\n"
     "  lv := TListView.Create(f);\n"
     "  lv.Parent := f;\n"
     "  lv.ItemAppearance.ItemAppearance := 'ListItemRightDetail';\n"
     "  it := lv.Items.Add();\n"
     "  it.Text := 'first';\n"
     "  it.Detail := 'one';\n"
     "  it.Objects.TextObject.Text := 'First';\n"
     "  it.Objects.AddText('Price').Text := '9';\n"
     "  lv.ItemAppearanceObjects.ItemObjects.Detail.WordWrap := True;\n"
     "  Print(IntToStr(lv.Items.Count) + ' ' + lv.Items.Item[0].Text + ' ' + it.Detail);\n"
     "  Print(it.Objects.FindDrawable('price').Text);\n"
     "  lv.ItemIndex := 0;\n"
     "  Print(lv.Selected.Text);\n"
     "end.",
     {"1 First one", "9", "First"}},
    {"framework helper objects",
     "var f, img, mrb, pd, sb, req, os, sensor;\n"
     "begin\n"
     "  f := TForm.Create(nil);\n"
     "  img := TImage.Create(f);\n"
     "  img.Parent := f;\n"
     "  mrb := img.MultiResBitmap;\n"
     "  mrb.Add.Scale := 2;\n"
     "  Print(FloatToStr(mrb.Items[0].Scale) + ' ' + IntToStr(mrb.Count));\n"
     "  pd := TPathData.Create;\n"
     "  pd.Data := 'M0,0 L10,0 L10,10 Z';\n"
     "  pd.Translate(5, 5);\n"
     "  Print(pd.Data);\n"
     "  Print(f.Children.IndexOf(img) = f.Children.Count - 1);\n"
     "  f.ztSetTouchIG(1, img);\n"
     "  f.ztSetTouchIG(6);\n"
     "  Print(IntToStr(img.Touch.InteractiveGestures) + ' ' + "
     "IntToStr(f.ztTouch.InteractiveGestures));\n"
     "  sb := TStyleBook.Create(f);\n"
     "  sb.Resource.Add('object TStyleContainer');\n"
     "  Print(sb.Resource.Count);\n"
     "  req := TIdHTTPRequest.Create;\n"
     "  req.ContentType := 'application/json';\n"
     "  req.CustomHeaders.Add('X-Key: 1');\n"
     "  Print(req.ContentType + ' ' + IntToStr(req.CustomHeaders.Count));\n"
     "  os := TOrientationSensor.Create(f);\n"
     "  os.Active := True;\n"
     "  Print(os.Sensor = nil);\n"
     "  sensor := TCustomOrientationSensor.Create;\n"
     "  Print(sensor.Start);\n"
     "  Print(FloatToStr(sensor.TiltX));\n"
     "end.",
     {"2 1", "M5,5 L15,5 L15,15 Z", "True", "2 64", "1", "application/json 1", "True", "True",
      "0"}},
};

TEST_F(NativeFmxClassesTest, ScriptsCreateEachFamilyAndSeeTheResults) {
  for (const TScriptCase& c : kFamilies) {
    // The validator and the run must get the same rewritten text, otherwise the first could accept
    // a script that the second never sees.
    const QString source = NormalizeScriptSource(QString::fromUtf8(c.Source));
    // Runs once per case, before the validator is asked, so each family starts from a prepared
    // runtime.
    Runtime->Prepare();
    EXPECT_EQ(UnknownMembers(source), QStringList()) << c.Family;
    EXPECT_EQ(RunMain(source), c.Printed) << c.Family << "\n" << Log.join('\n').toStdString();
  }
}

// The list view the factory makes is the framework's list view: its items, their parts and data,
// selection and search field, besides the dataset loading and checks of its own.
TEST_F(NativeFmxClassesTest, TheScriptListViewIsTheFrameworksListView) {
  // The dataset record becomes the first item, with MAIN_TEXT as its text and RECORD_GUID as its
  // detail. Three more items come from three spellings: Items.Add, Items.Add() and AddItem, which
  // makes 4. Data['SUB_TEXT'] and the drawable found as 'sub_text' share one value, so 'coast'
  // prints twice. Deleting item 0 leaves 3.
  const QString source = NormalizeScriptSource(QStringLiteral(
      "var f, lv, it, q, i;\n"
      "begin\n"
      "  f := TForm.Create(nil);\n"
      "  lv := f.AddNewListView(f, 'Cities');\n"
      "  q := ZentavoDataSetFromJSON('[{\"MAIN_TEXT\":\"Ankara\",\"RECORD_GUID\":\"{A}\"}]');\n"
      "  lv.ztLoadListViewDataFromDataset(q);\n"
      "  it := lv.Items.Add;\n"
      "  it.Text := 'Izmir';\n"
      "  it.Data['SUB_TEXT'] := 'coast';\n"
      "  lv.Items.Add().Text := 'Bursa';\n"
      "  lv.AddItem.Detail := '{B}';\n"
      "  Print(IntToStr(lv.ItemCount) + ' ' + IntToStr(lv.Items.Count));\n"
      "  for i := 0 to lv.ItemCount - 1 do\n"
      "    Print(lv.Items[i].Text + ' ' + lv.Items[i].Detail);\n"
      "  Print(it.Objects.FindDrawable('sub_text').Text + ' ' + it.Data['SUB_TEXT']);\n"
      "  lv.ItemIndex := 0;\n"
      "  Print(lv.Selected.Text + ' ' + lv.ztSelectedItemData('RECORD_GUID'));\n"
      "  Print(VarToStr(lv.SearchVisible) + ' ' + VarToStr(lv.PullToRefresh));\n"
      "  lv.Items.Delete(0);\n"
      "  Print(lv.ItemCount);\n"
      "end."));
  Runtime->Prepare();
  EXPECT_EQ(UnknownMembers(source), QStringList());
  // Items with only one half filled keep the separating space: "Bursa " has no detail and " {B}"
  // no text. The two True values come from the factory, since the script sets neither
  // SearchVisible nor PullToRefresh.
  EXPECT_EQ(RunMain(source).join(u'|').toStdString(),
            "4 4|Ankara {A}|Izmir |Bursa | {B}|coast coast|Ankara {A}|True True|3")
      << Log.join('\n').toStdString();
  // The loop keeps the last match, which is enough because the script creates a single list view.
  TztListView* list = nullptr;
  for (TObject* object : Created)
    if (auto* found = ObjectAs<TztListView>(object)) list = found;
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->SearchField(), nullptr) << "the list's own search field";
  EXPECT_TRUE(list->SearchField()->Visible());
  // The search field is a child of the list itself, not of the form beside it.
  EXPECT_EQ(list->SearchField()->Parent(), list);
}

// The streams the global routines hand out and those scripts create carry the members scripts
// written for the framework use: size and position, seeking, bytes in and out, copies, files.
TEST_F(NativeFmxClassesTest, ScriptsUseTheMembersOfStreams) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("data.bin"));
  // The stream starts as the bytes 97, 98, 99. CopyFrom with count 0 copies the whole source and
  // returns 3. From position 1, a Read of 5 gets just the 2 bytes left, 98 and 99. Seek(-1, soEnd)
  // lands on 2, and a Write of 9 stops at the 3 elements of buf. They overwrite the last byte and
  // extend the stream to 97, 98, 100, 101, 102.
  const QString source =
      QStringLiteral(
          "var s, m, b, f, buf, n;\n"
          "begin\n"
          "  s := ZentavoBase64ToStream('YWJj');\n"
          "  Print(IntToStr(s.Size) + ' ' + IntToStr(s.Position) + ' ' +\n"
          "        IntToStr(ztRTGetProperty(s, 'Size')));\n"
          "  m := TMemoryStream.Create;\n"
          "  Print(m.CopyFrom(s, 0));\n"
          "  m.Position := 1;\n"
          "  n := m.Read(buf, 5);\n"
          "  Print(IntToStr(n) + ' ' + IntToStr(buf[0]) + ' ' + IntToStr(buf[1]));\n"
          "  buf := [100, 101, 102];\n"
          "  Print(IntToStr(m.Seek(-1, soEnd)) + ' ' + IntToStr(m.Write(buf, 9)));\n"
          "  m.SaveToFile('%1');\n"
          "  m.Clear;\n"
          "  Print(m.Size);\n"
          "  m.LoadFromFile('%1');\n"
          "  Print(ZentavoStreamToBase64(m));\n"
          "  f := TFileStream.Create('%1', fmOpenRead);\n"
          "  Print(IntToStr(f.Size) + ' ' + IntToStr(Length(f.FileName)));\n"
          "  b := TBytesStream.Create(buf);\n"
          "  b.Position := b.Size;\n"
          "  b.CopyFrom(f, 2);\n"
          "  buf := b.Bytes;\n"
          "  Print(IntToStr(Length(buf)) + ' ' + IntToStr(buf[4]));\n"
          "  m.Size := 2;\n"
          "  m.SaveToStream(b);\n"
          "  b.LoadFromStream(m);\n"
          "  Print(IntToStr(b.Size) + ' ' + IntToStr(b.Position));\n"
          "  f.Free;\n  b.Free;\n  m.Free;\n"
          "end.")
          .arg(file);
  Runtime->Prepare();
  EXPECT_EQ(UnknownMembers(source), QStringList());
  // Those five bytes encode as YWJkZWY= after the trip through the file, and TFileStream reports
  // size 5. The byte stream starts with 3 bytes and gains 2 from the file, so index 4 holds 98.
  // LoadFromStream replaces the content instead of adding to it and leaves the position at 0,
  // hence "2 0". The %1 stands for the length of the path, which changes with the temporary
  // directory.
  EXPECT_EQ(
      RunMain(source).join(u'|').toStdString(),
      QStringLiteral("3 0 3|3|2 98 99|2 3|0|YWJkZWY=|5 %1|5 98|2 0").arg(file.size()).toStdString())
      << Log.join('\n').toStdString();
}

// Where the original read through a nil stream, or a script asks for more memory than a text or
// an array may take, the script fails with the error instead.
TEST_F(NativeFmxClassesTest, AStreamRefusesANilStreamAndASizeBeyondMemory) {
  // Statement is pasted into the script body and may hold more than one statement, as the last
  // case does.
  struct TCase {
    const char* Statement;
    const char* Error;
  };
  // The number 5000000000 lies above 4294967296, the range of 32 bits, so a size cut to 32 bits
  // would turn into a smaller one and miss the error. In the last case a single byte at that
  // position would need a stream of 5000000001 bytes.
  const TCase cases[] = {
      {"m.CopyFrom(nil, 0)", "Invalid pointer operation"},
      {"m.SaveToStream(nil)", "Invalid pointer operation"},
      {"m.LoadFromStream(nil)", "Invalid pointer operation"},
      {"m.Size := 5000000000", "Out of memory"},
      {"m.Position := 5000000000; m.Write([1], 1)", "Out of memory"},
  };
  for (const TCase& c : cases) {
    const QString error =
        RunMainError(QStringLiteral("var m;\nbegin\n  m := TMemoryStream.Create;\n  %1;\nend.")
                         .arg(c.Statement));
    // Only a fragment is compared, because the error text may carry more than the message, such as
    // the place in the script.
    EXPECT_TRUE(error.contains(QLatin1String(c.Error)))
        << c.Statement << ": " << error.toStdString();
  }
}

}  // namespace
}  // namespace zt::test
