#pragma once

#include "platform/rtl/NotifyEvent.h"

#include <QString>

namespace zt {

class TControl;
class TPopup;
class TDropDownPanel;

// What a drop-down list shows and where its choice goes: the control that owns the list.
class IDropDownOwner {
 public:
  virtual int DropDownItemCount() const = 0;
  virtual QString DropDownItemText(int index) const = 0;
  // The row shaded as the current choice, -1 for none.
  virtual int DropDownChosenIndex() const = 0;
  // A row was clicked; the list has closed by then.
  virtual void DropDownChoose(int index) = 0;

 protected:
  ~IDropDownOwner() = default;
};

// The list of rows that drops down below a combo control, in a popup the control owns: one row per
// item, the chosen one shaded, the one under the mouse lighter.
class TDropDownList {
 public:
  static constexpr float kRowHeight = 24;

  // `owner` is `control` itself (or lives exactly as long): a queued choice checks that the control
  // is still alive before it reaches the owner.
  TDropDownList(TControl* control, IDropDownOwner* owner);

  bool IsOpen() const;
  // Opens below the control, `visibleRows` rows high at most; nothing happens without items.
  void Open(int visibleRows);
  void Close();
  void Repaint();
  TControl* Panel() const;
  // Called when the popup closes, whoever closed it.
  TNotifyEvent& OnClose();

 private:
  TControl* FControl;
  IDropDownOwner* FOwner;
  TPopup* FPopup;          // owned by the control as a component
  TDropDownPanel* FPanel;  // owned by the popup
};

}  // namespace zt
