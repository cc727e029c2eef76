/*
 * Checks what the style objects store and when they notify, for the plain style and its button and
 * list view variants. A table writes single values to fresh objects and compares the stored value
 * and the number of notifications; later tests cover side effects between settings and copying
 * with Assign. TChangeCounter counts one object's notifications, and Take returns the count and
 * starts again from zero. A Take whose result is dropped therefore clears what the setup caused
 * before the step under test.
 */
#include "ProSettingsTestSupport.h"

#include "components/ProButtonSettings.h"
#include "components/ProListViewSettings.h"
#include "components/ProTextSettings.h"
#include "platform/rtl/Exception.h"

#include <functional>
#include <memory>

namespace zt::prosettingstest {
namespace {

enum class TKind { Base, Button, ListView };

// The plain style is built after the switch, so the function has a result on every path.
std::unique_ptr<TZtProSettings> Make(TKind kind) {
  switch (kind) {
    case TKind::Button:
      return std::make_unique<TZtProButtonSettings>();
    case TKind::ListView:
      return std::make_unique<TZtProListViewSettings>();
    case TKind::Base:
      break;
  }
  return std::make_unique<TZtProSettings>();
}

// One write on a fresh object: what is stored, and whether it notified.
struct TWrite {
  TKind Kind;
  const char* Name;
  // Colours, flags and alignments travel as doubles too; a 32-bit colour fits in one exactly.
  double Value;
  double Stored;
  int Notifications;
};

// The rows are read against the defaults of a fresh object, so changing a default can change an
// expected count: FontSize 12.0001 is no change because the default is 12. BorderWidth -2 is
// compared before it is clamped, so it notifies although it ends at the default 0. The noise limit
// is finer for RoundWidth, where a difference of 1e-9 already counts, than for FontSize, where
// 1e-4 does not.
const TWrite kWrites[] = {
    // Clamps at and beyond their edges.
    {TKind::Base, "FontSize", 0, 1, 1},
    {TKind::Base, "FontSize", -7, 1, 1},
    {TKind::Base, "FontSize", 1, 1, 1},
    {TKind::Base, "BorderWidth", -2, 0, 1},
    {TKind::Base, "CornerRadius", -1, 0, 1},
    {TKind::Base, "ShadowOpacity", 1.5, 1, 1},
    {TKind::Base, "ShadowOpacity", -0.2, 0, 1},
    {TKind::Base, "ShadowOpacity", 1, 1, 1},
    {TKind::Base, "ShadowSoftness", 2, 1, 1},
    {TKind::Base, "ShadowSoftness", -1, 0, 1},
    {TKind::Base, "ShadowDistance", -4, 0, 1},
    {TKind::Base, "FontWeight", 1000, 900, 1},
    {TKind::Base, "FontWeight", 900, 900, 1},
    {TKind::Base, "FontWeight", 1, 1, 1},
    // The weight is clamped before it is compared: a negative one equals the default 0.
    {TKind::Base, "FontWeight", -5, 0, 0},
    {TKind::Button, "SelectedBorderWidth", -1, 0, 1},
    // The base's list options are stored as given.
    {TKind::Base, "ColCount", 0, 0, 1},
    {TKind::Base, "ItemHeight", 10, 10, 1},
    {TKind::Base, "ItemSpace", -5, -5, 1},
    {TKind::ListView, "ColCount", 0, 1, 1},
    {TKind::ListView, "ColCount", -3, 1, 1},
    {TKind::ListView, "ColCount", 5, 5, 1},
    {TKind::ListView, "ItemHeight", 10, 24, 1},
    {TKind::ListView, "ItemWidth", 10, 40, 1},
    {TKind::ListView, "ItemSpace", -5, 0, 1},
    {TKind::ListView, "ItemSpace", 0, 0, 1},
    // Radii have no clamp.
    {TKind::Base, "RoundHeight", -2, -2, 1},
    // Floats within rounding noise of the stored value are the same value.
    {TKind::Base, "FontSize", 12.0001, 12, 0},
    {TKind::Base, "FontSize", 12.01, 12.01, 1},
    {TKind::Base, "ShadowDistance", 3.00005, 3, 0},
    {TKind::Base, "RoundWidth", 6 + 1e-13, 6, 0},
    {TKind::Base, "RoundWidth", 6 + 1e-9, 6 + 1e-9, 1},
    {TKind::Base, "BorderWidth", 1e-13, 0, 0},
    {TKind::Base, "BorderWidth", 1e-11, 1e-11, 1},
    // Equal values do nothing; colours compare exactly.
    {TKind::Base, "FontColor", 0xFF000000, 0xFF000000, 0},
    {TKind::Base, "FontColor", 0xFF000001, 0xFF000001, 1},
    {TKind::Base, "IsTransparent", 1, 1, 0},
    {TKind::Base, "IsTransparent", 0, 0, 1},
    {TKind::Base, "FontHorzAlign", 2, 2, 1},
    {TKind::Button, "HoverColor", 0, 0, 0},
    {TKind::Button, "HoverColor", 0xFF112233, 0xFF112233, 1},
};

TEST(ProSettingsChangeTest, WritesClampAndNotifyOncePerRealChange) {
  for (const TWrite& w : kWrites) {
    // A fresh object for each row keeps the rows independent of their order.
    auto settings = Make(w.Kind);
    TChangeCounter changes(*settings);
    SetNumber(*settings, w.Name, w.Value);
    const std::string where =
        settings->ClassName().toStdString() + "." + w.Name + " := " + std::to_string(w.Value);
    // The tolerance would catch 12.0001 or 3.00005 being stored, but it cannot tell 6 + 1e-9 from
    // 6. For differences that small, the notification count is the real check.
    EXPECT_NEAR(NumberOf(*settings, w.Name), w.Stored, 1e-5) << where;
    EXPECT_EQ(changes.Take(), w.Notifications) << where;
  }
}

TEST(ProSettingsChangeTest, ClampedValueEqualToTheOldOneStillNotifies) {
  TZtProSettings settings;
  settings.SetFontSize(1);
  TChangeCounter changes(settings);
  // 0.5 differs from the stored 1, so the setter goes on, clamps it to 1 and notifies although the
  // value stays the same.
  settings.SetFontSize(0.5f);
  EXPECT_FLOAT_EQ(settings.FontSize(), 1);
  EXPECT_EQ(changes.Take(), 1);
  settings.SetShadowOpacity(1);
  changes.Take();
  // The same rule at the upper edge: 3 differs from 1, is clamped back to 1 and still notifies.
  settings.SetShadowOpacity(3);
  EXPECT_FLOAT_EQ(settings.ShadowOpacity(), 1);
  EXPECT_EQ(changes.Take(), 1);
}

TEST(ProSettingsChangeTest, ColoursAndRadiiSwitchTheirFlagsWithOneNotification) {
  TZtProSettings settings;
  TChangeCounter changes(settings);

  settings.SetBackgroundColor(0xFFFFFFFF);
  EXPECT_TRUE(settings.IsTransparent()) << "the default colour is no change";
  EXPECT_FALSE(settings.IsFill());
  EXPECT_EQ(changes.Take(), 0);

  // A new border colour makes the border visible: the width goes from 0 to 1, fill goes on and
  // transparency goes off. These side effects share one notification.
  settings.SetBorderColor(0xFF336699);
  EXPECT_EQ(settings.BorderWidth(), 1.0);
  EXPECT_TRUE(settings.IsFill());
  EXPECT_FALSE(settings.IsTransparent());
  EXPECT_EQ(changes.Take(), 1);

  // Undoes the side effects by hand, so the checks below can show that writing the same colour
  // does not bring them back.
  settings.SetBorderWidth(0);
  settings.SetIsFill(false);
  settings.SetIsTransparent(true);
  changes.Take();
  settings.SetBorderColor(0xFF336699);
  EXPECT_EQ(settings.BorderWidth(), 0.0) << "the same colour again has no side effect";
  EXPECT_FALSE(settings.IsFill());
  EXPECT_TRUE(settings.IsTransparent());
  EXPECT_EQ(changes.Take(), 0);

  settings.SetBorderWidth(2.5);
  settings.SetBorderColor(0xFF000001);
  EXPECT_EQ(settings.BorderWidth(), 2.5) << "a border that has a width keeps it";

  settings.SetBackgroundColor(0xFF102030);
  EXPECT_TRUE(settings.IsFill());
  EXPECT_FALSE(settings.IsTransparent());

  changes.Take();
  // A changed radius turns rounding on, and both changes arrive as one notification.
  settings.SetRoundHeight(9);
  EXPECT_TRUE(settings.IsRound());
  EXPECT_EQ(changes.Take(), 1);
  settings.SetIsRound(false);
  settings.SetRoundWidth(6);
  EXPECT_FALSE(settings.IsRound()) << "the default width is no change";
  settings.SetRoundWidth(7);
  EXPECT_TRUE(settings.IsRound());
}

TEST(ProSettingsChangeTest, StringsAndStylesCompareExactly) {
  TZtProSettings settings;
  TChangeCounter changes(settings);
  settings.SetFontName("Segoe UI");
  EXPECT_EQ(changes.Take(), 0);
  // Differs from the stored name only in case, which still counts as a change.
  settings.SetFontName("segoe ui");
  EXPECT_EQ(changes.Take(), 1);
  settings.SetPictureSource("logo.png");
  settings.SetPictureSource("logo.png");
  EXPECT_EQ(changes.Take(), 1);
  settings.SetFontStyle({TFontStyle::fsBold});
  settings.SetFontStyle({TFontStyle::fsBold});
  settings.SetFontStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
  // Two, because the second bold set equals the stored one.
  EXPECT_EQ(changes.Take(), 2);
}

// A source whose every value differs from the defaults, including the combinations that the
// setters' side effects would spoil if the copy ran in another order.
void Customise(TZtProSettings& s) {
  // The colours come first because writing them can switch IsFill on, IsTransparent off and
  // BorderWidth from 0 to 1. The flags and the width are set afterwards so that they keep the
  // values given here.
  s.SetBackgroundColor(0xFF101010);
  s.SetBorderColor(0xFF202020);
  // Transparent, not filled and a border width of 0 are also what a fresh style has. They test the
  // copy only together with the colours above: if it set the flags before the colours through the
  // setters, they would flip.
  s.SetIsTransparent(true);
  s.SetIsFill(false);
  // A changed radius turns IsRound on, so the flag is cleared only after both radii are set.
  s.SetRoundHeight(3);
  s.SetRoundWidth(4);
  s.SetIsRound(false);
  s.SetBorderWidth(0);
  s.SetCornerRadius(5);
  s.SetFontColor(0xFF303030);
  s.SetFontName("Inter");
  s.SetFontSize(15);
  s.SetFontStyle({TFontStyle::fsItalic, TFontStyle::fsUnderline});
  s.SetFontWeight(600);
  s.SetFontVertAlign(TZtFontAlign::faTrailing);
  s.SetFontHorzAlign(TZtFontAlign::faLeading);
  s.SetAutoSize(true);
  s.SetWordWrap(true);
  s.SetPictureAutoFit(true);
  s.SetPictureStretch(true);
  s.SetPictureSource("https://example.invalid/a.png");
  s.SetViewType(TZtListViewType::lvWaterFall);
  s.SetColCount(3);
  s.SetItemHeight(70);
  s.SetItemWidth(80);
  s.SetItemSpace(4);
  s.SetShadowEnabled(true);
  s.SetShadowColor(0xFF404040);
  s.SetShadowOpacity(0.5f);
  s.SetShadowSoftness(0.6f);
  s.SetShadowDistance(7);
}

// Settings that NumberOf can read as numbers; the font name and picture source are texts, so
// ExpectSameStyle compares them on their own. A setting added to the style is covered by that
// comparison only once it is listed here.
const char* const kBaseNames[] = {
    "BackgroundColor", "BorderColor",   "IsTransparent",  "IsFill",         "RoundHeight",
    "RoundWidth",      "IsRound",       "BorderWidth",    "CornerRadius",   "FontColor",
    "FontSize",        "FontStyle",     "FontWeight",     "FontVertAlign",  "FontHorzAlign",
    "AutoSize",        "WordWrap",      "PictureAutoFit", "PictureStretch", "ViewType",
    "ColCount",        "ItemHeight",    "ItemWidth",      "ItemSpace",      "ShadowEnabled",
    "ShadowColor",     "ShadowOpacity", "ShadowSoftness", "ShadowDistance",
};

void ExpectSameStyle(TZtProSettings& a, TZtProSettings& b) {
  // Compares exactly, without the table test's tolerance, because a copy must carry each value
  // over unrounded.
  for (const char* name : kBaseNames) EXPECT_EQ(NumberOf(a, name), NumberOf(b, name)) << name;
  EXPECT_EQ(a.FontName(), b.FontName());
  EXPECT_EQ(a.PictureSource(), b.PictureSource());
}

TEST(ProSettingsAssignTest, CopiesExactlyWithOneNotification) {
  TZtProSettings source;
  Customise(source);
  bool sourceNotified = false;
  // If this flag is ever set, Assign has either notified the source or carried the source's
  // handler over to the target.
  source.OnChange = [&](TObject*) { sourceNotified = true; };

  TZtProSettings target;
  TChangeCounter changes(target);
  target.Assign(&source);
  ExpectSameStyle(target, source);
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_FALSE(sourceNotified);

  target.SetFontSize(20);
  changes.Take();
  EXPECT_FALSE(sourceNotified) << "the target keeps its own handler";
  EXPECT_EQ(target.TextSettings()->Font()->Size(), 20) << "the text view still views the target";

  target.Assign(&source);
  EXPECT_EQ(changes.Take(), 1);
  target.Assign(&source);
  EXPECT_EQ(changes.Take(), 1) << "one notification even when nothing changed";
  // Assigning a style to itself must keep its values and still notify once.
  target.Assign(&target);
  EXPECT_EQ(changes.Take(), 1);
  ExpectSameStyle(target, source);
}

TEST(ProSettingsAssignTest, ButtonStyleCopiesItsStateColoursInTheSameNotification) {
  TZtProButtonSettings source;
  Customise(source);
  source.SetHoverColor(0xFF010101);
  source.SetPressedColor(0xFF020202);
  source.SetDisabledColor(0xFF030303);
  source.SetSelectedColor(0xFF040404);
  source.SetSelectedHoverColor(0xFF050505);
  source.SetSelectedPressedColor(0xFF060606);
  source.SetSelectedFontColor(0xFF070707);
  source.SetSelectedBorderColor(0xFF080808);
  source.SetSelectedBorderWidth(2);

  TZtProButtonSettings target;
  TChangeCounter changes(target);
  target.Assign(&source);
  // Nine state values and the common part arrive together, yet the handler runs once, so it does
  // not see a half-copied style.
  EXPECT_EQ(changes.Take(), 1);
  ExpectSameStyle(target, source);
  for (const char* name :
       {"HoverColor", "PressedColor", "DisabledColor", "SelectedColor", "SelectedHoverColor",
        "SelectedPressedColor", "SelectedFontColor", "SelectedBorderColor", "SelectedBorderWidth"})
    EXPECT_EQ(NumberOf(target, name), NumberOf(source, name)) << name;

  // Between a button style and a plain one only the common part travels.
  TZtProSettings plain;
  plain.SetFontSize(30);
  target.Assign(&plain);
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(target.FontSize(), 30);
  // Kept from the earlier button copy, since a plain source has no hover colour to give.
  EXPECT_EQ(target.HoverColor(), 0xFF010101u);
  // The other direction: a plain style takes the common part of a button style and leaves its
  // state colours behind.
  TZtProSettings fromButton;
  fromButton.Assign(&source);
  ExpectSameStyle(fromButton, source);
}

TEST(ProSettingsAssignTest, ListViewStyleNotifiesPerChangedListOption) {
  TZtProListViewSettings source;
  source.SetColCount(3);
  source.SetItemHeight(90);

  TZtProListViewSettings target;
  TChangeCounter changes(target);
  target.Assign(&source);
  // One for the common part plus one each for ColCount and ItemHeight. Unlike the button's
  // colours, list options are not folded into the single notification, so repeating the copy,
  // which changes neither, gives 1.
  EXPECT_EQ(changes.Take(), 1 + 2);
  EXPECT_EQ(target.ColCount(), 3);
  EXPECT_FLOAT_EQ(target.ItemHeight(), 90);
  target.Assign(&source);
  EXPECT_EQ(changes.Take(), 1);

  // A plain source copies the base part only; the list options stay.
  TZtProSettings plain;
  target.Assign(&plain);
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(target.ColCount(), 3);
  EXPECT_TRUE(target.IsTransparent());
}

TEST(ProSettingsAssignTest, ForeignSourcesRaiseAndLeaveNotificationsWorking) {
  for (TKind kind : {TKind::Base, TKind::Button, TKind::ListView}) {
    auto settings = Make(kind);
    TChangeCounter changes(*settings);
    TFont font;
    const QString expected =
        QStringLiteral("Cannot assign a TFont to a %1").arg(settings->ClassName());
    try {
      settings->Assign(&font);
      // Reached only if Assign returns without throwing; otherwise a silently ignored source would
      // pass this test.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), expected);
    }
    EXPECT_THROW(settings->Assign(nullptr), EConvertError);
    // A refused source must not announce a change, whether it is a foreign object or null.
    EXPECT_EQ(changes.Take(), 0);
    settings->SetFontSize(40);
    // If a failed Assign left notifications suspended, this count would be 0.
    EXPECT_EQ(changes.Take(), 1) << settings->ClassName().toStdString();
  }
}

}  // namespace
}  // namespace zt::prosettingstest
