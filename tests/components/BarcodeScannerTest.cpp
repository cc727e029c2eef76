/*
 * Checks starting a barcode scan on the desktop, where no camera session can run, and the data a
 * session object holds. The fixture answers dialogs itself and records their text, so no window
 * opens. A session is a component of its owner, which makes the owner's component count the
 * measure of whether one is still alive.
 */
#include "components/BarcodeScanner.h"

#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class BarcodeScannerTest : public testing::Test {
 protected:
  QStringList Shown;
  TComponent Owner{nullptr};
  TComponent Target{nullptr};

  void SetUp() override {
    SetDialogResponder([this](const TDialogRequest& r) {
      Shown << r.Text;
      return TDialogAnswer{};
    });
  }
  // The responder captures this fixture, so it must be removed before the fixture goes away.
  void TearDown() override { SetDialogResponder(nullptr); }
};

TEST_F(BarcodeScannerTest, TheDesktopSaysScanningNeedsACameraDeviceAndEndsTheSession) {
  StartBarcodeScanner(&Owner, &Target, "  Edit1.SetFocus;  ");
  EXPECT_EQ(Shown, QStringList{
                       "Barkod okuyucu kamera destekli Android ve iOS cihazlarda kullanılabilir."});
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

TEST_F(BarcodeScannerTest, NothingStartsWithoutOwnerOrTarget) {
  StartBarcodeScanner(nullptr, &Target, "x");
  StartBarcodeScanner(&Owner, nullptr, "x");
  EXPECT_TRUE(Shown.isEmpty());
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

TEST_F(BarcodeScannerTest, TheSessionKeepsItsTargetAndTheTrimmedScript) {
  // Created directly, as the start routine would already have ended it on the desktop. The owner
  // frees it.
  auto* session = new TZtBarcodeScannerSession(&Owner, &Target, "\t ShowMessage(Code); \n");
  EXPECT_EQ(session->Target(), &Target);
  EXPECT_EQ(session->AfterScript(), "ShowMessage(Code);");
  EXPECT_EQ(Owner.ComponentCount(), 1);
}

}  // namespace
}  // namespace zt
