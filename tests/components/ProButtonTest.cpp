/*
 * Drives a button, a switch and a radio group and compares their fills, strokes, positions and
 * rendered pixels. Changes of look can run as animations: Settle is called before an end value is
 * read, while Step stops part-way to show that a change is still under way. With animations
 * switched off, values are read at once. Input goes either straight to the mouse handlers or
 * through TFormHarness, which works on the whole form.
 */
#include "components/ProButton.h"
#include "components/ProRadioGroup.h"
#include "components/ProSwitch.h"
#include "components/ProTestSupport.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <QFile>
#include <QTemporaryDir>

namespace zt::protest {
namespace {

class ProButtonTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Button = Make<TZtProButton>();
  }
  TZtProButton* Button = nullptr;
};

TEST_F(ProButtonTest, NewButtonIsABlackCaptionWithoutFillOrStroke) {
  EXPECT_EQ(Button->Width(), 100);
  EXPECT_EQ(Button->Height(), 30);
  EXPECT_EQ(Button->Cursor(), crHandPoint);
  EXPECT_EQ(Button->Fill()->Kind(), TBrushKind::None);
  EXPECT_EQ(Button->Stroke()->Kind(), TBrushKind::None);
  EXPECT_EQ(Button->CaptionText()->Color(), TAlphaColors::Black);
  EXPECT_NE(dynamic_cast<TZtProButtonSettings*>(Button->ProSettings()), nullptr);
  Button->SetText("Kaydet");
  EXPECT_EQ(Button->CaptionText()->Text(), "Kaydet");
}

TEST_F(ProButtonTest, StateColoursFollowHoverPressAndSelection) {
  TZtProButtonSettings* s = Button->ButtonSettings();
  s->SetBackgroundColor(0xFF445566);
  Settle();
  EXPECT_EQ(Button->Fill()->Kind(), TBrushKind::Solid);
  EXPECT_EQ(Button->Fill()->Color(), 0xFF445566u);

  Button->MouseEnter();
  Settle();
  EXPECT_EQ(Button->Fill()->Color(), 0xFF445566u) << "no hover colour: the background stays";
  s->SetPressedColor(0xFF111111);
  Button->MouseDown(TMouseButton::mbLeft, {}, 5, 5);
  Settle();
  EXPECT_EQ(Button->Fill()->Color(), 0xFF111111u);
  Button->MouseUp(TMouseButton::mbLeft, {}, 5, 5);

  // The mouse is still over the button, so selection first shows its hovered shade; MouseLeave
  // then gives the plain selected one, 0xFF2563EB.
  Button->SetSelected(true);
  Step(0.06);
  EXPECT_NE(Button->Fill()->Color(), 0xFF1D4ED8u) << "the fill animates";
  Settle();
  EXPECT_EQ(Button->Fill()->Color(), 0xFF1D4ED8u) << "selected and hovered";
  EXPECT_EQ(Button->CaptionText()->Color(), TAlphaColors::White);
  Button->MouseLeave();
  Settle();
  EXPECT_EQ(Button->Fill()->Color(), 0xFF2563EBu);

  // No selected border colour is set, so the stroke takes the selected fill's colour. It is read
  // without Settle, so colour and thickness must change at once.
  s->SetSelectedBorderWidth(2);
  EXPECT_EQ(Button->Stroke()->Color(), 0xFF2563EBu);
  EXPECT_EQ(Button->Stroke()->Thickness(), 2);
}

TEST_F(ProButtonTest, DisabledButtonIgnoresPressesAndLeaveAlwaysReleases) {
  Button->ButtonSettings()->SetBackgroundColor(0xFF445566);
  Button->MouseDown(TMouseButton::mbLeft, {}, 5, 5);
  EXPECT_TRUE(Button->IsPressed());
  // IsPressed changes at once, but the shrink to 0.985 is animated and has to finish first.
  Settle();
  EXPECT_FLOAT_EQ(Button->Scale()->X(), 0.985f);
  Button->MouseLeave();
  EXPECT_FALSE(Button->IsPressed());
  Settle();
  EXPECT_FLOAT_EQ(Button->Scale()->X(), 1.0f);

  Button->SetEnabled(false);
  Settle();
  EXPECT_EQ(Button->Fill()->Color(), 0xFF94A3B8u);
  Button->MouseDown(TMouseButton::mbLeft, {}, 5, 5);
  EXPECT_FALSE(Button->IsPressed());
  // Enabled again first, so that the refusal below comes from the right button and not from the
  // disabled state.
  Button->SetEnabled(true);
  Button->MouseDown(TMouseButton::mbRight, {}, 5, 5);
  EXPECT_FALSE(Button->IsPressed()) << "only the left button presses";
}

