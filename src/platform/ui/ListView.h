#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Font.h"
#include "platform/ui/ListItemDrawables.h"

#include <map>
#include <memory>
#include <vector>

namespace zt {

class TEdit;
class TListView;
class TListViewItem;
class TListViewItemObjects;

// How the text objects of one kind (every item's text, or every item's detail) look, unless an
// item's own object says otherwise.
class TTextObjectAppearance : public TPersistent {
  ZT_CLASS(TTextObjectAppearance, TPersistent)
 public:
  TTextObjectAppearance(TListView* AView = nullptr, float AFontSize = TFont::kDefaultSize,
                        TAlphaColor AColor = TAlphaColors::Black);

  TFont* Font() { return &FFont; }
  TAlphaColor TextColor() const { return FTextColor; }
  void SetTextColor(TAlphaColor AColor);
  TTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TTextAlign AAlign);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

 private:
  void Changed();

  TListView* FView;
  TFont FFont;
  TAlphaColor FTextColor;
  TTextAlign FTextAlign = TTextAlign::Leading;
  bool FWordWrap = false;
  bool FVisible = true;
};

// The appearances of the parts of an item: how its text and detail look, and the named parts of
// a dynamic appearance, which every item added afterwards gets a copy of.
class TAppearanceObjects : public TPersistent {
  ZT_CLASS(TAppearanceObjects, TPersistent)
 public:
  explicit TAppearanceObjects(TListView* AView = nullptr);
  TTextObjectAppearance* Text() { return &FText; }
  TTextObjectAppearance* Detail() { return &FDetail; }

  int ObjectCount() const { return int(FObjects.size()); }
  TListItemDrawable* Objects(int AIndex) const { return FObjects[std::size_t(AIndex)].get(); }
  TListItemDrawable* AddObject(std::unique_ptr<TListItemDrawable> APart);
  void ClearObjects() { FObjects.clear(); }

 private:
  TTextObjectAppearance FText;
  TTextObjectAppearance FDetail;
  std::vector<std::unique_ptr<TListItemDrawable>> FObjects;
};

// The appearance objects of a list view's items.
class TItemAppearanceObjects : public TPersistent {
  ZT_CLASS(TItemAppearanceObjects, TPersistent)
 public:
  explicit TItemAppearanceObjects(TListView* AView = nullptr) : FItemObjects(AView) {}
  TAppearanceObjects* ItemObjects() { return &FItemObjects; }

 private:
  TAppearanceObjects FItemObjects;
};

// The layout of every item: its named appearance and its height. Appearances whose name says
// "RightDetail" show the detail at the item's right, "BottomDetail" under the text; the others
// show the text alone.
class TItemAppearanceProperties : public TPersistent {
  ZT_CLASS(TItemAppearanceProperties, TPersistent)
 public:
  explicit TItemAppearanceProperties(TListView* AView = nullptr) : FView(AView) {}
  const QString& ItemAppearance() const { return FName; }
  void SetItemAppearance(const QString& AName);
  // The appearance of items in edit mode.
  const QString& ItemEditAppearance() const { return FEditName; }
  void SetItemEditAppearance(const QString& AName) { FEditName = AName; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AHeight);
  bool ShowsDetail() const;
  bool DetailBelow() const;

 private:
  TListView* FView;
  QString FName = QStringLiteral("ListItem");
  QString FEditName = QStringLiteral("ListItemShowCheck");
  int FItemHeight = 44;
};

// The parts of an item: its text and detail, and the named parts its list's dynamic appearance
// gave it or a script added.
class TListViewItemObjects : public TPersistent {
  ZT_CLASS(TListViewItemObjects, TPersistent)
 public:
  explicit TListViewItemObjects(TListViewItem* AItem = nullptr);
  ~TListViewItemObjects() override;
  TListItemText* TextObject() { return &FText; }
  TListItemText* DetailObject() { return &FDetail; }
  // The part of that name (ignoring case): "Text", "Detail" or one of the named parts; nil
  // otherwise.
  TListItemDrawable* FindDrawable(const QString& AName);
  // The text part of that name; nil when there is none or the part of that name is no text.
  TListItemText* FindText(const QString& AName);
  // The text part of that name, added when missing.
  TListItemText* AddText(const QString& AName);
  // Takes the part as one of the named parts.
  TListItemDrawable* AddDrawable(std::unique_ptr<TListItemDrawable> APart);
  // The named parts, in the order they were added.
  int DrawableCount() const { return int(FParts.size()); }
  TListItemDrawable* Drawables(int AIndex) const { return FParts[std::size_t(AIndex)].get(); }

 private:
  friend class TListItemDrawable;
  void Release(TListItemDrawable* APart);

  TListViewItem* FItem;
  TListItemText FText;
  TListItemText FDetail;
  std::vector<std::unique_ptr<TListItemDrawable>> FParts;
};

// One item of a list view. It belongs to the view's item list, which frees it.
class TListViewItem : public TObject {
  ZT_CLASS(TListViewItem, TObject)
 public:
  explicit TListViewItem(TListView* AView = nullptr);
  // An item freed by a script leaves its list first.
  ~TListViewItem() override;

