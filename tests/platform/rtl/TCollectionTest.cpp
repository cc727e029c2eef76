/*
 * Tests an owned collection through a small item class with a title and a collection class that
 * records each Update and Notify call it receives. The tests change the collection and then
 * compare the titles in order, the item IDs and the recorded calls. Adding, deleting and an item's
 * own Changed call all end in Update unless an update block is open, whereas Notify is not held
 * back. The collection owns its items, so the raw pointers used here are valid until the item is
 * deleted or the collection goes.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TCollection.h"
#include "platform/rtl/TComponent.h"

#include "platform/rtl/QtTestPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace zt {
namespace {

class TColumn : public TCollectionItem {
  ZT_CLASS(TColumn, TCollectionItem)
 public:
  explicit TColumn(TCollection* Collection) : TCollectionItem(Collection) {}
  QString Title;
  // Changed(false) makes the collection report this one item. Writing Title directly, as AddColumn
  // does, reports nothing.
  void SetTitle(const QString& value) {
    Title = value;
    Changed(false);
  }
  // Copies from another column; a source of a different class is left to the base class.
  void Assign(TPersistent* Source) override {
    if (auto* other = ObjectAs<TColumn>(Source)) {
      Title = other->Title;
      return;
    }
    TCollectionItem::Assign(Source);
  }
};
ZT_DEFINE_CLASS(TColumn, TCollectionItem)

// Records what the collection reports.
class TColumns : public TOwnedCollection {
  ZT_CLASS(TColumns, TOwnedCollection)
 public:
  // The item class handed over here is what Add and Insert create, and that makes the static_casts
  // to TColumn below valid.
  explicit TColumns(TPersistent* owner)
      : TOwnedCollection(owner, CollectionItemClassOf<TColumn>()) {}
  TColumn* AddColumn(const QString& title) {
    auto* column = static_cast<TColumn*>(Add());
    column->Title = title;
    return column;
  }
  QStringList Titles() const {
    QStringList result;
    for (int i = 0; i < Count(); ++i) result << static_cast<TColumn*>(Items(i))->Title;
    return result;
  }
  // A null entry stands for a change of the collection as a whole, a pointer for a change of that
  // item.
  std::vector<TCollectionItem*> Updates;
  std::vector<TCollectionNotification> Notes;

 protected:
  void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    Notes.push_back(Action);
  }
};
ZT_DEFINE_CLASS(TColumns, TOwnedCollection)

TEST(TCollectionTest, AddInsertDeleteAndIDs) {
  TColumns columns(nullptr);
  auto* a = columns.AddColumn("a");
  auto* b = columns.AddColumn("b");
  EXPECT_EQ(a->ClassName(), "TColumn");
  EXPECT_EQ(a->Collection(), &columns);
  EXPECT_EQ(b->ID(), 1);
  auto* first = static_cast<TColumn*>(columns.Insert(0));
  first->Title = "first";
  EXPECT_EQ(columns.Titles(), (QStringList{"first", "a", "b"}));
  // IDs follow creation, not place: the third item made gets 2 although it stands at index 0.
  EXPECT_EQ(first->ID(), 2);
  EXPECT_EQ(columns.FindItemID(1), b);
  // Delete takes an index: 1 is now "a", whose ID 0 then finds nothing.
  columns.Delete(1);
  EXPECT_EQ(columns.Titles(), (QStringList{"first", "b"}));
  EXPECT_EQ(columns.FindItemID(0), nullptr);
  delete b;  // an item freed directly leaves its collection
  EXPECT_EQ(columns.Count(), 1);
  columns.ClearAndResetID();
  EXPECT_EQ(columns.Add()->ID(), 0);
  // Index 5 lies beyond the single item present, and the failed insert must not leave a new item
  // behind.
  EXPECT_THROW(columns.Insert(5), EListError);
  EXPECT_EQ(columns.Count(), 1);
}

TEST(TCollectionTest, IndexMoves) {
  TColumns columns(nullptr);
  for (auto* t : {"a", "b", "c", "d"}) columns.AddColumn(t);
  columns.Items(0)->SetIndex(3);
  EXPECT_EQ(columns.Titles(), (QStringList{"b", "c", "d", "a"}));
  // Moving shifts the items between the two places, while Exchange swaps just the two named.
  columns.Move(3, 1);
  EXPECT_EQ(columns.Titles(), (QStringList{"b", "a", "c", "d"}));
  columns.Exchange(0, 3);
  EXPECT_EQ(columns.Titles(), (QStringList{"d", "a", "c", "b"}));
  EXPECT_EQ(columns.Items(2)->Index(), 2);
  try {
    // With four items the highest index is 3; the count itself is refused, and the order stays as
    // it was.
    columns.Items(1)->SetIndex(4);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (4)");
  }
  EXPECT_THROW(columns.Items(-1), EListError);
  EXPECT_EQ(columns.Titles(), (QStringList{"d", "a", "c", "b"}));
}

TEST(TCollectionTest, UpdatesAndNotifications) {
  TColumns columns(nullptr);
  auto* a = columns.AddColumn("a");
  EXPECT_EQ(columns.Notes, std::vector<TCollectionNotification>{cnAdded});
  EXPECT_EQ(columns.Updates, std::vector<TCollectionItem*>{nullptr});
  columns.Updates.clear();
  a->SetTitle("A");
  EXPECT_EQ(columns.Updates, std::vector<TCollectionItem*>{a});
  columns.Updates.clear();
  // Inside the block an add, a title change and a delete send no Update. EndUpdate then sends a
  // single one with null for all three.
  columns.BeginUpdate();
  columns.AddColumn("b");
  a->SetTitle("x");
  columns.Delete(0);
  EXPECT_TRUE(columns.Updates.empty());
  columns.EndUpdate();
  EXPECT_EQ(columns.Updates, std::vector<TCollectionItem*>{nullptr});
  // A deletion is reported twice, as cnDeleting and then cnExtracting. The two cnAdded come from
  // the columns "a" and "b".
  EXPECT_EQ(columns.Notes,
            (std::vector<TCollectionNotification>{cnAdded, cnAdded, cnDeleting, cnExtracting}));
}

TEST(TCollectionTest, ItemsMoveBetweenCollections) {
  TColumns left(nullptr), right(nullptr);
  auto* a = left.AddColumn("a");
  a->SetCollection(&right);
  EXPECT_EQ(left.Count(), 0);
  EXPECT_EQ(right.Items(0), a);
  EXPECT_EQ(a->GetOwner(), &right);
}

TEST(TCollectionTest, AssignCopiesItemByItem) {
  TColumns source(nullptr), target(nullptr);
  source.AddColumn("x");
  source.AddColumn("y");
  target.AddColumn("old");
  // Assign replaces the former content: "old" is gone and not merely joined by the new items.
  target.Assign(&source);
  EXPECT_EQ(target.Titles(), (QStringList{"x", "y"}));
  // The item at index 0 takes over the values of the given one; the source's item is copied, not
  // moved.
  target.SetItems(0, static_cast<TColumn*>(source.Items(1)));
  EXPECT_EQ(target.Titles(), (QStringList{"y", "y"}));
  TComponent notACollection(nullptr);
  EXPECT_THROW(target.Assign(&notACollection), EConvertError);
}

TEST(TCollectionTest, NamePaths) {
  TComponent grid(nullptr);
  grid.SetName("Grid1");
  // The owner is declared first so that it is destroyed after the collection that points to it.
  TColumns columns(&grid);
  columns.AddColumn("a");
  EXPECT_EQ(columns.GetNamePath(), "TColumns");  // property unknown
  columns.SetPropName("Columns");
  EXPECT_EQ(columns.GetNamePath(), "Grid1.Columns");
  columns.AddColumn("b");
  // An item's path is its collection's path with its own index in brackets.
  EXPECT_EQ(columns.Items(1)->GetNamePath(), "Grid1.Columns[1]");
  EXPECT_EQ(columns.Owner(), &grid);
}

}  // namespace
}  // namespace zt
