/*
 * Keeps an ordered list of owned items and the two-way link between list and item. Joining and
 * leaving both go through the item's SetCollection or destructor, which call InsertItem and
 * RemoveItem; these alone add to and erase from FItems, and they set the item's back pointer.
 * After a change the collection calls Update, unless FUpdateCount shows an open batch, in which
 * case the last EndUpdate reports once for the whole list.
 */
#include "platform/rtl/TCollection.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"

#include <algorithm>
#include <utility>

namespace zt {

ZT_DEFINE_CLASS(TCollectionItem, TPersistent)
ZT_RTTI_CLASS(TCollectionItem) {
  b.Property("Collection", &TCollectionItem::Collection, &TCollectionItem::SetCollection);
  b.Property("ID", &TCollectionItem::ID);
  b.Property("Index", &TCollectionItem::Index, &TCollectionItem::SetIndex);
  b.Property("DisplayName", &TCollectionItem::DisplayName, &TCollectionItem::SetDisplayName);
}

ZT_DEFINE_CLASS(TCollection, TPersistent)
ZT_RTTI_CLASS(TCollection) {
  b.Method("Add", &TCollection::Add);
  b.Method("Insert", &TCollection::Insert, {"Index"});
  b.Method("Delete", &TCollection::Delete, {"Index"});
  b.Method("Clear", &TCollection::Clear);
  b.Method("BeginUpdate", &TCollection::BeginUpdate);
  b.Method("EndUpdate", &TCollection::EndUpdate);
  b.Method("FindItemID", &TCollection::FindItemID, {"ID"});
  b.Method("Exchange", &TCollection::Exchange, {"Index1", "Index2"});
  b.Property("Count", &TCollection::Count);
  b.Property("Owner", &TCollection::Owner);
  b.IndexedProperty("Items", &TCollection::Items, &TCollection::SetItems, true, {"Index"});
}

ZT_DEFINE_CLASS(TOwnedCollection, TCollection)

namespace {

[[noreturn]] void ListIndexError(int index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace

TCollectionItem::TCollectionItem(TCollection* Collection) {
  SetCollection(Collection);
}

// Leaving the list here is what lets the loops that delete FItems.back() come to an end. A
// descendant's own part is already destroyed when Notify hears of it.
TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

// The item leaves the old list before it joins the new one, where it gets a new ID. With nullptr
// it ends up in no collection, and the caller has to free it.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  const int current = Index();
  // An item outside a collection ignores the call, whatever the value.
  if (current < 0 || current == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<int>(items.size())) ListIndexError(Value);
  auto first = items.begin();
  // Only the stretch between the two positions shifts. In A B C D, moving 0 to 2 gives B C A D,
  // and moving 3 to 1 gives A D B C.
  if (current < Value)
    std::rotate(first + current, first + current + 1, first + Value + 1);
  else
    std::rotate(first + Value, first + current, first + current + 1);
  Changed(true);
}

QString TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
}

TPersistent* TCollectionItem::GetOwner() const {
  return FCollection;
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}

// Each delete shrinks FItems through the item's destructor. Descendants of the collection are gone
// by now, so their Notify overrides are not called.
TCollection::~TCollection() {
  // No change reports while the list goes away.
  FUpdateCount = 1;
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) {
  Items(Index)->Assign(Value);
}

// Creating the item is enough to add it, as its constructor joins the collection. Notify and
// Update therefore run before the constructor body of the item's descendant class.
TCollectionItem* TCollection::Add() {
  return FItemClass->Create(this);
}

// The index is checked before the item exists, so a bad one leaves nothing behind. Count itself is
// allowed and means append; a smaller index causes a second Update from the move.
TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

// Notify hears cnDeleting here and then cnExtracting from the item's destructor; Clear sends only
// the latter.
void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;
}

// The batch turns the reports of the single items into one. It must be closed on the error path
// too, or later changes would go unreported.
void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::ClearAndResetID() {
  Clear();
  // Safe to restart only with the list empty, as a remaining item could otherwise share its ID
  // with a new one.
  FNextID = 0;
}

void TCollection::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
  Changed();
}

void TCollection::Move(int CurIndex, int NewIndex) {
  Items(CurIndex)->SetIndex(NewIndex);
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (auto* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() {
  ++FUpdateCount;
}

// Batches nest: going from 2 to 1 reports nothing, from 1 to 0 reports the whole list, even if
// nothing changed. A surplus call is ignored.
void TCollection::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = ObjectAs<TCollection>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Clearing would otherwise destroy the very items to be copied.
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    for (auto* sourceItem : source->FItems) Add()->Assign(sourceItem);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

QString TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (!owner || FPropName.isEmpty()) return ClassName();
  const QString ownerPath = owner->GetNamePath();
  if (ownerPath.isEmpty()) return ClassName();
  return ownerPath + u'.' + FPropName;
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

// The links and the ID are set before Notify, so a handler sees a complete member.
void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

// Notify comes first, while the item still has its collection and index; Update comes once it is
// out.
void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
}

}  // namespace zt
