/*
 * Runs small scripts and checks the alignment constants from both sides: the numbers a script
 * prints and the TAlignLayout values held by the controls it created. The two are linked by panel
 * name, since a script names its panels and ControlNamed finds them again among the created
 * objects. Further tests cover the resulting layout, a number outside the set and the reflection
 * routines.
 */
#include "ScriptRegistryTestSupport.h"

#include "platform/ui/AlignLayout.h"
#include "platform/ui/Control.h"

#include <array>
#include <string>

namespace zt::test {
namespace {

// Scripts align controls with the alignment constants, whose values are not the ordinals of
// TAlignLayout (alLeft is 5, alClient 21).
class AlignConstantsTest : public TApiRuntimeFixture {
 protected:
  // Returns the first created control with this name, or null when there is none. Created objects
  // that are not controls are skipped, so the names used within one script should differ.
  TControl* ControlNamed(const QString& name) const {
    for (TObject* object : Created)
      if (auto* control = ObjectAs<TControl>(object); control && control->Name() == name)
        return control;
    return nullptr;
  }
};

// Joins left, top, right and bottom into one string, so a failed comparison shows all four edges.
// Whole numbers print without decimals: 50.0 gives "50".
std::string Edges(const TRectF& r) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(r.Left)
      .arg(r.Top)
      .arg(r.Right)
      .arg(r.Bottom)
      .toStdString();
}

// Ties the name used in scripts to the layout value expected in the control and the number
// expected when the script reads it back.
struct TAlignRow {
  const char* Constant;
  TAlignLayout Align;
  int Value;
};

// The array is sized by kAlignLayoutCount, so a surplus row does not compile. A layout value added
// without a row would leave a blank last row with a null name, and the generated script would then
// have nothing to assign.
constexpr std::array<TAlignRow, kAlignLayoutCount> kRows{{
    {"alNone", TAlignLayout::None, 0},
    {"alTop", TAlignLayout::Top, 1},
    {"alLeft", TAlignLayout::Left, 5},
    {"alRight", TAlignLayout::Right, 9},
    {"alBottom", TAlignLayout::Bottom, 13},
    {"alMostTop", TAlignLayout::MostTop, 17},
    {"alMostBottom", TAlignLayout::MostBottom, 18},
    {"alMostLeft", TAlignLayout::MostLeft, 19},
    {"alMostRight", TAlignLayout::MostRight, 20},
    {"alClient", TAlignLayout::Client, 21},
    {"alContents", TAlignLayout::Contents, 22},
    {"alCenter", TAlignLayout::Center, 23},
    {"alVertCenter", TAlignLayout::VertCenter, 24},
    {"alHorzCenter", TAlignLayout::HorzCenter, 25},
    {"alHorizontal", TAlignLayout::Horizontal, 26},
    {"alVertical", TAlignLayout::Vertical, 27},
    {"alScale", TAlignLayout::Scale, 28},
    {"alFit", TAlignLayout::Fit, 29},
    {"alFitLeft", TAlignLayout::FitLeft, 30},
    {"alFitRight", TAlignLayout::FitRight, 31},
}};

// Builds one script that covers the whole table, with a panel, an assignment and a comparison for
// each row.
TEST_F(AlignConstantsTest, EachConstantSetsItsAlignmentAndReadsBackAsItself) {
  QString source = QStringLiteral("var f, p;\nbegin\n  f := TForm.Create(nil);\n");
  QStringList expected;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const QString constant = QString::fromLatin1(kRows[i].Constant);
    // The first arg call fills the panel number and the second replaces each %2 at once. Row 2
    // creates panel P2, assigns alLeft and prints 5; a constant that does not compare equal to
    // what was stored prints "no" and breaks the match.
    source += QStringLiteral(
                  "  p := f.AddNewPanel(f, 'P%1');\n  p.Align := %2;\n"
                  "  if p.Align = %2 then Print(IntToStr(p.Align)) else Print('no');\n")
                  .arg(i)
                  .arg(constant);
    expected << QString::number(kRows[i].Value);
  }
  source += QStringLiteral("end.");
  // Stops the test here if the script failed, because the panels below might not exist. The log is
  // added to show why.
  ASSERT_EQ(RunMain(source), expected) << Log.join('\n').toStdString();
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    // The script reuses one variable for its panels, so they can only be told apart by name, from
    // P0 on.
    const TControl* panel = ControlNamed(QStringLiteral("P%1").arg(i));
    ASSERT_NE(panel, nullptr) << i;
    // Checks the stored value itself: a mapping that is wrong in the same way when writing and
    // reading would still print the right number. A mismatch does not stop the loop, so the
    // remaining rows are reported too.
    EXPECT_EQ(panel->Align(), kRows[i].Align) << kRows[i].Constant;
  }
}

