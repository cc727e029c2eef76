#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Control.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zt {

class TCustomForm;

// The kinds of event to which scripts attach a routine. Scripts pass them as plain integers, so
// the ordinals are fixed as listed.
ZT_ENUM(TBasisEvent, tbeOnClick, tbeOnEnter, tbeOnExit, tbeOnItemClick, tbeOnChange,
        tbeOnChangeTracking, tbeOnGetQRCode, tbeOnTimer, tbeOnFormResize, tbeOnFormActivate,
        tbeOnFormClose, tbeOnFormCloseQuery, tbeOnFormDeactivate, tbeOnFormHide, tbeOnFormShow,
        tbeOnFormKeyDown, tbeOnFormKeyUp, tbeOnFormBackground, tbeOnFormTerminate,
        tbeOnMotionSensorChoosing, tbeOnMotionSensorStateChanged, tbeOnMQTTStatusChanged,
        tbeOnMQTTPublishReceived, tbeOnVirtualKeyboardShown, tbeOnVirtualKeyboardHidden,
        tbeOnGridCellClick, tbeOnGesture, tbeOnMouseDown, tbeOnMouseMove, tbeOnMouseUp,
        tbeOnProGridCellClick, tbeOnProGridCellDblClick, tbeOnMQTTClientConnected,
        tbeOnMQTTClientDisconnected, tbeOnMQTTClientMessage, tbeOnProWebBrowserBeforeNavigate,
        tbeOnProWebBrowserNavigateComplete, tbeOnTap, tbeOnKeyUp, tbeOnKeyDown)

// Event codes beyond the enumeration, known to scripts only as integers.
inline constexpr int tbeOnFormCreate = 40;
inline constexpr int tbeOnWebBrowserDidFinishLoad = 41;
inline constexpr int tbeOnSwitch = 100;

struct TBasisEventCode {
  const char* Name;
  int Code;
};

// Every event code scripts may pass, with its name: the enumeration's 40 kinds by ordinal, then
// the three further codes. The one table that the script constants and the event binding share.
extern const std::array<TBasisEventCode, 43> kBasisEventCodes;

// The name of an event code; empty for a code that names no event (42 to 99, for instance).
QString BasisEventCodeName(int code);

// A small control that records the last event kind and code given to it.
class TBasisControl : public TControl {
  ZT_CLASS(TBasisControl, TControl)
 public:
  explicit TBasisControl(TComponent* AOwner);
  ~TBasisControl() override;

  void Event(TBasisEvent BasisEvent, const QString& xCode);

  // The owner given at construction when it is a form, else none. Not owned.
  TCustomForm* OwnerForm() const { return FOwnerForm; }
  TBasisEvent LastBasisEvent() const { return FLastBasisEvent; }
  const QString& LastEventCode() const { return FLastEventCode; }

 private:
  TCustomForm* FOwnerForm = nullptr;
  TBasisEvent FLastBasisEvent = TBasisEvent::tbeOnClick;
  QString FLastEventCode;
};

}  // namespace zt
