/*
 * Maintains the parent and child links of the object tree, where a child's FParent and its place
 * in the parent's FChildren must always change together. Joining goes through InsertObject and
 * leaving through RemoveObject, and both call the hooks only after the links are updated.
 * MoveChild changes the order alone. Deleting an object deletes its children and then unlinks it
 * from its parent.
 */
#include "platform/ui/FmxObject.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/FmxChildrenList.h"
#include "platform/ui/Root.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TFmxObject, TComponent)

TFmxObject::TFmxObject(TComponent* owner) : TComponent(owner) {}

// The object is marked first so that removing its children triggers no ChildrenChanged. They go
// while it is still linked to its parent, so RemoveObject can still reach a root further up.
TFmxObject::~TFmxObject() {
  BeginDestruction();
  DeleteChildren();
  Detach();
}

void TFmxObject::BeginDestruction() {
  // A descendant's destructor may already have called this, and Destroying must run only once.
  if (FDestroying) return;
  FDestroying = true;
  Destroying();
}

void TFmxObject::Detach() {
  if (FParent) FParent->RemoveObject(this);
}

TFmxChildrenList* TFmxObject::ChildrenList() {
  if (!FChildrenList) FChildrenList = std::make_unique<TFmxChildrenList>(this);
  return FChildrenList.get();
}

TFmxObject* TFmxObject::Child(int index) const {
  if (index < 0 || index >= ChildrenCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FChildren[size_t(index)];
}

void TFmxObject::SetParent(TFmxObject* parent) {
  if (parent == FParent) return;
  if (parent)
    parent->AddObject(this);
  else
    Detach();
}

void TFmxObject::AddObject(TFmxObject* child) {
  InsertObject(ChildrenCount(), child);
}

void TFmxObject::InsertObject(int index, TFmxObject* child) {
  if (!child || child == this) return;
  // A redirected child gets the container as its parent, so Parent() differs from the object it
  // was added to.
  if (TFmxObject* container = ChildContainer(child); container != this) {
    // An append here is an append there.
    container->InsertObject(index >= ChildrenCount() ? container->ChildrenCount() : index, child);
    return;
  }
  // A parent may not become a child of its own descendant.
  for (auto* p = FParent; p; p = p->FParent)
    if (p == child) throw EInvalidOperation(QStringLiteral("Cannot make an object its own parent"));
  // Adding an existing child again only reorders it; AddObject thus moves it to the end, as
  // MoveChild clamps the index.
  if (child->FParent == this) {
    MoveChild(child, index);
    return;
  }
  // Leaving the old parent already calls ParentChanged with no parent set, so a child that changes
  // parents gets that call twice: once with none, once with the new one.
  if (child->FParent) child->FParent->RemoveObject(child);
  index = std::clamp(index, 0, ChildrenCount());
  FChildren.insert(FChildren.begin() + index, child);
  child->FParent = this;
  DoAddObject(child, index);
  child->ParentChanged();
  ChildrenChanged();
}

void TFmxObject::DoAddObject(TFmxObject*, int) {}

void TFmxObject::DoRemoveObject(TFmxObject*) {}

void TFmxObject::RemoveObject(TFmxObject* child) {
  auto it = std::find(FChildren.begin(), FChildren.end(), child);
  if (it == FChildren.end()) return;
  // The root is told while the child is still linked, so parent links from the subtree still lead
  // up to it.
  if (auto* root = Root()) root->SubtreeRemoved(child);
  FChildren.erase(it);
  child->FParent = nullptr;
  DoRemoveObject(child);
  if (!child->FDestroying) child->ParentChanged();
  if (!FDestroying) ChildrenChanged();
}

// Each child's destructor removes it from FChildren through RemoveObject, which is what shortens
// the list and ends the loop.
void TFmxObject::DeleteChildren() {
  while (!FChildren.empty()) delete FChildren.back();
}

int TFmxObject::Index() const {
  if (!FParent) return -1;
  const auto& siblings = FParent->FChildren;
  return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TFmxObject::SetIndex(int index) {
  if (FParent) FParent->MoveChild(this, index);
}

// The index is the child's final position, counted after it is taken out: with A, B, C, D, moving
// A to 2 gives B, C, A, D.
void TFmxObject::MoveChild(TFmxObject* child, int newIndex) {
  auto it = std::find(FChildren.begin(), FChildren.end(), child);
  if (it == FChildren.end()) return;
  newIndex = std::clamp(newIndex, 0, ChildrenCount() - 1);
  const int oldIndex = int(it - FChildren.begin());
  if (oldIndex == newIndex) return;
  FChildren.erase(it);
  FChildren.insert(FChildren.begin() + newIndex, child);
  ChildrenChanged();
}

void TFmxObject::BringToFront() {
  if (FParent) SetIndex(FParent->ChildrenCount() - 1);
}

void TFmxObject::SendToBack() {
  SetIndex(0);
}

bool TFmxObject::IsChildOf(const TFmxObject* ancestor) const {
  for (auto* p = this; p; p = p->FParent)
    if (p == ancestor) return true;
  return false;
}

// The search starts at the object itself, so a root returns itself.
IRoot* TFmxObject::Root() const {
  for (auto* p = const_cast<TFmxObject*>(this); p; p = p->FParent)
    if (auto* root = p->AsRoot()) return root;
  return nullptr;
}

// A child's whole subtree is searched before its next sibling, so a match nested in the first
// child wins over a direct second child of the same name.
TFmxObject* TFmxObject::FindChild(const QString& name) const {
  for (auto* c : FChildren) {
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
    if (auto* found = c->FindChild(name)) return found;
  }
  return nullptr;
}

ZT_RTTI_CLASS(TFmxObject) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("Parent", &TFmxObject::Parent, &TFmxObject::SetParent);
  b.Property("ChildrenCount", &TFmxObject::ChildrenCount);
  b.Property("Children", &TFmxObject::ChildrenList);
  b.Property("Index", &TFmxObject::Index, &TFmxObject::SetIndex);
  b.Method("AddObject", &TFmxObject::AddObject, {"AObject"});
  b.Method("InsertObject", &TFmxObject::InsertObject, {"Index", "AObject"});
  b.Method("RemoveObject", &TFmxObject::RemoveObject, {"AObject"});
  b.Method("DeleteChildren", &TFmxObject::DeleteChildren);
  b.Method("BringToFront", &TFmxObject::BringToFront);
  b.Method("SendToBack", &TFmxObject::SendToBack);
  b.Method("FindChild", &TFmxObject::FindChild, {"AName"});
  b.Published();
  b.Property("TagString", &TFmxObject::TagString, &TFmxObject::SetTagString);
  b.Property("TagFloat", &TFmxObject::TagFloat, &TFmxObject::SetTagFloat);
}

}  // namespace zt
