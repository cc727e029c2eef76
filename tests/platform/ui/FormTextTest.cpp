/*
 * Feeds form text to ParseFormText and checks the tree that comes back or the EParserError that is
 * thrown. One test walks the objects, properties and children read from a sample, one runs a table
 * of faulty texts and compares the whole messages, and one opens objects and lists thousands deep.
 * The tests share nothing but the constant sample, so their order does not matter.
 */
#include "platform/ui/FormText.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using V = TFormValue::TKind;

const char* kForm = R"(object Form1: TForm
  Left = 0
  Caption = 'It''s'#13#10'here'
  Hint = 'long ' +
    'text'
  Position.X = -12.5
  Tag = $FF
  Big = 12345678901234567890
  Fill.Kind = Solid
  Font.Style = [fsBold, fsItalic]
  Empty = []
  Lines.Strings = (
    'one'
    'two')
  Picture = {0A0b
    FF}
  Columns = <
    item
      Width = 10
    end
    item
    end>
  OnClick = Form1Click
  object Panel1: TPanel
    object Label1: TLabel [2]
      Text = #$263A
    end
  end
  inherited Base: TFrame
  end
end
)";

TEST(FormTextTest, ReadsANestedTreeWithEveryValueKind) {
  const TFormObject root = ParseFormText(kForm);
  EXPECT_EQ(root.Name, "Form1");
  EXPECT_EQ(root.ClassName, "TForm");
  ASSERT_EQ(root.Properties.size(), 13u);
  const auto& p = root.Properties;
  EXPECT_EQ(p[0].Value.Kind, V::Integer);
  EXPECT_EQ(p[1].Value.Text, "It's\r\nhere");
  EXPECT_EQ(p[2].Value.Text, "long text");
  EXPECT_EQ(p[3].Name, "Position.X");
  EXPECT_EQ(p[3].Value.Float, -12.5);
  EXPECT_EQ(p[4].Value.Integer, 255);
  // 12345678901234567890 is above 9223372036854775807, the largest signed 64-bit integer, so the
  // value turns into a float instead of an error.
  EXPECT_EQ(p[5].Value.Kind, V::Float);  // too big for an integer
  EXPECT_EQ(p[6].Value.Kind, V::Identifier);
  EXPECT_EQ(p[6].Value.Text, "Solid");
  EXPECT_EQ(p[7].Value.SetItems, (QStringList{"fsBold", "fsItalic"}));
  EXPECT_EQ(p[8].Value.Kind, V::Set);
  EXPECT_TRUE(p[8].Value.SetItems.isEmpty());
  ASSERT_EQ(p[9].Value.Items.size(), 2u);
  EXPECT_EQ(p[9].Value.Items[1].Text, "two");
  EXPECT_EQ(p[10].Value.Binary, QByteArray::fromHex("0A0BFF"));
  ASSERT_EQ(p[11].Value.CollectionItems.size(), 2u);
  EXPECT_EQ(p[11].Value.CollectionItems[0][0].Name, "Width");
  EXPECT_TRUE(p[11].Value.CollectionItems[1].empty());
  EXPECT_EQ(p[12].Value.Text, "Form1Click");
  EXPECT_EQ(p[12].Line, 23);

  ASSERT_EQ(root.Children.size(), 2u);
  const auto& label = root.Children[0].Children.at(0);
  EXPECT_EQ(label.Name, "Label1");
  EXPECT_EQ(label.Index, 2);
  EXPECT_EQ(label.Properties[0].Value.Text, QString(QChar(0x263A)));
  EXPECT_EQ(label.Line, 25);
  EXPECT_EQ(root.Children[1].Kind, TFormObject::TKind::Inherited);
}

TEST(FormTextTest, FaultsNameTheLine) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"", "'object' expected on line 1"},
      {"object A: TForm\n  Left = \nend", "'end' expected on line 3"},  // "end" was the value
      {"object A: TForm\n  Left = ,\nend", "Invalid property value on line 2"},
      {"object A: TForm\n  Left 5\nend", "'=' expected on line 2"},
      {"object A: TForm\n  Caption = 'open\nend", "Unterminated string on line 2"},
      {"object A: TForm\n  S = [a, b\nend", "']' expected on line 3"},
      {"object A: TForm\n  object B: TPanel\n", "'end' expected on line 3"},
      {"object A: TForm\nend\nextra", "Unexpected text after the last end on line 3"},
      {"object A: TForm\n  D = {ABC}\nend", "Invalid binary value on line 2"},
      {"object A: TForm\n  C = #99999\nend", "Invalid character code #99999 on line 2"},
      {"object A: TForm\n  L = ('a'\nend", "')' expected on line 3"},
      {"object A: TForm\n  L = < x >\nend", "'item' expected on line 2"},
      {"object : TForm\nend", "Identifier expected on line 1"},
  };
  for (const auto& c : cases) {
    try {
      ParseFormText(QString::fromUtf8(c.Text));
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
}

TEST(FormTextTest, DeepNestingIsRefusedNotFollowed) {
  QString text;
  // The nesting has to end in an exception, because a stack overflow would kill the test program
  // and EXPECT_THROW could not catch it.
  for (int i = 0; i < 5000; ++i) text += "object A: T\n";
  EXPECT_THROW(ParseFormText(text), EParserError);
  QString values = "object A: T\n V = ";
  for (int i = 0; i < 5000; ++i) values += "(";
  EXPECT_THROW(ParseFormText(values), EParserError);
}

}  // namespace
}  // namespace zt
