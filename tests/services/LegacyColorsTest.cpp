/*
 * Checks colour parsing and the JSON texts that set up controls. Each setup test creates a control
 * on the fixture's form, passes it to SetupComponent with a JSON object, and reads the resulting
 * properties back. Keys are matched without regard to case, and a value that cannot be converted
 * leaves its property alone. Several calls on one control build on each other, so later checks
 * depend on what earlier calls left in place.
 */
#include "services/LegacyColors.h"
#include "services/LegacyComponentSetup.h"

#include "components/ProButton.h"
#include "components/ProEdit.h"
#include "components/ProLabel.h"
#include "components/ProListView.h"
#include "components/ProListViewSettings.h"
#include "components/ProPanel.h"
#include "components/ProSettings.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(LegacyColors, NamedFieldsAndHexTexts) {
  TztAlphaColor colors;
  EXPECT_EQ(colors.clRed, 0xFFFF0000u);
  EXPECT_EQ(colors.clAliceblue, 0xFFF0F8FFu);
  EXPECT_EQ(colors.clDarkslategrey, 0xFF2F4F4Fu);
  EXPECT_EQ(colors.clYellowgreen, 0xFF9ACD32u);
  // Colours are laid out as alpha, red, green, blue, so this one is opaque black, while the legacy
  // names below are 0, with no alpha either.
  EXPECT_EQ(colors.clAlpha, 0xFF000000u);
  for (TAlphaColor legacy : {colors.clCream, colors.clLtGray, colors.clMoneyGreen, colors.clNull})
    EXPECT_EQ(legacy, 0u);

  // Signs # and $ are dropped wherever they stand, and then two digits are read for each channel.
  // "abc" gives AB, 0C and 00, since a lone digit counts as the low one. "#80FF0000" uses just its
  // first six digits, and "zz" in " #zz10 " counts as 00, which leaves 001000. Alpha is FF in
  // every case.
  const struct {
    const char* Text;
    TAlphaColor Color;
  } cases[] = {{"#1E90FF", 0xFF1E90FFu},    {"$00FF00", 0xFF00FF00u}, {"abc", 0xFFAB0C00u},
               {"#80FF0000", 0xFF80FF00u},  {"", 0xFF000000u},        {" #zz10 ", 0xFF001000u},
               {"#$12##34$56", 0xFF123456u}};
  for (const auto& c : cases)
    EXPECT_EQ(colors.ztHexToColor(QString::fromLatin1(c.Text)), c.Color) << c.Text;
}

class ComponentSetupTest : public ::testing::Test {
 protected:
  // Each test gets a new form, which owns the controls created with new and so frees them.
  TForm Form{nullptr};
  TztComponentSetup Setup;
};

TEST_F(ComponentSetupTest, LayoutKeysIgnoreCaseAndReadPointNumbers) {
  TFormatSettings& fs = FormatSettings();
  const QChar saved = fs.DecimalSeparator;
  // With a comma as the decimal separator, "120.5" can be read as 120.5 only if the parser ignores
  // this setting.
  fs.DecimalSeparator = QLatin1Char(',');
  auto* panel = new TZtProPanel(&Form);
  panel->SetParent(&Form);
  Setup.SetupComponent(
      panel,
      QStringLiteral(
          R"({"width":"120.5","HEIGHT":40,"PositionX":7,"MarginTop":"3","Unknown":1})"));
  // The settings object is shared, so the separator goes back before the checks and other tests do
  // not see the comma.
  fs.DecimalSeparator = saved;
  EXPECT_FLOAT_EQ(panel->Width(), 120.5f);
  EXPECT_FLOAT_EQ(panel->Position()->X(), 7);
  // The word is trimmed and compared without case. MarginTop from the first call must survive this
  // one.
  Setup.SetupComponent(panel, QStringLiteral(R"({"ALIGN":" mostTop "})"));
  EXPECT_EQ(panel->Align(), TAlignLayout::MostTop);
  EXPECT_FLOAT_EQ(panel->Margins()->Top(), 3);

  Setup.SetupComponent(panel,
                       QStringLiteral(R"({"Align":"sideways","Width":"wide","MarginTop":[1]})"));
  EXPECT_EQ(panel->Align(), TAlignLayout::MostTop) << "unknown words keep the alignment";
  EXPECT_FLOAT_EQ(panel->Margins()->Top(), 3) << "values that do not convert keep the current one";
}

