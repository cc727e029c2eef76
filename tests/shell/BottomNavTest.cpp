/*
 * Checks the bottom bar's slot geometry, its highlight and its navigation event. The fixture puts
 * the bar on a form 500 wide, which gives five slots of 100, and collects the reported items in
 * FTaps. Taps go through Click and raise the event, while SetActiveItem changes only the
 * highlight, and Highlighted reads that highlight back from what the tabs show.
 */
#include "shell/BottomNav.h"

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppUi.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// The tints are written out here, so a changed colour in the bar fails the checks in Highlighted.
constexpr TAlphaColor kActiveTint = 0xFF1D4ED8;
constexpr TAlphaColor kIdleTint = 0xFF95A1B0;

class BottomNavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm.SetClientSize(500, 800);
    FNav = new TBottomNav(&FForm);
    FNav->SetParent(&FForm);
    FNav->OnNavigate = TNavEvent([this](TObject* sender, TNavItem item) {
      // The sender must be the bar itself, not the tab or button that was tapped.
      EXPECT_EQ(sender, FNav);
      FTaps.push_back(item);
    });
  }

  // The index of the one highlighted tab, -1 for none; fails on a half-styled tab.
  int Highlighted() const {
    int found = -1;
    for (int i = 0; i < TBottomNav::kTabCount; ++i) {
      // The pill's visibility is the reference that the icon and caption colours must agree with.
      const bool pill = FNav->Pill(i)->Visible();
      EXPECT_EQ(FNav->Icon(i)->Stroke()->Color(), pill ? kActiveTint : kIdleTint) << i;
      EXPECT_EQ(FNav->Caption(i)->Color(), pill ? kActiveTint : kIdleTint) << i;
      if (pill) found = i;
    }
    return found;
  }

  TForm FForm{nullptr};
  TBottomNav* FNav = nullptr;
  std::vector<TNavItem> FTaps;
};

TEST_F(BottomNavTest, LaysOutFiveSlotsWithTheAddButtonInTheMiddle) {
  // The numbers below hold only for this width, so the test stops here if the bar did not take the
  // form's width.
  ASSERT_FLOAT_EQ(FNav->Width(), 500);
  // The tabs skip the slot at 200, which belongs to the add button. Tab index and slot therefore
  // differ from the third tab on: index 2 lies at 300.
  const float lefts[] = {0, 100, 300, 400};
  const char* captions[] = {"Uygulamalar", "Favoriler", "Geçmiş", "Profil"};
  for (int i = 0; i < TBottomNav::kTabCount; ++i) {
    EXPECT_FLOAT_EQ(FNav->Item(i)->Position()->X(), lefts[i]);
    EXPECT_FLOAT_EQ(FNav->Item(i)->Position()->Y(), 2);
    EXPECT_FLOAT_EQ(FNav->Item(i)->Width(), 100);
    EXPECT_FLOAT_EQ(FNav->Pill(i)->Position()->X(), 27);
    EXPECT_FLOAT_EQ(FNav->Icon(i)->Position()->X(), 39.5f);
    EXPECT_FLOAT_EQ(FNav->Caption(i)->Width(), 100);
    EXPECT_EQ(FNav->Caption(i)->Text(), QString::fromUtf8(captions[i]));
  }
  EXPECT_FLOAT_EQ(FNav->AddButton()->Position()->X(), 221);
  EXPECT_FLOAT_EQ(FNav->AddButton()->Position()->Y(), -24);
  // The add button starts 24 above the bar, so clipping the children would cut off its top.
  EXPECT_FALSE(FNav->ClipChildren());
  EXPECT_FLOAT_EQ(FNav->Height(), 76);
  EXPECT_EQ(FNav->ActiveItem(), TNavItem::niApps);
  EXPECT_EQ(Highlighted(), 0);
}

TEST_F(BottomNavTest, TapsHighlightAndReportEveryTime) {
  FNav->Item(2)->Click();
  FNav->Item(2)->Click();  // the active tab reports again
  EXPECT_EQ(FNav->ActiveItem(), TNavItem::niRecent);
  EXPECT_EQ(Highlighted(), 2);
  FNav->AddButton()->Click();  // never changes the highlight
  EXPECT_EQ(Highlighted(), 2);
  FNav->Item(3)->Click();
  EXPECT_EQ((std::vector<TNavItem>{TNavItem::niRecent, TNavItem::niRecent, TNavItem::niAdd,
                                   TNavItem::niProfile}),
            FTaps);

  // The add button has no tab, so making it the active item leaves no pill visible.
  FNav->SetActiveItem(TNavItem::niAdd);
  EXPECT_EQ(Highlighted(), -1);
  FNav->SetActiveItem(TNavItem::niFavorites);
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(FTaps.size(), 4u);  // writing the item raises nothing
}

TEST_F(BottomNavTest, InsetAddsBarBelowTheTabs) {
  // A negative inset is taken as 0 and must not shrink the bar.
  FNav->SetBottomInset(-5);
  EXPECT_FLOAT_EQ(FNav->BottomInset(), 0);
  EXPECT_FLOAT_EQ(FNav->Height(), 76);
  FNav->SetBottomInset(34);
  // Setting the same inset again must not add it twice: 76 + 34 = 110, not 144. The tabs keep
  // their place and height, so the extra space lies below them.
  FNav->SetBottomInset(34);
  EXPECT_FLOAT_EQ(FNav->Height(), 110);
  EXPECT_FLOAT_EQ(FNav->Item(0)->Position()->Y(), 2);
  EXPECT_FLOAT_EQ(FNav->Item(0)->Height(), 72);
}

}  // namespace
}  // namespace zt
