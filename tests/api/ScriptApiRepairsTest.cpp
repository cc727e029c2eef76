// Script names and members that scripts reach through a prepared runtime: the shift state type,
// grid bindings, the chart's sample, the motion sensor base, and the faults that scripts met
// reading names, writing colours and calling record methods.
#include "ScriptRegistryTestSupport.h"

#include "components/NativeSensorWrappers.h"
#include "components/ScriptChart.h"
#include "engine/values/ClassRegistry.h"

namespace zt::test {
namespace {

class ScriptApiRepairsTest : public TApiRuntimeFixture {
 protected:
  template <class T>
  T* FirstCreated() const {
    for (TObject* object : Created)
      if (T* typed = ObjectAs<T>(object)) return typed;
    return nullptr;
  }
};

TEST_F(ScriptApiRepairsTest, HandlersDeclareTheShiftStateAndTestItsMask) {
  EXPECT_EQ(RunMain("procedure KeyIt(Sender: TObject; Shift: TShiftState);\nbegin\n"
                    "  if (Shift and (1 shl ssCtrl)) <> 0 then Print('ctrl') else Print('no');\n"
                    "end;\n"
                    "begin\n  KeyIt(nil, 4);\n  KeyIt(nil, 1);\nend."),
            QStringList({"ctrl", "no"}))
      << Log.join('\n').toStdString();
  // A set has no record layout: creating one is refused, not built empty.
  EXPECT_NE(RunMainError("var s;\nbegin\n  s := TShiftState.Create;\nend."), QString());
}

TEST_F(ScriptApiRepairsTest, AGridBindingFillsTheStringGridOnceFromTheDataset) {
  const QString prologue = QStringLiteral(
      "var f, g, q;\nbegin\n  f := TForm.Create(nil);\n"
      "  g := f.AddNewStringGrid(f, 'Grid1');\n"
      "  q := ZentavoDataSetFromJSON('[{\"id\": 1, \"name\": \"Ada\"}, "
      "{\"id\": 2, \"name\": \"Linus\"}, {\"id\": 3, \"name\": \"Grace\"}]');\n");
  // A blank name is allowed; the fill happens at once and later dataset changes do not show.
  EXPECT_EQ(RunMain(prologue +
                    "  f.AddNewGridBinding(g, q, '');\n"
                    "  Print(IntToStr(g.ColumnCount) + 'x' + IntToStr(g.RowCount));\n"
                    "  Print(g.Columns[1].Header + ': ' + g.Cells[1, 0] + ', ' + g.Cells[1, 2]);\n"
                    "  g.Columns[0].Header := 'No';\n"
                    "  Print(g.Columns[0].Header + ' ' + g.Cells[0, 1]);\nend."),
            QStringList({"2x3", "name: Ada, Grace", "No 2"}))
      << Log.join('\n').toStdString();
  // A binding named after its own grid frees the components of that name, but never the grid
  // it fills; a first argument that is no string grid is ignored.
  EXPECT_EQ(RunMain(prologue + "  g.ColumnCount := 5;\n"
                               "  f.AddNewGridBinding(g, q, 'Grid1');\n"
                               "  f.AddNewGridBinding(f, q, 'Other');\n"
                               "  Print(IntToStr(g.ColumnCount) + ' ' + g.Cells[1, 1]);\n"
                               "  f.RemoveGridBinding('Grid1');\nend."),
            QStringList({"5 Linus"}))
      << Log.join('\n').toStdString();
}

TEST_F(ScriptApiRepairsTest, InitSampleGivesTheChartOneSeriesOfSamplePoints) {
  EXPECT_EQ(RunMain("var f, c;\nbegin\n  f := TForm.Create(nil);\n"
                    "  c := f.AddNewChart(f, 'Chart1', '');\n"
                    "  c.ChartType := ztCPie;\n  c.InitSample;\n  Print('ok');\nend."),
            QStringList{"ok"})
      << Log.join('\n').toStdString();
  TZtChart* chart = FirstCreated<TZtChart>();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->SeriesCount(), 1);
  EXPECT_EQ(chart->Series(0)->PointCount(), 5);
  EXPECT_EQ(chart->Series(0)->Kind, TZtSeriesKind::skPie);
  EXPECT_EQ(chart->Title(), chart->ChartTitle());
}

TEST_F(ScriptApiRepairsTest, TheMotionSensorIsACustomMotionSensorThatRunsItsStateEvent) {
  EXPECT_EQ(RunMain("var f, s;\n"
                    "procedure Changed(Sender);\nbegin\n  Print('state changed');\nend;\n"
                    "begin\n  f := TForm.Create(nil);\n"
                    "  s := f.AddNewSensorsMotion(f, 'Motion1');\n"
                    "  f.AddNewEvent(s, tbeOnMotionSensorStateChanged, 'Changed');\n"
                    "  Print(VarToStr(s.Active));\n  s.Active := True;\n"
                    "  Print(VarToStr(s.Active));\nend."),
            QStringList({"False", "state changed", "True"}))
      << Log.join('\n').toStdString();
  auto* sensor = FirstCreated<TZtMotionSensor>();
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->InheritsFrom(TCustomMotionSensor::StaticClass()));
  EXPECT_EQ(sensor->ChosenSensorIndex(), -1) << "a desktop offers no motion sensor";
  EXPECT_NE(Scripter()->ClassByName(QStringLiteral("TCustomMotionSensor")), nullptr);
}

