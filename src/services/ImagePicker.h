#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>
#include <functional>
#include <memory>

class QImage;

namespace zt {

class TCustomForm;
class TImage;
class TLayout;
class TRectangle;

// The camera the image picker takes photos with. The default uses the machine's first camera;
// Start raises when there is none or it cannot be opened. Frames arrive on the main thread.
class TZtPickerCamera {
 public:
  virtual ~TZtPickerCamera() = default;
  virtual void Start(std::function<void(const QImage&)> AOnFrame) = 0;
  virtual void Stop() = 0;
};
std::function<std::unique_ptr<TZtPickerCamera>()>& PickerCameraFactory();

// One run of the image chooser over a form: a card with "take a photo" and "pick a file", then
// the camera panel or the file dialog; the chosen picture goes into the target image. The
// session frees itself (and everything it showed) when the user finishes or cancels.
class TZtImagePickerSession : public TComponent {
  ZT_CLASS(TZtImagePickerSession, TComponent)
 public:
  TZtImagePickerSession(TComponent* AOwner, TImage* ATarget);
  ~TZtImagePickerSession() override;

  void Start();
  void Cancel();
  void ChooseGallery();
  void ChooseCamera();
  void Capture();

  TLayout* Overlay() const { return FOverlay; }
  TLayout* CameraOverlay() const { return FCameraOverlay; }
  TImage* CameraPreview() const { return FCameraPreview; }

 private:
  TCustomForm* OwnerForm() const;
  TLayout* NewOverlay();
  void AddChooserOption(TRectangle* ACard, float AY, bool APrimary, const QString& AIcon,
                        const QString& ATitle, const QString& ASubtitle,
                        std::function<void()> AAction);
  void StopCamera();
  void FreeLater();

  TImage* FTarget = nullptr;  // not owned
  TLayout* FOverlay = nullptr;
  TLayout* FCameraOverlay = nullptr;
  std::unique_ptr<TZtPickerCamera> FDesktopCamera;
  TImage* FCameraPreview = nullptr;
};

// Raises the nil-argument error without an owner form; otherwise starts a session.
void ShowImageChooser(TCustomForm* AOwnerForm, TImage* ATarget);

}  // namespace zt
