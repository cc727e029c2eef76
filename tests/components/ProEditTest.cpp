/*
 * Exercises an edit that is a painted box around an inner editor: settings made on the box are
 * read back on the inner editor, and keys sent to the inner editor must come out as events of the
 * box. Field codes choose the character filter, the keyboard and what counts as null. SetUp shows
 * and activates the form but gives no focus, so tests that watch entering or Tab set it themselves
 * once their handlers are in place.
 */
#include "components/ProEdit.h"
#include "components/ProTestSupport.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Rtti.h"
#include "platform/ui/FormHarness.h"

#include <QApplication>
#include <QGraphicsView>

namespace zt::protest {
namespace {

class ProEditTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Edit = MakeEdit(10);
    Form->Show();
    QApplication::setActiveWindow(Form->View());
  }
  TZtProEdit* MakeEdit(float y) {
    auto* edit = Make<TZtProEdit>();
    edit->SetBounds(10, y, 200, 30);
    return edit;
  }
  void TypeInto(TZtProEdit* edit, const QString& text) {
    edit->InnerEdit()->SetFocus();
    Ui.Type(text);
  }
  TFormHarness Ui{*Form};
  TZtProEdit* Edit = nullptr;
};

TEST_F(ProEditTest, ItIsAWhiteBoxAroundAFocusableInnerEditor) {
  EXPECT_EQ(Edit->Fill()->Kind(), TBrushKind::Solid);
  EXPECT_EQ(Edit->Fill()->Color(), TAlphaColors::White);
  EXPECT_FALSE(Edit->CanFocus());
  EXPECT_TRUE(Edit->ProCanFocus());
  EXPECT_EQ(Edit->InnerEdit()->Margins()->Rect(), (TRectF{6, 2, 6, 2}));
  EXPECT_EQ(Edit->InnerEdit()->TextSettings()->HorzAlign(), TTextAlign::Center);
  Edit->ProSettings()->SetFontHorzAlign(TZtFontAlign::faLeading);
  Edit->ProSettings()->SetFontColor(0xFF0000AA);
  EXPECT_EQ(Edit->InnerEdit()->TextSettings()->HorzAlign(), TTextAlign::Leading);
  EXPECT_EQ(Edit->InnerEdit()->FontColor(), 0xFF0000AAu);
  // ProCanFocus controls the inner editor; the box itself takes no focus in either state.
  Edit->SetProCanFocus(false);
  EXPECT_FALSE(Edit->InnerEdit()->CanFocus());
  EXPECT_FALSE(Edit->CanFocus());
}

TEST_F(ProEditTest, FieldTypingFiltersCharactersAndChoosesTheKeyboard) {
  struct Case {
    int Code;
    QString Filter;
    TVirtualKeyboardType Keyboard;
    TZtFieldType Read;
  };
  // FieldType names fewer kinds than there are codes: 7, 9 and the unknown 42 read back as
  // cftString, although 9 filters like a float.
  const Case cases[] = {
      {0, "", TVirtualKeyboardType::Default, TZtFieldType::cftString},
      {3, "0123456789,", TVirtualKeyboardType::DecimalNumberPad, TZtFieldType::cftFloat},
      {4, "0123456789", TVirtualKeyboardType::NumberPad, TZtFieldType::cftInteger},
      {5, "", TVirtualKeyboardType::NumbersAndPunctuation, TZtFieldType::cftDate},
      {7, "", TVirtualKeyboardType::NumbersAndPunctuation, TZtFieldType::cftString},
      {9, "0123456789,", TVirtualKeyboardType::DecimalNumberPad, TZtFieldType::cftString},
      {42, "", TVirtualKeyboardType::Default, TZtFieldType::cftString},
  };
  for (const Case& c : cases) {
    Edit->SetZtTypeOfField(c.Code);
    EXPECT_EQ(Edit->FilterChar(), c.Filter) << c.Code;
    EXPECT_EQ(Edit->KeyboardType(), c.Keyboard) << c.Code;
    EXPECT_EQ(Edit->FieldType(), c.Read) << c.Code;
  }
  Edit->SetFieldType(TZtFieldType::cftDate);
  EXPECT_EQ(Edit->ZtTypeOfField(), 5);
  Edit->SetFieldType(TZtFieldType::cftFloat);
  EXPECT_EQ(Edit->ZtTypeOfField(), 3);

  int keyDowns = 0;
  Edit->OnKeyDown = [&](TObject*, std::uint16_t&, QChar&, TShiftState) { ++keyDowns; };
  // Code 3 is still set from above, so the float filter applies: of eight characters '.', '-' and
  // 'a' are refused and five remain.
  TypeInto(Edit, "1.5-2,3a");
  EXPECT_EQ(Edit->Text(), "152,3");
  EXPECT_EQ(keyDowns, 5) << "refused characters do not reach OnKeyDown";
  TFormHarness(*Form).Press(vk::Back, QChar(8));
  EXPECT_EQ(keyDowns, 6) << "control keys always pass";
}

