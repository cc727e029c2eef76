#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>
#include <vector>

namespace zt {

class IRoot;
class TFmxChildrenList;

// Base of everything in a form's tree: forms, controls, shapes, effects, animations. Besides its
// owner (who frees it) each object has a parent (whose children it is, in a z-order) and frees its
// own children when it goes.
class TFmxObject : public TComponent {
  ZT_CLASS(TFmxObject, TComponent)
 public:
  explicit TFmxObject(TComponent* owner = nullptr);
  ~TFmxObject() override;
  TFmxObject(const TFmxObject&) = delete;
  TFmxObject& operator=(const TFmxObject&) = delete;

  TFmxObject* Parent() const { return FParent; }
  // Moves the object to the end of `parent`'s children (or out of any tree for nullptr).
  void SetParent(TFmxObject* parent);
  const std::vector<TFmxObject*>& Children() const { return FChildren; }
  int ChildrenCount() const { return int(FChildren.size()); }
  TFmxObject* Child(int index) const;
  // The children as a list object for scripts; made on first use.
  TFmxChildrenList* ChildrenList();

  void AddObject(TFmxObject* child);
  void InsertObject(int index, TFmxObject* child);
  void RemoveObject(TFmxObject* child);
  // Frees every child, the front-most first.
  void DeleteChildren();

  // Position among the parent's children; 0 is at the back. -1 without a parent.
  int Index() const;
  void SetIndex(int index);
  void BringToFront();
  void SendToBack();

  // The first descendant of that name (ignoring case), searching depth first.
  TFmxObject* FindChild(const QString& name) const;

  bool Stored() const { return FStored; }
  void SetStored(bool stored) { FStored = stored; }
  const QString& TagString() const { return FTagString; }
  void SetTagString(const QString& s) { FTagString = s; }
  float TagFloat() const { return FTagFloat; }
  void SetTagFloat(float f) { FTagFloat = f; }

  bool IsDestroying() const { return FDestroying; }
  // True when `ancestor` is this object or one of its parents.
  bool IsChildOf(const TFmxObject* ancestor) const;

  // The root of the tree this object is in (its form), or nullptr.
  IRoot* Root() const;
  virtual IRoot* AsRoot() { return nullptr; }

  // Layout hooks shared by controls and forms: an object whose child controls are aligned
  // realigns them here; children ask through these when their size or align kind changes.
  virtual void Realign() {}
  virtual bool IsUpdating() const { return false; }

 protected:
  // Where a new child really goes: containers with an inner content object (scroll boxes) hand
  // their controls to it. The default keeps the child here.
  virtual TFmxObject* ChildContainer(TFmxObject* child) { return this; }
  // A child has joined, at `index` of the children. Descendants that keep a helper child last
  // (a shadow effect) reorder here.
  virtual void DoAddObject(TFmxObject* child, int index);
  virtual void DoRemoveObject(TFmxObject* child);
  // This object's parent has changed (already set).
  virtual void ParentChanged() {}
  // Children were added, removed or reordered.
  virtual void ChildrenChanged() {}
  // Marks the object as going: no more layout or notifications for its own sake. Destructors of
  // descendants that free children before the base does call it first.
  void BeginDestruction();
  // Moves a child inside the list without the remove/add notifications.
  void MoveChild(TFmxObject* child, int newIndex);

 private:
  void Detach();

  TFmxObject* FParent = nullptr;
  std::vector<TFmxObject*> FChildren;
  bool FStored = true;
  bool FDestroying = false;
  QString FTagString;
  float FTagFloat = 0;
  std::unique_ptr<TFmxChildrenList> FChildrenList;
};

}  // namespace zt
