/*
 * Reads forms from their text description and checks the objects, properties, events and error
 * messages that come out. The reader fills a form that already exists, creates the nested objects
 * by class name and asks a hook for event handlers by method name. A fault ends the read with an
 * exception unless an error hook marks it as handled. The last tests reach the same kind of
 * properties by name through the runtime type information, which the animator also uses.
 */
#include "platform/rtl/TStringList.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiClasses.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// Covers the value forms the reader has to accept: strings with character codes, numbers, colours
// in hex and by name, enumerations, sets, string lists, dotted property paths, and references to a
// method or another object. Card comes before Menu, which refers to it.
const char* kForm = R"(object MainForm: TForm
  Caption = 'Orders'
  ClientWidth = 400
  ClientHeight = 300
  Fill.Kind = Solid
  Fill.Color = xFFF1F4F9
  Padding.Left = 10
  object Card: TRectangle
    Align = Client
    Margins.Top = 5
    Fill.Color = claWhite
    XRadius = 12.5
    Corners = [TopLeft, BottomRight]
    OnClick = CardClick
    object Title: TText
      Align = Top
      Height = 30
      Text = 'Hello'#13#10'there'
      TextSettings.Font.Size = 20
      TextSettings.Font.Style = [fsBold]
      TextSettings.HorzAlign = Leading
      Trimming = Character
      object Fade: TFloatAnimation
        PropertyName = 'Opacity'
        StopValue = 0.5
        Duration = 0.25
      end
    end
    object Name: TEdit
      Position.X = 10
      Position.Y = 40
      TextPrompt = 'Name'
      MaxLength = 20
    end
    object Notes: TMemo
      Lines.Strings = (
        'first'
        'second')
    end
  end
  object Menu: TPopup
    PlacementTarget = Card
    Placement = BottomCenter
  end
end
)";

// Registration runs before every test, so it has to bear being repeated. The method hook knows a
// single name, CardClick, and returns false for others, which the reader then treats as a fault.
class FormReaderTest : public testing::Test {
 protected:
  TForm Form{nullptr};
  TFormReader Reader;
  QStringList Errors;
  int CardClicks = 0;

  void SetUp() override {
    RegisterUiClasses();
    Reader.OnFindMethod = [this](const QString& name, TMethod& method) {
      if (name != "CardClick") return false;
      // Static, so that it outlives this call: the method taken from it is run later, when the
      // click event fires. It is assigned anew on each lookup because the captured this belongs to
      // the current test.
      static TNotifyEvent handler;
      handler = [this](TObject*) { ++CardClicks; };
      method = handler.Method();
      return true;
    };
  }
};

TEST_F(FormReaderTest, BuildsTheNestedTreeAndSetsEveryKindOfProperty) {
  bool readState = false;
  Reader.OnReadState = [&] { readState = true; };
  Reader.ReadRootComponent(&Form, QString::fromUtf8(kForm));
  EXPECT_TRUE(readState);
  EXPECT_EQ(Form.Name(), "MainForm");
  EXPECT_EQ(Form.Caption(), "Orders");
  EXPECT_EQ(Form.ClientWidth(), 400);
  EXPECT_EQ(Form.Fill()->Color(), 0xFFF1F4F9u);

  auto* card = dynamic_cast<TRectangle*>(Form.FindComponent("Card"));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Parent(), &Form);
  // The form is 400 x 300. Its left padding of 10 and the card's top margin of 5 move the left and
  // top edges; the other two stay at the form's edge.
  EXPECT_EQ(card->BoundsRect(), (TRectF{10, 5, 400, 300}));
  EXPECT_EQ(card->Fill()->Color(), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(card->XRadius(), 12.5f);
  EXPECT_EQ(card->Corners(), (TCorners{TCorner::TopLeft, TCorner::BottomRight}));
  ASSERT_TRUE(bool(card->OnClick));
  // Calling the event shows that it leads to the handler the hook supplied, not merely that it is
  // set.
  card->OnClick(card);
  EXPECT_EQ(CardClicks, 1);

  auto* title = dynamic_cast<TText*>(Form.FindComponent("Title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Parent(), card);
  // Quoted pieces and the codes #13#10 are joined into one string with CR LF between them.
  EXPECT_EQ(title->Text(), "Hello\r\nthere");
  EXPECT_FLOAT_EQ(title->Font()->Size(), 20);
  EXPECT_TRUE(title->Font()->Style().Contains(TFontStyle::fsBold));
  EXPECT_EQ(title->HorzTextAlign(), TTextAlign::Leading);
  auto* fade = dynamic_cast<TFloatAnimation*>(Form.FindComponent("Fade"));
  ASSERT_NE(fade, nullptr);
  // The text names no target; the animation acts on the object it is nested in.
  EXPECT_EQ(fade->Target(), title);
  EXPECT_DOUBLE_EQ(fade->StopValue(), 0.5);

  auto* edit = dynamic_cast<TEdit*>(Form.FindComponent("Name"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->TextPrompt(), "Name");
  EXPECT_EQ(edit->MaxLength(), 20);
  auto* notes = dynamic_cast<TMemo*>(Form.FindComponent("Notes"));
  EXPECT_EQ(notes->Lines()->Count(), 2);
  auto* menu = dynamic_cast<TPopup*>(Form.FindComponent("Menu"));
  EXPECT_EQ(menu->PlacementTarget(), card);  // a reference to an earlier object
  EXPECT_EQ(menu->Placement(), TPlacement::BottomCenter);
}

// Each message is built from the component, the property, the reason and the line, counted from 1:
// Align = Sideways is the third line of its text. A and a clash because names ignore case, and the
// fault is reported at the second object's line. An unterminated string is reported without a
// component.
TEST_F(FormReaderTest, FaultsNameComponentPropertyAndLine) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"object F: TForm\n  Nope = 1\nend",
       "Error reading F.Nope: Property Nope does not exist on line 2"},
      {"object F: TForm\n  object R: TRectangle\n    Align = Sideways\n  end\nend",
       "Error reading R.Align: Invalid property value on line 3"},
      {"object F: TForm\n  object X: TNoSuchClass\n  end\nend",
       "Error reading X: Class TNoSuchClass not found on line 2"},
      {"object F: TForm\n  Caption = 5\nend",
       "Error reading F.Caption: Invalid property value on line 2"},
      {"object F: TForm\n  object R: TRectangle\n    Corners = [Middle]\n  end\nend",
       "Error reading R.Corners: "},
      {"object F: TForm\n  object A: TRectangle\n  end\n  object a: TRectangle\n  end\nend",
       "Error reading a.Name: A component named a already exists on line 4"},
      {"object F: TForm\n  Caption = 'x\nend", "Unterminated string on line 2"},
  };
  for (const auto& c : cases) {
    // A new form and reader for each case keep a half-read tree from affecting the next one. This
    // reader has no hooks, so faults are thrown.
    TForm form(nullptr);
    try {
      TFormReader().ReadRootComponent(&form, QString::fromUtf8(c.Text));
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const Exception& e) {
      // Compares the start only; the Corners case leaves the end of its message open.
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Message)))
          << e.Message().toStdString();
    }
  }
}

