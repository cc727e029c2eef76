#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/ui/EnumSet.h"

#include <QChar>
#include <cstdint>
#include <functional>

namespace zt {

class TObject;
class TCanvas;
struct TRectF;

// Event slots of the framework's objects. Calling an empty slot is the caller's check. Method
// pointers (RttiEvent.h), so that run-time type information can reach them.
template <class Signature>
using TUiEvent = TEvent<Signature>;

// Ordinals are the original's.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
ZT_RTTI_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
ZT_RTTI_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TEnumSet<TShiftStateItem>;

using TMouseEvent =
    TUiEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)>;
using TMouseMoveEvent = TUiEvent<void(TObject* Sender, TShiftState Shift, float X, float Y)>;
using TMouseWheelEvent =
    TUiEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, bool& Handled)>;
using TKeyEvent =
    TUiEvent<void(TObject* Sender, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift)>;
using TPaintEvent = TUiEvent<void(TObject* Sender, TCanvas* Canvas, const TRectF& ARect)>;

// Virtual key codes the framework reports in key events (the original's values).
namespace vk {
constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Shift = 16;
constexpr std::uint16_t Control = 17;
constexpr std::uint16_t Menu = 18;
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t Prior = 33;
constexpr std::uint16_t Next = 34;
constexpr std::uint16_t End = 35;
constexpr std::uint16_t Home = 36;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Insert = 45;
constexpr std::uint16_t Delete = 46;
constexpr std::uint16_t F1 = 112;
}  // namespace vk

// Mouse cursors by the original's numbers.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;

}  // namespace zt
