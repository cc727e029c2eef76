#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"

#include <memory>

namespace zt {

class TStringList;

// One row of a list box: a caption and an optional picture.
class TListBoxItem : public TControl {
  ZT_CLASS(TListBoxItem, TControl)
 public:
  explicit TListBoxItem(TComponent* owner = nullptr);
  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  TBitmap* ItemBitmap() { return &FBitmap; }
  bool IsSelected() const;

  void Click() override;

 protected:
  void Paint() override;

 private:
  QString FText;
  TBitmap FBitmap;
};

// A list of rows stacked from the top; a click on a row selects it and fires OnChange. Items
// holds the rows' captions: editing it adds, renames or frees rows, and rows added as children
// show up in it.
class TListBox : public TControl {
  ZT_CLASS(TListBox, TControl)
 public:
  explicit TListBox(TComponent* owner = nullptr);
  ~TListBox() override;

  int Count() const;
  TListBoxItem* ItemByIndex(int index) const;
  // A new row owned by AOwner (the list when none) with that caption, appended.
  TListBoxItem* AddItem(const QString& text, TComponent* AOwner = nullptr);
  void Clear();
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  TListBoxItem* Selected() const { return ItemByIndex(FItemIndex); }
  float ItemHeight() const { return FItemHeight; }
  void SetItemHeight(float height);
  TStringList* ItemsList() const { return FStrings.get(); }
  // A row's caption changed outside Items.
  void ItemTextChanged();

  TNotifyEvent OnChange;

 protected:
  void DoAddObject(TFmxObject* child, int index) override;
  void DoRemoveObject(TFmxObject* child) override;
  void Resize() override;
  void Paint() override;

 private:
  void LayoutItems();
  std::vector<TListBoxItem*> Items() const;
  void StringsChanged(TObject*);
  void RowsChanged();

  std::unique_ptr<TStringList> FStrings;
  bool FSyncing = false;
  int FItemIndex = -1;
  float FItemHeight = 44;
};

}  // namespace zt
