/*
 * Maps event codes to their names and implements a control that remembers the last event handed to
 * it. The table is written by hand next to the enumeration, so a new kind needs an entry in both
 * and a larger array size in the header.
 */
#include "services/LegacyBasisControl.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Form.h"

namespace zt {

ZT_DEFINE_CLASS(TBasisControl, TControl)

const std::array<TBasisEventCode, 43> kBasisEventCodes = {{
    {"tbeOnClick", 0},
    {"tbeOnEnter", 1},
    {"tbeOnExit", 2},
    {"tbeOnItemClick", 3},
    {"tbeOnChange", 4},
    {"tbeOnChangeTracking", 5},
    {"tbeOnGetQRCode", 6},
    {"tbeOnTimer", 7},
    {"tbeOnFormResize", 8},
    {"tbeOnFormActivate", 9},
    {"tbeOnFormClose", 10},
    {"tbeOnFormCloseQuery", 11},
    {"tbeOnFormDeactivate", 12},
    {"tbeOnFormHide", 13},
    {"tbeOnFormShow", 14},
    {"tbeOnFormKeyDown", 15},
    {"tbeOnFormKeyUp", 16},
    {"tbeOnFormBackground", 17},
    {"tbeOnFormTerminate", 18},
    {"tbeOnMotionSensorChoosing", 19},
    {"tbeOnMotionSensorStateChanged", 20},
    {"tbeOnMQTTStatusChanged", 21},
    {"tbeOnMQTTPublishReceived", 22},
    {"tbeOnVirtualKeyboardShown", 23},
    {"tbeOnVirtualKeyboardHidden", 24},
    {"tbeOnGridCellClick", 25},
    {"tbeOnGesture", 26},
    {"tbeOnMouseDown", 27},
    {"tbeOnMouseMove", 28},
    {"tbeOnMouseUp", 29},
    {"tbeOnProGridCellClick", 30},
    {"tbeOnProGridCellDblClick", 31},
    {"tbeOnMQTTClientConnected", 32},
    {"tbeOnMQTTClientDisconnected", 33},
    {"tbeOnMQTTClientMessage", 34},
    {"tbeOnProWebBrowserBeforeNavigate", 35},
    {"tbeOnProWebBrowserNavigateComplete", 36},
    {"tbeOnTap", 37},
    {"tbeOnKeyUp", 38},
    {"tbeOnKeyDown", 39},
    {"tbeOnFormCreate", tbeOnFormCreate},
    {"tbeOnWebBrowserDidFinishLoad", tbeOnWebBrowserDidFinishLoad},
    {"tbeOnSwitch", tbeOnSwitch},
}};

// Searches by code because position and code part ways at the end of the table: tbeOnSwitch is the
// 43rd entry but has code 100. The first match wins, so codes must stay unique.
QString BasisEventCodeName(int code) {
  for (const TBasisEventCode& entry : kBasisEventCodes)
    if (entry.Code == code) return QString::fromLatin1(entry.Name);
  return {};
}

TBasisControl::TBasisControl(TComponent* AOwner)
    : TControl(AOwner), FOwnerForm(ObjectAs<TCustomForm>(AOwner)) {}

TBasisControl::~TBasisControl() = default;

// Only records the pair and runs nothing; each call replaces the one before. Until the first call
// the control reports tbeOnClick with an empty code, which looks the same as a real click event
// passed with an empty code.
void TBasisControl::Event(TBasisEvent BasisEvent, const QString& xCode) {
  FLastBasisEvent = BasisEvent;
  FLastEventCode = xCode;
}

ZT_RTTI_CLASS(TBasisControl) {
  using C = TBasisControl;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Event", &C::Event, {"BasisEvent", "xCode"});
  // These three have getters alone, so scripts cannot assign them; the last two change through
  // Event.
  b.Property("OwnerForm", &C::OwnerForm);
  b.Property("LastBasisEvent", &C::LastBasisEvent);
  b.Property("LastEventCode", &C::LastEventCode);
}

}  // namespace zt
