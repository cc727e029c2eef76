#pragma once

#include "components/ProVisualControl.h"

#include <memory>
#include <vector>

namespace zt {

class TCircle;
class TStringList;

// A vertical list of options, each a row with a ring that shows a dot when it is the chosen one.
// Options are only ever added.
class TZtProRadioGroup : public TZtProVisualControl {
  ZT_CLASS(TZtProRadioGroup, TZtProVisualControl)
 public:
  explicit TZtProRadioGroup(TComponent* AOwner = nullptr);
  ~TZtProRadioGroup() override;

  int ItemIndex() const { return FItemIndex; }
  // Any integer is kept; one outside the options marks no row.
  void SetItemIndex(int Value);
  void AddItem(const QString& AText);
  TStringList* Items() const { return FItems.get(); }
  TNotifyEvent OnChange;

  TCircle* OuterRing(int Index) const { return FOuterRings.at(Index); }
  TCircle* InnerDot(int Index) const { return FInnerDots.at(Index); }

 private:
  void RowClick(TObject* Sender);
  void RefreshMarkers();

  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  std::vector<TCircle*> FOuterRings;
  std::vector<TCircle*> FInnerDots;
};

}  // namespace zt
