#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>
#include <vector>

namespace zt {

class TCollection;
class TCollectionItem;

// What TCollection::Notify reports: an item joined, is leaving the list (it may live on
// elsewhere), or is about to be freed by Delete.
enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// The item class of a collection: its metadata and its constructor, which receives the collection
// the new item joins (the original's virtual constructor of items). Obtain one with
// CollectionItemClassOf<T>().
struct TCollectionItemClassInfo {
  TClass Class = nullptr;
  TCollectionItem* (*Create)(TCollection* Collection) = nullptr;
};
using TCollectionItemClass = const TCollectionItemClassInfo*;

template <class T>
TCollectionItemClass CollectionItemClassOf() {
  static const TCollectionItemClassInfo info{
      T::StaticClass(),
      [](TCollection* collection) -> TCollectionItem* { return new T(collection); }};
  return &info;
}

// One element of a TCollection. It joins its collection in its constructor, leaves it in its
// destructor, and can move within it (SetIndex) or to another collection (SetCollection). Each
// item gets an ID, unique within its collection, that stays the same when items move.
class TCollectionItem : public TPersistent {
  ZT_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return FCollection; }
  void SetCollection(TCollection* Value);
  int ID() const { return FID; }
  // -1 outside a collection.
  int Index() const;
  // Raises EListError "List index out of bounds (%d)" for a position outside the collection.
  virtual void SetIndex(int Value);
  // The item's caption in design tools; the class name unless a descendant knows better.
  virtual QString DisplayName() const { return ClassName(); }
  virtual void SetDisplayName(const QString& Value) { Changed(false); }

  // "Owner.Property[Index]".
  QString GetNamePath() const override;
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection that this item (or, with AllItems, the whole list) changed.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

// An ordered list of items of one class that it owns. Changes are reported to `Update` (with the
// item that changed, or nullptr for the whole list) unless an update batch is open; `Notify` hears
// of every item that joins or leaves.
class TCollection : public TPersistent {
  ZT_CLASS(TCollection, TPersistent)
 public:
  explicit TCollection(TCollectionItemClass ItemClass);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  TCollectionItemClass ItemClass() const { return FItemClass; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Bad indexes raise EListError "List index out of bounds (%d)".
  TCollectionItem* Items(int Index) const;
  // Copies Value into the item at Index (Assign).
  void SetItems(int Index, TCollectionItem* Value);

  // A new item of the item class at the end.
  TCollectionItem* Add();
  // A new item at Index (0 to Count).
  TCollectionItem* Insert(int Index);
  // Frees the item at Index.
  void Delete(int Index);
  void Clear();
  // Clears and starts the IDs from 0 again.
  void ClearAndResetID();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  TCollectionItem* FindItemID(int ID) const;

  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // From another collection: clears, then adds one item per source item and assigns it.
  void Assign(TPersistent* Source) override;

  // "OwnerPath.PropName" when both are known, else the class name.
  QString GetNamePath() const override;
  // Name of the owner's property through which this collection is reached (for the name path).
  const QString& PropName() const { return FPropName; }
  void SetPropName(const QString& Value) { FPropName = Value; }
  TPersistent* Owner() const { return GetOwner(); }

 protected:
  virtual void Update(TCollectionItem* Item) {}
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}
  // Reports a change of the whole list unless an update batch is open.
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void CheckIndex(int Index) const;

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  QString FPropName;
};

// A collection that belongs to another object (a component's list property), which heads its name
// path.
class TOwnedCollection : public TCollection {
  ZT_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
      : TCollection(ItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

}  // namespace zt
