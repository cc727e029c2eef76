/*
 * Drives the image chooser that ShowImageChooser puts on a form and checks what ends up in the
 * target image. The session is a component of the form, so the tests look it up there and find its
 * buttons by name in the control tree. A dialog responder answers the dialogs and
 * PickerCameraFactory supplies the camera, so no user or device is needed. A finished session
 * frees itself while events are pumped, so a test clicks, settles and then checks that it is gone.
 */
#include "services/ImagePicker.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

namespace zt {
namespace {

using test::PumpUntil;

class ImagePickerTest : public ::testing::Test {
 protected:
  ImagePickerTest() {
    Form.SetClientSize(400, 600);
    Target = new TImage(&Form);
    Target->SetParent(&Form);
  }
  ~ImagePickerTest() override {
    // The responders capture locals of the tests, and both settings outlive the fixture, so they
    // are put back even when a test stops early at an ASSERT.
    SetDialogResponder(nullptr);
    PickerCameraFactory() = FSavedCamera;
  }
  TZtImagePickerSession* Session() {
    for (int i = 0; i < Form.ComponentCount(); ++i)
      if (auto* s = ObjectAs<TZtImagePickerSession>(Form.Components(i))) return s;
    // Null is how the tests recognise that no session is left on the form.
    return nullptr;
  }
  TControl* Part(const char* AName) {
    return ObjectAs<TControl>(FindPart(&Form, QString::fromLatin1(AName)));
  }
  // Depth first, starting with the root itself; the first exact match of the name wins, and null
  // means there is none.
  static TFmxObject* FindPart(TFmxObject* ARoot, const QString& AName) {
    if (ARoot->Name() == AName) return ARoot;
    for (TFmxObject* child : ARoot->Children())
      if (TFmxObject* found = FindPart(child, AName)) return found;
    return nullptr;
  }
  // The condition is never true, so events are pumped for the full 20 ms and a session waiting to
  // be freed gets its turn.
  void Settle() { PumpUntil([] { return false; }, std::chrono::milliseconds(20)); }

  TForm Form{nullptr};
  TImage* Target;

 private:
  // Initialised with the fixture, before a test body can replace the factory, so it holds the
  // factory to restore.
  std::function<std::unique_ptr<TZtPickerCamera>()> FSavedCamera = PickerCameraFactory();
};

TEST_F(ImagePickerTest, MissingOwnerOrTargetRaises) {
  EXPECT_THROW(ShowImageChooser(nullptr, Target), EArgumentException);
  EXPECT_THROW(ShowImageChooser(&Form, nullptr), EArgumentException);
  EXPECT_EQ(Session(), nullptr) << "a session that cannot start is not left behind";
}

TEST_F(ImagePickerTest, AFileFromTheGalleryGoesIntoTheTarget) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("pic.png"));
  // The unusual size identifies the picture: finding 8 by 6 in the target shows that it came from
  // this file.
  QImage picture(8, 6, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(png));
  QString askedFilter;
  SetDialogResponder([&](const TDialogRequest& r) {
    askedFilter = r.Value;
    TDialogAnswer a;
    a.ModalResult = mrOk;
    a.Value = png;
    return a;
  });
  ShowImageChooser(&Form, Target);
  ASSERT_NE(Session(), nullptr);
  ASSERT_NE(Part("ChooserCard"), nullptr);
  // The form is 400 wide, so a card of 368 leaves 32 free.
  EXPECT_FLOAT_EQ(Part("ChooserCard")->Width(), 368) << "narrowed to the form";
  Part("ChooserGallery")->Click();
  Settle();
  EXPECT_EQ(Target->Bitmap()->Image().size(), QSize(8, 6));
  EXPECT_TRUE(askedFilter.contains(QStringLiteral("*.png")));
  EXPECT_EQ(Session(), nullptr) << "the session frees itself";
}

TEST_F(ImagePickerTest, CancellingTheDialogLeavesTheTargetAlone) {
  SetDialogResponder([](const TDialogRequest&) {
    TDialogAnswer a;
    a.ModalResult = mrCancel;
    return a;
  });
  ShowImageChooser(&Form, Target);
  Part("ChooserGallery")->Click();
  Settle();
  EXPECT_TRUE(Target->Bitmap()->IsEmpty());
  EXPECT_EQ(Session(), nullptr);

  // Once the first session has gone, the same form can show a new chooser. Its own cancel button
  // ends the session without asking a dialog.
  ShowImageChooser(&Form, Target);
  Part("ChooserCancel")->Click();
  Settle();
  EXPECT_EQ(Session(), nullptr);
}

class TFakeCamera : public TZtPickerCamera {
 public:
  explicit TFakeCamera(bool AWorks) : FWorks(AWorks) {}
  // Delivers one frame before it returns, so a picture is ready to capture as soon as the camera
  // has started. The text of the exception is what the user sees after the session's own prefix.
  void Start(std::function<void(const QImage&)> AOnFrame) override {
    if (!FWorks) throw Exception(QStringLiteral("no camera was found"));
    QImage frame(4, 3, QImage::Format_ARGB32);
    frame.fill(Qt::blue);
    AOnFrame(frame);
  }
  void Stop() override {}

 private:
  bool FWorks;
};

TEST_F(ImagePickerTest, TheCameraTakesAPhotoOrReportsWhyItCannot) {
  QStringList messages;
  SetDialogResponder([&](const TDialogRequest& r) {
    messages << r.Text;
    return TDialogAnswer{mrOk, {}};
  });
  PickerCameraFactory() = [] { return std::make_unique<TFakeCamera>(false); };
  ShowImageChooser(&Form, Target);
  Part("ChooserCamera")->Click();
  EXPECT_EQ(messages, QStringList{QStringLiteral("Kamera açılamadı: no camera was found")});
  ASSERT_NE(Session(), nullptr) << "back at the chooser";
  EXPECT_TRUE(Session()->Overlay()->Visible());
  EXPECT_EQ(Session()->CameraOverlay(), nullptr);

  // The factory is asked again on the next click, so the same session can succeed after a failed
  // try. The 4 by 3 size shows that the photo is the fake camera's frame.
  PickerCameraFactory() = [] { return std::make_unique<TFakeCamera>(true); };
  Part("ChooserCamera")->Click();
  ASSERT_NE(Session()->CameraPreview(), nullptr);
  Part("CameraCapture")->Click();
  Settle();
  EXPECT_EQ(Target->Bitmap()->Image().size(), QSize(4, 3));
  EXPECT_EQ(Session(), nullptr);
}

}  // namespace
}  // namespace zt
