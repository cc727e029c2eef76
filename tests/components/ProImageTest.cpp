/*
 * Checks how a picture control loads a bitmap, shows its placeholder and picks its wrap mode, size
 * and position. SetUp writes two PNGs of known pixel size into a temporary folder, and MakeImage
 * points a control at that folder, so a bare file name is enough to load one. The tests read the
 * result straight after ztSetImage, so loading, sizing and placing must be finished when that call
 * returns. The last case counts requests on a loopback HTTP server.
 */
#include "components/ProImage.h"
#include "components/ProTestSupport.h"

#include "platform/net/LoopbackServer.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Image.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>

namespace zt::protest {
namespace {

class ProImageTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Picture("wide.png", 400, 200);
    Picture("tall.png", 20, 40);
  }
  void Picture(const QString& name, int width, int height) {
    QFile file(Dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PngBytes(width, height));
  }
  TZtProImage* MakeImage() {
    auto* image = Make<TZtProImage>();
    image->SetPictureSourcePath(Dir.path());
    return image;
  }
  QTemporaryDir Dir;
};

TEST_F(ProImageTest, PlaceholderShowsUntilAPictureIsLoaded) {
  auto* image = MakeImage();
  // A point other than the origin marks the image as placed, so applying a picture does not centre
  // it.
  image->Position()->SetPoint({5, 5});
  EXPECT_EQ(image->Height(), 30);
  EXPECT_TRUE(image->PlaceholderMount()->Visible());
  EXPECT_TRUE(image->PlaceholderSun()->Visible());
  // The height of 30 puts the middle at 15, so the sun's top is 15 - 26 - 4 = -15, above the
  // control's own top edge.
  const float cx = image->Width() / 2;
  EXPECT_EQ(image->PlaceholderMount()->Position()->Point(), (TPointF{cx - 22, 13}));
  EXPECT_EQ(image->PlaceholderSun()->Position()->Point(), (TPointF{cx + 6, 15 - 26 - 4}));

  image->ztSetImage("wide.png");
  EXPECT_FALSE(image->Image()->Bitmap()->IsEmpty());
  EXPECT_FALSE(image->PlaceholderMount()->Visible());
  EXPECT_FALSE(image->PlaceholderSun()->Visible());
}

TEST_F(ProImageTest, WrapModeComesFromTheStyle) {
  auto* image = MakeImage();
  EXPECT_EQ(image->Image()->WrapMode(), TImageWrapMode::Fit);
  image->ProSettings()->SetPictureStretch(true);
  EXPECT_EQ(image->Image()->WrapMode(), TImageWrapMode::Stretch) << "stretch wins over fit";
  // Stretch has to go off first, because it hides the fit setting. Auto fit starts on for this
  // control, and with both off the picture is centred.
  image->ProSettings()->SetPictureStretch(false);
  image->ProSettings()->SetPictureAutoFit(false);
  EXPECT_EQ(image->Image()->WrapMode(), TImageWrapMode::Center);
}

TEST_F(ProImageTest, OneSideSetByAScriptKeepsThePicturesAspect) {
  auto* image = MakeImage();
  image->Position()->SetPoint({1, 1});
  image->SetHeight(100);
  image->ztSetImage("wide.png");
  // Only the height was set, so the width follows the picture: 100 * 400 / 200 = 200.
  EXPECT_EQ(image->Width(), 200);
  EXPECT_EQ(image->Height(), 100);

  auto* both = MakeImage();
  both->Position()->SetPoint({1, 1});
  both->SetSize(50, 60);
  both->SetWidth(50);
  both->SetHeight(60);
  both->ztSetImage("wide.png");
  EXPECT_EQ(both->Width(), 50);
  EXPECT_EQ(both->Height(), 60);

  // Forgets the sides set above, so the next SetWidth leaves the height free: 80 * 40 / 20 = 160.
  both->ResetSizeTracking();
  both->SetWidth(80);
  both->ztSetImage("tall.png");
  EXPECT_EQ(both->Height(), 160);
}