TEST_F(ComponentSetupTest, ProStyleKeys) {
  auto* panel = new TZtProPanel(&Form);
  panel->SetParent(&Form);
  // Only a border colour is given here, yet the width is expected to be 1, so that the border
  // shows.
  Setup.SetupComponent(
      panel, QStringLiteral(R"({"BackgroundColor":"transparent","BorderColor":"#112233"})"));
  TZtProSettings* p = panel->ProSettings();
  EXPECT_TRUE(p->IsTransparent());
  EXPECT_FALSE(p->IsFill());
  EXPECT_EQ(p->BorderColor(), 0xFF112233u);
  EXPECT_EQ(p->BorderWidth(), 1);

  // Some keys touch more than one property: a background colour turns fill on and transparency
  // off, and RoundWidth turns rounding on. TextColor keeps eight digits as alpha and colour, so
  // 80FF0000 is half-transparent red, unlike in ztHexToColor.
  Setup.SetupComponent(
      panel,
      QStringLiteral(
          R"({"BackgroundColor":"#2563EB","TextSize":"0","TextBold":"YES","TextColor":"80FF0000",)"
          R"("TextHorizontalAlign":"Right","RoundWidth":"9","ImgStretch":"yes"})"));
  EXPECT_EQ(p->BackgroundColor(), 0xFF2563EBu);
  EXPECT_TRUE(p->IsFill());
  EXPECT_FALSE(p->IsTransparent());
  EXPECT_FLOAT_EQ(p->FontSize(), 1) << "never below 1";
  EXPECT_TRUE(p->FontStyle().Contains(TFontStyle::fsBold));
  EXPECT_EQ(p->FontColor(), 0x80FF0000u);
  EXPECT_EQ(p->FontHorzAlign(), TZtFontAlign::faTrailing);
  EXPECT_TRUE(p->IsRound());
  EXPECT_DOUBLE_EQ(p->RoundWidth(), 9);
  EXPECT_TRUE(p->PictureStretch());

  // A null background brings transparency back after the fill set above.
  Setup.SetupComponent(panel, QStringLiteral(R"({"TextBold":"no","BackgroundColor":null})"));
  EXPECT_TRUE(p->FontStyle().Contains(TFontStyle::fsBold)) << "bold is never removed";
  EXPECT_TRUE(p->IsTransparent());
}

TEST_F(ComponentSetupTest, ControlSpecificKeys) {
  auto* list = new TZtProListView(&Form);
  list->SetParent(&Form);
  // "cart" selects the icon view, and a column count of -3 is raised to 1.
  Setup.SetupComponent(list, QStringLiteral(R"({"ListType":"cart","ItemColumnCount":"-3"})"));
  EXPECT_EQ(list->ListSettings()->ViewType(), TZtListViewType::lvIcon);
  EXPECT_EQ(list->ListSettings()->ColCount(), 1);
  // A fractional count is cut, not rounded: 3.9 becomes 3.
  Setup.SetupComponent(list, QStringLiteral(R"({"listtype":"Fluid","ItemColumnCount":3.9})"));
  EXPECT_EQ(list->ListSettings()->ViewType(), TZtListViewType::lvWaterFall);
  EXPECT_EQ(list->ListSettings()->ColCount(), 3);
  Setup.SetupComponent(list, QStringLiteral(R"({"ListType":"grid"})"));
  EXPECT_EQ(list->ListSettings()->ViewType(), TZtListViewType::lvList);

  auto* edit = new TZtProEdit(&Form);
  edit->SetParent(&Form);
  Setup.SetupComponent(edit, QStringLiteral(R"({"PromptText":"Adınız"})"));
  EXPECT_EQ(edit->TextPrompt(), QStringLiteral("Adınız"));

  auto* bar = new TZtProPanel(&Form);
  bar->SetParent(&Form);
  // The bar's 60 less 10 of top padding leaves 50. A button 30 high leaves 20 of that, split into
  // margins of 10 above and 10 below.
  bar->SetHeight(60);
  bar->Padding()->SetTop(10);
  auto* button = new TZtProButton(&Form);
  button->SetParent(bar);
  Setup.SetupComponent(button,
                       QStringLiteral(R"({"Align":"Left","Height":30,"caption":"Kaydet"})"));
  EXPECT_EQ(button->Text(), QStringLiteral("Kaydet"));
  EXPECT_FLOAT_EQ(button->Margins()->Top(), 10);
  EXPECT_FLOAT_EQ(button->Margins()->Bottom(), 10);
}

TEST_F(ComponentSetupTest, BadInputDoesNothingAndNeverRaises) {
  auto* panel = new TZtProPanel(&Form);
  panel->SetParent(&Form);
  // A known starting width makes any unwanted write visible after the loop.
  panel->SetWidth(50);
  // The list mixes texts that are no JSON, JSON that is no object, an object cut short, and values
  // of the wrong kind, too large or not a number.
  for (const char* text : {"", "not json", "[1,2]", "42", "{\"Width\":", "{\"Width\":{\"a\":1}}",
                           "{\"Width\":1e999}", "{\"TextSize\":\"NaN\"}", "{\"BorderColor\":true}"})
    EXPECT_NO_THROW(Setup.SetupComponent(panel, QString::fromLatin1(text))) << text;
  EXPECT_FLOAT_EQ(panel->Width(), 50);
  EXPECT_NO_THROW(Setup.SetupComponent(nullptr, QStringLiteral(R"({"Width":1})")));
  Setup.SetupComponent(&Form, QStringLiteral(R"({"Width":1})"));  // a form is no control
  EXPECT_NE(Form.Width(), 1);
}

}  // namespace
}  // namespace zt
