// Indexed properties whose routines read their indexes by the argument protocol (a getter's
// indexes from argument 0, a setter's value at 0 and its indexes from 2 on), reached as scripts
// reach them: through a member ("C.Items[i]"), through an object's default property on a value
// whose class the compiler does not know ("L[i]", "A[1][i]"), and past a property that takes no
// index, in the value it gives ("LV.Items[i]").
#include "ScriptRegistryTestSupport.h"

namespace zt::test {
namespace {

class IndexedPropertiesScriptTest : public TApiRuntimeFixture {};

struct TIndexedCase {
  const char* What;
  const char* Body;
  QStringList Printed;
};

constexpr const char* kPrologue =
    "var f, c, l, s, a;\n"
    "begin\n"
    "  f := TForm.Create(nil);\n"
    "  c := f.AddNewComboBox(f, 'Combo1');\n"
    "  c.AddItem('One', '1');\n  c.AddItem('Two', '2');\n  c.AddItem('Three', '3');\n"
    "  l := f.NewStringList;\n  l.Add('a');\n  l.Add('b');\n  l.Add('c');\n"
    "  s := TStringList.Create;\n  s.Add('p');\n  s.Add('q');\n";

const TIndexedCase kCases[] = {
    {"combo box items, each index its own item",
     "  Print(c.Items[0] + ',' + c.Items[1] + ',' + c.Items[2]);\n"
     "  Print(c.Items[2] = c.GetItemIndex(2));\n",
     {"One,Two,Three", "True"}},
    {"combo box items through a typed variable", "  Typed(c);\n", {"Three"}},
    {"default property of the script string list, read and written",
     "  Print(l[0] + l[1] + l[2]);\n  l[1] := 'z';\n  Print(l.Text);\n",
     {"abc", "a\r\nz\r\nc\r\n"}},
    {"default property of the framework string list, read and written",
     "  Print(s[0] + s[1]);\n  s[1] := 'r';\n  Print(s.Strings[0] + s.Strings[1]);\n",
     {"pq", "pr"}},
    {"default property of a list held in an array element",
     "  a := [l, s];\n  Print(a[0][2] + a[1][1]);\n  a[1][0] := 'w';\n  Print(s.Strings[0]);\n",
     {"cq", "w"}},
    {"indexes past a property's own select in what it gives",
     "  a := TListView.Create(f);\n  a.Items.Add;\n  a.Items.Add;\n"
     "  a.Items.Item[1].Text := 'second';\n  Print(a.Items[1].Text);\n"
     "  Print(l.Text[4]);\n"
     "  a := TBytesStream.Create([7, 8, 9]);\n  Print(a.Bytes[2]);\n  a.Free;\n",
     {"second", "b", "9"}},
    {"an index outside the list reads empty and a write there changes nothing",
     "  l[3] := 'x';\n  Print(IntToStr(l.Count) + '[' + l[3] + ']');\n",
     {"3[]"}},
};

TEST_F(IndexedPropertiesScriptTest, EachAccessReadsAndWritesTheIndexItNames) {
  for (const TIndexedCase& c : kCases) {
    const QString source =
        QStringLiteral(
            "procedure Typed(Box: TztComboBox);\nbegin\n  Print(Box.Items[2]);\nend;\n\n") +
        QString::fromLatin1(kPrologue) + QString::fromLatin1(c.Body) +
        QStringLiteral("  s.Free;\nend.");
    EXPECT_EQ(RunMain(source).join(u'|').toStdString(), c.Printed.join(u'|').toStdString())
        << c.What << "\n"
        << Log.join('\n').toStdString();
  }
}

}  // namespace
}  // namespace zt::test
