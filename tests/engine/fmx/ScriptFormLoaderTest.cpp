/*
 * Feeds form texts to the script form loader and checks what the form holds afterwards: property
 * values, the order of the writes, saved events and the errors that get out. The recording form
 * publishes Caption and Position through logging setters, so writes the loader makes by property
 * name leave a trace. The load helper registers the UI classes and then runs a loader over the
 * caller's form. The last test checks the conversion of set texts to bit masks without a form.
 */
#include "engine/fmx/ScriptForm.h"
#include "engine/fmx/ScriptFormLoader.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStrings.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/UiClasses.h"

#include <gtest/gtest.h>

namespace zt {

// A script form that records the order in which its caption and position are written.
class TRecordingForm : public TScriptForm {
  ZT_CLASS(TRecordingForm, TScriptForm)
 public:
  using TScriptForm::TScriptForm;
  QStringList Writes;

  QString RecordedCaption() const { return Caption(); }
  void RecordCaption(const QString& value) {
    Writes << QStringLiteral("Caption=") + value;
    SetCaption(value);
  }
  TFormPosition RecordedPosition() const { return Position(); }
  // The value is logged as its enum number, so the expected entries read Position=0 for Designed
  // and Position=4 for ScreenCenter.
  void RecordPosition(TFormPosition value) {
    Writes << QStringLiteral("Position=%1").arg(int(value));
    SetPosition(value);
  }
};
ZT_DEFINE_CLASS(TRecordingForm, TScriptForm)

ZT_RTTI_CLASS(TRecordingForm) {
  b.Published();
  b.Property("Caption", &TRecordingForm::RecordedCaption, &TRecordingForm::RecordCaption);
  b.Property("Position", &TRecordingForm::RecordedPosition, &TRecordingForm::RecordPosition);
}

namespace {

void Load(TScriptForm& form, const QString& text, bool loadEvents) {
  RegisterUiClasses();
  TScriptFormLoader loader(form);
  loader.LoadFormResource(text, loadEvents);
}

TEST(ScriptFormLoaderTest, ANewScriptFormIsHiddenAndStaysHiddenWhateverItsTextSays) {
  TScriptForm form;
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.SaveProps()->Text(), QStringLiteral("Visible=False\r\n"));
  // The text leaves SaveProps alone, so the default Visible=False entry is still there to be
  // applied after the text's True.
  Load(form, QStringLiteral("object F: TScriptForm\n  Visible = True\n  Caption = 'A'\nend\n"),
       false);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.Caption(), QStringLiteral("A"));
}

TEST(ScriptFormLoaderTest, SavedValuesFollowTheTextAndPositionAndBorderStyleComeLast) {
  TRecordingForm form;
  Load(form,
       QStringLiteral("object F: TRecordingForm\n"
                      "  SaveProps.Strings = (\n"
                      "    'position=ScreenCenter'\n"
                      "    'Caption=Saved'\n"
                      "    'BorderStyle=None'\n"
                      "    'Left=7'\n"
                      "    'NotAProperty=1')\n"
                      "  Position = Designed\n"
                      "  Caption = 'Text'\n"
                      "  BorderStyle = Single\n"
                      "end\n"),
       false);
  // The text's own values come first, in text order. Then the saved ones follow: Caption overtakes
  // position, which is listed before it but held back to the end. The lower-case name still
  // matches, and NotAProperty is passed over without an error.
  EXPECT_EQ(form.Writes,
            (QStringList{QStringLiteral("Position=0"), QStringLiteral("Caption=Text"),
                         QStringLiteral("Caption=Saved"), QStringLiteral("Position=4")}));
  EXPECT_EQ(form.Left(), 7);
  EXPECT_EQ(form.BorderStyle(), TFmxFormBorderStyle::None);
}

TEST(ScriptFormLoaderTest, AValueThatDoesNotConvertStopsTheLoading) {
  TScriptForm form;
  form.SaveProps()->Add(QStringLiteral("Left=wide"));
  EXPECT_THROW(Load(form, QStringLiteral("object F: TScriptForm\nend\n"), false), EConvertError);
}

TEST(ScriptFormLoaderTest, UnknownHandlersBecomeSavedEventsOnlyWhenEventsAreLoaded) {
  const QString text = QStringLiteral(
      "object Main: TScriptForm\n"
      "  OnShow = MainShow\n"
      "  object Box: TRectangle\n"
      "    OnClick = BoxClick\n"
      "  end\n"
      "end\n");
  TScriptForm loaded;
  Load(loaded, text, true);
  EXPECT_EQ(loaded.SaveEvents()->Text(),
            QStringLiteral("Main.OnShow=MainShow\r\nBox.OnClick=BoxClick\r\n"));
  // An unknown handler name costs only the event link; the component that carries it is still
  // created.
  ASSERT_NE(loaded.FindComponent(QStringLiteral("Box")), nullptr);

  TScriptForm plain;
  EXPECT_THROW(Load(plain, text, false), EReadError);
  EXPECT_EQ(plain.SaveEvents()->Count(), 0);
}

TEST(ScriptFormLoaderTest, OtherReaderErrorsPassOutWhileNoHandlerIsPending) {
  TScriptForm form;
  // Nonsense is a property, not a handler, so loading events does not turn its error into a saved
  // entry.
  EXPECT_THROW(Load(form, QStringLiteral("object F: TScriptForm\n  Nonsense = 1\nend\n"), true),
               EReadError);
}

TEST(ScriptFormLoaderTest, SetTextsBecomeMasksOfTheElementNamesAsWritten) {
  TRectangle rectangle;
  const TRttiSetType* corners = RttiTypeOf(TRectangle::StaticClass())
                                    ->GetProperty(QStringLiteral("Corners"))
                                    ->PropertyType()
                                    ->AsSet();
  ASSERT_NE(corners, nullptr);
  // Bit 31 marks a name that matches no element; the real corners use bits 0 to 3.
  constexpr std::uint32_t kNothing = 1u << 31;
  // Brackets are optional and case is ignored. A blank after the comma stays part of the name, so
  // "[TopLeft, BottomRight]" gives 1 for the first name and bit 31 for " BottomRight".
  const struct {
    const char* Text;
    std::uint32_t Mask;
  } cases[] = {
      {"", 0},
      {"[]", 0},
      {"ab", 0},
      {"[TopLeft]", 1},
      {"TopRight", 2},
      {"[TopLeft,BottomRight]", 1 | 8},
      {"[topleft,bottomleft]", 1 | 4},
      {"[TopLeft, BottomRight]", 1 | kNothing},
      {"[Middle]", kNothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TScriptFormLoader::TextToSetMask(QString::fromUtf8(c.Text), corners), c.Mask)
        << c.Text;
}

}  // namespace
}  // namespace zt