TEST_F(ProEditTest, NullChecksFollowTheFieldKind) {
  // The settings are shared, so this is a reference to change, and the next line keeps a copy to
  // put back. An ASSERT in between would return early and leave them changed.
  TFormatSettings& fs = FormatSettings();
  const TFormatSettings saved = fs;
  fs.DecimalSeparator = u',';
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.DateSeparator = u'.';
  struct Case {
    int Code;
    QString Text;
    bool Null;
  };
  // Blanks around a number are ignored, and an integer field takes "12,5" as a value. Code 5 needs
  // a real calendar date, so 31 February is null.
  const Case cases[] = {
      {4, "12,5", false},  {4, "abc", true},   {3, " 3,25 ", false},     {9, "", true},
      {0, "  ", true},     {1, " x ", false},  {5, "12.03.2024", false}, {5, "31.02.2024", true},
      {6, "10:30", false}, {7, "25:99", true},
  };
  for (const Case& c : cases) {
    Edit->SetZtTypeOfField(c.Code);
    Edit->SetText(c.Text);
    EXPECT_EQ(Edit->IsNull(), c.Null) << c.Code << " " << c.Text.toStdString();
  }
  // The edit still has code 7 from the last case, yet GetAsFloat reads the text as a number; text
  // that is none gives 0.
  Edit->SetText(" 3,25 ");
  EXPECT_DOUBLE_EQ(Edit->GetAsFloat(), 3.25);
  Edit->SetText("x");
  EXPECT_EQ(Edit->GetAsFloat(), 0);
  fs = saved;
}

TEST_F(ProEditTest, TextViewsAreClampedAndQuoted) {
  Edit->SetText("it's");
  EXPECT_EQ(Edit->SQLText(), "'it''s'");
  Edit->SetText("abc");
  Edit->SetSelStart(1);
  // From position 1 of a three-letter text 3 - 1 = 2 letters are left, so 99 is cut to 2.
  Edit->SetSelLength(99);
  EXPECT_EQ(Edit->SelLength(), 2);
  EXPECT_EQ(Edit->SelText(), "bc");
  EXPECT_TRUE(Edit->HasSelection());
  Edit->DeleteSelection();
  EXPECT_EQ(Edit->Text(), "a");
  Edit->SetCaretPosition(-4);
  EXPECT_EQ(Edit->CaretPosition(), 0);
  Edit->SetMaxLength(-3);
  EXPECT_EQ(Edit->MaxLength(), 0);

  // The character just switches password mode on: '#' reads back as '*', and a null character
  // switches it off.
  Edit->SetPasswordChar(QChar(u'#'));
  EXPECT_TRUE(Edit->Password());
  EXPECT_EQ(Edit->PasswordChar(), QChar(u'*'));
  Edit->SetPasswordChar(QChar());
  EXPECT_FALSE(Edit->Password());
  EXPECT_TRUE(Edit->PasswordChar().isNull());
}

