/*
 * Creates Pro controls from scripts through the form's factory methods, then reads the C++ objects
 * to check owner, parent, name, initial look and the handling of arguments. The fixture wraps each
 * body in a program whose f is a new form and returns the printed lines or the error text, so an
 * expected empty string means that the script ran without error and printed nothing. Created
 * gathers objects over all runs of a test, so a test that counts per run clears it first.
 */
#include "ScriptRegistryTestSupport.h"

#include "components/ProButton.h"
#include "components/ProComboBox.h"
#include "components/ProGrid.h"
#include "components/ProLabel.h"
#include "components/ProMemo.h"
#include "components/ProPanel.h"
#include "components/ProSettings.h"

namespace zt::test {
namespace {

class ProFactoriesTest : public TApiRuntimeFixture {
 protected:
  // Returns the matches in creation order, so index 0 is the control that the script made first.
  template <class T>
  std::vector<T*> CreatedOf() const {
    std::vector<T*> found;
    for (TObject* object : Created)
      if (auto* typed = ObjectAs<T>(object)) found.push_back(typed);
    return found;
  }
  // The body is read as Latin-1, one character per byte, so it should hold ASCII text only.
  QString Run(const char* body) {
    const QString source = QStringLiteral("var f, a, b, c;\nbegin\n  f := TForm.Create(nil);\n") +
                           QString::fromLatin1(body) + QStringLiteral("\nend.");
    const QString error = RunMainError(source);
    return error.isEmpty() ? Printed.join('|') : error;
  }
};

TEST_F(ProFactoriesTest, ALabelIsOwnedByTheFormNamedParentedAndReported) {
  EXPECT_EQ(Run("a := f.AddNewProLabel(nil, '', 'Hello');\n"
                "b := f.AddNewProPanel(nil, 'Box');\n"
                "c := f.AddNewProLabel(b, 'Caption', 'Inside');\n"
                "Print(a.Text);"),
            "Hello")
      << Log.join('\n').toStdString();
  const auto labels = CreatedOf<TZtProLabel>();
  ASSERT_EQ(labels.size(), 2u);
  auto* form = ObjectAs<TForm>(labels[0]->Owner());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(labels[0]->Name().isEmpty());
  // A nil parent leaves the label without one; the form is its owner but does not become its
  // parent.
  EXPECT_EQ(labels[0]->Parent(), nullptr);
  EXPECT_EQ(labels[0]->Align(), TAlignLayout::Center);
  const auto panels = CreatedOf<TZtProPanel>();
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(labels[1]->Parent(), panels[0]);
  EXPECT_EQ(labels[1]->Name(), "Caption");
  // Passing the panel as first argument changes only the parent; the form remains the owner.
  EXPECT_EQ(labels[1]->Owner(), form);
  // The panel waits in the update state until the form is shown.
  EXPECT_TRUE(panels[0]->IsUpdating());
  EXPECT_EQ(panels[0]->Height(), 30);
}

TEST_F(ProFactoriesTest, ADuplicateNameFailsAndLeavesTheFirstControlAlone) {
  EXPECT_TRUE(Run("a := f.AddNewProPanel(nil, 'P1');\nb := f.AddNewProPanel(nil, 'P1');")
                  .contains("A component named P1 already exists"));
  const auto panels = CreatedOf<TZtProPanel>();
  // The panel whose name clashed does not appear among the created objects.
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0]->Name(), "P1");
}

TEST_F(ProFactoriesTest, AnOwnerOrParentThatIsNoComponentCreatesNothing) {
  // A settings object is an object but no component.
  EXPECT_TRUE(Run("a := f.CreateProSettings;\nb := f.AddNewProLabel(a, 'X', 'Y');")
                  .contains("Invalid class typecast"));
  // The bad argument is refused before any label is reported, so no half-made control is left in
  // the list.
  EXPECT_TRUE(CreatedOf<TZtProLabel>().empty());
}

TEST_F(ProFactoriesTest, OmittedArgumentsReadAsEmpty) {
  // The brackets make an empty text visible: '[]' proves that Print ran and that Text was empty.
  EXPECT_EQ(Run("a := f.AddNewProLabel;\nPrint('[' + a.Text + ']');"), "[]")
      << Log.join('\n').toStdString();
  const auto labels = CreatedOf<TZtProLabel>();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_TRUE(labels[0]->Name().isEmpty());
}

TEST_F(ProFactoriesTest, StatusBadgeColoursFollowTheStatusIgnoringCase) {
  struct Case {
    const char* Status;
    TAlphaColor Background, Font;
  };
  // The whole word has to match, whatever its case: 'warn' gets the warning colours, but 'Warning'
  // falls through to the same neutral pair as an empty status.
  const Case cases[] = {{"OK", 0xFFE3F5E9, 0xFF1E7A3D},
                        {"warn", 0xFFFFF0D9, 0xFFB4700A},
                        {"Bad", 0xFFFDE7E7, 0xFFC62828},
                        {"Warning", 0xFFF1F4F9, 0xFF1F2937},
                        {"", 0xFFF1F4F9, 0xFF1F2937}};
  for (const Case& c : cases) {
    // Without this, the second pass would find two labels and fail the count of one.
    Created.clear();
    const QString body = QStringLiteral("a := f.AddNewProStatusBadge(nil, 'B', 'Paid', '%1');")
                             .arg(QString::fromLatin1(c.Status));
    EXPECT_EQ(Run(body.toLatin1().constData()), "") << c.Status;
    const auto labels = CreatedOf<TZtProLabel>();
    ASSERT_EQ(labels.size(), 1u) << c.Status;
    TZtProSettings* s = labels[0]->ProSettings();
    EXPECT_EQ(s->BackgroundColor(), c.Background) << c.Status;
    EXPECT_EQ(s->FontColor(), c.Font) << c.Status;
    EXPECT_EQ(labels[0]->Text(), "Paid");
    EXPECT_EQ(labels[0]->Align(), TAlignLayout::Top);
    EXPECT_EQ(labels[0]->Margins()->Rect().Bottom, 14);
    EXPECT_TRUE(s->FontStyle().Contains(TFontStyle::fsBold));
  }
}

