/*
 * Keeps an image's wrap mode in step with its own settings object, whose change handler reapplies
 * the picture options.
 */
#include "components/NativeImageWrappers.h"

#include "components/ProSettings.h"

namespace zt {

ZT_DEFINE_CLASS(TZtImage, TImage)

TZtImage::TZtImage(TComponent* AOwner)
    : TImage(AOwner), FProSettings(std::make_unique<TZtProSettings>()) {
  FProSettings->OnChange = [this](TObject*) { ApplyProSettings(); };
}

TZtImage::~TZtImage() {
  // The handler captures this image, so it is detached before the members are destroyed.
  FProSettings->OnChange = nullptr;
}

void TZtImage::SetztProSettings(TZtProSettings* Value) {
  if (Value && Value != FProSettings.get()) FProSettings->Assign(Value);
  ApplyProSettings();
}

void TZtImage::ApplyProSettings() {
  // Stretch wins when both options are set; with neither, the picture keeps its original size.
  if (FProSettings->PictureStretch())
    SetWrapMode(TImageWrapMode::Stretch);
  else if (FProSettings->PictureAutoFit())
    SetWrapMode(TImageWrapMode::Fit);
  else
    SetWrapMode(TImageWrapMode::Original);
  Repaint();
}

ZT_RTTI_CLASS(TZtImage) {
  using C = TZtImage;
  b.Published();
  PublishZtTags(b);
  b.Property("Tag", &C::Tag, &C::SetTag).Default(0);
  b.Property("ztProSettings", &C::ztProSettings, &C::SetztProSettings);
}

}  // namespace zt
