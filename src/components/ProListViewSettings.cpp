/*
 * Gives the list view style its default look and its list options, bringing unusable values into
 * range in the setters. Assign and the published properties go through the same setters, so the
 * limits hold on both paths.
 */
#include "components/ProListViewSettings.h"

#include "platform/rtl/RttiBuilder.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtProListViewSettings, TZtProSettings)

TZtProListViewSettings::TZtProListViewSettings() {
  SetBackgroundColor(0xFFF8FAFC);
  SetBorderColor(0xFFE2E8F0);
  SetIsTransparent(false);
  SetIsFill(true);
  SetCornerRadius(14.0f);
}

void TZtProListViewSettings::Assign(TPersistent* Source) {
  TZtProSettings::Assign(Source);
  // A source of another class hands over at most its base style; the list options here stay as
  // they are.
  auto* list = ObjectAs<TZtProListViewSettings>(Source);
  if (!list) return;
  SetViewType(list->FViewType);
  SetColCount(list->FColCount);
  SetItemHeight(list->FItemHeight);
  SetItemWidth(list->FItemWidth);
  SetItemSpace(list->FItemSpace);
}

void TZtProListViewSettings::SetViewType(TZtListViewType Value) {
  Update(FViewType, Value);
}

void TZtProListViewSettings::SetColCount(int Value) {
  if (FColCount == Value) return;
  // Zero and negative counts are stored as 1: -3 gives 1, 4 stays 4.
  FColCount = Value <= 0 ? 1 : Value;
  Changed();
}

void TZtProListViewSettings::SetItemHeight(float Value) {
  // A height of 10 becomes 24, one of 80 stays 80.
  UpdateSingle(FItemHeight, Value, std::max(24.0f, Value));
}

void TZtProListViewSettings::SetItemWidth(float Value) {
  UpdateSingle(FItemWidth, Value, std::max(40.0f, Value));
}

void TZtProListViewSettings::SetItemSpace(float Value) {
  UpdateSingle(FItemSpace, Value, std::max(0.0f, Value));
}

ZT_RTTI_CLASS(TZtProListViewSettings) {
  using S = TZtProListViewSettings;
  b.Constructor<>("Create");
  b.Published();
  b.Property("ViewType", &S::ViewType, &S::SetViewType);
  b.Property("ColCount", &S::ColCount, &S::SetColCount);
  b.Property("ItemHeight", &S::ItemHeight, &S::SetItemHeight);
  b.Property("ItemWidth", &S::ItemWidth, &S::SetItemWidth);
  b.Property("ItemSpace", &S::ItemSpace, &S::SetItemSpace);
}

}  // namespace zt