// The first button keeps '/projects/one/' although the folder changes before the second is made,
// so the path is stored in the button and not looked up later.
TEST_F(ProFactoriesTest, ButtonsCopyTheFilesFolderAtTheMomentOfTheCall) {
  QString folder = QStringLiteral("/projects/one/");
  OnCurrentAppFilesPath = [&folder] { return folder; };
  EXPECT_EQ(Run("a := f.AddNewProButton(nil, 'B1', 'Go');"), "");
  folder = QStringLiteral("/projects/two/");
  EXPECT_EQ(Run("a := f.AddNewProButton(nil, 'B2', 'Go');"), "");
  // The hook refers to the local folder variable, so it is removed before that variable goes out
  // of scope.
  OnCurrentAppFilesPath = nullptr;
  const auto buttons = CreatedOf<TZtProButton>();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->PictureSourcePath(), "/projects/one/");
  EXPECT_EQ(buttons[1]->PictureSourcePath(), "/projects/two/");
  EXPECT_EQ(buttons[0]->Text(), "Go");
}

TEST_F(ProFactoriesTest, SecondaryButtonIsOutlined) {
  EXPECT_EQ(Run("a := f.AddNewProSecondaryButton(nil, 'S', 'Later');"), "");
  const auto buttons = CreatedOf<TZtProButton>();
  ASSERT_EQ(buttons.size(), 1u);
  TZtProButtonSettings* s = buttons[0]->ButtonSettings();
  // The outline look comes from an opaque white fill with a coloured border.
  EXPECT_EQ(s->BackgroundColor(), 0xFFFFFFFFu);
  EXPECT_EQ(s->BorderColor(), 0xFF4C6FFFu);
  EXPECT_EQ(s->SelectedPressedColor(), 0xFF344ED4u);
  EXPECT_EQ(buttons[0]->Height(), 46);
}

TEST_F(ProFactoriesTest, MemoTakesItsThirdArgumentAsText) {
  EXPECT_EQ(Run("a := f.AddNewProMemo(nil, 'M', 'first line');"), "");
  const auto memos = CreatedOf<TZTProMemo>();
  ASSERT_EQ(memos.size(), 1u);
  // Trimmed so that a line end after the memo's text makes no difference.
  EXPECT_EQ(memos[0]->Text().trimmed(), "first line");
  EXPECT_TRUE(memos[0]->TextPrompt().isEmpty());
}

TEST_F(ProFactoriesTest, SettingsObjectsHaveNoOwnerAndAreReported) {
  // The script itself compares the owner of the items object with f; the settings object is only
  // checked for being reported once.
  EXPECT_EQ(Run("a := f.CreateProSettings;\na.BorderWidth := 3;\n"
                "b := f.NewProItems;\nPrint(b.Owner = f);"),
            "True")
      << Log.join('\n').toStdString();
  EXPECT_EQ(CreatedOf<TZtProSettings>().size(), 1u);
}

TEST_F(ProFactoriesTest, ComboBoxMethodsReadItemsAndValues) {
  // Despite their names, GetItemIndex and GetValueIndex take an index and return text. Counting
  // from 0, index 1 gives 'Blue' and 'b', and Items[0] adds 'Red', hence 'BluebRed'. Index 5 lies
  // past the end and gives empty text. SetNextFocus accepts an object that is no control without
  // raising an error.
  EXPECT_EQ(Run("a := f.AddNewProComboBox(nil, 'C');\n"
                "a.AddItem('Red', 'r');\na.AddItem('Blue', 'b');\n"
                "Print(a.GetItemIndex(1) + a.GetValueIndex(1) + a.Items[0]);\n"
                "b := f.CreateProSettings;\na.SetNextFocus(b);\n"
                "Print('[' + a.GetItemIndex(5) + ']');"),
            "BluebRed|[]")
      << Printed.join('|').toStdString() << Log.join('\n').toStdString();
}

TEST_F(ProFactoriesTest, GridPropertiesPassTheirIndexes) {
  // The column comes first in each index pair: with 3 columns and 4 rows, [0, 3] is the last row
  // of the first column. 'x234' is the cell text, the alignment 2, and the counts 3 and 4.
  // AutoSizeColumns is called with and without its argument to show that it is optional.
  EXPECT_EQ(Run("a := f.AddNewProGrid(nil, 'G');\n"
                "a.ColumnCount := 3;\na.RowCount := 4;\n"
                "a.Cells[2, 1] := 'x';\na.HorzAlignments[2, 1] := 2;\n"
                "a.Colors[0, 3] := $FF112233;\n"
                "Print(a.Cells[2, 1] + IntToStr(a.HorzAlignments[2, 1]) + "
                "IntToStr(a.ColumnCount) + IntToStr(a.RowCount));\n"
                "Print(a.Colors[0, 3] = $FF112233);\n"
                "a.AutoSizeColumns;\na.AutoSizeColumns(False);"),
            "x234|True")
      << Log.join('\n').toStdString();
  const auto grids = CreatedOf<TZTProGrid>();
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0]->GetCell(2, 1), "x");
  EXPECT_EQ(grids[0]->ProSettings()->BorderColor(), 0xFFE4E9F2u);
}

}  // namespace
}  // namespace zt::test
