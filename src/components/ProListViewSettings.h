#pragma once

#include "components/ProSettings.h"

namespace zt {

// The Pro list view's style: a filled, bordered card look and list options of its own, which
// hide the base's stored-only copies and keep the layout usable with clamps.
class TZtProListViewSettings : public TZtProSettings {
  ZT_CLASS(TZtProListViewSettings, TZtProSettings)
 public:
  TZtProListViewSettings();

  // The base copy (one notification), then the list options from another list view style, each
  // notifying on its own when it changes.
  void Assign(TPersistent* Source) override;

  TZtListViewType ViewType() const { return FViewType; }
  void SetViewType(TZtListViewType Value);
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  float ItemHeight() const { return FItemHeight; }
  void SetItemHeight(float Value);
  float ItemWidth() const { return FItemWidth; }
  void SetItemWidth(float Value);
  float ItemSpace() const { return FItemSpace; }
  void SetItemSpace(float Value);

 private:
  TZtListViewType FViewType = TZtListViewType::lvList;
  int FColCount = 1;
  float FItemHeight = 64.0f;
  float FItemWidth = 180.0f;
  float FItemSpace = 12.0f;
};

}  // namespace zt