// Faults met by scripts: every component's Name (published by the component base) was unknown
// on the classes registered from their type information.
TEST_F(ScriptApiRepairsTest, EveryComponentReadsItsName) {
  EXPECT_EQ(RunMain("var f, t, q, b, l;\nbegin\n  f := TForm.Create(nil);\n"
                    "  t := f.AddNewTimer(f, 'Tmr1', 250);\n"
                    "  b := f.AddNewButton(f, 'Btn1', 'Go');\n"
                    "  l := f.AddNewProLabel(f, 'Lbl1', 'Hi');\n"
                    "  q := ZentavoDataSetFromJSON('[]');\n  q.Name := 'Data1';\n"
                    "  Print(t.Name + ' ' + IntToStr(t.Tag) + ' ' + b.Name + ' ' + l.Name + ' ' +"
                    " q.Name);\nend."),
            QStringList{"Tmr1 0 Btn1 Lbl1 Data1"})
      << Log.join('\n').toStdString();
}

// Hex literals above $7FFFFFFF are negative Integers in the script languages; colour properties
// are unsigned and take them by their bits instead of failing the cast, and read back as the
// same Integers.
TEST_F(ScriptApiRepairsTest, StyleObjectsTakeColoursWrittenAsHexLiterals) {
  EXPECT_EQ(RunMain("var s, f, l;\nbegin\n  s := TZtProSettings.Create;\n"
                    "  s.BackgroundColor := $FF00FF00;\n  s.BorderColor := 255;\n"
                    "  s.FontSize := 18;\n"
                    "  Print(IntToStr(s.BackgroundColor) + ' ' + IntToStr(s.BorderColor) + ' ' +"
                    " FloatToStr(s.FontSize));\n"
                    "  f := TForm.Create(nil);\n  l := f.AddNewProLabel(f, 'Lbl1', 'Hi');\n"
                    "  l.Properties.FontColor := $FFFF0000;\n"
                    "  Print(IntToStr(l.Properties.FontColor));\n  s.Free;\nend."),
            QStringList({"-16711936 255 18", "-65536"}))
      << Log.join('\n').toStdString();
  // An Integer that is no colour still fails on a signed target of another range.
  EXPECT_NE(RunMainError("var s;\nbegin\n  s := TZtProSettings.Create;\n"
                         "  s.BackgroundColor := 'red';\nend."),
            QString());
}

