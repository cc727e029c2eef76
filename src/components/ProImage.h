#pragma once

#include "components/ProVisualControl.h"

#include <memory>

namespace zt {

class TCircle;
class TImage;
class TPath;
class TZtProImage;
class TZtProImagePicture;

// The older script paths Properties.Picture.FileName, Properties.Picture.Url and
// Properties.AutoSize of a Pro image.
class TZtProImageProperties : public TObject {
  ZT_CLASS(TZtProImageProperties, TObject)
 public:
  explicit TZtProImageProperties(TZtProImage* AOwner);
  ~TZtProImageProperties() override;

  TZtProImagePicture* Picture() const { return FPicture.get(); }
  bool AutoSize() const { return FAutoSize; }
  // Turning it on sizes the image to its picture at once.
  void SetAutoSize(bool Value);

 private:
  TZtProImage* FOwner;
  std::unique_ptr<TZtProImagePicture> FPicture;
  bool FAutoSize = false;
};

class TZtProImagePicture : public TObject {
  ZT_CLASS(TZtProImagePicture, TObject)
 public:
  explicit TZtProImagePicture(TZtProImage* AOwner) : FOwner(AOwner) {}
  // Both names read the style's picture source and write through ztSetImage.
  QString Source() const;
  void SetSource(const QString& Value);

 private:
  TZtProImage* FOwner;
};

// One picture from a file, a project asset or an http(s) address, fitted, stretched or centred by
// the style, with a drawn placeholder (a sun over a mountain) while there is none. It can take
// the picture's pixel size, keeps the picture's aspect when a script fixed only one side, and
// centres itself in its parent when nobody placed it.
class TZtProImage : public TZtProVisualControl {
  ZT_CLASS(TZtProImage, TZtProVisualControl)
 public:
  explicit TZtProImage(TComponent* AOwner = nullptr);
  ~TZtProImage() override;

  const QString& PictureSourcePath() const { return FPictureSourcePath; }
  void SetPictureSourcePath(const QString& Value) { FPictureSourcePath = Value; }
  TZtProImageProperties* Properties() const;
  // Loads ASource, again even when it is the source already shown.
  void ztSetImage(const QString& ASource);
  // Forgets which sides scripts have set, so the aspect rule treats both as free.
  void ResetSizeTracking();

  void SetWidth(float w) override;
  void SetHeight(float h) override;

  TImage* Image() const { return FImage; }
  TPath* PlaceholderMount() const { return FPlaceholderMount; }
  TCircle* PlaceholderSun() const { return FPlaceholderSun; }

 protected:
  void ApplySettingsToContent() override;
  void Resize() override;

 private:
  friend class TZtProImageProperties;
  void UpdatePlaceholder();
  void AutoSizeToPicture();
  void KeepAspect();
  void CentreInParent();

  TImage* FImage = nullptr;
  QString FPictureSourcePath;
  TPath* FPlaceholderMount = nullptr;
  TCircle* FPlaceholderSun = nullptr;
  mutable std::unique_ptr<TZtProImageProperties> FProperties;
  QString FLoadedPictureSource;
  bool FWidthSetByScript = false;
  bool FHeightSetByScript = false;
  bool FAutoSizingAxis = false;
};

}  // namespace zt
