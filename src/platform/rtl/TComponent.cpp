/*
 * Builds a tree in which each component owns and frees its children, keeps sibling names unique
 * and spreads word of components that come and go. InsertComponent and RemoveComponent change the
 * tree and call Notification, which passes down through FListeners, the part of the children that
 * listens, so that quiet branches cost nothing. Components with different owners are linked
 * through FFreeNotifies instead, and each side holds the other. FListeners must follow the order
 * of FComponents, and both must change together.
 */
#include "platform/rtl/TComponent.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TComponent, TPersistent)
ZT_RTTI_CLASS(TComponent) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("FindComponent", &TComponent::FindComponent, {"AName"});
  b.Method("InsertComponent", &TComponent::InsertComponent, {"AComponent"});
  b.Method("RemoveComponent", &TComponent::RemoveComponent, {"AComponent"});
  b.Method("DestroyComponents", &TComponent::DestroyComponents);
  b.Method("FreeNotification", &TComponent::FreeNotification, {"AComponent"});
  b.Method("RemoveFreeNotification", &TComponent::RemoveFreeNotification, {"AComponent"});
  b.Property("Owner", &TComponent::Owner);
  b.Property("ComponentCount", &TComponent::ComponentCount);
  b.Property("ComponentIndex", &TComponent::ComponentIndex, &TComponent::SetComponentIndex);
  b.Property("ComponentState", &TComponent::ComponentState);
  b.IndexedProperty("Components", &TComponent::Components, nullptr, false, {"Index"});
  b.Published();
  b.Property("Name", &TComponent::Name, &TComponent::SetName);
  b.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

namespace {

bool IsIdentifierStart(QChar c) {
  return c.isLetter() || c == u'_';
}
bool IsIdentifierPart(QChar c) {
  return c.isLetter() || c.isDigit() || c == u'_';
}

// Letters and digits are judged by Unicode, not just ASCII, so "Größe1" passes, while "1Button"
// and the empty name fail.
bool IsValidComponentName(const QString& name) {
  if (name.isEmpty() || !IsIdentifierStart(name.front())) return false;
  return std::all_of(name.begin() + 1, name.end(), IsIdentifierPart);
}

void EraseFirst(std::vector<TComponent*>& list, TComponent* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// The owner's notification runs before a descendant's constructor does, and while the name is
// still empty.
TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// The order matters: the whole subtree is marked as dying first, linked components are told while
// the children still exist, then the children go, and the owner is left last. FOwner is already
// null when the owner itself is freeing this component.
TComponent::~TComponent() {
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& siblings = FOwner->FComponents;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void TComponent::SetComponentIndex(int Value) {
  const int current = ComponentIndex();
  if (current < 0) return;
  auto& siblings = FOwner->FComponents;
  // Out-of-range positions are clamped, not refused: among 3 siblings, 9 becomes 2 and -5 becomes
  // 0.
  Value = std::clamp(Value, 0, static_cast<int>(siblings.size()) - 1);
  if (Value == current) return;
  // Value is the position in the finished list, so the erase comes first: moving A to 2 in A B C
  // gives B C, then B C A.
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + Value, this);
  if (Listens()) FOwner->OrderListeners();
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // An ownership cycle would make each free the other forever; the original crashed here.
  for (const TComponent* c = this; c; c = c->FOwner)
    if (c == AComponent)
      throw EComponentError(QStringLiteral("A component cannot own itself or its owner"));
  // Both checks may throw, so they run before the old owner lets go; a refused component stays
  // where it was.
  ValidateInsert(AComponent);
  // The empty current name makes the check treat the name as new to this owner. An unnamed
  // component passes.
  ValidateRename(AComponent, QString(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  // Sent after the insert, so a new component that listens hears of its own arrival.
  Notification(AComponent, opInsert);
}

// The notification goes out while AComponent still has its owner and its place in the list.
void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  // Re-read the list on every turn: freeing one component may free or move others.
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // Siblings hear of a component's end only when someone asked for it; the rest go quietly,
    // as the whole family is on its way out anyway.
    if (instance->FComponentState.Contains(csFreeNotification))
      RemoveComponent(instance);
    else
      Remove(instance);
    // Its owner is already cleared, so its destructor does not call back into this one.
    delete instance;
  }
}

// Looks at direct children only and ignores case; unnamed components cannot be found.
TComponent* TComponent::FindComponent(const QString& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (auto* component : FComponents)
    if (component->FName.compare(AName, Qt::CaseInsensitive) == 0) return component;
  return nullptr;
}

void TComponent::SetName(const QString& NewName) {
  // An exact comparison, so that a change of case alone still goes through. ValidateRename lets it
  // pass too, or "edit1" would clash with itself on becoming "Edit1".
  if (FName == NewName) return;
  if (!NewName.isEmpty() && !IsValidComponentName(NewName))
    throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const QString& CurName,
                                const QString& NewName) const {
  if (!AComponent || NewName.isEmpty()) return;
  if (CurName.compare(NewName, Qt::CaseInsensitive) == 0) return;
  if (FindComponent(NewName))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
}

// Siblings need no link, as their common owner's broadcast reaches them; the flag makes
// DestroyComponents send it. For others the call is repeated on the other side, and the search in
// the list ends this mutual recursion: the third call finds its entry.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

// Both sides must drop the link, or one would keep a pointer to a freed component. The
// csFreeNotification flag stays set.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  EraseFirst(FFreeNotifies, AComponent);
}

void TComponent::RemoveFreeNotifications() {
  // Each link is undone before the other side hears of it, so a handler that frees further
  // components (which then unlink themselves from this list) never meets a stale entry.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
}

// A removal also undoes the link to the component that leaves. Listening children do the same in
// turn, down the tree.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  BroadcastToOwned(AComponent, Operation);
}