// The typed value's methods are reached with and without parentheses, in every language.
TEST_F(ScriptApiRepairsTest, TypedValuesComeFromVariantsAndAnswerTheirMethods) {
  EXPECT_EQ(RunMain("var v, w;\nbegin\n  v := TValue.FromVariant(42);\n"
                    "  w := TValue.FromVariant('abc');\n"
                    "  Print(v.ToString() + ' ' + IntToStr(v.AsInteger) + ' ' + w.AsString() +"
                    " ' ' + VarToStr(w.IsEmpty()));\n"
                    "  Print(FloatToStr(TValue.FromVariant(2.5).AsExtended()));\nend."),
            QStringList({"42 42 abc False", "2.5"}))
      << Log.join('\n').toStdString();
  Printed.clear();
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("VxoMain"),
                   QStringLiteral("var v;\n{\n  v = TValue.FromVariant(7);\n"
                                  "  Print(v.ToString());\n  Print(v.AsInteger() + 1);\n}\n"),
                   {});
  Runtime->Compile();
  Runtime->RunUnit(QStringLiteral("VxoMain"));
  EXPECT_EQ(Printed, QStringList({"7", "8"})) << Log.join('\n').toStdString();
}

// The grid, page control, memo, radio group and chart objects carry the pack's class names, and
// scripts reach what they hold through them.
TEST_F(ScriptApiRepairsTest, PackOptionObjectsAndCollectionsWorkUnderTheirClassNames) {
  EXPECT_EQ(
      RunMain("var f, g, r, pc, rg, c;\nbegin\n  f := TForm.Create(nil);\n"
              "  g := f.AddNewProGrid(f, 'Grid1');\n  g.Options.Bands := False;\n"
              "  g.Appearance.GroupLayoutFillColor := $FF112233;\n"
              "  Print(VarToStr(g.Options.Bands) + ' ' +"
              " IntToStr(g.Appearance.GroupLayoutFillColor));\n"
              "  r := TUIPackGridCellRecRange.Create;\n"
              "  r.StartColumn := 1;\n  r.StartRow := 2;\n  r.EndColumn := 3;\n"
              "  r.EndRow := 2;\n  g.Selection := r;\n"
              "  Print(IntToStr(g.Selection.StartRow) + ' ' + IntToStr(g.Selection.EndColumn));\n"
              "  pc := f.AddNewPageControl(f, 'Pages1');\n  pc.Containers.Add;\n"
              "  pc.TabSize.TextSpacing := 12;\n  pc.TabLayout.TabSpacing := 6;\n"
              "  Print(IntToStr(pc.Containers.Count) + ' ' + FloatToStr(pc.TabSize.TopMargin) +"
              " ' ' + FloatToStr(pc.TabTextSpacing) + ' ' + FloatToStr(pc.TabLayout.TabSpacing) +"
              " ' ' + FloatToStr(pc.TabLayout.LeftMargin));\n"
              "  rg := f.AddNewRadioGroup(f, 'Radio1', '');\n  rg.Title.Text := 'Pick';\n"
              "  Print(rg.Text);\n"
              "  c := f.AddNewChart(f, 'Chart1', '');\n  c.InitSample;\n"
              "  Print(IntToStr(c.Series.Count) + ' ' + IntToStr(c.Series.Items[0].PointCount));\n"
              "end."),
      QStringList({"False -15654349", "2 3", "2 15 12 6 4", "Pick", "1 5"}))
      << Log.join('\n').toStdString();
  for (const char* name : {"TUIPackGridOptions", "TUIPackGridAppearance", "TUIPackGridCellRecRange",
                           "TUIPackTabSetTabSize", "TUIPackTabSetLayout", "TUIPackPageControl",
                           "TUIPackPageControlPages", "TUIPackMemo", "TUIPackRadioGroupTitle",
                           "TUIPackChartSeries", "TUIPackChartSerie"})
    EXPECT_NE(Scripter()->ClassByName(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
}  // namespace zt::test
