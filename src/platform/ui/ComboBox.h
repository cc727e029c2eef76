#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/DropDownList.h"

#include <memory>

namespace zt {

class TStringList;

// A drop-down list: the face shows the chosen item and a chevron; a click opens the list of
// items below it, and a click on an item chooses it.
class TComboBox : public TControl, private IDropDownOwner {
  ZT_CLASS(TComboBox, TControl)
 public:
  explicit TComboBox(TComponent* owner = nullptr);
  ~TComboBox() override;

  static constexpr float kRowHeight = TDropDownList::kRowHeight;
  static constexpr int kDropDownCount = 8;

  TStringList* Items() const { return FItems.get(); }
  int Count() const;
  int ItemIndex() const { return FItemIndex; }
  // -1 or an index of an item; anything else is taken as -1. OnChange follows a change.
  void SetItemIndex(int index);
  // The chosen item's text; empty when nothing is chosen.
  QString Text() const;
  virtual void Clear();
  bool DroppedDown() const;
  void DropDown();
  void CloseDropDown();

  void Click() override;
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

  TNotifyEvent OnChange;

 protected:
  void Paint() override;

 private:
  void ItemsChanged(TObject*);
  int DropDownItemCount() const override { return Count(); }
  QString DropDownItemText(int index) const override;
  int DropDownChosenIndex() const override { return FItemIndex; }
  void DropDownChoose(int index) override { SetItemIndex(index); }

  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  std::unique_ptr<TDropDownList> FList;
};

}  // namespace zt