TEST_F(AlignConstantsTest, ClientFillsWhatTopAndLeftLeaveOfTheParent) {
  // The script prints nothing, so an empty list is the expected output.
  ASSERT_EQ(RunMain("var f, host, p;\nbegin\n  f := TForm.Create(nil);\n"
                    "  host := f.AddNewPanel(f, 'Host');\n  host.Align := alNone;\n"
                    "  host.Width := 300;\n  host.Height := 200;\n"
                    "  p := f.AddNewPanel(host, 'Head');\n  p.Align := alTop;\n"
                    "  p.Height := 40;\n"
                    "  p := f.AddNewPanel(host, 'Side');\n  p.Align := alLeft;\n"
                    "  p.Width := 50;\n"
                    "  p := f.AddNewPanel(host, 'Fill');\n  p.Align := alClient;\n  f.Show;\n"
                    "end."),
            QStringList())
      << Log.join('\n').toStdString();
  const TControl* side = ControlNamed(QStringLiteral("Side"));
  const TControl* fill = ControlNamed(QStringLiteral("Fill"));
  ASSERT_NE(side, nullptr);
  ASSERT_NE(fill, nullptr);
  // Head takes the top 40 of the 300 x 200 host across its full width. Side therefore starts at 40
  // and is 50 wide, and Fill gets the remaining 250 x 160.
  EXPECT_EQ(Edges(side->BoundsRect()), "0 40 50 200");
  EXPECT_EQ(Edges(fill->BoundsRect()), "50 40 300 200");
}

// Values that are no alignment constant are refused rather than stored as an alignment the
// layout does not know.
TEST_F(AlignConstantsTest, ANumberThatIsNoAlignmentConstantIsRefused) {
  // 2 lies in the gap between alTop (1) and alLeft (5), so a check of the lowest and highest value
  // alone would let it through.
  EXPECT_TRUE(RunMainError("var f, p;\nbegin\n  f := TForm.Create(nil);\n"
                           "  p := f.AddNewPanel(f, 'P');\n  p.Align := 2;\nend.")
                  .contains(QLatin1String("Range check error")));
}

// The reflection routines take the constants and the element names alike.
TEST_F(AlignConstantsTest, ReflectionRoutinesTakeConstantsAndNames) {
  // The name is written as in TAlignLayout, without the "al" prefix. Reading gives the number in
  // both cases: 9 for alRight, and 18 for the panel set by name.
  ASSERT_EQ(RunMain("var f, p;\nbegin\n  f := TForm.Create(nil);\n"
                    "  p := f.AddNewPanel(f, 'ByConstant');\n"
                    "  ztRTSetProperty(p, 'Align', alRight);\n"
                    "  Print(IntToStr(ztRTGetProperty(p, 'Align')));\n"
                    "  p := f.AddNewPanel(f, 'ByName');\n"
                    "  ztRTSetProperty(p, 'Align', 'MostBottom');\n"
                    "  Print(IntToStr(ztRTGetProperty(p, 'Align')));\n"
                    "end."),
            QStringList({"9", "18"}))
      << Log.join('\n').toStdString();
  // As in the table test, the stored values are checked apart from the numbers read back.
  EXPECT_EQ(ControlNamed(QStringLiteral("ByConstant"))->Align(), TAlignLayout::Right);
  EXPECT_EQ(ControlNamed(QStringLiteral("ByName"))->Align(), TAlignLayout::MostBottom);
}

}  // namespace
}  // namespace zt::test