  TListView* ListView() const { return FView; }
  QString Text() const { return FObjects.TextObject()->Text(); }
  void SetText(const QString& AText) { FObjects.TextObject()->SetText(AText); }
  QString Detail() const { return FObjects.DetailObject()->Text(); }
  void SetDetail(const QString& AText) { FObjects.DetailObject()->SetText(AText); }
  TListViewItemObjects* Objects() { return &FObjects; }
  // Position in the list, -1 once taken out.
  int Index() const;
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AIndex) { FImageIndex = AIndex; }
  // Values kept with the item by name (names compare exactly). Setting one also sets the text
  // of the text part of that name.
  Variant Data(const QString& AName) const;
  void SetData(const QString& AName, const Variant& AValue);
  bool HasData(const QString& AName) const { return FData.count(AName) != 0; }
  std::int64_t Tag() const { return FTag; }
  void SetTag(std::int64_t ATag) { FTag = ATag; }
  const QString& TagString() const { return FTagString; }
  void SetTagString(const QString& AText) { FTagString = AText; }
  void Changed();

 private:
  friend class TAppearanceListViewItems;
  TListView* FView;
  mutable TListViewItemObjects FObjects;
  std::map<QString, Variant> FData;
  bool FChecked = false;
  int FImageIndex = -1;
  std::int64_t FTag = 0;
  QString FTagString;
};

// A list view's items, in order. Items are created by Add or Insert and freed by Delete, Clear or
// the list view.
class TAppearanceListViewItems : public TPersistent {
  ZT_CLASS(TAppearanceListViewItems, TPersistent)
 public:
  explicit TAppearanceListViewItems(TListView* AView = nullptr) : FView(AView) {}
  ~TAppearanceListViewItems() override;

  int Count() const { return int(FItems.size()); }
  // nil outside 0 .. Count - 1.
  TListViewItem* Item(int AIndex) const;
  TListViewItem* Add();
  // An index outside 0 .. Count appends.
  TListViewItem* Insert(int AIndex);
  // An index outside the list does nothing.
  void Delete(int AIndex);
  void Clear();
  int IndexOf(const TListViewItem* AItem) const;

 private:
  friend class TListViewItem;
  void Changed();
  // Lets go of an item that is being freed elsewhere.
  void Release(TListViewItem* AItem);

  TListView* FView;
  std::vector<std::unique_ptr<TListViewItem>> FItems;
};

// A scrolling list of items, each showing a text and (by the item appearance) a detail, or the
// named parts of a dynamic appearance; a click on an item selects it and raises OnItemClick with
// it. Its own search field, when shown, keeps the items whose text holds what is typed in it.
class TListView : public TControl {
  ZT_CLASS(TListView, TControl)
 public:
  explicit TListView(TComponent* AOwner = nullptr);
  ~TListView() override;

  TAppearanceListViewItems* Items() { return &FItems; }
  TItemAppearanceProperties* ItemAppearance() { return &FItemAppearance; }
  TItemAppearanceObjects* ItemAppearanceObjects() { return &FAppearanceObjects; }
  int ItemCount() const { return FItems.Count(); }
  int ItemIndex() const { return FItemIndex; }
  // Anything outside the items clears the selection; OnChange follows a change.
  void SetItemIndex(int AIndex);
  TListViewItem* Selected() const { return FItems.Item(FItemIndex); }
  float ItemHeight() const { return float(FItemAppearance.ItemHeight()); }
  // The item under a local point, -1 for none.
  int ItemAt(TPointF ALocal) const;
  // Where the item shows; an empty rectangle for an item the search leaves out.
  TRectF ItemRect(int AIndex) const;
  float ScrollViewPos() const { return FScroll; }
  void SetScrollViewPos(float AValue);
  void ScrollTo(int AIndex);

  bool SearchVisible() const { return FSearch != nullptr; }
  void SetSearchVisible(bool AValue);
  // The list's own search field while it shows, else nil.
  TEdit* SearchField() const { return FSearch; }
  bool PullToRefresh() const { return FPullToRefresh; }
  void SetPullToRefresh(bool AValue) { FPullToRefresh = AValue; }
  bool EditMode() const { return FEditMode; }
  void SetEditMode(bool AValue);

  // The items, their appearance or their texts changed: lay out and paint again.
  void ItemsChanged();
  // A click on the item: it becomes the selected one and OnItemClick is told.
  virtual void ItemClick(TListViewItem* AItem);

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseWheel(TShiftState shift, int delta, bool& handled) override;

  TListViewItemClickEvent OnItemClick;
  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  // The text a text part of a dynamic appearance shows for the item.
  virtual QString ShownText(TListViewItem& AItem, TListItemText& APart) const;

 private:
  void PaintItem(TCanvas* ACanvas, int AIndex);
  void PaintTextAndDetail(TCanvas* ACanvas, TListViewItem& AItem, const TRectF& ARect);
  void PaintParts(TCanvas* ACanvas, TListViewItem& AItem, const TRectF& ARect);
  void SearchChanged(TObject* Sender);
  void ApplySearch();
  // The items shown, in rows from the top: the row's item, and the row of an item (-1 when
  // the search leaves it out).
  int ShownCount() const;
  int ShownItem(int ARow) const;
  int RowOf(int AIndex) const;
  // The top of the items' area, below the search field.
  float ItemsTop() const;
  float ContentHeight() const;

  TAppearanceListViewItems FItems;
  TItemAppearanceProperties FItemAppearance;
  TItemAppearanceObjects FAppearanceObjects;
  int FItemIndex = -1;
  float FScroll = 0;
  TEdit* FSearch = nullptr;  // a child the list owns
  QString FSearchText;
  // With a search text: the indexes of the items that hold it, in order.
  std::vector<int> FShown;
  bool FPullToRefresh = false;
  bool FEditMode = false;
};

}  // namespace zt