void TComponent::BroadcastToOwned(TComponent* AComponent, TOperation Operation) {
  // A handler may free owned components; the index is pulled back into the shrunken list.
  auto count = [this] { return static_cast<int>(FListeners.size()); };
  // Runs from the last listener to the first. If the handler at index 4 of 5 frees three
  // listeners, i drops to 3 and is then pulled back to 1.
  int i = count() - 1;
  while (i >= 0) {
    FListeners[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
    --i;
    if (i >= count()) i = count() - 1;
  }
}

void TComponent::WantNotifications() {
  if (FWantsNotifications) return;
  // Taken before the flag changes, so the owner is told only when this component was not listening
  // yet.
  const bool listened = Listens();
  FWantsNotifications = true;
  if (!listened && FOwner) FOwner->AddListener(this);
}

void TComponent::AddListener(TComponent* AComponent) {
  if (std::find(FListeners.begin(), FListeners.end(), AComponent) != FListeners.end()) return;
  const bool listened = Listens();
  // AComponent must already be in FComponents, as the next steps read its last entry and may
  // rebuild the listeners from it.
  FListeners.push_back(AComponent);
  // A component that starts to listen after it joined may stand anywhere in the list.
  if (AComponent != FComponents.back()) OrderListeners();
  // A component with its first listener must itself be reached from above, so the news climbs the
  // chain of owners until one is already listening.
  if (!listened && FOwner) FOwner->AddListener(this);
}

void TComponent::RemoveListener(TComponent* AComponent) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AComponent);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  // The reverse climb: an owner drops this component once it has no reason left to listen.
  if (!Listens() && FOwner) FOwner->RemoveListener(this);
}

void TComponent::OrderListeners() {
  FListeners.clear();
  for (TComponent* component : FComponents)
    if (component->Listens()) FListeners.push_back(component);
}

void TComponent::Loading() {
  FComponentState.Include(csLoading);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

// Marks the whole subtree before anything in it is freed. The early return keeps a branch already
// marked from being walked again.
void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (auto* component : FComponents) component->Destroying();
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (auto* component : FComponents) component->SetDesigning(Value, true);
}

void TComponent::Updating() {
  FComponentState.Include(csUpdating);
}

void TComponent::Updated() {
  FComponentState.Exclude(csUpdating);
}

void TComponent::SetComponentStateFlag(TComponentStateFlag Flag, bool On) {
  if (On)
    FComponentState.Include(Flag);
  else
    FComponentState.Exclude(Flag);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // Comes after the push, because AddListener expects the component in FComponents.
  if (AComponent->Listens()) AddListener(AComponent);
}

void TComponent::Remove(TComponent* AComponent) {
  // The newest components are the ones most often freed first: look from the end.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
  // The base of a reverse iterator points one past its element, so stepping on first gives the
  // element itself: for C in A B C, base() is the end and next(it).base() is C.
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  AComponent->FOwner = nullptr;
  if (AComponent->Listens()) RemoveListener(AComponent);
}

}  // namespace zt