// The script form loader keeps unknown handler names as saved bindings and reads on.
TEST_F(FormReaderTest, AnErrorHookMayHandleUnknownHandlersAndGoOn) {
  // Setting handled keeps the reader going: OnClick stays unresolved, and the Width on the line
  // after it is still applied.
  Reader.OnError = [&](const QString& message, bool& handled) {
    Errors << message;
    handled = true;
  };
  Reader.ReadRootComponent(&Form, QString::fromUtf8("object F: TForm\n"
                                                    "  object B: TRectangle\n"
                                                    "    OnClick = NotThere\n"
                                                    "    Width = 77\n"
                                                    "  end\n"
                                                    "end\n"));
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors[0], "Error reading B.OnClick: Invalid property value on line 3");
  EXPECT_FLOAT_EQ(dynamic_cast<TControl*>(Form.FindComponent("B"))->Width(), 77);
}

}  // namespace
}  // namespace zt

#include "platform/rtl/Rtti.h"
#include "platform/ui/StdCtrls.h"

namespace zt {
namespace {

TEST(UiRttiTest, PublishedMembersAreReachableByName) {
  TRectangle rect(nullptr);
  const TRttiInstanceType* type = RttiTypeOf(TRectangle::StaticClass());
  QStringList names;
  for (const auto* p : type->GetPublishedProperties()) names << p->Name();
  for (const char* expected :
       {"Align", "Fill", "Stroke", "XRadius", "Opacity", "OnClick", "Margins"})
    EXPECT_TRUE(names.contains(expected)) << expected;

  const TRttiPropertyPath color = FindPropertyPath(&rect, "Fill.Color");
  ASSERT_NE(color.Property, nullptr);
  // The path ends at the fill brush, not the rectangle, so the value must be set on
  // color.Instance.
  color.Property->SetValue(color.Instance,
                           TValue::FromOrdinal(color.Property->PropertyType(), 0xFF112233));
  EXPECT_EQ(rect.Fill()->Color(), 0xFF112233u);
  const TRttiPropertyPath align = FindPropertyPath(&rect, "Align");
  EXPECT_EQ(align.Property->GetValue(&rect).AsOrdinal(), 0);
  const auto* alignType = static_cast<const TRttiEnumerationType*>(align.Property->PropertyType());
  // These ordinals follow the order of the enumeration, so inserting a value in front of them
  // shifts the numbers.
  EXPECT_EQ(alignType->GetValue("Client"), 9);
  EXPECT_EQ(alignType->GetName(19), "FitRight");
}

// With its own clock and automatic ticks off, the animation moves only when told. Halfway from
// 0x00 to 0xFF each colour channel is 127.5, rounded to 0x80, while alpha is FF at both ends.
TEST(UiRttiTest, AnimationsReachOtherPropertiesThroughTheTypeInformation) {
  TManualClock clock;
  TAnimator::Instance().SetClock(&clock);
  TAnimator::Instance().SetAutoTick(false);
  TAniIndicator spinner(nullptr);
  spinner.SetColor(0xFF000000);
  ASSERT_NE(TAnimator::AnimateColor(&spinner, "Color", 0xFFFFFFFF, 1), nullptr);
  clock.Advance(0.5);
  TAnimator::Instance().Tick();
  EXPECT_EQ(spinner.Color(), 0xFF808080u);
  // The animator is shared by the whole process and the clock is a local, so it must be detached
  // before this test returns.
  TAnimator::Instance().SetClock(nullptr);
  TAnimator::Instance().SetAutoTick(true);
}

}  // namespace
}  // namespace zt