TEST_F(ProImageTest, AutoSizeTakesThePixelsWithoutCountingAsScriptSizes) {
  auto* image = MakeImage();
  image->Position()->SetPoint({1, 1});
  image->Properties()->SetAutoSize(true);
  image->ztSetImage("tall.png");
  EXPECT_EQ(image->Width(), 20);
  EXPECT_EQ(image->Height(), 40);
  image->ztSetImage("wide.png");
  EXPECT_EQ(image->Width(), 400) << "neither side counts as set, so no aspect rule applies";
  EXPECT_EQ(image->Height(), 200);

  auto* later = MakeImage();
  later->Position()->SetPoint({1, 1});
  later->ztSetImage("tall.png");
  later->Properties()->SetAutoSize(true);
  EXPECT_EQ(later->Width(), 20) << "turning AutoSize on sizes at once";
}

TEST_F(ProImageTest, UnplacedImageCentresItselfWhenItsPictureIsApplied) {
  auto* host = Make<TLayout>();
  host->SetSize(300, 200);
  auto* image = new TZtProImage(Form.get());
  image->SetParent(host);
  image->SetPictureSourcePath(Dir.path());
  image->SetSize(100, 50);
  image->ResetSizeTracking();
  image->ProSettings()->SetPictureStretch(true);
  image->SetWidth(100);
  image->SetHeight(50);
  image->ztSetImage("wide.png");
  // Centred in the 300 x 200 host: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
  EXPECT_EQ(image->Position()->Point(), (TPointF{100, 75}));

  auto* placed = new TZtProImage(Form.get());
  placed->SetParent(host);
  placed->SetPictureSourcePath(Dir.path());
  // One coordinate other than zero is enough to count as placed.
  placed->Position()->SetPoint({5, 0});
  placed->ztSetImage("wide.png");
  EXPECT_EQ(placed->Position()->Point(), (TPointF{5, 0}));
}

TEST_F(ProImageTest, PicturePathsOfThePropertiesReadAndReloadTheSource) {
  auto* image = MakeImage();
  TZtProImagePicture* picture = image->Properties()->Picture();
  picture->SetSource("wide.png");
  EXPECT_EQ(image->ProSettings()->PictureSource(), "wide.png");
  EXPECT_EQ(picture->Source(), "wide.png");
  EXPECT_EQ(image->Image()->Bitmap()->Width(), 400);
  // Replaces the file under the same name, so the width tells whether the second load really read
  // the disk.
  Picture("wide.png", 30, 10);
  picture->SetSource("wide.png");
  EXPECT_EQ(image->Image()->Bitmap()->Width(), 30) << "the same source loads again";
  image->ztSetImage("");
  EXPECT_TRUE(image->Image()->Bitmap()->IsEmpty());
  EXPECT_TRUE(image->PlaceholderMount()->Visible());
}

TEST_F(ProImageTest, FailedDownloadKeepsThePlaceholderAndIsNotRetriedByRestyles) {
  // Atomic because the server answers on another thread, and declared before the server so that it
  // outlives the handler that refers to it.
  std::atomic<int> requests = 0;
  test::TLoopbackServer server;
  server.Server().Get("/gone.png", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.status = 404;
  });
  server.Start();
  auto* image = MakeImage();
  image->ztSetImage(server.Url("/gone.png"));
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(image->PlaceholderMount()->Visible());
  image->ProSettings()->SetBackgroundColor(0xFF010203);
  // Neither restyle, through a setting or by this direct call, may ask again; a new ztSetImage
  // does, even with the same address.
  image->ApplySettings();
  EXPECT_EQ(requests, 1);
  image->ztSetImage(server.Url("/gone.png"));
  EXPECT_EQ(requests, 2);
}

}  // namespace
}  // namespace zt::protest
