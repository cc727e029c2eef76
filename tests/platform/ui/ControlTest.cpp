#include "platform/rtl/Exception.h"
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using A = TAlignLayout;

TControl* Make(TFmxObject* parent, float x, float y, float w, float h, A align = A::None) {
  auto* c = new TControl();
  c->SetBounds(x, y, w, h);
  c->SetAlign(align);
  if (parent) c->SetParent(parent);
  return c;
}

void ExpectBounds(const TControl* c, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(c->BoundsRect().Left, x);
  EXPECT_FLOAT_EQ(c->BoundsRect().Top, y);
  EXPECT_FLOAT_EQ(c->Width(), w);
  EXPECT_FLOAT_EQ(c->Height(), h);
}

TEST(ControlTreeTest, ChildrenOrderAndReparenting) {
  TControl root;
  auto* a = Make(&root, 0, 0, 10, 10);
  auto* b = Make(&root, 0, 0, 10, 10);
  auto* c = Make(&root, 0, 0, 10, 10);
  EXPECT_EQ(root.Children(), (std::vector<TFmxObject*>{a, b, c}));
  a->BringToFront();
  EXPECT_EQ(root.Children(), (std::vector<TFmxObject*>{b, c, a}));
  a->SendToBack();
  EXPECT_EQ(a->Index(), 0);
  c->SetIndex(1);
  EXPECT_EQ(root.Children(), (std::vector<TFmxObject*>{a, c, b}));
  EXPECT_EQ(root.ControlsCount(), 3);
  EXPECT_EQ(root.Controls(2), b);
  EXPECT_THROW(root.Controls(3), Exception);

  b->SetParent(a);
  EXPECT_EQ(root.ChildrenCount(), 2);
  EXPECT_EQ(b->ParentControl(), a);
  EXPECT_THROW(a->SetParent(b), EInvalidOperation);  // no cycles
  b->SetName("Inner");
  EXPECT_EQ(root.FindChild("inner"), b);
}

TEST(ControlTreeTest, FreeingAParentFreesItsChildren) {
  auto* root = new TControl();
  auto* child = Make(root, 0, 0, 1, 1);
  auto* grandchild = Make(child, 0, 0, 1, 1);
  auto* sibling = Make(root, 0, 0, 1, 1);
  delete sibling;
  EXPECT_EQ(root->ChildrenCount(), 1);
  delete root;
  EXPECT_FALSE(IsLiveObject(child));
  EXPECT_FALSE(IsLiveObject(grandchild));
}

// Owner and parent are separate: whichever goes first, each object is freed once.
TEST(ControlTreeTest, OwnerAndParentBothFreeWithoutDoubleFrees) {
  auto* form = new TControl();
  auto* panel = new TControl(form);
  panel->SetParent(form);
  auto* label = new TControl(form);
  label->SetParent(panel);
  EXPECT_EQ(form->ComponentCount(), 2);
  delete panel;  // takes the label, which leaves its owner's list
  EXPECT_FALSE(IsLiveObject(label));
  EXPECT_EQ(form->ComponentCount(), 0);
  auto* again = new TControl(form);
  again->SetParent(new TControl(form));
  delete form;
  EXPECT_FALSE(IsLiveObject(again));
}

// A 300 x 200 panel with padding 10 holds a top bar, a left menu with margins and a client body
// with its own padded children; then the panel grows.
TEST(ControlAlignTest, NestedLayoutFollowsSizeChanges) {
  TControl panel;
  panel.SetSize(300, 200);
  panel.Padding()->SetRect({10, 10, 10, 10});
  auto* bar = Make(&panel, 0, 0, 50, 40, A::Top);
  auto* menu = Make(&panel, 0, 0, 60, 50, A::Left);
  menu->Margins()->SetRect({0, 5, 5, 0});
  auto* body = Make(&panel, 0, 0, 10, 10, A::Client);
  body->Padding()->SetRect({4, 4, 4, 4});
  auto* footer = Make(body, 0, 0, 10, 20, A::Bottom);
  auto* badge = Make(body, 0, 0, 30, 30, A::Center);

  ExpectBounds(bar, 10, 10, 280, 40);
  ExpectBounds(menu, 10, 55, 60, 135);
  ExpectBounds(body, 75, 50, 215, 140);
  ExpectBounds(footer, 4, 116, 207, 20);
  ExpectBounds(badge, 92.5f, 45, 30, 30);  // centred in what the footer leaves

  panel.SetSize(400, 300);
  ExpectBounds(bar, 10, 10, 380, 40);
  ExpectBounds(body, 75, 50, 315, 240);
  ExpectBounds(footer, 4, 216, 307, 20);

  menu->SetVisible(false);
  ExpectBounds(body, 10, 50, 380, 240);
  bar->SetHeight(60);  // a top bar keeps its own height
  ExpectBounds(body, 10, 70, 380, 220);
  bar->SetWidth(5);  // but not its width
  ExpectBounds(bar, 10, 10, 380, 60);
}

