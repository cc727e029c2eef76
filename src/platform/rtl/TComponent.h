#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TPersistent.h"
#include "platform/rtl/TSet.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zt {

// What a notification tells: a component joined (opInsert) or is leaving (opRemove).
enum TOperation { opInsert, opRemove };

enum TComponentStateFlag {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};

ZT_RTTI_ENUM(TComponentStateFlag, csLoading, csReading, csWriting, csDestroying, csDesigning,
             csAncestor, csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance)

// The set of TComponentStateFlag values a component is in.
using TComponentState = TSet<TComponentStateFlag>;

// Base of everything that has an owner and a name: forms, controls, non-visual script components.
//
// Ownership: a component created with an owner is freed by that owner (components with an owner
// must therefore live on the heap). Freeing an owned component first takes it out of its owner's
// list. Other components that keep a pointer to it learn of its end through `Notification` with
// opRemove: its owner and the owner's components that listen are told, and so is every component
// that asked for it with `FreeNotification`. The news of a component's end is sent from
// TComponent's destructor, when the descendant's own parts are already gone: a receiver compares
// the pointer and forgets it, and calls nothing on it.
//
// Listening: the owner passes the news of a component joining or leaving on only to its
// components that listen: those that called `WantNotifications` (every class that overrides
// `Notification` does, in its constructor) and those that own a listening component. Passing it
// to every owned component made each insert cost as much as the owner's whole list: a window of
// thousands of controls took minutes to build.
class TComponent : public TPersistent {
  ZT_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TComponent* Components(int Index) const;
  // Position in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  // Takes AComponent into this component's list (from its former owner, if any). Raises
  // EComponentError when this component already owns one of the same name.
  void InsertComponent(TComponent* AComponent);
  // Releases AComponent without freeing it; it has no owner afterwards.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, the last one first.
  void DestroyComponents();
  // The owned component of that name, ignoring case; nullptr when none or when Name is empty.
  TComponent* FindComponent(const QString& AName) const;

  const QString& Name() const { return FName; }
  // Empty, or a valid identifier that no other component of the same owner has (ignoring case).
  // Raises EComponentError "'%s' is not a valid component name" or "A component named %s already
  // exists".
  virtual void SetName(const QString& NewName);
  QString GetNamePath() const override { return FName; }

  std::int64_t Tag() const { return FTag; }
  void SetTag(std::int64_t Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }

  // Asks that AComponent be told (Notification with opRemove) when this component is freed, and
  // this one when AComponent is freed. Components of the same owner hear of each other anyway.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Tells this component that AComponent joined or is leaving. The base forgets any free
  // notification link to a leaving component and passes the news on to the owned components that
  // listen; overrides clear their references and call the inherited version.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Whether this component takes part in its owner's news (see Listening above).
  bool Listens() const { return FWantsNotifications || !FListeners.empty(); }

  // Loading from form text: `Loading` marks the component (csLoading) before its properties are
  // read, `Loaded` runs once they all are; overrides finish their set-up there and call the
  // inherited version, which clears csLoading.
  virtual void Loading();
  virtual void Loaded();

  // Marks this component and everything it owns as being freed (csDestroying). The destructor
  // does this too; a descendant may do it earlier so that its own parts see the flag.
  void Destroying();
  void SetDesigning(bool Value, bool SetChildren = true);
  virtual void Updating();
  virtual void Updated();

 protected:
  // Raises EComponentError when NewName would clash in this owner's list.
  virtual void ValidateRename(TComponent* AComponent, const QString& CurName,
                              const QString& NewName) const;
  // Stores the new name; called after the checks.
  virtual void ChangeName(const QString& NewName) { FName = NewName; }
  // Lets the owner refuse a component before it is inserted; accepts all here.
  virtual void ValidateInsert(TComponent* AComponent) const {}
  // Asks for the owner's news of its other components; called by the constructor of every class
  // that overrides Notification.
  void WantNotifications();
  void SetComponentStateFlag(TComponentStateFlag Flag, bool On);

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void RemoveFreeNotifications();
  void BroadcastToOwned(TComponent* AComponent, TOperation Operation);
  void AddListener(TComponent* AComponent);
  void RemoveListener(TComponent* AComponent);
  void OrderListeners();

  TComponent* FOwner = nullptr;
  QString FName;
  std::int64_t FTag = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  // The owned components that listen, in the order of FComponents.
  std::vector<TComponent*> FListeners;
  bool FWantsNotifications = false;
  std::vector<TComponent*> FFreeNotifies;
};

}  // namespace zt
