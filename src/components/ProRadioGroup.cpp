/*
 * Builds a row with ring, dot and label for each added option and marks the chosen one. The item
 * texts, rings and dots share one index, which the row also carries in its Tag. A click passes
 * that index through RowClick to SetItemIndex, which updates the markers and then fires OnChange.
 */
#include "components/ProRadioGroup.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Text.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProRadioGroup, TZtProVisualControl)

namespace {

constexpr TAlphaColor kChosen = 0xFF4C6FFF;
constexpr TAlphaColor kRing = 0xFFCBD5E1;
constexpr float kOptionRowHeight = 32;

// The group is passed as owner of each part, while parent decides where it is shown; parts are not
// stored, since AddItem creates them.
template <class T>
T* MakePart(TComponent* owner, TFmxObject* parent) {
  auto* part = new T(owner);
  part->SetStored(false);
  part->SetParent(parent);
  return part;
}

}  // namespace

TZtProRadioGroup::TZtProRadioGroup(TComponent* AOwner)
    : TZtProVisualControl(AOwner), FItems(std::make_unique<TStringList>()) {
  ApplySettings();
}

// Defined here because destroying FItems needs the full TStringList type, which the header only
// declares.
TZtProRadioGroup::~TZtProRadioGroup() = default;

void TZtProRadioGroup::SetItemIndex(int Value) {
  // Choosing the current option again fires no OnChange.
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  RefreshMarkers();
  if (OnChange) OnChange(this);
}

void TZtProRadioGroup::AddItem(const QString& AText) {
  FItems->Add(AText);
  const int index = FItems->Count() - 1;

  auto* row = MakePart<TLayout>(this, this);
  row->SetAlign(TAlignLayout::Top);
  row->SetHeight(kOptionRowHeight);
  row->SetTag(index);
  row->SetHitTest(true);
  row->SetCursor(crHandPoint);
  row->OnClick = TNotifyEvent::Bind<&TZtProRadioGroup::RowClick>(this);

  auto* ring = MakePart<TCircle>(this, row);
  ring->SetAlign(TAlignLayout::Left);
  ring->SetSize(18, 18);
  ring->Margins()->SetLeft(4);
  // Ring, dot and label take no hits, so a click anywhere on the row reaches the row itself.
  ring->SetHitTest(false);
  ring->Fill()->SetKind(TBrushKind::None);
  ring->Stroke()->SetKind(TBrushKind::Solid);
  ring->Stroke()->SetThickness(1.6f);
  ring->Stroke()->SetColor(kRing);

  auto* dot = MakePart<TCircle>(this, ring);
  dot->SetAlign(TAlignLayout::Center);
  dot->SetSize(8, 8);
  dot->SetHitTest(false);
  dot->SetVisible(false);
  dot->Fill()->SetKind(TBrushKind::Solid);
  dot->Fill()->SetColor(kChosen);
  dot->Stroke()->SetKind(TBrushKind::None);

  auto* label = MakePart<TText>(this, row);
  label->SetAlign(TAlignLayout::Client);
  label->Margins()->SetLeft(10);
  label->SetHitTest(false);
  label->SetText(AText);
  label->SetHorzTextAlign(TTextAlign::Leading);
  label->SetVertTextAlign(TTextAlign::Center);
  label->Font()->SetSize(13);
  label->SetColor(0xFF0F172A);

  FOuterRings.push_back(ring);
  FInnerDots.push_back(dot);
  // Three options give 3 * 32 + 8 = 104.
  SetHeight(float(FItems->Count()) * kOptionRowHeight + 8);
  // ItemIndex may have been set before its option existed: with 2 set on an empty group, the third
  // option added shows its dot at once, without OnChange.
  RefreshMarkers();
}

void TZtProRadioGroup::RowClick(TObject* Sender) {
  if (auto* row = ObjectAs<TComponent>(Sender)) SetItemIndex(int(row->Tag()));
}

void TZtProRadioGroup::RefreshMarkers() {
  for (std::size_t i = 0; i < FOuterRings.size() && i < FInnerDots.size(); ++i) {
    const bool chosen = int(i) == FItemIndex;
    FOuterRings[i]->Stroke()->SetColor(chosen ? kChosen : kRing);
    FInnerDots[i]->SetVisible(chosen);
  }
}

ZT_RTTI_CLASS(TZtProRadioGroup) {
  using C = TZtProRadioGroup;
  b.Public();
  b.Method("AddItem", &C::AddItem, {"AText"});
  b.Published();
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
