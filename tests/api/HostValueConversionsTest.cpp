// Values as scripts hand them to host classes and get them back, run through a prepared
// runtime: characters, colours, object references where a text or number is expected, and
// numbers outside the range of a typed array's elements.
#include "ScriptRegistryTestSupport.h"

namespace zt::test {
namespace {

using HostValueConversionsTest = TApiRuntimeFixture;

// Character properties read and write one-character texts, as scripts write them; a number
// still names a character by its code.
TEST_F(HostValueConversionsTest, CharacterPropertiesAreOneCharacterTexts) {
  EXPECT_EQ(RunMain("var f, e, c, l;\nbegin\n  f := TForm.Create(nil);\n"
                    "  e := f.AddNewProEdit(f, 'Ed1', '');\n"
                    "  e.Password := True;\n  c := e.PasswordChar;\n"
                    "  Print(c);\n  Print(VarToStr(c = '*'));\n"
                    "  e.PasswordChar := #0;\n  Print(VarToStr(e.Password));\n"
                    "  e.PasswordChar := '#';\n"
                    "  Print(VarToStr(e.Password) + ' ' + e.PasswordChar);\n"
                    "  l := TStringList.Create;\n  l.Delimiter := ';';\n"
                    "  l.Add('a');\n  l.Add('b');\n"
                    "  Print(l.Delimiter + ' ' + l.DelimitedText);\n"
                    "  l.Delimiter := 124;\n  Print(l.DelimitedText);\n  l.Free;\nend."),
            QStringList({"*", "True", "False", "True *", "; a;b", "a|b"}))
      << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test
