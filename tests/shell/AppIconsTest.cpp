/*
 * Checks the line icons and the pictures the shell loads from its assets folder. The icon tests go
 * from a number to path data to points on a TPath, then render one icon and read pixels back. The
 * asset tests share a fixture that points the lookup at a temporary folder; a test writes files
 * there first and then asks for them by name. The folder and the logo resource are overrides that
 * outlive the fixture object, so they are reset after the test.
 */
#include "shell/AppIcons.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace zt {
namespace {

TEST(AppIconsTest, EveryIconHasAPathAndOthersNone) {
  // One path serves both loops, so a number out of range must also empty the points left by the
  // last valid icon.
  TPath path(nullptr);
  for (int icon = 0; icon < kAppIconCount; ++icon) {
    ASSERT_TRUE(GetIconPathData(icon).startsWith("M ")) << icon;
    ApplyIconPath(&path, icon);
    EXPECT_GE(path.Points().size(), 2u) << icon;
  }
  for (int icon : {-1, kAppIconCount, 1000}) {
    EXPECT_TRUE(GetIconPathData(icon).isEmpty());
    ApplyIconPath(&path, icon);
    EXPECT_TRUE(path.Points().empty());
  }
  EXPECT_EQ(GetIconPathData(13), "M 12,4 L 12,20 M 4,12 L 20,12");
}

TEST(AppIconsTest, IconsAreOutlinesStretchedOverTheirRectangle) {
  TForm form(nullptr);
  form.SetClientSize(60, 60);
  // The data spans 4 to 20 on both axes, 16 units over 48 pixels, so it grows three times. Scaling
  // a 24 unit grid instead would only double it and start the bar near y = 18, leaving the pixel
  // at y = 15 white.
  TPath* plus = CreateIconPath(&form, &form, 13, {10, 10, 58, 58}, 0xFFDD5745, 4);
  EXPECT_EQ(plus->Owner(), &form);
  EXPECT_EQ(plus->Parent(), &form);
  EXPECT_EQ(plus->Fill()->Kind(), TBrushKind::None);
  EXPECT_EQ(plus->Stroke()->Cap(), TStrokeCap::Round);
  EXPECT_EQ(plus->Stroke()->Join(), TStrokeJoin::Round);
  const QImage image = form.RenderToImage();
  EXPECT_EQ(image.pixel(34, 34), 0xFFDD5745u);  // the crossing, in the middle of the rectangle
  EXPECT_EQ(image.pixel(34, 15), 0xFFDD5745u);  // the vertical bar, stretched towards the top
  EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);  // not filled
}

class AppAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    FAssets = FRoot.filePath("App/Assets");
    SetAppAssetsFolderForTesting(FAssets);
  }
  void TearDown() override {
    SetAppAssetsFolderForTesting({});
    // nullopt removes the override. An empty array would not, as BrandLogo uses one as a broken
    // logo.
    SetBrandLogoResourceForTesting(std::nullopt);
  }

  QString Write(const QString& relative, const QByteArray& content = "x") {
    const QString path = FAssets + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  static QByteArray Png(int width, int height) {
    TBitmap bitmap(width, height);
    bitmap.Clear(0xFF00FF00);
    return bitmap.SaveToBytes();
  }

  QTemporaryDir FRoot;
  QString FAssets;
};

TEST_F(AppAssetsTest, ResolvesNamesFileNamesAndTheBrandFolder) {
  const QString direct = Write("Logos/logo.png");
  const QString flat = Write("icon.png");
  const QString brand = Write("Brand/mark.png");
  const QString projectFile = Write("Projects/F/P/pic.png");
  const QString besideProjects = Write("pic.png");
  const struct {
    QString Name;
    QString Expected;
  } cases[] = {
      {"Logos\\logo.png", direct},
      {"Logos/logo.png", direct},
      {"Other\\icon.png", flat},
      {"mark.png", brand},
      {"Logos\\mark.png", brand},
      // A project's own files are never an application asset: the bare name is tried next.
      {"Projects\\F\\P\\pic.png", besideProjects},
      {"missing.png", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AppAssetPath(c.Name), c.Expected) << c.Name.toStdString();
  EXPECT_TRUE(ResolveAssetFile("", "icon.png").isEmpty());
  // The file is there, as the next check confirms, so the empty result comes from its place under
  // Projects.
  EXPECT_TRUE(ResolveAssetFile(FAssets + "/Projects/F/P", "pic.png").isEmpty());
  EXPECT_TRUE(QFile::exists(projectFile));
}

TEST_F(AppAssetsTest, ProjectAssetPaths) {
  const struct {
    const char* Path;
    bool Expected;
  } cases[] = {
      {"C:\\App\\Assets\\Projects\\F\\x.png", true}, {"/opt/app/Assets/Projects/F/x.png", true},
      {"/opt/app/Assets/Projects/", true},           {"/opt/app/Assets/Projects", false},
      {"/opt/app/assets/projects/F/x.png", false},  // letter case counts
      {"/opt/app/Assets/Brand/x.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProjectAssetPath(c.Path), c.Expected) << c.Path;
}

TEST_F(AppAssetsTest, BrandLogo) {
  TBitmap bitmap;
  ASSERT_TRUE(LoadBrandLogo(&bitmap));
  EXPECT_EQ(bitmap.Width(), 913);
  EXPECT_EQ(bitmap.Height(), 604);
  EXPECT_EQ(bitmap.Image().hasAlphaChannel(), true);
  EXPECT_FALSE(LoadBrandLogo(nullptr));

  TForm form(nullptr);
  TImage* image = CreateLogoImage(&form, &form, {0, 0, 200, 100});
  EXPECT_EQ(image->Bitmap()->Width(), 913);
  EXPECT_EQ(image->WrapMode(), TImageWrapMode::Fit);
  EXPECT_FALSE(image->HitTest());
  EXPECT_FLOAT_EQ(image->Width(), 200);

  // This loop has to run before Logos/logo.png is written, or CreateLogoImage would find a picture
  // to fall back on.
  for (const QByteArray& broken : {QByteArray(), QByteArray("not a picture")}) {
    SetBrandLogoResourceForTesting(broken);
    TBitmap none;
    EXPECT_FALSE(LoadBrandLogo(&none));
    EXPECT_TRUE(CreateLogoImage(&form, &form, {0, 0, 10, 10})->Bitmap()->IsEmpty());
  }

  // Without the resource the asset beside the program stands in.
  Write("Logos/logo.png", Png(30, 20));
  // The override still holds the undecodable bytes from the loop; a width of 30 rather than 913
  // shows which picture was used.
  EXPECT_EQ(CreateLogoImage(&form, &form, {0, 0, 10, 10})->Bitmap()->Width(), 30);
  // An asset that is not a picture is the loader's error, passed on.
  Write("broken.png", "no picture");
  TBitmap target;
  EXPECT_THROW(LoadAppAssetBitmap(&target, "broken.png"), EBitmapLoadingFailed);
  EXPECT_FALSE(LoadAppAssetBitmap(&target, "absent.png"));
  // The logo file exists by now, so false is due to the null target.
  EXPECT_FALSE(LoadAppAssetBitmap(nullptr, "Logos\\logo.png"));
}

}  // namespace
}  // namespace zt
