#pragma once

#include "components/NativeWrappers.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"

#include <map>
#include <memory>
#include <vector>

namespace zt {

class TDataSet;
class TStringList;
class TztListViewItem;

ZT_ENUM(TztListDrawableKind, ldkImage, ldkText, ldkTextButton, ldkAccessory)

// The search box scripts create; a list view finds one placed on it by this class.
class TSearchBox : public TEdit {
  ZT_CLASS(TSearchBox, TEdit)
 public:
  explicit TSearchBox(TComponent* AOwner = nullptr) : TEdit(AOwner) {}
};

// One named part of an item's card: its size, its offset from where it is placed, and for text
// parts the text and how it is set.
class TztListItemDrawable : public TObject {
  ZT_CLASS(TztListItemDrawable, TObject)
 public:
  QString Name;
  TztListDrawableKind Kind = TztListDrawableKind::ldkText;
  float Width = 0;
  float Height = 0;
  float OffsetX = 0;
  float OffsetY = 0;
  // Where the part sits in the item: leading/top unless these say otherwise.
  TTextAlign Align = TTextAlign::Leading;
  TTextAlign VertAlign = TTextAlign::Leading;
  TTextAlign TextAlign = TTextAlign::Center;
  TTextAlign TextVertAlign = TTextAlign::Center;
  bool WordWrap = false;
  bool Bold = false;
  float FontSize = 0;  // 0: the list's own size
  TAlphaColor TextColor = 0;
  bool StretchImage = false;
  bool Visible = true;
  QString Text;

  std::unique_ptr<TztListItemDrawable> Clone() const;
  // Where the part lands in an item of the given size, in the item's coordinates.
  TRectF PlacedIn(float AItemWidth, float AItemHeight) const;
};

class TztListViewItem : public TObject {
  ZT_CLASS(TztListViewItem, TObject)
 public:
  QString Text;
  QString Detail;
  bool Checked = false;

  int ObjectCount() const { return int(FObjects.size()); }
  TztListItemDrawable* Objects(int AIndex) const { return FObjects[std::size_t(AIndex)].get(); }
  TztListItemDrawable* FindDrawable(const QString& AName) const;
  // Only text parts: a named image or accessory does not count.
  TztListItemDrawable* FindTextDrawable(const QString& AName) const;

  bool HasData(const QString& AName) const { return FData.count(AName) != 0; }
  QString Data(const QString& AName) const;
  // Also the text of the item's text part of that name (any letter case): the data a dataset
  // gives under MAIN_TEXT, SUB_TEXT and the other part names is what the card shows.
  void SetData(const QString& AName, const QString& AValue);

 private:
  friend class TztListView;
  std::vector<std::unique_ptr<TztListItemDrawable>> FObjects;
  std::map<QString, QString> FData;
};

// The framework list view's item-click event: the item arrives as a TztListViewItem.
using TztListItemClickEvent = TListViewItemClickEvent;

// The list scripts create: cards of named parts, filled from a dataset, with an optional set of
// checked items remembered by their detail text (the record identifier when the data has one).
class TztListView : public TControl {
  ZT_CLASS(TztListView, TControl)
  ZT_NATIVE_TAGS
 public:
  explicit TztListView(TComponent* AOwner = nullptr);
  ~TztListView() override;

  bool CheckedProperty() const { return FCheckedProperty; }
  void SetCheckedProperty(bool Value);
  const QString& ListFieldDefs() const { return FListFieldDefs; }
  void SetListFieldDefs(const QString& Value) { FListFieldDefs = Value; }
  TSearchBox* SearchBox() const;
  TStringList* CheckedItemGUIDs() const { return FCheckedItemGUIDs.get(); }

  float ItemHeight() const { return FItemHeight; }
  bool SearchVisible() const { return FSearchVisible; }
  bool PullToRefresh() const { return FPullToRefresh; }
  bool EditMode() const { return FEditMode; }
  void SetEditMode(bool Value) { FEditMode = Value; }
  // The parts every new item gets, in order.
  const std::vector<std::unique_ptr<TztListItemDrawable>>& ItemAppearanceObjects() const {
    return FAppearanceObjects;
  }

  int ItemCount() const { return int(FItems.size()); }
  TztListViewItem* Items(int AIndex) const;
  TztListViewItem* AddItem();
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);

  void ztLoadListViewDataFromDataset(TDataSet* ASource);
  TztListViewItem* ztSelectedItem() const;
  QString ztSelectedItemData(const QString& AItemDataName) const;
  TztListItemDrawable* ztFindTextItemDataObject(const QString& AItemDataName,
                                                TztListViewItem* ADefaultItem) const;
  TztListItemDrawable* ztGetItem(int AIndex) const;
  QString GetCheckedItem(int AIndex) const;
  int GetCheckedItemCount() const;
  // A new list, owned by the caller.
  TStringList* GetValueCheckBoxList(const QString& AItemDataName) const;
  void ClearList();

  // A click on an item: checks or unchecks it when checking is on, selects it, then tells
  // OnItemClick.
  void ItemClick(TztListViewItem* AItem);
  TztListViewItem* ItemAtPoint(TPointF ALocal) const;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

  TztListItemClickEvent OnItemClick;

 protected:
  void Paint() override;

 private:
  void BuildItemAppearance();
  void ToggleChecked(TztListViewItem* AItem);
  void ClearItems();

  bool FCheckedProperty = false;
  QString FListFieldDefs;
  mutable TSearchBox* FSearchBox = nullptr;
  std::unique_ptr<TStringList> FCheckedItemGUIDs;
  float FItemHeight = 115;
  bool FSearchVisible = true;
  bool FPullToRefresh = true;
  bool FEditMode = false;
  std::vector<std::unique_ptr<TztListItemDrawable>> FAppearanceObjects;
  // The appearance of the item's own text and detail, which the card layout leaves unused.
  std::unique_ptr<TztListItemDrawable> FTextAppearance;
  std::unique_ptr<TztListItemDrawable> FDetailAppearance;
  std::vector<std::unique_ptr<TztListViewItem>> FItems;
  int FItemIndex = -1;
};

}  // namespace zt
