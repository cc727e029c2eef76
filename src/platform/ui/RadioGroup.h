#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace zt {

class TStringList;
class TRadioGroup;

// The title of a radio group: the caption in the top edge of its frame.
class TUIPackRadioGroupTitle : public TObject {
  ZT_CLASS(TUIPackRadioGroupTitle, TObject)
 public:
  explicit TUIPackRadioGroupTitle(TRadioGroup* group = nullptr) : FGroup(group) {}
  QString Text() const;
  void SetText(const QString& text);

 private:
  TRadioGroup* FGroup;
};

// A framed group of round choices, one per line of Items, laid out in Columns; a click on a
// choice makes it the ItemIndex. The caption sits in the top edge of the frame.
class TRadioGroup : public TControl {
  ZT_CLASS(TRadioGroup, TControl)
 public:
  explicit TRadioGroup(TComponent* owner = nullptr);
  ~TRadioGroup() override;

  TStringList* Items() const { return FItems.get(); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  int Columns() const { return FColumns; }
  void SetColumns(int columns);
  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  TUIPackRadioGroupTitle* Title() const { return FTitle.get(); }

  // The area of choice `index` in local coordinates (for painting and hit tests).
  TRectF ItemRect(int index) const;

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;

  TNotifyEvent OnChange;

 protected:
  void Paint() override;

 private:
  void ItemsChanged(TObject*);

  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  int FColumns = 1;
  QString FText;
  std::unique_ptr<TUIPackRadioGroupTitle> FTitle;
};

}  // namespace zt
