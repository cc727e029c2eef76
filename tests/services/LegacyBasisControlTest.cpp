/*
 * Pins the event numbers that scripts store to their names, and checks what a basis control
 * reports about itself. The first test walks the expected table through two lookups, the RTTI
 * enumeration and BasisEventCodeName, which cover different ranges of codes. The control tests
 * then look at how the owner passed to the constructor decides OwnerForm, and at the pair of
 * values that Event leaves behind.
 */
#include "services/LegacyBasisControl.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt {
namespace {

// One row of the table: the stored number and the name it must resolve to.
struct TExpectedCode {
  int Code;
  const char* Name;
};

// Scripts hold these numbers: each one must keep its name.
constexpr TExpectedCode kExpectedCodes[] = {
    {0, "tbeOnClick"},
    {1, "tbeOnEnter"},
    {2, "tbeOnExit"},
    {3, "tbeOnItemClick"},
    {4, "tbeOnChange"},
    {5, "tbeOnChangeTracking"},
    {6, "tbeOnGetQRCode"},
    {7, "tbeOnTimer"},
    {8, "tbeOnFormResize"},
    {9, "tbeOnFormActivate"},
    {10, "tbeOnFormClose"},
    {11, "tbeOnFormCloseQuery"},
    {12, "tbeOnFormDeactivate"},
    {13, "tbeOnFormHide"},
    {14, "tbeOnFormShow"},
    {15, "tbeOnFormKeyDown"},
    {16, "tbeOnFormKeyUp"},
    {17, "tbeOnFormBackground"},
    {18, "tbeOnFormTerminate"},
    {19, "tbeOnMotionSensorChoosing"},
    {20, "tbeOnMotionSensorStateChanged"},
    {21, "tbeOnMQTTStatusChanged"},
    {22, "tbeOnMQTTPublishReceived"},
    {23, "tbeOnVirtualKeyboardShown"},
    {24, "tbeOnVirtualKeyboardHidden"},
    {25, "tbeOnGridCellClick"},
    {26, "tbeOnGesture"},
    {27, "tbeOnMouseDown"},
    {28, "tbeOnMouseMove"},
    {29, "tbeOnMouseUp"},
    {30, "tbeOnProGridCellClick"},
    {31, "tbeOnProGridCellDblClick"},
    {32, "tbeOnMQTTClientConnected"},
    {33, "tbeOnMQTTClientDisconnected"},
    {34, "tbeOnMQTTClientMessage"},
    {35, "tbeOnProWebBrowserBeforeNavigate"},
    {36, "tbeOnProWebBrowserNavigateComplete"},
    {37, "tbeOnTap"},
    {38, "tbeOnKeyUp"},
    {39, "tbeOnKeyDown"},
    {40, "tbeOnFormCreate"},
    {41, "tbeOnWebBrowserDidFinishLoad"},
    {100, "tbeOnSwitch"},
};

TEST(BasisEventTest, EveryCodeKeepsItsNameAndTheGapsNameNothing) {
  const auto* enumeration = static_cast<const TRttiEnumerationType*>(TypeOf<TBasisEvent>());
  // The enumeration's RTTI covers codes 0 to 39. Codes 40, 41 and 100 are in the table too, but
  // are checked through BasisEventCodeName alone.
  EXPECT_EQ(enumeration->Names().size(), 40);
  for (const TExpectedCode& expected : kExpectedCodes) {
    const QString name = QString::fromLatin1(expected.Name);
    EXPECT_EQ(BasisEventCodeName(expected.Code), name) << expected.Code;
    if (expected.Code < 40) {
      EXPECT_EQ(enumeration->GetName(expected.Code), name);
    }
  }
  // Equal sizes catch a code added to kBasisEventCodes without a row here, which the loop above
  // would not notice.
  EXPECT_EQ(kBasisEventCodes.size(), std::size(kExpectedCodes));
  // These probe below the range, just past 41, inside the gap, and on both sides of 100.
  for (int code : {-1, 42, 43, 70, 99, 101})
    EXPECT_TRUE(BasisEventCodeName(code).isEmpty()) << code;
}

TEST(BasisControlTest, KnowsItsFormOnlyWhenAFormOwnsIt) {
  TForm form;
  // The form is the owner, so the control is not deleted here.
  auto* onForm = new TBasisControl(&form);
  EXPECT_EQ(onForm->OwnerForm(), &form);

  // An owner that is not a form gives null, the same answer as having no owner.
  TComponent plainOwner(nullptr);
  auto* onComponent = new TBasisControl(&plainOwner);
  EXPECT_EQ(onComponent->OwnerForm(), nullptr);

  TBasisControl ownerless(nullptr);
  EXPECT_EQ(ownerless.OwnerForm(), nullptr);
}

TEST(BasisControlTest, EventRecordsTheLastKindAndCode) {
  TBasisControl control(nullptr);
  // A new control already reports tbeOnClick, which is code 0, so the kind alone does not show
  // that an event has happened.
  EXPECT_EQ(control.LastBasisEvent(), TBasisEvent::tbeOnClick);
  EXPECT_TRUE(control.LastEventCode().isEmpty());

  control.Event(TBasisEvent::tbeOnFormShow, QStringLiteral("X"));
  // The cast ties the enumerator to number 14 of the table, not just to its name.
  EXPECT_EQ(static_cast<int>(control.LastBasisEvent()), 14);
  EXPECT_EQ(control.LastEventCode(), QStringLiteral("X"));

  // A second event replaces both values; nothing of the first one is kept.
  control.Event(TBasisEvent::tbeOnKeyDown, QStringLiteral("Y"));
  EXPECT_EQ(control.LastBasisEvent(), TBasisEvent::tbeOnKeyDown);
  EXPECT_EQ(control.LastEventCode(), QStringLiteral("Y"));
}

}  // namespace
}  // namespace zt
