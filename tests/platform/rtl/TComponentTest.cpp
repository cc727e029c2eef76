/*
 * Tests the ownership tree of components: who frees whom and in what order, how names and indexes
 * are kept, and how news of inserted and removed components travels. News takes two routes: an
 * owner broadcasts to those of its components that listen, and FreeNotification links two
 * components directly, whoever owns them. A recording watcher and a logging probe make this
 * visible. Many tests delete components while such news is under way. Pointers to freed components
 * are afterwards compared as addresses and not followed.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TComponent.h"

#include "platform/rtl/QtTestPrinters.h"
#include "support/SourceTree.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zt {
namespace {

// Records what it hears and forgets a watched component that leaves.
class TWatcher : public TComponent {
  ZT_CLASS(TWatcher, TComponent)
 public:
  // With listens false the component does not ask for its owner's broadcasts, so it hears nothing
  // of its siblings.
  explicit TWatcher(TComponent* AOwner, bool listens = true) : TComponent(AOwner) {
    if (listens) WantNotifications();
  }

  void Watch(TComponent* target) {
    Target = target;
    target->FreeNotification(this);
  }
  // The entry is stored and Target cleared before OnNotify runs, so the callback sees the new
  // state. OnNotify may free other components but not this one, because the base call after it
  // still uses the object.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Heard.push_back({AComponent, Operation});
    if (Operation == opRemove && AComponent == Target) Target = nullptr;
    if (OnNotify) OnNotify(AComponent, Operation);
    TComponent::Notification(AComponent, Operation);
  }
  // Compares addresses without following them, so it may be asked about a component that is
  // already gone.
  bool HeardRemovalOf(TComponent* c) const {
    for (auto& [who, op] : Heard)
      if (who == c && op == opRemove) return true;
    return false;
  }

  TComponent* Target = nullptr;
  std::vector<std::pair<TComponent*, TOperation>> Heard;
  std::function<void(TComponent*, TOperation)> OnNotify;
};
ZT_DEFINE_CLASS(TWatcher, TComponent)

// Tells a shared log when it dies and whether its owner was already marked as going.
class TProbe : public TComponent {
  ZT_CLASS(TProbe, TComponent)
 public:
  TProbe(TComponent* AOwner, std::vector<QString>* log) : TComponent(AOwner), FLog(log) {}
  // Name still works here because the base part of the object is destroyed after this body. The
  // log must outlive the probe.
  ~TProbe() override { FLog->push_back(Name()); }

 private:
  std::vector<QString>* FLog;
};
ZT_DEFINE_CLASS(TProbe, TComponent)

TComponent* Named(TComponent* c, const QString& name) {
  // Returns the component so that creating and naming fit into one expression.
  c->SetName(name);
  return c;
}

TEST(TComponentTest, OwnerFreesOwnedComponentsLastFirst) {
  std::vector<QString> log;
  auto owner = std::make_unique<TComponent>(nullptr);
  Named(new TProbe(owner.get(), &log), "First");
  auto* second = Named(new TProbe(owner.get(), &log), "Second");
  new TProbe(second, &log);  // grandchild, unnamed
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), second);
  EXPECT_EQ(second->Owner(), owner.get());
  // Counted with the owner, both children and the grandchild alive, which are the four objects
  // missing afterwards.
  const auto liveBefore = LiveObjectCount();
  // The owner frees its list from the end: "Second" logs itself, then frees its unnamed child, and
  // "First" follows.
  owner.reset();
  // A component's own destructor body runs before it frees what it owns.
  EXPECT_EQ(log, (std::vector<QString>{"Second", "", "First"}));
  EXPECT_EQ(LiveObjectCount(), liveBefore - 4);
}

TEST(TComponentTest, FreeingAnOwnedComponentTakesItOutOfTheList) {
  TComponent owner(nullptr);
  auto* a = Named(new TComponent(&owner), "A");
  auto* b = Named(new TComponent(&owner), "B");
  EXPECT_EQ(b->ComponentIndex(), 1);
  // Deleting an owned component directly closes the gap in the owner's list: B moves from index 1
  // to 0, and index 1 becomes invalid.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(b->ComponentIndex(), 0);
  EXPECT_EQ(owner.FindComponent("A"), nullptr);
  try {
    owner.Components(1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (1)");
  }
}

TEST(TComponentTest, InsertRemoveAndIndex) {
  TComponent first(nullptr), second(nullptr);
  auto* a = Named(new TComponent(&first), "A");
  auto* b = Named(new TComponent(&first), "B");
  auto* c = Named(new TComponent(&first), "C");
  c->SetComponentIndex(0);
  EXPECT_EQ(first.Components(0), c);
  EXPECT_EQ(first.Components(1), a);
  // An index past the end is clamped to the last place, so the order goes from C, A, B to C, B, A.
  a->SetComponentIndex(99);
  EXPECT_EQ(first.Components(2), a);

  // Inserting a component that already has an owner takes it out of the former owner's list first.
  second.InsertComponent(b);
  EXPECT_EQ(b->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 2);
  EXPECT_EQ(second.FindComponent("b"), b);

  // Removing hands the component back without freeing it, so the test has to delete it.
  second.RemoveComponent(b);
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(b->ComponentIndex(), -1);
  delete b;
}

TEST(TComponentTest, OwnershipCyclesAreRefused) {
  TComponent form(nullptr);
  auto* panel = new TComponent(&form);
  auto* button = new TComponent(panel);
  // Three ways to close a circle: a component owning itself, its owner's owner, and its direct
  // owner. With a circle, freeing one component would lead back to itself. After the refusals the
  // owners are unchanged.
  EXPECT_THROW(form.InsertComponent(&form), EComponentError);
  EXPECT_THROW(button->InsertComponent(&form), EComponentError);
  EXPECT_THROW(button->InsertComponent(panel), EComponentError);
  EXPECT_EQ(panel->Owner(), &form);
  EXPECT_EQ(form.Owner(), nullptr);
}

TEST(TComponentTest, InsertingAClashingNameFailsAndKeepsTheFormerOwner) {
  TComponent first(nullptr), second(nullptr);
  Named(new TComponent(&second), "Edit1");
  auto* edit = Named(new TComponent(&first), "EDIT1");
  // The names differ in case alone, which counts as a clash. The check has to come before the
  // component leaves its former owner, or a refused insert would leave it without one.
  EXPECT_THROW(second.InsertComponent(edit), EComponentError);
  EXPECT_EQ(edit->Owner(), &first);
}

TEST(TComponentTest, NamingRules) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  struct Case {
    const char* name;
    bool valid;
  };
  for (const Case& c :
       {Case{"Button1", true}, Case{"_x", true}, Case{"Größe", true}, Case{"1Button", false},
        Case{"my button", false}, Case{"a.b", false}, Case{"a-b", false}}) {
    // Adds the tried name to the failure messages of this round.
    SCOPED_TRACE(c.name);
    if (c.valid) {
      EXPECT_NO_THROW(a->SetName(c.name));
      EXPECT_EQ(a->Name(), c.name);
    } else {
      try {
        a->SetName(c.name);
        FAIL();
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), QString("'%1' is not a valid component name").arg(c.name));
      }
    }
  }
  a->SetName("Button1");
  try {
    b->SetName("BUTTON1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named BUTTON1 already exists");
  }
  // The refused name left b as it was, unnamed.
  EXPECT_EQ(b->Name(), "");
  a->SetName("BUTTON1");  // only its own name in another case
  EXPECT_EQ(a->Name(), "BUTTON1");
  a->SetName("");
  b->SetName("");  // any number of unnamed components
  TComponent loose1(nullptr), loose2(nullptr);
  loose1.SetName("Same");
  loose2.SetName("Same");  // no owner, nothing to clash with
  EXPECT_EQ(loose2.GetNamePath(), "Same");
}

TEST(TComponentTest, FindComponentIgnoresCaseAndEmptyNames) {
  TComponent owner(nullptr);
  auto* label = Named(new TComponent(&owner), "lblTitle");
  // This unnamed component is what a search for the empty name could wrongly match.
  new TComponent(&owner);
  EXPECT_EQ(owner.FindComponent("LBLTITLE"), label);
  EXPECT_EQ(owner.FindComponent("lblTitle"), label);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(owner.FindComponent("lbl"), nullptr);
  EXPECT_EQ(label->FindComponent("lblTitle"), nullptr);  // looks only at what it owns
}

TEST(TComponentTest, FreeNotificationTellsWatchersOfOtherOwners) {
  TComponent form1(nullptr), form2(nullptr);
  auto* watcher = new TWatcher(&form1);
  auto* target = new TComponent(&form2);
  // The two have different owners, so no broadcast of an owner reaches the watcher; the link made
  // here is the only route for the news.
  watcher->Watch(target);
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
  delete target;
  EXPECT_EQ(watcher->Target, nullptr);
  EXPECT_TRUE(watcher->HeardRemovalOf(target));
}

TEST(TComponentTest, WatchedOwnerlessComponentTellsAndLinkWorksBothWays) {
  auto watcher = std::make_unique<TWatcher>(nullptr);
  auto target = std::make_unique<TWatcher>(nullptr);
  watcher->Watch(target.get());
  // The link is mutual: the watched one hears when its watcher goes first.
  TComponent* watcherAddress = watcher.get();
  watcher.reset();
  EXPECT_TRUE(target->HeardRemovalOf(watcherAddress));
}

TEST(TComponentTest, RemoveFreeNotificationStopsTheNews) {
  auto watcher = std::make_unique<TWatcher>(nullptr);
  auto* target = new TComponent(nullptr);
  watcher->Watch(target);
  // Neither component has an owner, so once the link is undone no other route is left for the
  // news.
  target->RemoveFreeNotification(watcher.get());
  delete target;
  EXPECT_FALSE(watcher->HeardRemovalOf(target));
}

TEST(TComponentTest, SiblingsHearOfEachOtherThroughTheOwner) {
  TComponent form(nullptr);
  auto* watcher = new TWatcher(&form);
  auto* edit = new TComponent(&form);
  // The watcher was there first and so hears of the later sibling being inserted.
  EXPECT_EQ(watcher->Heard.back(), std::make_pair(edit, opInsert));
  watcher->Watch(edit);  // same owner: no link needed, but the flag is set
  delete edit;
  EXPECT_EQ(watcher->Target, nullptr);
}

// An owner passes the news of its components only to those that listen, so that building a
// window of thousands of controls costs each control its own work, not the whole list's.
TEST(TComponentTest, OnlyListeningComponentsHearOfTheirSiblings) {
  TComponent form(nullptr);
  auto* deaf = new TWatcher(&form, false);
  auto* frame = new TComponent(&form);
  // The request for news climbs from the new watcher to its owner: the frame must listen to the
  // form in order to pass news down.
  auto* nested = new TWatcher(frame);  // frame now listens for it
  EXPECT_TRUE(frame->Listens());
  EXPECT_FALSE(deaf->Listens());
  std::vector<TComponent*> plain;
  for (int i = 0; i < 1000; ++i) plain.push_back(new TComponent(&form));
  EXPECT_TRUE(deaf->Heard.empty());
  // Exactly the 1000 plain components: deaf and frame were inserted before nested existed.
  EXPECT_EQ(nested->Heard.size(), 1000u);
  delete plain.back();
  // The pointer stays in the vector after the delete and serves here as an address to compare.
  EXPECT_EQ(nested->Heard.back(), std::make_pair(plain.back(), opRemove));

  // A frame whose last listener goes stops listening; moving one in makes it listen again.
  delete nested;
  EXPECT_FALSE(frame->Listens());
  auto* moved = new TWatcher(nullptr);
  // The watcher asked for news while it had no owner, so the insert has to bring that wish along
  // and make the frame listen.
  frame->InsertComponent(moved);
  EXPECT_TRUE(frame->Listens());
  // Reordering keeps the owner's list of listeners in the order of its components.
  frame->SetComponentIndex(0);
  delete plain.front();
  EXPECT_EQ(moved->Heard.back(), std::make_pair(plain.front(), opRemove));
}

// Whoever overrides Notification must ask for the news, or it hears nothing of its siblings.
TEST(TComponentTest, EveryOverrideOfNotificationAsksForTheNews) {
  // Reads the source tree itself: for each file that overrides Notification, it or its partner
  // must contain a call of WantNotifications.
  QDirIterator files(test::SourceTreePath(QStringLiteral("src")), {"*.h", "*.cpp"}, QDir::Files,
                     QDirIterator::Subdirectories);
  int overrides = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.contains(QRegularExpression(R"(void Notification\(TComponent\*[^)]*\) override)")))
      continue;
    ++overrides;
    // The constructor stands in the header or in its source beside it.
    QString pair = path;
    // Turns a header's path into that of its source. A path left unchanged is no header, so the
    // replacement is then tried the other way round.
    pair.replace(QRegularExpression(R"(\.h$)"), ".cpp");
    if (pair == path) pair.replace(QRegularExpression(R"(\.cpp$)"), ".h");
    QFile other(pair);
    // A partner that cannot be opened counts as empty text, so the file must then contain the call
    // itself.
    const QString otherText =
        other.open(QIODevice::ReadOnly) ? QString::fromUtf8(other.readAll()) : QString();
    EXPECT_TRUE(text.contains("WantNotifications()") || otherText.contains("WantNotifications()"))
        << path.toStdString();
  }
  // Guards the test itself: if the folder or the pattern matched nothing, the loop would pass
  // without checking anything.
  EXPECT_GT(overrides, 0);
}

TEST(TComponentTest, SiblingHearsOfWatchedComponentWhenOwnerGoes) {
  auto form = std::make_unique<TComponent>(nullptr);
  auto* watcher = new TWatcher(form.get());
  auto* target = new TComponent(form.get());  // freed first (last in the list)
  watcher->Watch(target);
  // The result is kept in a local because the watcher is freed along with the form and its Target
  // cannot be read afterwards.
  bool cleared = false;
  watcher->OnNotify = [&](TComponent* c, TOperation op) {
    if (c == target && op == opRemove) cleared = true;
  };
  form.reset();
  EXPECT_TRUE(cleared);
}

TEST(TComponentTest, ComponentFreedInsideANotificationLoop) {
  // While `target` goes, the first watcher to hear of it frees the other watchers, one of them
  // still waiting in the target's notification list and one of them owned by the same owner.
  TComponent form(nullptr);
  auto* target = new TComponent(nullptr);
  auto* w1 = new TWatcher(&form);
  auto* w2 = new TWatcher(&form);
  auto* w3 = new TWatcher(nullptr);
  w1->Watch(target);
  w2->Watch(target);
  w3->Watch(target);
  int removals = 0;
  // Builds the callback for one watcher. It holds its own watcher by value and refers to w1, w2
  // and w3 by reference, so the watchers see each other's changes to these pointers.
  auto freeOthers = [&](TWatcher* self) {
    return [&, self](TComponent* c, TOperation op) {
      // Freeing the others sends removals of its own; those are about other components and must
      // not start another round.
      if (c != target || op != opRemove) return;
      ++removals;
      for (TWatcher** other : {&w1, &w2, &w3})
        if (*other && *other != self) {
          TWatcher* victim = *other;
          *other = nullptr;
          delete victim;
        }
    };
  };
  w1->OnNotify = freeOthers(w1);
  w2->OnNotify = freeOthers(w2);
  w3->OnNotify = freeOthers(w3);
  delete target;
  // The first watcher told frees the two others, so the target must not go on to call them. One
  // removal is heard whichever comes first.
  EXPECT_EQ(removals, 1);
  // One of the three survives: either one in the form, with w3 null, or w3 itself with the form
  // empty. Deleting a null w3 then does nothing.
  EXPECT_EQ(form.ComponentCount() + (w3 ? 1 : 0), 1);
  delete w3;
}

TEST(TComponentTest, OwnedComponentFreedDuringBroadcast) {
  TComponent form(nullptr);
  auto* a = new TWatcher(&form);
  auto* b = new TWatcher(&form);
  auto* c = new TWatcher(&form);
  // The broadcast about `b` leaving reaches c first (last one first); c frees a.
  c->OnNotify = [&](TComponent* who, TOperation op) {
    if (who == b && op == opRemove && a) {
      // a stands in the list that the form is walking at this moment, so the walk has to cope with
      // a list that shrinks under it. Clearing a first keeps a later call from freeing it twice.
      auto* victim = a;
      a = nullptr;
      delete victim;
    }
  };
  delete b;
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0), c);
}

TEST(TComponentTest, LoadingAndDestroyingStates) {
  TComponent c(nullptr);
  c.Loading();
  EXPECT_TRUE(c.ComponentState().Contains(csLoading));
  c.Loaded();
  // Not just csLoading is gone: no other state may be left behind.
  EXPECT_TRUE(c.ComponentState().IsEmpty());

  auto form = std::make_unique<TComponent>(nullptr);
  auto* watcher = new TWatcher(form.get());
  auto* other = new TComponent(form.get());
  other->FreeNotification(watcher);
  bool sawDestroying = false;
  watcher->OnNotify = [&](TComponent*, TOperation op) {
    // The watcher stands before the other component and is still alive when that one is freed, yet
    // it is already marked. The form must therefore mark what it owns before it frees the first of
    // them.
    if (op == opRemove) sawDestroying = watcher->ComponentState().Contains(csDestroying);
  };
  form.reset();
  EXPECT_TRUE(sawDestroying);
}

TEST(TComponentTest, DesigningSpreadsToOwnedComponents) {
  TComponent form(nullptr);
  auto* a = new TComponent(&form);
  // The state reaches components already owned, and one created later takes it over from its
  // owner.
  form.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  auto* b = new TComponent(&form);
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
}

TEST(TComponentTest, FactoryCreatesAnOwnedComponent) {
  TComponent form(nullptr);
  // The factory takes the owner and returns the object as a TObject. The form owns it and frees
  // it, so the test does not delete it.
  TObject* made = TWatcher::StaticClass()->Factory(&form);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassName(), "TWatcher");
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0), made);
  // The check also holds for an ancestor further up, not just for the direct base TComponent.
  EXPECT_TRUE(made->InheritsFrom(TPersistent::StaticClass()));
}

TEST(TComponentTest, DestroyComponentsEmptiesTheOwner) {
  TComponent form(nullptr);
  new TComponent(&form);
  new TComponent(&form);
  // Frees the owned components while the owner lives on with an empty list, so its destructor
  // finds nothing left to free.
  form.DestroyComponents();
  EXPECT_EQ(form.ComponentCount(), 0);
}

}  // namespace
}  // namespace zt
