#pragma once

#include "components/NativeWrappers.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"

#include <memory>

namespace zt {

class TDataSet;
class TStringList;

// The search box scripts create; a list view finds one placed on it by this class.
class TSearchBox : public TEdit {
  ZT_CLASS(TSearchBox, TEdit)
 public:
  explicit TSearchBox(TComponent* AOwner = nullptr) : TEdit(AOwner) {}
};

// The list scripts create: the framework's list view with a card of named parts in every item,
// filled from a dataset, with an optional set of checked items remembered by their detail text
// (the record identifier when the data has one).
class TztListView : public TListView {
  ZT_CLASS(TztListView, TListView)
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

  void ztLoadListViewDataFromDataset(TDataSet* ASource);
  TListViewItem* ztSelectedItem() const { return Selected(); }
  QString ztSelectedItemData(const QString& AItemDataName);
  TListItemText* ztFindTextItemDataObject(const QString& AItemDataName,
                                          TListViewItem* ADefaultItem);
  TTextObjectAppearance* ztGetItem(int AIndex);
  QString GetCheckedItem(int AIndex) const;
  int GetCheckedItemCount() const;
  // A new list, owned by the caller.
  TStringList* GetValueCheckBoxList(const QString& AItemDataName);
  void ClearList();

  // Checks or unchecks the item when checking is on, then the framework selects it and tells
  // OnItemClick.
  void ItemClick(TListViewItem* AItem) override;

 protected:
  QString ShownText(TListViewItem& AItem, TListItemText& APart) const override;

 private:
  void BuildItemAppearance();
  void ToggleChecked(TListViewItem* AItem);

  bool FCheckedProperty = false;
  QString FListFieldDefs;
  mutable TSearchBox* FSearchBox = nullptr;
  std::unique_ptr<TStringList> FCheckedItemGUIDs;
};

}  // namespace zt
