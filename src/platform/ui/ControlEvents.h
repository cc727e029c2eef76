#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Events.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Gesture.h"

#include <QString>
#include <vector>

namespace zt {

class TBitmap;

// Event signatures of the framework's grids, list views, gestures, sensors, QR code components
// and web browsers. Scripts bind to them through the event bridge, which accepts a property only
// when its type is exactly one of these.

// A click on a grid cell: the column object and the row.
using TCellClick = TUiEvent<void(TObject* Column, int Row)>;

// A click on an item of a list view: the list and the item.
using TListViewItemClickEvent = TUiEvent<void(TObject* Sender, TObject* AItem)>;

// Gesture identifiers the framework reports (standard and interactive gestures).
namespace gesture {
constexpr int sgiNoGesture = 0;
constexpr int igiZoom = 257;
constexpr int igiPan = 258;
constexpr int igiRotate = 259;
constexpr int igiTwoFingerTap = 260;
constexpr int igiPressAndTap = 261;
constexpr int igiLongTap = 262;
constexpr int igiDoubleTap = 263;
}  // namespace gesture

// The gesture record (TGestureEventInfo) is the one of platform/ui/Gesture.h.
using TGestureEvent =
    TUiEvent<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;

// A sensor component offers the sensors it found; the handler may choose one by its index.
using TSensorChoosingEvent =
    TUiEvent<void(TObject* Sender, const std::vector<TObject*>& Sensors, int& ChoseSensorIndex)>;

// A QR code component made a new code picture.
using TQRCodeEvent = TUiEvent<void(TObject* Sender, TBitmap* Bitmap)>;

// A web browser is about to navigate; setting Cancel stops the navigation.
struct TWebBeforeNavigateParams {
  QString URL;
  bool Cancel = false;
};
ZT_RTTI_DECLARE_RECORD(TWebBeforeNavigateParams)

// A web browser finished a navigation, with or without success.
struct TWebNavigateCompleteParams {
  QString URL;
  bool Success = true;
  int ErrorCode = 0;
};
ZT_RTTI_DECLARE_RECORD(TWebNavigateCompleteParams)

using TWebBeforeNavigateEvent = TUiEvent<void(TObject* Sender, TWebBeforeNavigateParams& Params)>;
using TWebNavigateCompleteEvent =
    TUiEvent<void(TObject* Sender, TWebNavigateCompleteParams& Params)>;

// The on-screen keyboard appeared or went away; Bounds in screen coordinates.
using TVirtualKeyboardEvent =
    TUiEvent<void(TObject* Sender, bool KeyboardVisible, const TRectF& Bounds)>;

}  // namespace zt
