/*
 * Shows one picture and, while no bitmap is loaded, draws a sun over a mountain. A new source goes
 * into the style settings, and ApplySettingsToContent compares it with FLoadedPictureSource to
 * decide whether to load. A load is followed by the placeholder, the pixel size, the aspect rule
 * and the centring, in that order, because centring needs the final size. Two flags tell sizes set
 * from outside apart from sizes the image gives itself.
 */
#include "components/ProImage.h"

#include "components/ProPictureSource.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProImageProperties, TObject)
ZT_DEFINE_CLASS(TZtProImagePicture, TObject)
ZT_DEFINE_CLASS(TZtProImage, TZtProVisualControl)

namespace {

constexpr TAlphaColor kPlaceholderColor = 0xFFCBD5E1;

// Sizes the image gives itself do not count as set by a script.
class TSelfSizing {
 public:
  // Holds the flag up for the life of the object, so no exit can leave it set. The end writes
  // false, not the former value, so two scopes on one flag must follow each other and not nest.
  explicit TSelfSizing(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TSelfSizing() { FFlag = false; }
  TSelfSizing(const TSelfSizing&) = delete;
  TSelfSizing& operator=(const TSelfSizing&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TZtProImageProperties::TZtProImageProperties(TZtProImage* AOwner)
    : FOwner(AOwner), FPicture(std::make_unique<TZtProImagePicture>(AOwner)) {}

TZtProImageProperties::~TZtProImageProperties() = default;

void TZtProImageProperties::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // FAutoSize is set first because AutoSizeToPicture reads it back. Turning it off keeps the
  // present size.
  if (FAutoSize && FOwner) FOwner->AutoSizeToPicture();
}

QString TZtProImagePicture::Source() const {
  return FOwner ? FOwner->ProSettings()->PictureSource() : QString();
}

void TZtProImagePicture::SetSource(const QString& Value) {
  if (FOwner) FOwner->ztSetImage(Value);
}

TZtProImage::TZtProImage(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  SetHeight(30);
  ProSettings()->SetPictureAutoFit(true);
  FImage = new TImage(this);
  FImage->SetStored(false);
  FImage->SetParent(this);
  FImage->SetAlign(TAlignLayout::Client);
  FImage->SetHitTest(false);
  FPlaceholderSun = new TCircle(this);
  FPlaceholderSun->SetStored(false);
  FPlaceholderSun->SetParent(this);
  FPlaceholderSun->SetSize(10, 10);
  FPlaceholderSun->SetHitTest(false);
  FPlaceholderSun->Fill()->SetKind(TBrushKind::Solid);
  FPlaceholderSun->Fill()->SetColor(kPlaceholderColor);
  FPlaceholderSun->Stroke()->SetKind(TBrushKind::None);
  FPlaceholderMount = new TPath(this);
  FPlaceholderMount->SetStored(false);
  FPlaceholderMount->SetParent(this);
  FPlaceholderMount->SetSize(44, 26);
  FPlaceholderMount->SetHitTest(false);
  FPlaceholderMount->SetWrapMode(TPathWrapMode::Fit);
  FPlaceholderMount->SetData(QStringLiteral("M 2 24 L 16 8 L 26 18 L 34 6 L 42 24 Z"));
  FPlaceholderMount->Fill()->SetKind(TBrushKind::Solid);
  FPlaceholderMount->Fill()->SetColor(kPlaceholderColor);
  FPlaceholderMount->Stroke()->SetKind(TBrushKind::None);
  ApplySettings();
  UpdatePlaceholder();
  // SetHeight(30) above marked the height as set by a script; without this reset KeepAspect would
  // derive the width from it on the first load.
  ResetSizeTracking();
}

TZtProImage::~TZtProImage() = default;

TZtProImageProperties* TZtProImage::Properties() const {
  // Made on first use. Until then FProperties is null, which AutoSizeToPicture takes as auto-size
  // off.
  if (!FProperties)
    FProperties = std::make_unique<TZtProImageProperties>(const_cast<TZtProImage*>(this));
  return FProperties.get();
}

void TZtProImage::ztSetImage(const QString& ASource) {
  if (ASource != ProSettings()->PictureSource()) {
    ProSettings()->SetPictureSource(ASource);
    return;
  }
  // The same source again: emptying the loaded name makes the comparison in ApplySettingsToContent
  // fail, which forces a reload. An empty ASource still matches and loads nothing.
  FLoadedPictureSource.clear();
  ApplySettingsToContent();
}

void TZtProImage::ResetSizeTracking() {
  FWidthSetByScript = false;
  FHeightSetByScript = false;
}

void TZtProImage::SetWidth(float w) {
  TZtProVisualControl::SetWidth(w);
  if (!FAutoSizingAxis) FWidthSetByScript = true;
}

void TZtProImage::SetHeight(float h) {
  TZtProVisualControl::SetHeight(h);
  if (!FAutoSizingAxis) FHeightSetByScript = true;
}

void TZtProImage::Resize() {
  TZtProVisualControl::Resize();
  UpdatePlaceholder();
}

void TZtProImage::ApplySettingsToContent() {
  if (!FImage) return;
  const TZtProSettings& s = *ProSettings();
  // Runs on each restyle, before the source check, so a changed fit shows without a reload.
  // Stretch wins when both options are on.
  FImage->SetWrapMode(s.PictureStretch()   ? TImageWrapMode::Stretch
                      : s.PictureAutoFit() ? TImageWrapMode::Fit
                                           : TImageWrapMode::Center);
  if (s.PictureSource() == FLoadedPictureSource) return;
  // The source counts as tried whatever the outcome: a failed load is not retried by later
  // restyles, only by a new source or ztSetImage.
  FLoadedPictureSource = s.PictureSource();
  if (FLoadedPictureSource.isEmpty())
    FImage->Bitmap()->SetImage({});
  else
    LoadPictureSource(FLoadedPictureSource, FPictureSourcePath, FImage->Bitmap());
  FImage->Repaint();
  UpdatePlaceholder();
  AutoSizeToPicture();
  KeepAspect();
  CentreInParent();
}

void TZtProImage::UpdatePlaceholder() {
  if (!FPlaceholderMount || !FPlaceholderSun) return;
  const bool visible = !FImage || FImage->Bitmap()->IsEmpty();
  FPlaceholderMount->SetVisible(visible);
  FPlaceholderSun->SetVisible(visible);
  if (!visible) return;
  const float cx = Width() / 2;
  const float cy = Height() / 2;
  // For a 200 by 100 control the centre is (100, 50): the 44 by 26 mountain starts at (78, 48) and
  // the sun at (106, 20).
  FPlaceholderMount->Position()->SetPoint({cx - FPlaceholderMount->Width() / 2, cy - 2});
  FPlaceholderSun->Position()->SetPoint({cx + 6, cy - FPlaceholderMount->Height() - 4});
}

void TZtProImage::AutoSizeToPicture() {
  if (!FProperties || !FProperties->AutoSize() || !FImage || FImage->Bitmap()->IsEmpty()) return;
  TSelfSizing sizing(FAutoSizingAxis);
  SetWidth(float(FImage->Bitmap()->Width()));
  SetHeight(float(FImage->Bitmap()->Height()));
}

void TZtProImage::KeepAspect() {
  if (!FImage || FImage->Bitmap()->IsEmpty() || FImage->Bitmap()->Height() == 0) return;
  // A 400 by 200 bitmap has ratio 2: a script height of 50 gives width 100, a script width of 300
  // gives height 150. With both sides set, or neither, the size stays.
  const float ratio = float(FImage->Bitmap()->Width()) / float(FImage->Bitmap()->Height());
  TSelfSizing sizing(FAutoSizingAxis);
  if (FHeightSetByScript && !FWidthSetByScript)
    SetWidth(Height() * ratio);
  else if (FWidthSetByScript && !FHeightSetByScript)
    SetHeight(Width() / ratio);
}

void TZtProImage::CentreInParent() {
  // A position of exactly (0, 0) counts as not placed. A 100 by 50 image in a 400 by 300 parent
  // moves to (150, 125), and later loads then leave it there. While the parent has no size the
  // image stays at the origin, so a later load can still centre it.
  if (Align() != TAlignLayout::None || Position()->Point() != TPointF{0, 0}) return;
  float parentWidth = 0;
  float parentHeight = 0;
  if (auto* control = dynamic_cast<TControl*>(Parent())) {
    parentWidth = control->Width();
    parentHeight = control->Height();
  } else if (auto* form = dynamic_cast<TCustomForm*>(Parent())) {
    parentWidth = float(form->ClientWidth());
    parentHeight = float(form->ClientHeight());
  }
  if (parentWidth <= 0 || parentHeight <= 0) return;
  Position()->SetPoint({(parentWidth - Width()) / 2, (parentHeight - Height()) / 2});
}

ZT_RTTI_CLASS(TZtProImageProperties) {
  using C = TZtProImageProperties;
  b.Published();
  b.Property("Picture", &C::Picture);
  b.Property("AutoSize", &C::AutoSize, &C::SetAutoSize);
}

ZT_RTTI_CLASS(TZtProImagePicture) {
  using C = TZtProImagePicture;
  b.Published();
  b.Property("FileName", &C::Source, &C::SetSource);
  b.Property("Url", &C::Source, &C::SetSource);
}

ZT_RTTI_CLASS(TZtProImage) {
  using C = TZtProImage;
  b.Public();
  b.Method("ztSetImage", &C::ztSetImage, {"ASource"});
  b.Method("ResetSizeTracking", &C::ResetSizeTracking);
  b.Published();
  // Setting the path only stores it for the next load, so it has to be set before the source.
  b.Property("PictureSourcePath", &C::PictureSourcePath, &C::SetPictureSourcePath);
  b.Property("Properties", &C::Properties);
}

}  // namespace zt
