#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TStrings.h"

#include <functional>
#include <vector>

namespace zt {

// What a sorted list does with a string it already holds: keep the one it has (dupIgnore), take
// both (dupAccept) or refuse with EStringListError "String list does not allow duplicates".
enum TDuplicates { dupIgnore, dupAccept, dupError };
ZT_RTTI_ENUM(TDuplicates, dupIgnore, dupAccept, dupError)

class TStringList;
// Compares the strings at two indexes of the list: negative, zero or positive.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

// The string list of the runtime library: strings with objects in memory, optionally kept sorted.
// Comparisons ignore case unless CaseSensitive. A sorted list refuses positional changes (Insert,
// Put, Move) with EStringListError "Operation not allowed on sorted list"; bad indexes raise
// EStringListError "List index out of bounds (%d)".
class TStringList : public TStrings {
  ZT_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  // With OwnsObjects the list frees the objects of the strings it deletes, and all on destruction.
  explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  ~TStringList() override;

  QString Get(int Index) const override;
  int GetCount() const override { return static_cast<int>(FList.size()); }
  TObject* GetObject(int Index) const override;
  void Put(int Index, const QString& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const QString& S) override;
  void InsertObject(int Index, const QString& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  int Add(const QString& S) override;
  int AddObject(const QString& S, TObject* AObject) override;
  int IndexOf(const QString& S) const override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  void Assign(TPersistent* Source) override;

  // Binary search of a sorted list. Returns whether S is there; Index is its position (with
  // dupAccept the first of equal strings), or where it would be inserted.
  bool Find(const QString& S, int& Index) const;
  // Sorting leaves an already sorted list alone.
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  // Fired after (OnChange) and before (OnChanging) every change, or once around a batch.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool Updating) override;
  void ExpectCount(int Count) override;
  int CompareStrings(const QString& S1, const QString& S2) const override;
  const QString* HeldString(int Index) const override {
    return &FList[static_cast<std::size_t>(Index)].FString;
  }
  virtual void Changed();
  virtual void Changing();

 private:
  struct TStringItem {
    QString FString;
    TObject* FObject = nullptr;
  };

  void CheckIndex(int Index) const;
  void CheckNotSorted() const;
  void InsertItem(int Index, const QString& S, TObject* AObject);
  void QuickSort(int L, int R, const TStringListSortCompare& Compare);

  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
};

}  // namespace zt
