/*
 * Keeps a list of bitmaps by scale and finds the one that suits a requested scale. The list owns
 * its items, and each item points back through FOwner so that it can take itself out when it is
 * destroyed from elsewhere. A change to an item's bitmap or scale travels through its FChanged
 * callback to the list's Changed, and from there to OnChanged.
 */
#include "platform/ui/MultiResBitmap.h"

#include "platform/rtl/RttiBuilder.h"

#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TCustomBitmapItem, TPersistent)
ZT_DEFINE_CLASS(TMultiResBitmap, TPersistent)

TCustomBitmapItem::TCustomBitmapItem(float AScale, std::function<void()> AChanged)
    : FScale(AScale > 0 ? AScale : 1), FChanged(std::move(AChanged)) {
  FBitmap.OnChanged = [this] {
    if (FChanged) FChanged();
  };
}

TCustomBitmapItem::~TCustomBitmapItem() {
  if (FOwner) FOwner->Release(this);
}

void TCustomBitmapItem::SetScale(float AScale) {
  if (AScale <= 0) return;
  FScale = AScale;
  if (FChanged) FChanged();
}

TCustomBitmapItem* TMultiResBitmap::Items(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[std::size_t(AIndex)].get() : nullptr;
}

TMultiResBitmap::~TMultiResBitmap() {
  // Clear reports a change; dropping the handler first keeps that call from reaching a listener
  // during destruction.
  OnChanged = nullptr;
  Clear();
}

TCustomBitmapItem* TMultiResBitmap::Add() {
  FItems.push_back(std::make_unique<TCustomBitmapItem>(1.0f, [this] { Changed(); }));
  FItems.back()->FOwner = this;
  Changed();
  return FItems.back().get();
}

void TMultiResBitmap::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // The item leaves the list and loses its FOwner before it is destroyed, so its destructor does
  // not call Release on a list that is being edited.
  std::unique_ptr<TCustomBitmapItem> item = std::move(FItems[std::size_t(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  item->FOwner = nullptr;
  item.reset();
  Changed();
}

void TMultiResBitmap::Clear() {
  // Moved to a local first, so that the list already reads as empty while the items are destroyed.
  std::vector<std::unique_ptr<TCustomBitmapItem>> items = std::move(FItems);
  FItems.clear();
  for (auto& item : items) item->FOwner = nullptr;
  items.clear();
  Changed();
}

// Called from the item's destructor, so the unique_ptr has to let go of the item before the erase;
// otherwise it would be deleted twice.
void TMultiResBitmap::Release(TCustomBitmapItem* AItem) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if (it->get() != AItem) continue;
    (void)it->release();
    FItems.erase(it);
    Changed();
    return;
  }
}

TCustomBitmapItem* TMultiResBitmap::ItemByScale(float AScale, bool AExactMatch,
                                                bool AIncludeEmpty) const {
  TCustomBitmapItem* best = nullptr;
  for (const auto& item : FItems) {
    if (!AIncludeEmpty && item->IsEmpty()) continue;
    const float distance = std::fabs(item->Scale() - AScale);
    if (AExactMatch && distance > 1e-4f) continue;
    // Only a strictly nearer item replaces the best, so a tie keeps the earlier one: with scales 1
    // and 2, a request for 1.5 gives whichever comes first.
    if (!best || distance < std::fabs(best->Scale() - AScale)) best = item.get();
  }
  return best;
}

TBitmap* TMultiResBitmap::Bitmaps(float AScale) {
  TCustomBitmapItem* item = ItemByScale(AScale, true, true);
  if (!item) {
    item = Add();
    item->SetScale(AScale);
  }
  return item->Bitmap();
}

TBitmap* TMultiResBitmap::BestBitmap() const {
  TCustomBitmapItem* item = ItemByScale(1, false, false);
  return item ? item->Bitmap() : nullptr;
}

void TMultiResBitmap::Changed() {
  if (OnChanged) OnChanged();
}

ZT_RTTI_CLASS(TCustomBitmapItem) {
  using C = TCustomBitmapItem;
  b.Public();
  b.Property("IsEmpty", &C::IsEmpty);
  b.Published();
  b.Property("Scale", &C::Scale, &C::SetScale);
  b.Property("Bitmap", &C::Bitmap);
}

ZT_RTTI_CLASS(TMultiResBitmap) {
  using C = TMultiResBitmap;
  b.Method("Add", &C::Add);
  b.Method("Delete", &C::Delete, {"Index"});
  b.Method("Clear", &C::Clear);
  b.Method("ItemByScale", &C::ItemByScale, {"AScale", "AExactMatch", "AIncludeEmpty"});
  b.Public();
  b.Property("Count", &C::Count);
  b.IndexedProperty("Items", &C::Items, nullptr, true, {"Index"});
  b.IndexedProperty("Bitmaps", &C::Bitmaps, nullptr, false, {"Scale"});
}

}  // namespace zt