TEST(ControlAlignTest, UpdatesDeferLayoutUntilTheLastEndUpdate) {
  TControl panel;
  panel.SetSize(200, 100);
  panel.BeginUpdate();
  panel.BeginUpdate();
  auto* top = Make(&panel, 0, 0, 10, 30, A::Top);
  auto* inner = Make(top, 0, 0, 10, 10, A::Client);
  EXPECT_TRUE(top->IsUpdating());
  EXPECT_TRUE(inner->IsUpdating());
  ExpectBounds(top, 0, 0, 10, 30);
  panel.EndUpdate();
  ExpectBounds(top, 0, 0, 10, 30);
  panel.EndUpdate();
  EXPECT_FALSE(inner->IsUpdating());
  ExpectBounds(top, 0, 0, 200, 30);
  ExpectBounds(inner, 0, 0, 200, 30);
  panel.EndUpdate();  // unbalanced: harmless
  EXPECT_FALSE(panel.IsUpdating());
}

TEST(ControlAlignTest, ChildLayoutChangedDuringUpdateIsDoneAtTheEnd) {
  TControl panel;
  panel.SetSize(200, 100);
  auto* card = Make(&panel, 0, 0, 50, 50);
  panel.BeginUpdate();
  auto* fill = Make(card, 0, 0, 1, 1, A::Client);
  card->SetSize(80, 60);  // the card's own size does not change the panel's layout
  ExpectBounds(fill, 0, 0, 1, 1);
  panel.EndUpdate();
  ExpectBounds(fill, 0, 0, 80, 60);
}

TEST(ControlStateTest, OpacityAndEnablingAreInherited) {
  TControl root;
  auto* mid = Make(&root, 0, 0, 1, 1);
  auto* leaf = Make(mid, 0, 0, 1, 1);
  root.SetOpacity(0.5f);
  mid->SetOpacity(0.5f);
  leaf->SetOpacity(0.8f);
  EXPECT_FLOAT_EQ(leaf->AbsoluteOpacity(), 0.2f);
  leaf->SetOpacity(7);
  EXPECT_FLOAT_EQ(leaf->Opacity(), 1);
  leaf->SetOpacity(-1);
  EXPECT_FLOAT_EQ(leaf->AbsoluteOpacity(), 0);
  mid->SetEnabled(false);
  EXPECT_TRUE(leaf->Enabled());
  EXPECT_FALSE(leaf->AbsoluteEnabled());
  EXPECT_TRUE(root.AbsoluteEnabled());
}

// Hit tests on a 200 x 200 root: `back` fills the top-left quarter; `glass` (no hit test) lies over
// it from (50, 50); `button` is a child of the glass at its corner.
class HitTestTest : public testing::Test {
 protected:
  TControl Root;
  TControl* Back = Make(&Root, 0, 0, 100, 100);
  TControl* Glass = Make(&Root, 50, 50, 100, 100);
  TControl* Button = Make(Glass, 0, 0, 20, 20);

  void SetUp() override {
    Root.SetSize(200, 200);
    Root.SetHitTest(false);
    Glass->SetHitTest(false);
  }
  TControl* At(float x, float y) { return Root.ObjectAtPoint({x, y}); }
};

TEST_F(HitTestTest, PassesThroughWhatDoesNotTestAndFindsItsChildren) {
  EXPECT_EQ(At(10, 10), Back);
  EXPECT_EQ(At(80, 80), Back);       // through the glass
  EXPECT_EQ(At(55, 55), Button);     // child of a non-hit-testable parent
  EXPECT_EQ(At(120, 120), nullptr);  // only glass and the root, neither tests
  Glass->SetHitTest(true);
  EXPECT_EQ(At(80, 80), Glass);
}

TEST_F(HitTestTest, HiddenAndDisabledControlsLetThePointThrough) {
  Button->SetVisible(false);
  EXPECT_EQ(At(55, 55), Back);
  Button->SetVisible(true);
  Glass->SetEnabled(false);
  EXPECT_EQ(At(55, 55), Back);
}

TEST_F(HitTestTest, ClippingParentsHideChildrenOutsideThem) {
  Button->Position()->SetPoint({-40, -40});  // at (10, 10) on the root, outside the glass
  EXPECT_EQ(At(15, 15), Button);
  Glass->SetClipChildren(true);
  EXPECT_EQ(At(15, 15), Back);
}

TEST_F(HitTestTest, ScaledAndRotatedParentsMapThePoint) {
  Glass->Scale()->SetPoint({2, 2});  // about its centre: covers (0, 0)-(200, 200)
  EXPECT_EQ(At(5, 5), Button);       // the button now spans (0, 0)-(40, 40)
  EXPECT_EQ(At(45, 45), Back);
  const TPointF local = Button->AbsoluteToLocal({20, 20});
  EXPECT_NEAR(local.X, 10, 1e-4);
  Glass->Scale()->SetPoint({1, 1});
  Glass->SetRotationAngle(180);  // about its centre: the button moves to the far corner
  EXPECT_EQ(At(140, 140), Button);
  EXPECT_EQ(At(55, 55), Back);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(ControlAlignTest, LoadingDefersLayoutUntilLoaded) {
  TControl panel;
  panel.SetSize(100, 100);
  panel.Loading();
  auto* child = Make(&panel, 0, 0, 10, 10, TAlignLayout::Client);
  EXPECT_TRUE(child->IsUpdating());
  EXPECT_FLOAT_EQ(child->Width(), 10);
  panel.Loaded();
  EXPECT_FLOAT_EQ(child->Width(), 100);
  EXPECT_FALSE(panel.ComponentState().Contains(csLoading));
}

}  // namespace
}  // namespace zt
