#pragma once

#include "components/ProListViewSettings.h"
#include "components/ProVisualControl.h"

#include <vector>

namespace zt {

class TDataSet;
class TLayout;
class TScrollBox;
class TText;
class TZtProItems;
class TZtProListCard;
class TZtProListViewDesignerPanel;

// The Pro card list: a scrolling area with one card per item, laid out vertically (wide rows or a
// grid of tiles) or horizontally (a row of tiles, or a column-major grid of designer cards) by
// its list style. Items are plain cards (caption, detail, badge, accent colour) or item records,
// which show as copies of a designer panel when one is attached. A text filter hides cards that
// do not contain it; a click on a card selects its item and fires OnItemClick.
class TZtProListView : public TZtProVisualControl {
  ZT_CLASS(TZtProListView, TZtProVisualControl)
 public:
  explicit TZtProListView(TComponent* AOwner = nullptr);
  ~TZtProListView() override;

  TZtProListViewSettings* ListSettings() const;
  const QString& ListType() const { return FListType; }
  // "horizontal" in any letter case, else "vertical"; scrolls back to the start.
  void SetListType(const QString& Value);
  TZtProListViewDesignerPanel* DesignerPanel() const { return FDesignerPanel; }
  // Hides the panel; it stays where the script put it, only its look and bindings are used.
  void SetDesignerPanel(TZtProListViewDesignerPanel* ADesignerPanel);

  void AddItem(const QString& ACaption, const QString& ADetail, const QString& ABadge,
               TAlphaColor AAccentColor);
  // Keeps a copy of the record and shows it as a designer card or, without one, a plain card.
  void ztAddItem(TZtProItems* ASourceItem);
  void ClearList();
  // Clears the list and adds one record per row of an open dataset: RECORD_GUID from the field of
  // that name, the first eight fields as caption and texts, and, with a designer panel, the field
  // named like each bound control for that binding's field.
  void ztLoadProListViewDataFromDataset(TDataSet* ASource);
  void Filter(const QString& AText);
  // The clicked item record, else the first one, else nullptr.
  TZtProItems* ztSelectedItem() const;
  QString ztSelectedItemData(int AItemField) const;
  int SelectedItemIndex() const { return FSelectedItemIndex; }

  TNotifyEvent OnItemClick;

  TScrollBox* ScrollBox() const { return FScrollBox; }
  TLayout* ItemsHost() const { return FItemsHost; }
  TText* EmptyState() const { return FEmptyState; }
  const std::vector<TZtProListCard*>& Cards() const { return FCards; }
  const std::vector<TRectangle*>& TemplateCards() const { return FTemplateCards; }
  const std::vector<TZtProItems*>& Items() const { return FLegacyItems; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void ApplySettingsToContent() override { LayoutCards(); }
  void Resize() override;

 private:
  void LayoutCards();
  void LayoutPlainCards(float availW, float space, bool tile, bool vertical);
  void LayoutDesignerCards(float availW, float availH, float space, bool tile, bool vertical);
  void PlaceItemsHostForRows(float availW, int rows, float rowH, float space);
  void BuildCardFromDesigner(const TZtProItems& Item);
  void CardClick(TObject* Sender);
  void RefreshEmptyState();
  void ResetScrollAxis();

  TScrollBox* FScrollBox = nullptr;
  TLayout* FItemsHost = nullptr;
  TText* FEmptyState = nullptr;
  std::vector<TZtProListCard*> FCards;
  std::vector<TRectangle*> FTemplateCards;
  std::vector<TZtProItems*> FLegacyItems;
  int FSelectedItemIndex = -1;
  TZtProListViewDesignerPanel* FDesignerPanel = nullptr;
  QString FListType;
};

}  // namespace zt
