/*
 * Tests how focus moves between the edits of a form by Tab, by Shift+Tab and on entering a
 * container. The edits are collected from the control tree into a flat list, and moving means
 * stepping through that list with wrap-around. The tests build small trees on one form and check
 * both the returned success and the form's focused control, since a key may be swallowed only if
 * the focus really moved.
 */
#include "components/EditFocusTraversal.h"

#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// An edit as the script edit controls are: Tab moves between the form's edits, and the key is
// swallowed only when the focus moved.
class TTabbingEdit : public TEdit {
 public:
  using TEdit::TEdit;
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override {
    TEdit::KeyDown(key, keyChar, shift);
    // Tab may arrive as a key code or as character 9, so either is enough; both are cleared after
    // a move, or the key would still count as unhandled.
    const bool tab = key == vk::Tab || keyChar == QChar(9);
    if (tab && FocusNextEdit(this, shift.Contains(TShiftStateItem::ssShift))) {
      key = 0;
      keyChar = QChar();
    }
  }
};

class EditFocusTraversalTest : public testing::Test {
 protected:
  // Owns every control that Add makes, so the raw pointers in the tests are valid as long as the
  // fixture and are not deleted by hand.
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);

  // The form is always the owner, while the parent sets the place in the tree and with it the
  // focus order.
  template <class T = TTabbingEdit>
  T* Add(TFmxObject* parent, bool visible = true, bool enabled = true) {
    auto* control = new T(Form.get());
    control->SetParent(parent);
    control->SetVisible(visible);
    control->SetEnabled(enabled);
    return control;
  }

  // Presses the key on the edit itself; answers whether the edit passed it on.
  bool PressPassesOn(TEdit* edit, std::uint16_t key, QChar keyChar, TShiftState shift) {
    // KeyDown takes both by reference and changes the local copies, which is how the answer below
    // is found.
    edit->KeyDown(key, keyChar, shift);
    return key != 0 || !keyChar.isNull();
  }
};

// A hidden or disabled parent does not exclude the edits inside it: hiddenEdit is left out, yet
// its child is collected. The disabled edit and the memo are left out as well. The order follows
// the tree, with a box's edits before the box's next sibling.
TEST_F(EditFocusTraversalTest, CollectsByEachEditsOwnFlagsDepthFirst) {
  TEdit* shown = Add(Form.get());
  TLayout* hiddenBox = Add<TLayout>(Form.get(), false);
  TEdit* inHiddenBox = Add(hiddenBox);
  TEdit* hiddenEdit = Add(Form.get(), false);
  TEdit* insideHiddenEdit = Add(hiddenEdit);
  TLayout* disabledBox = Add<TLayout>(Form.get(), true, false);
  TEdit* inDisabledBox = Add(disabledBox);
  Add(disabledBox, true, false);
  Add<TMemo>(Form.get());

  std::vector<TEdit*> edits;
  CollectFocusableEdits(Form.get(), edits);
  EXPECT_EQ(edits, (std::vector<TEdit*>{shown, inHiddenBox, insideHiddenEdit, inDisabledBox}));
}

// Only first and third can take the focus, so the list has two entries and a step in either
// direction reaches the other one, across the border of the box.
TEST_F(EditFocusTraversalTest, TabAndShiftTabWrapAroundAndSkipDisabledEdits) {
  TLayout* box = Add<TLayout>(Form.get());
  TEdit* first = Add(box);
  TEdit* second = Add(Form.get(), true, false);
  TEdit* third = Add(Form.get());
  Add(Form.get(), false);
  (void)second;

  struct Case {
    TEdit* from;
    bool backwards;
    TEdit* to;
  };
  const Case cases[] = {
      {first, false, third},
      {third, false, first},
      {first, true, third},
      {third, true, first},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so that no case depends on where the previous one left the focus.
    Form->SetFocused(c.from);
    EXPECT_TRUE(FocusNextEdit(c.from, c.backwards));
    EXPECT_EQ(Form->Focused(), c.to);
  }

  Form->SetFocused(third);
  EXPECT_FALSE(PressPassesOn(third, vk::Tab, QChar(), {}));
  EXPECT_EQ(Form->Focused(), first);
  // The same key given as a character, with Shift, wraps backwards from the first edit to the
  // last.
  EXPECT_FALSE(PressPassesOn(first, 0, QChar(9), {TShiftStateItem::ssShift}));
  EXPECT_EQ(Form->Focused(), third);
}

// With a single edit the next one would be itself, which counts as no move: the call answers false
// and the key goes on to others.
TEST_F(EditFocusTraversalTest, NoOtherEditLeavesTheFocusAndPassesTheKeyOn) {
  TEdit* only = Add(Form.get());
  Form->SetFocused(only);
  EXPECT_FALSE(FocusNextEdit(only, false));
  EXPECT_TRUE(PressPassesOn(only, vk::Tab, QChar(), {}));
  EXPECT_EQ(Form->Focused(), only);

  // A hidden edit is not among the form's edits, so it has nowhere to go from.
  TEdit* hidden = Add(Form.get(), false);
  // There are now two usable edits, so the failure below is due to the hidden starting point and
  // not to a lack of targets.
  Add(Form.get());
  EXPECT_FALSE(FocusNextEdit(hidden, false));
  EXPECT_FALSE(FocusNextEdit(nullptr, false));
}

// The search goes down before it goes on: the disabled edit in inner is skipped, and the next one
// there wins over the edit placed directly in box.
TEST_F(EditFocusTraversalTest, FocusFirstEditPrefersAnEditBelowThenTheControlItself) {
  EXPECT_FALSE(FocusFirstEdit(nullptr));

  TLayout* box = Add<TLayout>(Form.get());
  TLayout* inner = Add<TLayout>(box);
  Add(inner, true, false);
  TEdit* firstUsable = Add(inner);
  Add(box);
  EXPECT_TRUE(FocusFirstEdit(box));
  EXPECT_EQ(Form->Focused(), firstUsable);

  // With no edit below, the control itself is tried, which works only once it can take the focus.
  TLayout* empty = Add<TLayout>(Form.get());
  EXPECT_FALSE(FocusFirstEdit(empty));
  empty->SetCanFocus(true);
  EXPECT_TRUE(FocusFirstEdit(empty));
  EXPECT_EQ(Form->Focused(), empty);

  TEdit* edit = Add(Form.get());
  EXPECT_TRUE(FocusFirstEdit(edit));
  EXPECT_EQ(Form->Focused(), edit);
}

}  // namespace
}  // namespace zt
