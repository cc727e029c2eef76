/*
 * Checks the native control wrappers by setting properties or calling key handlers directly and
 * reading the state back, without pumping events. The fixture gives each test a fresh form, and
 * Add builds controls with that form as owner and, unless another parent is passed, as parent too.
 * Several tests run a list of cases through one control, so the state left by one step is where
 * the next one starts.
 */
#include "components/NativeLayoutWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeTextWrappers.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class NativeWrappersTest : public testing::Test {
 protected:
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);

  // The form owns the control even when it is placed inside another parent, so tests keep the raw
  // pointer and do not delete it.
  template <class T>
  T* Add(TFmxObject* parent = nullptr) {
    auto* control = new T(Form.get());
    control->SetParent(parent ? parent : Form.get());
    return control;
  }
};

template <class T>
void ExpectPositionAndTags(T* control) {
  SCOPED_TRACE(control->ClassName().toStdString());
  EXPECT_EQ(control->ZtTagInt(), 0);
  EXPECT_TRUE(control->ZtTagStr().isEmpty());
  control->ztSetPosition(10, 20);
  EXPECT_EQ(control->Position()->Point(), (TPointF{10, 20}));
  // SetLeft and SetTop each change one coordinate of the same Position: (10, 20) becomes (3.5,
  // 20), then (3.5, 4).
  control->SetLeft(3.5f);
  control->SetTop(4);
  EXPECT_EQ(control->Position()->Point(), (TPointF{3.5f, 4}));
  EXPECT_FLOAT_EQ(control->Left(), 3.5f);
}

TEST_F(NativeWrappersTest, PositionShortcutsAndTagsOnEveryTextWrapper) {
  ExpectPositionAndTags(Add<TztLabel>());
  ExpectPositionAndTags(Add<TztButton>());
  ExpectPositionAndTags(Add<TztEdit>());

  auto* label = Add<TztLabel>();
  label->SetZtTag("a");
  EXPECT_EQ(label->MvTag(), "a");
  auto* button = Add<TztButton>();
  button->SetCaption("Go");
  EXPECT_EQ(button->Text(), "Go");
}

// Detach leaves the object alive, which is why its properties can still be read here, but it loses
// its parent, visibility and name.
TEST_F(NativeWrappersTest, ButtonDetachTakesItOffTheForm) {
  auto* button = Add<TztButton>();
  button->SetName("btnSave");
  button->Detach();
  EXPECT_EQ(button->Parent(), nullptr);
  EXPECT_FALSE(button->Visible());
  EXPECT_TRUE(button->Name().isEmpty());
}

// One edit runs through the cases in order, so a row also checks that the previous filter is
// replaced: taDate after taInteger has to turn "0123456789" back into an empty filter.
TEST_F(NativeWrappersTest, EditTypeOfFieldPicksFilterAndKeyboard) {
  auto* edit = Add<TztEdit>();
  EXPECT_EQ(edit->TextSettings()->HorzAlign(), TTextAlign::Leading);
  EXPECT_EQ(edit->TextSettings()->VertAlign(), TTextAlign::Center);
  struct Case {
    TZtTypeOfField type;
    QString filter;
    TVirtualKeyboardType keyboard;
  };
  const Case cases[] = {
      {TZtTypeOfField::taFloat, "0123456789,", TVirtualKeyboardType::DecimalNumberPad},
      {TZtTypeOfField::taInteger, "0123456789", TVirtualKeyboardType::NumberPad},
      {TZtTypeOfField::taDate, "", TVirtualKeyboardType::NumbersAndPunctuation},
      {TZtTypeOfField::taForFloat, "0123456789,", TVirtualKeyboardType::DecimalNumberPad},
      {TZtTypeOfField::taText, "", TVirtualKeyboardType::Default},
  };
  for (const Case& c : cases) {
    edit->SetZtTypeOfField(c.type);
    EXPECT_EQ(edit->FilterChar(), c.filter);
    EXPECT_EQ(edit->KeyboardType(), c.keyboard);
  }
  edit->SetZtTypeOfField(TZtTypeOfField::taInteger);
  EXPECT_TRUE(edit->IsInteger());
  EXPECT_FALSE(edit->IsFloat());
  EXPECT_FALSE(edit->IsString());
}

