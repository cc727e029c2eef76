/*
 * Defines an enumeration, a record, an event type and classes that between them give the tests one
 * member of each kind they need. The members are plain, with fixed starting values, so a test can
 * tell whether a call or a write arrived. The tests rely on those values, among them the three
 * items and the width of 1.5.
 */
#pragma once

// A small hierarchy registered with run-time type information, shared by the Rtti tests.

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/TSet.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <vector>

namespace zt::rttitest {

// The ordinals are 0, 1 and 2 in this order; tests convert integers to colours by them.
ZT_ENUM(TColorKind, ckRed, ckGreen, ckBlue)
using TColorKinds = TSet<TColorKind>;

struct TPoint2 {
  int X = 0;
  int Y = 0;
  // The sum of the distances along both axes: (-2, 5) gives 2 + 5 = 7.
  int Len() const { return (X < 0 ? -X : X) + (Y < 0 ? -Y : Y); }
  void Offset(int dx, int dy) {
    X += dx;
    Y += dy;
  }
  static TPoint2 Make(int x, int y) { return {x, y}; }
};
ZT_RTTI_DECLARE_RECORD(TPoint2)

using TResizeEvent = TEvent<void(TObject* sender, int& width)>;

class TShapeBase : public TObject {
  ZT_CLASS(TShapeBase, TObject)
 public:
  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  // Both parameters are references, so a call through typed values has to carry two changes back.
  void Swap(int& a, int& b) {
    int t = a;
    a = b;
    b = t;
  }
  static int Instances() { return 42; }
  // Not virtual: TBox hides this method with its own Describe, so the class through which it is
  // called decides which one runs.
  QString Describe() const { return QStringLiteral("shape ") + FName; }

 private:
  QString FName;
  int FTag = 0;
};

class TBox : public TShapeBase {
  ZT_CLASS(TBox, TShapeBase)
 public:
  TBox() = default;
  // FName is private to the base class, so the name goes through SetName.
  TBox(int width, const QString& name) : FWidth(width) { SetName(name); }

  int Add(int a, int b) { return a + b; }
  int Add(int a, int b, int c) { return a + b + c; }
  bool TryParse(const QString& text, int& value) {
    bool ok = false;
    // toInt gives 0 when the text is no number, so value is overwritten even when the result is
    // false.
    value = text.toInt(&ok);
    return ok;
  }
  // The factor passed by value stands between two references, so values written back must keep to
  // their own positions.
  void Scale(int& value, int factor, int& count) {
    value *= factor;
    ++count;
  }
  QString Describe() const { return QStringLiteral("box ") + GetName(); }

  // at() throws for an index past the end. A negative index turns into a huge unsigned number and
  // throws as well.
  int GetItem(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  void SetItem(int index, int value) { FItems.at(static_cast<std::size_t>(index)) = value; }
  QString GetCell(int row, const QString& column) const { return column + QString::number(row); }
  int Count() const { return static_cast<int>(FItems.size()); }
  double Width() const { return FWidth; }
  void SetWidth(double width) { FWidth = width; }
  TShapeBase* GetChild() const { return FChild; }
  const TShapeBase* ConstChild() const { return FChild; }
  void SetChild(TShapeBase* child) { FChild = child; }
  // Does nothing while OnChange is unassigned.
  void Changed() { OnChange(this); }
  void HandleClick(TObject* sender) { LastSender = sender; }
  TObject* LastSender = nullptr;
  double Created = 0;

  TColorKind Color = TColorKind::ckRed;
  TColorKinds Colors;
  TPoint2 Origin;
  std::vector<int> Values;
  Variant Data;
  TNotifyEvent OnChange;
  TNotifyEvent OnClick;
  TResizeEvent OnResize;

 private:
  double FWidth = 1.5;
  std::vector<int> FItems{10, 20, 30};
  // Not owned: the box never frees its child, so whoever sets it must keep it alive while it is in
  // use.
  TShapeBase* FChild = nullptr;
  bool FVisible = true;
};

// A class registered with a mistake: three parameter names for a two-parameter method.
class TMisregistered : public TObject {
  ZT_CLASS(TMisregistered, TObject)
 public:
  int Add(int a, int b) { return a + b; }
};

}  // namespace zt::rttitest
