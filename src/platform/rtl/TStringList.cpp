/*
 * Keeps strings and their objects together in one vector and, while FSorted is set, relies on that
 * vector being in CompareStrings order. Adding to a sorted list asks Find for the position and
 * then goes through InsertItem; an unsorted list appends. Edits to the items run between Changing
 * and Changed, which stay silent while an update batch is open. Switching sorting on, or changing
 * case sensitivity on a sorted list, sorts again, because Find's binary search gives wrong answers
 * on any other order.
 */
#include "platform/rtl/TStringList.h"

#include "platform/rtl/RttiBuilder.h"

#include <algorithm>
#include <utility>

namespace zt {

ZT_DEFINE_CLASS(TStringList, TStrings)
ZT_RTTI_CLASS(TStringList) {
  b.Constructor();
  b.Method("Find", &TStringList::Find, {"S", "Index"});
  b.Method("Sort", &TStringList::Sort);
  b.Property("Sorted", &TStringList::Sorted, &TStringList::SetSorted);
  b.Property("Duplicates", &TStringList::Duplicates, &TStringList::SetDuplicates);
  b.Property("CaseSensitive", &TStringList::CaseSensitive, &TStringList::SetCaseSensitive);
  b.Property("OwnsObjects", &TStringList::OwnsObjects, &TStringList::SetOwnsObjects);
  b.Event("OnChange", &TStringList::OnChange);
  b.Event("OnChanging", &TStringList::OnChanging);
}

TStringList::~TStringList() {
  // Handlers go first, so an owned object whose destructor touches the list does not fire them.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (auto& item : FList) delete item.FObject;
}

QString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FString;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FObject;
}

// Overwrites the string in place and leaves the object alone; the inherited delete and insert
// would free an owned object.
void TStringList::Put(int Index, const QString& S) {
  CheckNotSorted();
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FObject = AObject;
  Changed();
}

void TStringList::Insert(int Index, const QString& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const QString& S, TObject* AObject) {
  CheckNotSorted();
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // Fetched before the erase and freed after it, so the list no longer holds the pointer when the
  // object's destructor runs.
  TObject* object = FList[static_cast<std::size_t>(Index)].FObject;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete object;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  // Swapping the items out first means that destructors of owned objects find the list already
  // empty.
  std::vector<TStringItem> old;
  old.swap(FList);
  if (FOwnsObjects)
    for (auto& item : old) delete item.FObject;
  Changed();
}

int TStringList::Add(const QString& S) {
  return AddObject(S, nullptr);
}

int TStringList::AddObject(const QString& S, TObject* AObject) {
  int index = GetCount();
  // An unsorted list skips Find and keeps index at the end. On a sorted list Find sets index to
  // the match or the insertion point; with dupIgnore a match is returned as it is and AObject is
  // not stored.
  if (FSorted && Find(S, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return index;
      case dupError:
        // Error throws, so control does not run on into dupAccept.
        Error(QStringLiteral("String list does not allow duplicates"));
      case dupAccept:
        break;
    }
  }
  // InsertObject would refuse a sorted list, so the item goes in directly at the position found.
  InsertItem(index, S, AObject);
  return index;
}

int TStringList::IndexOf(const QString& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int index = -1;
  return Find(S, index) ? index : -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked up front and moved in place: a delete and re-insert would free an owned object, and a
  // failing insert would lose the string.
  CheckNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  auto first = FList.begin();
  // Rotating the span between the two indexes shifts the items in between by one. With A B C D,
  // Move(0, 2) gives B C A D and Move(2, 0) gives C A B D.
  if (CurIndex < NewIndex)
    std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else
    std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
  Changed();
}

void TStringList::Assign(TPersistent* Source) {
  auto* source = ObjectAs<TStringList>(Source);
  if (!source || source == this) {
    TStrings::Assign(Source);
    return;
  }
  // An exact copy: the items in the source's order, then its sort settings.
  FSorted = false;
  // With FSorted off the items are appended without a search or a duplicate check. FSorted is set
  // last, once FCaseSensitive matches the order just copied.
  TStrings::Assign(Source);
  FCaseSensitive = source->FCaseSensitive;
  FDuplicates = source->FDuplicates;
  FSorted = source->FSorted;
}

bool TStringList::Find(const QString& S, int& Index) const {
  bool found = false;
  int low = 0;
  int high = GetCount() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int c = CompareStrings(FList[static_cast<std::size_t>(middle)].FString, S);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // Setting low to middle ends the loop at the first hit, since high is already below it.
        // With dupAccept the search goes on to the left: in a, b, b, c a search for b hits 1, then
        // tries 0, and ends with Index 1.
        if (FDuplicates != dupAccept) low = middle;
      }
    }
  }
  Index = low;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int i, int j) {
    return list->CompareStrings(list->FList[static_cast<std::size_t>(i)].FString,
                                list->FList[static_cast<std::size_t>(j)].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // A list that needs no sorting fires no events.
  if (FSorted || GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1, Compare);
  Changed();
}

void TStringList::QuickSort(int L, int R, const TStringListSortCompare& Compare) {
  // The comparison sees indexes into the live list, so items are exchanged in place. The bounds
  // checks on the scans keep an inconsistent comparison from running off the list.
  while (L < R) {
    int i = L;
    int j = R;
    // The pivot is an index, not a copy, because Compare takes indexes. When a swap moves the
    // pivot item, the index must follow it: sorting C A B starts with pivot 1 (A), swaps 0 and 1,
    // and the pivot becomes 0.
    int pivot = L + (R - L) / 2;
    do {
      while (i < R && Compare(this, i, pivot) < 0) ++i;
      while (j > L && Compare(this, j, pivot) > 0) --j;
      if (i <= j) {
        if (i != j)
          std::swap(FList[static_cast<std::size_t>(i)], FList[static_cast<std::size_t>(j)]);
        if (pivot == i)
          pivot = j;
        else if (pivot == j)
          pivot = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller part so the depth stays logarithmic.
    if (j - L < R - i) {
      if (L < j) QuickSort(L, j, Compare);
      L = i;
    } else {
      if (i < R) QuickSort(i, R, Compare);
      R = j;
    }
  }
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Must run while FSorted is still false, as CustomSort ignores a sorted list.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // Both SetSorted and CustomSort return early on a sorted list, so the flag is dropped to force
    // a sort under the new comparison.
    FSorted = false;
    SetSorted(true);
  }
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
  return FCaseSensitive ? CompareWithCase(S1, S2) : CompareIgnoringCase(S1, S2);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
}

void TStringList::CheckNotSorted() const {
  if (FSorted) Error(QStringLiteral("Operation not allowed on sorted list"));
}

// Room grows at least twofold, so that many small batches still add in amortised constant time.
void TStringList::ExpectCount(int Count) {
  const auto wanted = static_cast<std::size_t>(std::max(Count, 0));
  // With a capacity of 100, a wanted 101 reserves 200, while a wanted 500 reserves 500.
  if (wanted > FList.capacity()) FList.reserve(std::max(wanted, FList.capacity() * 2));
}

void TStringList::InsertItem(int Index, const QString& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

}  // namespace zt
