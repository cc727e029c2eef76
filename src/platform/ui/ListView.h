#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Font.h"

#include <memory>
#include <vector>

namespace zt {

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

// The appearances of the parts of an item.
class TAppearanceObjects : public TPersistent {
  ZT_CLASS(TAppearanceObjects, TPersistent)
 public:
  explicit TAppearanceObjects(TListView* AView = nullptr);
  TTextObjectAppearance* Text() { return &FText; }
  TTextObjectAppearance* Detail() { return &FDetail; }

 private:
  TTextObjectAppearance FText;
  TTextObjectAppearance FDetail;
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
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AHeight);
  bool ShowsDetail() const;
  bool DetailBelow() const;

 private:
  TListView* FView;
  QString FName = QStringLiteral("ListItem");
  int FItemHeight = 44;
};

// One text part of an item (its text, its detail, or one a script names). An empty colour
// (0) takes the colour of the list's appearance for that part.
class TListItemText : public TObject {
  ZT_CLASS(TListItemText, TObject)
 public:
  explicit TListItemText(TListViewItem* AItem = nullptr, const QString& AName = {});
  // A part a script added and frees itself leaves its item first.
  ~TListItemText() override;

  const QString& Name() const { return FName; }
  void SetName(const QString& AName) { FName = AName; }
  const QString& Text() const { return FText; }
  void SetText(const QString& AText);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  TAlphaColor TextColor() const { return FTextColor; }
  void SetTextColor(TAlphaColor AColor);
  TListViewItem* Item() const { return FItem; }

 private:
  friend class TListViewItemObjects;
  void Changed();

  TListViewItem* FItem;
  TListViewItemObjects* FOwner = nullptr;  // set for the parts added by name
  QString FName;
  QString FText;
  bool FVisible = true;
  TAlphaColor FTextColor = 0;
};

// The text parts of an item: its text and detail, and any a script looks up by name.
class TListViewItemObjects : public TPersistent {
  ZT_CLASS(TListViewItemObjects, TPersistent)
 public:
  explicit TListViewItemObjects(TListViewItem* AItem = nullptr);
  ~TListViewItemObjects() override;
  TListItemText* TextObject() { return &FText; }
  TListItemText* DetailObject() { return &FDetail; }
  // The part of that name (ignoring case): "Text", "Detail" or one added before; nil otherwise.
  TListItemText* FindDrawable(const QString& AName);
  // The part of that name, added when missing.
  TListItemText* AddText(const QString& AName);

 private:
  friend class TListItemText;
  void Release(TListItemText* AText);

  TListViewItem* FItem;
  TListItemText FText;
  TListItemText FDetail;
  std::vector<std::unique_ptr<TListItemText>> FExtra;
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
  std::int64_t Tag() const { return FTag; }
  void SetTag(std::int64_t ATag) { FTag = ATag; }
  const QString& TagString() const { return FTagString; }
  void SetTagString(const QString& AText) { FTagString = AText; }
  void Changed();

 private:
  friend class TAppearanceListViewItems;
  TListView* FView;
  mutable TListViewItemObjects FObjects;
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

// A scrolling list of items, each showing a text and (by the item appearance) a detail; a click
// on an item selects it and raises OnItemClick with it.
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
  TRectF ItemRect(int AIndex) const;
  float ScrollViewPos() const { return FScroll; }
  void SetScrollViewPos(float AValue);
  void ScrollTo(int AIndex);

  // The items, their appearance or their texts changed: lay out and paint again.
  void ItemsChanged();

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseWheel(TShiftState shift, int delta, bool& handled) override;

  TListViewItemClickEvent OnItemClick;
  TNotifyEvent OnChange;

 protected:
  void Paint() override;

 private:
  void PaintItem(TCanvas* ACanvas, int AIndex);
  float ContentHeight() const;

  TAppearanceListViewItems FItems;
  TItemAppearanceProperties FItemAppearance;
  TItemAppearanceObjects FAppearanceObjects;
  int FItemIndex = -1;
  float FScroll = 0;
};

}  // namespace zt
