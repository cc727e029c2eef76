/*
 * Checks the text and font views of a style object and the conversion between variants and font
 * style sets. A view obtained from TextSettings, or from its Font, keeps no separate state that
 * could drift: what is written through it is read back from the style, and a TChangeCounter shows
 * how many notifications the writes caused. The mask tests call the conversion functions directly,
 * without a style object.
 */
#include "ProSettingsTestSupport.h"

#include "components/FontStyleMask.h"
#include "components/ProTextSettings.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"

namespace zt::prosettingstest {
namespace {

TEST(ProTextSettingsTest, AlignmentsMapByNameBothWays) {
  struct TCase {
    TZtFontAlign Style;
    TTextAlign Text;
  };
  // The pairs are spelled out by enumerator, so the test does not assume that both enumerations
  // share the same ordinals.
  const TCase cases[] = {
      {TZtFontAlign::faLeading, TTextAlign::Leading},
      {TZtFontAlign::faCenter, TTextAlign::Center},
      {TZtFontAlign::faTrailing, TTextAlign::Trailing},
  };
  TZtProSettings settings;
  TZtTextSettings& text = *settings.TextSettings();
  EXPECT_EQ(text.HorzAlign(), TTextAlign::Center);
  EXPECT_EQ(text.VertAlign(), TTextAlign::Center);
  for (const TCase& c : cases) {
    // One axis is written through the view and read from the style, the other the opposite way, so
    // each pair is tried in both directions.
    text.SetHorzAlign(c.Text);
    EXPECT_EQ(settings.FontHorzAlign(), c.Style);
    settings.SetFontVertAlign(c.Style);
    EXPECT_EQ(text.VertAlign(), c.Text);
  }
}

TEST(ProTextSettingsTest, ViewsWriteThroughTheStyleObjectsSetters) {
  TZtProSettings settings;
  TChangeCounter changes(settings);
  TZtTextSettings& text = *settings.TextSettings();
  TZtFontSettings& font = *text.Font();

  text.SetFontColor(0xFF123456);
  text.SetWordWrap(true);
  EXPECT_EQ(settings.FontColor(), 0xFF123456u);
  EXPECT_TRUE(settings.WordWrap());
  // Take also resets the count, so each block below counts its own writes only.
  EXPECT_EQ(changes.Take(), 2);

  font.SetSize(0);
  EXPECT_FLOAT_EQ(settings.FontSize(), 1) << "the size goes through the clamp";
  font.SetFamily("Roboto");
  EXPECT_EQ(settings.FontName(), "Roboto");
  // Name is a second published way to the value that Family returns.
  PropertyOf(font, "Name")->SetValue(&font, "Inter");
  EXPECT_EQ(font.Family(), "Inter");
  EXPECT_EQ(changes.Take(), 3);

  // 5 is binary 0101: bit 0 is bold and bit 2 is underline.
  font.AssignStyleFromVariant(Variant(5));
  EXPECT_TRUE(settings.FontStyle() == TFontStyles({TFontStyle::fsBold, TFontStyle::fsUnderline}));
  EXPECT_EQ(font.StyleAsInt(), 5);
  // Writing an equal style again is silent, so the two calls make one notification.
  font.AssignStyleFromVariant(Variant(5));
  EXPECT_EQ(changes.Take(), 1);
}

TEST(ProTextSettingsTest, ViewsWithoutAnOwnerReadNeutralValuesAndIgnoreWrites) {
  TZtTextSettings text(nullptr);
  EXPECT_FALSE(text.WordWrap());
  EXPECT_EQ(text.FontColor(), 0xFF000000u);
  // A view with an owner starts at Center; without one both alignments read as Leading.
  EXPECT_EQ(text.HorzAlign(), TTextAlign::Leading);
  EXPECT_EQ(text.VertAlign(), TTextAlign::Leading);
  text.SetWordWrap(true);
  text.SetHorzAlign(TTextAlign::Trailing);
  text.Font()->SetSize(30);
  text.Font()->AssignStyleFromVariant(Variant(1));
  EXPECT_FALSE(text.WordWrap());
  EXPECT_EQ(text.Font()->StyleAsInt(), 0);
}

TEST(FontStyleMaskTest, VariantsBecomeStyleSets) {
  struct TCase {
    const char* What;
    Variant Value;
    int Mask;
  };
  Variant null;
  null.SetNull();
  // An array lists ordinals, a number is a mask. Ordinals 0 and 2 give 1 + 4 = 5, while 7 and -1
  // name no style and are skipped. Of a number only the low four bits count: 0x31 is 110001 and
  // leaves 1, and -1 has all bits set and leaves 15.
  const TCase cases[] = {
      {"Null", null, 0},
      {"Empty", Variant(), 0},
      {"array of ordinals, 7 ignored", VarArrayOf({Variant(0), Variant(2), Variant(7)}), 5},
      {"array with a negative ordinal", VarArrayOf({Variant(-1), Variant(3)}), 8},
      {"empty array", VarArrayOf(std::initializer_list<Variant>{}), 0},
      {"bold and strike-out", Variant(9), 9},
      {"high bits dropped", Variant(0x31), 1},
      {"negative numbers keep their low bits", Variant(-1), 15},
      {"numeric text", Variant(QStringLiteral("6")), 6},
      {"whole float", Variant(2.0), 2},
  };
  for (const TCase& c : cases) {
    const TFontStyles styles = VariantToFontStyles(c.Value);
    EXPECT_EQ(FontStylesToInt(styles), c.Mask) << c.What;
  }
  // Text that is no number raises an error, on its own or inside an array, and does not pass for
  // an empty set.
  EXPECT_THROW(VariantToFontStyles(Variant(QStringLiteral("bold"))), EVariantTypeCastError);
  EXPECT_THROW(VariantToFontStyles(VarArrayOf({Variant(QStringLiteral("x"))})),
               EVariantTypeCastError);
}

TEST(FontStyleMaskTest, StyleBitsFollowTheOrdinals) {
  EXPECT_EQ(FontStylesToInt({}), 0);
  EXPECT_EQ(FontStylesToInt({TFontStyle::fsBold}), 1);
  EXPECT_EQ(FontStylesToInt({TFontStyle::fsItalic}), 2);
  EXPECT_EQ(FontStylesToInt({TFontStyle::fsUnderline}), 4);
  EXPECT_EQ(FontStylesToInt({TFontStyle::fsStrikeOut}), 8);
  for (int mask = 0; mask < 16; ++mask)
    EXPECT_EQ(FontStylesToInt(VariantToFontStyles(Variant(mask))), mask);
}

}  // namespace
}  // namespace zt::prosettingstest