TEST_F(ProButtonTest, SetImageReloadsTheSameSourceAndABadSourceKeepsThePicture) {
  QTemporaryDir dir;
  // Rewrites the same file name with a new colour. The file closes when the lambda ends, so its
  // bytes are written before the next load. A failed ASSERT leaves just the lambda, not the test.
  const auto write = [&](QRgb color) {
    QFile file(dir.filePath("icon.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PngBytes(6, 6, color));
  };
  write(qRgb(255, 0, 0));
  Button->SetPictureSourcePath(dir.path());
  Button->ztSetImage("icon.png");
  // The pointer is fetched once, so the test also needs the picture to keep this TBitmap through
  // its reloads.
  TBitmap* bitmap = Button->Picture()->Bitmap();
  EXPECT_EQ(bitmap->Pixel(0, 0), 0xFFFF0000u);

  write(qRgb(0, 0, 255));
  Button->ApplySettings();
  EXPECT_EQ(bitmap->Pixel(0, 0), 0xFFFF0000u) << "a restyle does not reload the same source";
  Button->ztSetImage("icon.png");
  EXPECT_EQ(bitmap->Pixel(0, 0), 0xFF0000FFu);

  Button->ztSetImage("missing.png");
  EXPECT_EQ(bitmap->Pixel(0, 0), 0xFF0000FFu);
  // An empty source clears the picture, unlike a missing file, which keeps the last one.
  Button->ztSetImage("");
  EXPECT_TRUE(bitmap->IsEmpty());
}

TEST_F(ProButtonTest, SelectedButtonPaintsItsRoundedFillAndBorder) {
  Button->SetBounds(20, 20, 100, 40);
  Button->SetAnimationsEnabled(false);
  TZtProButtonSettings* s = Button->ButtonSettings();
  s->SetBackgroundColor(0xFFE0E0E0);
  s->SetCornerRadius(12);
  // The stroke is only drawn while the plain border is on; selection then restyles it.
  s->SetBorderColor(0xFF777777);
  s->SetSelectedBorderWidth(3);
  s->SetSelectedBorderColor(0xFF000080);
  Button->SetSelected(true);
  // The button covers x 20 to 120 and y 20 to 60: (70, 40) is its centre, (70, 21) lies inside the
  // 3 wide top border, and (20, 20) is about 17 from the corner arc's centre at (32, 32), beyond
  // the radius of 12.
  const QImage picture = TFormHarness(*Form).Render();
  EXPECT_EQ(picture.pixel(70, 40), 0xFF2563EBu) << "the selected fill";
  EXPECT_EQ(picture.pixel(70, 21), 0xFF000080u) << "the selected border";
  EXPECT_EQ(picture.pixel(20, 20), 0xFFFFFFFFu) << "the rounded corner leaves the form showing";
}

using ProSwitchTest = ProControlTest;

TEST_F(ProSwitchTest, CheckingSlidesTheThumbAndFiresOnce) {
  auto* sw = Make<TZtProSwitch>();
  int switches = 0;
  sw->OnSwitch = [&](TObject* sender) {
    EXPECT_EQ(sender, sw);
    ++switches;
  };
  EXPECT_EQ(sw->Thumb()->Position()->X(), 3);
  EXPECT_EQ(sw->Track()->Fill()->Color(), 0xFFCBD5E1u);
  sw->SetIsChecked(true);
  Step(0.075);
  EXPECT_GT(sw->Thumb()->Position()->X(), 3);
  EXPECT_LT(sw->Thumb()->Position()->X(), 25);
  Settle();
  EXPECT_EQ(sw->Thumb()->Position()->X(), 25);
  EXPECT_EQ(sw->Track()->Fill()->Color(), 0xFF4C6FFFu);
  // Setting the state it already has fires nothing, so the count stays 1.
  sw->SetIsChecked(true);
  EXPECT_EQ(switches, 1);

  sw->SetAnimationsEnabled(false);
  sw->SetIsChecked(false);
  EXPECT_EQ(sw->Thumb()->Position()->X(), 3) << "at once without animations";
  EXPECT_EQ(sw->Track()->Fill()->Color(), 0xFFCBD5E1u);
}

TEST_F(ProSwitchTest, ClickFiresOnClickBeforeOnSwitchAndStyleLeavesTheColoursAlone) {
  auto* sw = Make<TZtProSwitch>();
  QStringList order;
  sw->OnClick = [&](TObject*) { order << "click"; };
  // Logging the state shows that the switch has already flipped when OnSwitch runs.
  sw->OnSwitch = [&](TObject*) { order << "switch:" + QString::number(sw->IsChecked()); };
  TFormHarness(*Form).Click(sw);
  EXPECT_EQ(order, QStringList({"click", "switch:1"}));

  sw->ProSettings()->SetBackgroundColor(0xFF00FF00);
  sw->ProSettings()->SetBorderColor(0xFF00FF00);
  EXPECT_EQ(sw->Fill()->Kind(), TBrushKind::None);
  EXPECT_EQ(sw->Stroke()->Kind(), TBrushKind::None);
  // A centred track with 6 above it in a height of 40 is 28 high: (40 - 28) / 2 = 6.
  sw->SetHeight(40);
  EXPECT_EQ(sw->Track()->Position()->Y(), 6) << "the track stays centred";
}

using ProRadioGroupTest = ProControlTest;

TEST_F(ProRadioGroupTest, RowsGrowTheGroupAndAClickChoosesOne) {
  auto* group = Make<TZtProRadioGroup>();
  group->SetWidth(200);
  for (const char* text : {"Bir", "İki", "Üç"}) group->AddItem(text);
  EXPECT_EQ(group->Height(), 104);
  EXPECT_EQ(group->ItemIndex(), -1);
  int changes = 0;
  group->OnChange = [&](TObject*) { ++changes; };

  // The group hands out rings and dots; the row to click is the ring's parent.
  auto* secondRow = dynamic_cast<TControl*>(group->OuterRing(1)->Parent());
  ASSERT_NE(secondRow, nullptr);
  TFormHarness(*Form).Click(secondRow);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(group->InnerDot(1)->Visible());
  EXPECT_EQ(group->OuterRing(1)->Stroke()->Color(), 0xFF4C6FFFu);
  EXPECT_FALSE(group->InnerDot(0)->Visible());

  // With three rows, index 7 is not refused: it counts as a change and leaves no row marked.
  group->SetItemIndex(7);
  EXPECT_EQ(changes, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(group->InnerDot(i)->Visible()) << i;
    EXPECT_EQ(group->OuterRing(i)->Stroke()->Color(), 0xFFCBD5E1u) << i;
  }
}

}  // namespace
}  // namespace zt::protest