TEST_F(ProEditTest, TabGoesToTheChosenNextControlAndShiftTabBack) {
  auto* second = MakeEdit(60);
  auto* third = MakeEdit(110);
  Edit->SetNextFocus(third);
  // Starts at 99 so that the 0 expected below must come from the handler.
  std::uint16_t seenKey = 99;
  Edit->OnKeyDown = [&](TObject* sender, std::uint16_t& key, QChar&, TShiftState) {
    EXPECT_EQ(sender, Edit);
    seenKey = key;
  };
  Edit->InnerEdit()->SetFocus();
  Ui.Press(vk::Tab);
  EXPECT_EQ(Form->Focused(), third->InnerEdit());
  EXPECT_EQ(seenKey, 0) << "a handled Tab reaches OnKeyDown with Key 0";

  // The next control of second is third, so landing on Edit shows that Shift+Tab goes by the
  // form's order.
  second->SetNextFocus(third);
  second->InnerEdit()->SetFocus();
  Ui.Press(vk::Tab, {}, {TShiftStateItem::ssShift});
  EXPECT_EQ(Form->Focused(), Edit->InnerEdit()) << "Shift+Tab ignores the next control";

  Edit->SetNextFocus(nullptr);
  Edit->InnerEdit()->SetFocus();
  Ui.Press(vk::Tab);
  EXPECT_EQ(Form->Focused(), second->InnerEdit()) << "without one, the next edit of the form";

  auto* gone = MakeEdit(160);
  // The target is deleted after it is set, so second has to forget it and fall back to the next
  // edit in order.
  second->SetNextFocus(gone);
  delete gone;
  second->InnerEdit()->SetFocus();
  Ui.Press(vk::Tab);
  EXPECT_EQ(Form->Focused(), third->InnerEdit()) << "a freed next control is not used";
}

TEST_F(ProEditTest, InnerEventsReachScriptsWithTheProEditAsSender) {
  QStringList log;
  // The handlers log "wrong" when the sender is the inner editor or anything else but the ProEdit.
  Edit->OnChangeTracking = [&](TObject* s) { log << (s == Edit ? "track" : "wrong"); };
  Edit->OnChange = [&](TObject* s) { log << (s == Edit ? "change" : "wrong"); };
  Edit->OnEnter = [&](TObject* s) { log << (s == Edit ? "enter" : "wrong"); };
  Edit->OnExit = [&](TObject* s) { log << (s == Edit ? "exit" : "wrong"); };
  Edit->OnKeyUp = [&](TObject* s, std::uint16_t&, QChar&, TShiftState) {
    log << (s == Edit ? "up" : "wrong");
  };
  TypeInto(Edit, "a");
  Ui.Press('B', QChar(u'b'));
  Form->SetFocused(nullptr);
  EXPECT_EQ(log, (QStringList{"enter", "track", "up", "exit"}))
      << "typing through Qt delivers no key-up to the form; a typed change ends on leaving";
}

// The checks read type information of the class, so no form or fixture is needed. The names have
// to be among the published properties; others may exist.
TEST(ProEditTypeInformationTest, ScriptsSeeTheInnerEditorsPropertiesUnderTheProEdit) {
  const TRttiInstanceType* type = RttiTypeOf(TZtProEdit::StaticClass());
  QStringList published;
  for (const auto* p : type->GetPublishedProperties()) published << p->Name();
  for (const char* name :
       {"Text", "TextPrompt", "Password", "PasswordChar", "MaxLength", "ZtTypeOfField", "FieldType",
        "IsNull", "IsForFloat", "SQLText", "FilterChar", "OnChange", "OnChangeTracking",
        "ContentMarginsLeft", "OnKeyDown", "OnEnter"})
    EXPECT_TRUE(published.contains(name)) << name;
  EXPECT_NE(type->GetMethod("SetNextFocus"), nullptr);
}

}  // namespace
}  // namespace zt::protest
