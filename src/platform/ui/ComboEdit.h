#pragma once

#include "platform/ui/DropDownList.h"
#include "platform/ui/Edit.h"

#include <memory>

namespace zt {

class TStringList;

// An edit with a drop-down list of suggestions: the text stays free to type, and choosing an item
// of the list (by a click on it, or by ItemIndex) puts that item's text into the edit. ItemIndex
// reads the index of the item equal to the current text, -1 when the text is none of them.
class TComboEdit : public TEdit, private IDropDownOwner {
  ZT_CLASS(TComboEdit, TEdit)
 public:
  explicit TComboEdit(TComponent* owner = nullptr);
  ~TComboEdit() override;

  static constexpr float kRowHeight = TDropDownList::kRowHeight;

  TStringList* Items() const { return FItems.get(); }
  int Count() const;
  int ItemIndex() const;
  // An index outside the items clears the text.
  void SetItemIndex(int index);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int count);
  bool DroppedDown() const;
  void DropDown();
  void CloseDropDown();
  // The list as it shows while dropped down.
  TControl* ListControl() const;

  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

  TNotifyEvent OnClosePopup;
  TNotifyEvent OnPopup;

 private:
  int DropDownItemCount() const override { return Count(); }
  QString DropDownItemText(int index) const override;
  int DropDownChosenIndex() const override { return ItemIndex(); }
  void DropDownChoose(int index) override { SetItemIndex(index); }

  std::unique_ptr<TStringList> FItems;
  int FDropDownCount = 8;
  std::unique_ptr<TDropDownList> FList;
};

}  // namespace zt
