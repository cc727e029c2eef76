/*
 * Checks a side menu made of a shade and a bar that holds a scroll box. The first test docks the
 * bar on either side and hides and shows the frame; the second adds entries, which end up in the
 * scroll box's content.
 */
#include "components/NativeMenuWrappers.h"

#include "platform/rtl/TStringList.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(NativeMenuFrame, BuildsAShadeAndASideBar) {
  TForm form(nullptr);
  form.SetClientSize(600, 400);
  auto* menu = new TZtMenuFrame(&form);
  menu->SetParent(&form);
  menu->SetAlign(TAlignLayout::Client);

  EXPECT_EQ(menu->ZtMenuPosition(), 1);
  EXPECT_EQ(menu->RecBlankSpace->Align(), TAlignLayout::Contents);
  EXPECT_EQ(menu->RecBlankSpace->Fill()->Color(), TAlphaColor(0x66000000));
  EXPECT_EQ(menu->RecBlankSpace->Stroke()->Kind(), TBrushKind::None);
  EXPECT_EQ(menu->MenuBar->Fill()->Color(), TAlphaColor(0xFFFFFFFF));
  EXPECT_EQ(menu->MenuBar->BoundsRect(), (TRectF{0, 0, 280, 400}));
  EXPECT_EQ(menu->VertScrollBox->Parent(), menu->MenuBar);
  EXPECT_EQ(menu->MenuAnimation->Parent(), menu->MenuBar);

  // 0 docks the bar on the right, where it starts at 600 - 280 = 320. The other values used here,
  // 1 and 2, dock it on the left.
  menu->SetZtMenuPosition(0);
  EXPECT_EQ(menu->MenuBar->Align(), TAlignLayout::Right);
  EXPECT_EQ(menu->MenuBar->BoundsRect(), (TRectF{320, 0, 600, 400}));
  menu->SetZtMenuPosition(2);
  EXPECT_EQ(menu->MenuBar->Align(), TAlignLayout::Left);

  menu->CloseMenuBar();
  EXPECT_FALSE(menu->Visible());
  menu->Show();
  EXPECT_TRUE(menu->Visible());
}

TEST(NativeMenuFrame, TakesOnlyFrameworkObjectsAsEntries) {
  TForm form(nullptr);
  auto* menu = new TZtMenuFrame(&form);
  menu->SetParent(&form);
  auto* entry = new TLayout(&form);
  menu->AddNewObjectToMenu(entry);
  EXPECT_EQ(entry->Parent(), menu->VertScrollBox->Content());
  // A string list has no place in a form's tree, so it is dropped, as is null, and one child
  // remains.
  TStringList notAControl;
  menu->AddNewObjectToMenu(&notAControl);
  menu->AddNewObjectToMenu(nullptr);
  EXPECT_EQ(menu->VertScrollBox->Content()->Children().size(), 1u);
}

}  // namespace
}  // namespace zt
