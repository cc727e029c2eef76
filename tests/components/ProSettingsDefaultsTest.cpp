/*
 * Checks the values that new style objects start with and what their type information publishes.
 * Expected values sit in tables of property name and number, and ExpectDefaults reads each name
 * through NumberOf, so the lookup goes by published name as a script's would and not through the
 * C++ getters. A descendant is held to its own table and, for the names that table leaves out, to
 * the base table. The type information test uses the base table once more, as a list of names that
 * must be published.
 */
#include "ProSettingsTestSupport.h"

#include "components/ProButtonSettings.h"
#include "components/ProListViewSettings.h"
#include "components/ProTextSettings.h"

#include <algorithm>
#include <memory>
#include <span>

namespace zt::prosettingstest {
namespace {

// A double holds any 32-bit colour exactly, so one numeric field serves colours, ordinals,
// booleans and floats alike.
struct TDefault {
  const char* Name;
  double Value;
};

// The base defaults; the descendants' tables below list only where they differ or add.
const TDefault kBaseDefaults[] = {
    {"BackgroundColor", 0xFFFFFFFF},
    {"BorderColor", 0xFF000000},
    {"IsTransparent", 1},
    {"IsFill", 0},
    {"RoundHeight", 6.0},
    {"RoundWidth", 6.0},
    {"IsRound", 0},
    {"BorderWidth", 0.0},
    {"FontColor", 0xFF000000},
    {"FontSize", 12.0},
    {"FontStyle", 0},
    {"FontWeight", 0},
    {"FontVertAlign", int(TZtFontAlign::faCenter)},
    {"FontHorzAlign", int(TZtFontAlign::faCenter)},
    {"AutoSize", 0},
    {"WordWrap", 0},
    {"PictureAutoFit", 0},
    {"PictureStretch", 0},
    {"ViewType", int(TZtListViewType::lvIcon)},
    {"ColCount", -1},
    {"ItemHeight", 60.0},
    {"ItemWidth", 60.0},
    {"ItemSpace", 0.0},
    {"CornerRadius", 0.0},
    {"ShadowEnabled", 0},
    {"ShadowColor", 0xFF000000},
    {"ShadowOpacity", 0.25},
    {"ShadowSoftness", 0.3},
    {"ShadowDistance", 3.0},
};

// None of these names is in the base table, so a button is also checked against every base row.
const TDefault kButtonDefaults[] = {
    {"HoverColor", 0},
    {"PressedColor", 0},
    {"DisabledColor", 0xFF94A3B8},
    {"SelectedColor", 0xFF2563EB},
    {"SelectedHoverColor", 0xFF1D4ED8},
    {"SelectedPressedColor", 0xFF1E40AF},
    {"SelectedFontColor", 0xFFFFFFFF},
    {"SelectedBorderColor", 0xFF2563EB},
    {"SelectedBorderWidth", 0.0},
};

// Each name here is in the base table too, so these rows replace base rows: ColCount must be 1 and
// the base's -1 is skipped.
const TDefault kListViewDefaults[] = {
    {"BackgroundColor", 0xFFF8FAFC},
    {"BorderColor", 0xFFE2E8F0},
    {"BorderWidth", 1.0},
    {"IsTransparent", 0},
    {"IsFill", 1},
    {"CornerRadius", 14.0},
    {"ViewType", int(TZtListViewType::lvList)},
    {"ColCount", 1},
    {"ItemHeight", 64.0},
    {"ItemWidth", 180.0},
    {"ItemSpace", 12.0},
};

// The QString on the left makes this a comparison of text; two plain const char pointers would be
// compared by address.
bool Lists(std::span<const TDefault> table, const char* name) {
  return std::any_of(table.begin(), table.end(),
                     [&](const TDefault& d) { return QString(d.Name) == name; });
}

// Every value of `table`; of `base`, those that `table` does not list.
void ExpectDefaults(TZtProSettings& settings, std::span<const TDefault> table,
                    std::span<const TDefault> base = {}) {
  for (const TDefault& d : base) {
    if (Lists(table, d.Name)) continue;
    EXPECT_NEAR(NumberOf(settings, d.Name), d.Value, 1e-6)
        << settings.ClassName().toStdString() << "." << d.Name;
  }
  // Single values read back as the float nearest the decimal default, hence the tolerance.
  for (const TDefault& d : table)
    EXPECT_NEAR(NumberOf(settings, d.Name), d.Value, 1e-6)
        << settings.ClassName().toStdString() << "." << d.Name;
  // The tables hold only numbers, so the strings, the style set and the event are checked here,
  // with the same expectation for each class.
  EXPECT_EQ(settings.FontName(), "Segoe UI");
  EXPECT_EQ(settings.PictureSource(), "");
  EXPECT_TRUE(settings.FontStyle().Empty());
  EXPECT_FALSE(settings.OnChange.Assigned());
}

TEST(ProSettingsDefaultsTest, EachClassStartsWithItsOwnDefaults) {
  TZtProSettings base;
  ExpectDefaults(base, kBaseDefaults);
  // The button's constructor writes values equal to the base defaults: nothing may differ.
  TZtProButtonSettings button;
  ExpectDefaults(button, kButtonDefaults, kBaseDefaults);
  TZtProListViewSettings list;
  ExpectDefaults(list, kListViewDefaults, kBaseDefaults);
}

TEST(ProSettingsDefaultsTest, ListViewKeepsTheBaseListOptionsApart) {
  TZtProListViewSettings list;
  TZtProSettings& asBase = list;
  // Through the base reference the getters return the base's own values: the list view declares a
  // second set of options under the same names and does not override the first.
  EXPECT_EQ(asBase.ViewType(), TZtListViewType::lvIcon);
  EXPECT_EQ(asBase.ColCount(), -1);
  EXPECT_FLOAT_EQ(asBase.ItemHeight(), 60.0f);
  list.SetColCount(4);
  EXPECT_EQ(list.ColCount(), 4);
  EXPECT_EQ(asBase.ColCount(), -1) << "the list's own option hides the base copy";
}

TEST(ProSettingsDefaultsTest, TypeInformationPublishesTheStyleAndCreatesEachClass) {
  TZtProSettings settings;
  const TRttiInstanceType* type = RttiTypeOf(TZtProSettings::StaticClass());
  QStringList published;
  for (const auto* p : type->GetPublishedProperties()) published << p->Name();
  for (const TDefault& d : kBaseDefaults) EXPECT_TRUE(published.contains(d.Name)) << d.Name;
  for (const char* name : {"FontName", "PictureSource", "BackColor", "TextSettings"})
    EXPECT_TRUE(published.contains(name)) << name;
  EXPECT_FALSE(published.contains("OnChange"));
  // The event is known to the type information but is public, not published: a lookup by name
  // finds it while the published list leaves it out.
  EXPECT_EQ(type->GetProperty("OnChange")->Visibility(), TMemberVisibility::mvPublic);

  const TRttiProperty* backColor = type->GetProperty("BackColor");
  EXPECT_FALSE(backColor->IsWritable());
  // Despite its name the property yields an object, the style itself, and not a colour number.
  EXPECT_EQ(backColor->GetValue(&settings).AsObject(), &settings);
  const TRttiProperty* text = type->GetProperty("TextSettings");
  EXPECT_FALSE(text->IsWritable());
  EXPECT_FALSE(text->IsStored());
  EXPECT_EQ(text->GetValue(&settings).AsObject(), settings.TextSettings());

  for (TClass cls : {TZtProSettings::StaticClass(), TZtProButtonSettings::StaticClass(),
                     TZtProListViewSettings::StaticClass()}) {
    // The caller owns what CreateInstance returns. The ASSERT below ends the test on null, before
    // ClassType would be called on it.
    std::unique_ptr<TObject> created(RttiTypeOf(cls)->CreateInstance());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ClassType(), cls);
  }
  TZtProListViewSettings list;
  // The lookup starts from the object's actual class, so it finds the list view's 1 and not the
  // base's -1.
  EXPECT_EQ(NumberOf(list, "ColCount"), 1) << "scripts see the list view's own option";

  QStringList textNames;
  for (const auto* p : RttiTypeOf(TZtTextSettings::StaticClass())->GetPublishedProperties())
    textNames << p->Name();
  // List equality covers order and length, so adding, removing or reordering a published property
  // fails here.
  EXPECT_EQ(textNames, QStringList({"Font", "WordWrap", "FontColor", "HorzAlign", "VertAlign"}));
  QStringList fontNames;
  for (const auto* p : RttiTypeOf(TZtFontSettings::StaticClass())->GetPublishedProperties())
    fontNames << p->Name();
  EXPECT_EQ(fontNames, QStringList({"Size", "Family", "Name"}));
}

}  // namespace
}  // namespace zt::prosettingstest