// An edit counts as null when its text holds no value of the field's kind. Blanks around it are
// ignored: " 12 " is an integer, "12a" is not, and "25:99" is no time of day.
TEST_F(NativeWrappersTest, EditIsNullByKindOfField) {
  auto* edit = Add<TztEdit>();
  struct Case {
    TZtTypeOfField type;
    QString text;
    bool isNull;
  };
  const Case cases[] = {
      {TZtTypeOfField::taInteger, "12a", true},     {TZtTypeOfField::taInteger, " 12 ", false},
      {TZtTypeOfField::taForFloat, "", true},       {TZtTypeOfField::taString, "   ", true},
      {TZtTypeOfField::taNone, "x", false},         {TZtTypeOfField::taImage, "", true},
      {TZtTypeOfField::taDate, "someday", true},    {TZtTypeOfField::taTime, "12:30", false},
      {TZtTypeOfField::taShortTime, "25:99", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    edit->SetZtTypeOfField(c.type);
    // Choosing the type installs that kind's filter, so clearing it has to come after
    // SetZtTypeOfField and before SetText.
    edit->SetFilterChar(QString());  // the text is set by code, whatever typing may enter
    edit->SetText(c.text);
    EXPECT_EQ(edit->IsNull(), c.isNull);
  }
}

// A quote inside the text is doubled and one pair is put around the whole, so an empty text still
// gives two quotes.
TEST_F(NativeWrappersTest, EditSqlTextDoublesQuotes) {
  auto* edit = Add<TztEdit>();
  edit->SetText("O'Brien");
  EXPECT_EQ(edit->SQLText(), "'O''Brien'");
  edit->SetText("");
  EXPECT_EQ(edit->SQLText(), "''");
}

TEST_F(NativeWrappersTest, TabMovesToTheNextEditOrPassesOn) {
  auto* first = Add<TztEdit>();
  std::uint16_t key = vk::Tab;
  QChar keyChar;
  first->KeyDown(key, keyChar, {});
  EXPECT_EQ(key, vk::Tab) << "alone on the form: the framework handles Tab";

  auto* second = Add<TztEdit>();
  Form->SetFocused(first);
  // key still holds vk::Tab because the first call left it alone; a handled Tab is reported by
  // setting it to 0.
  first->KeyDown(key, keyChar, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Form->Focused(), second);

  // This time Tab arrives as a character with key 0, and being handled shows in the cleared
  // keyChar instead.
  key = 0;
  keyChar = QChar(u'\t');
  second->KeyDown(key, keyChar, TShiftState{TShiftStateItem::ssShift});
  EXPECT_TRUE(keyChar.isNull());
  EXPECT_EQ(Form->Focused(), first);
}

TEST_F(NativeWrappersTest, LayoutAutoResizeWrapsItsChildren) {
  auto* layout = Add<TZtLayout>();
  layout->SetSize(100, 100);
  layout->Padding()->SetBottom(4);
  layout->Padding()->SetRight(2);
  auto* upper = Add<TLayout>(layout);
  upper->SetBounds(0, 10, 30, 20);
  upper->Margins()->SetBottom(5);
  auto* lower = Add<TLayout>(layout);
  lower->SetBounds(50, 40, 10, 10);
  auto* hidden = Add<TLayout>(layout);
  hidden->SetBounds(0, 500, 500, 10);
  hidden->SetVisible(false);

  // The lowest visible edge decides the height: upper ends at 10 + 20 + 5 = 35, lower at 40 + 10 =
  // 50, and the bottom padding makes 54. The hidden child, ending at 510, must not count.
  layout->SetAutoResize(TZtAutoResizeDirection::ardVertical);
  EXPECT_FLOAT_EQ(layout->Height(), 54);
  EXPECT_FLOAT_EQ(layout->Width(), 100);
  // Across, lower reaches 50 + 10 = 60 and the right padding of 2 gives 62.
  layout->SetAutoResize(TZtAutoResizeDirection::ardHorizontal);
  EXPECT_FLOAT_EQ(layout->Width(), 62);

  auto* topAligned = Add<TZtLayout>();
  topAligned->SetAlign(TAlignLayout::Top);
  topAligned->SetHeight(70);
  Add<TLayout>(topAligned)->SetBounds(0, 10, 10, 10);
  topAligned->SetAutoResize(TZtAutoResizeDirection::ardVertical);
  EXPECT_FLOAT_EQ(topAligned->Height(), 70);
}

TEST_F(NativeWrappersTest, ClearCardsFreesEveryCardAndItsChildren) {
  auto* box = Add<TZtVertScrollBox>();
  auto* card = Add<TLayout>(box->Content());
  auto* inner = Add<TztLabel>(card);
  auto* second = Add<TLayout>(box->Content());
  box->ClearCards();
  EXPECT_TRUE(box->Content()->Children().empty());
  for (TObject* freed : std::initializer_list<TObject*>{card, inner, second})
    EXPECT_FALSE(IsLiveObject(freed));
  EXPECT_TRUE(IsLiveObject(box));
}

TEST_F(NativeWrappersTest, BoxesAnswerTheirAlignedSizeDuringAnUpdate) {
  Form->SetClientSize(400, 300);
  auto* panel = Add<TLayout>();
  panel->SetSize(200, 100);
  panel->Padding()->SetLeft(10);
  panel->Padding()->SetRight(5);
  auto* box = Add<TZtVertScrollBox>(panel);
  box->SetSize(20, 20);
  box->Margins()->SetLeft(3);
  // The update has to start before SetAlign: it holds back the real realignment, so the width read
  // next is worked out from the parent, here 200 - 10 - 5 - 3 = 182.
  panel->BeginUpdate();
  box->SetAlign(TAlignLayout::Top);
  EXPECT_FLOAT_EQ(box->Width(), 182) << "parent width less its padding and the box's margins";
  EXPECT_FLOAT_EQ(box->Height(), 20) << "Top alignment leaves the height alone";
  panel->EndUpdate();

  auto* onForm = Add<TZtHorzScrollBox>();
  onForm->SetSize(20, 20);
  onForm->Margins()->SetTop(4);
  // Here the update is begun on the box itself. Client takes both sides from the form: 400 wide
  // and 300 - 4 = 296 high.
  onForm->BeginUpdate();
  onForm->SetAlign(TAlignLayout::Client);
  EXPECT_FLOAT_EQ(onForm->Width(), 400);
  EXPECT_FLOAT_EQ(onForm->Height(), 296);
  onForm->EndUpdate();
  onForm->SetAlign(TAlignLayout::None);
  onForm->SetSize(20, 20);
  EXPECT_FLOAT_EQ(onForm->Width(), 20) << "outside updates the control's own size";

  auto* layout = Add<TZtLayout>(panel);
  layout->SetSize(50, 50);
  panel->BeginUpdate();
  layout->BeginUpdate();
  layout->SetAlign(TAlignLayout::Left);
  EXPECT_FLOAT_EQ(layout->Height(), 100);
  EXPECT_FLOAT_EQ(layout->Width(), 50) << "a layout answers only its height";
  layout->EndUpdate();
  panel->EndUpdate();
}

TEST_F(NativeWrappersTest, ShapeThicknessIsTheStrokes) {
  auto* rectangle = Add<TztRectangle>();
  rectangle->SetThickness(3);
  EXPECT_FLOAT_EQ(rectangle->Stroke()->Thickness(), 3);
  auto* circle = Add<TZtCircle>();
  circle->Stroke()->SetThickness(2);
  EXPECT_FLOAT_EQ(circle->Thickness(), 2);
}

TEST_F(NativeWrappersTest, ControlNamesAndClass) {
  auto* holder = new TztControl(Form.get());
  holder->SetName("Holder1");
  EXPECT_EQ(holder->ComponentName(), "Holder1");
  EXPECT_EQ(holder->GetClassName(), "TztControl");
  // The name starts with a digit and holds a blank, so it is no identifier; the throw must leave
  // the old name in place.
  EXPECT_THROW(holder->SetName("1 bad"), Exception);
  EXPECT_EQ(holder->ComponentName(), "Holder1");
}

TEST_F(NativeWrappersTest, ScriptOwnedHelpersReportTheirEnd) {
  std::vector<TObject*> freed;
  // The lambda refers to the local vector, so the hook has to be reset before the test returns, or
  // a later object's end would write into a dead vector.
  OnScriptObjectFreed = [&](TObject* object) { freed.push_back(object); };
  auto list = std::make_unique<TZtStringList>();
  auto canvas = std::make_unique<TztCanvas>();
  // The addresses are saved first because get() gives null after reset().
  TObject* expected[] = {list.get(), canvas.get()};
  list.reset();
  canvas.reset();
  OnScriptObjectFreed = nullptr;
  EXPECT_EQ(freed, (std::vector<TObject*>{expected[0], expected[1]}));
}

TEST_F(NativeWrappersTest, CanvasDrawsOnlyWhenItHasOne) {
  TztCanvas canvas;
  auto* label = Add<TztLabel>();
  canvas.AssignControl(label);  // not painting: no canvas to draw on
  EXPECT_EQ(canvas.MyControl, label);
  EXPECT_EQ(canvas.Canvas, nullptr);
  EXPECT_FALSE(canvas.BeginScene());
  canvas.DrawLine({0, 0}, {10, 10}, 1);

  // The bitmap starts fully transparent. A line along y = 5 with thickness 4 covers y 3 to 7, so
  // pixel (5, 5) lies well inside it and shows the full stroke colour, not an edge blend.
  TBitmap bitmap(10, 10);
  bitmap.Clear(0);
  canvas.Canvas = bitmap.Canvas();
  ASSERT_TRUE(canvas.BeginScene());
  canvas.Canvas->Stroke()->SetThickness(4);
  canvas.DrawLine({0, 5}, {10, 5}, 1);
  canvas.EndScene();
  EXPECT_EQ(bitmap.Pixel(5, 5), TAlphaColor(0xFF000000));
}

}  // namespace
}  // namespace zt
