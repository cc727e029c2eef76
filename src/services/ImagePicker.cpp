/*
 * Lets the user fill an image from a file or a camera, using panels laid over a form.
 * ShowImageChooser creates a session owned by the form, and Start builds the card whose tiles lead
 * to ChooseGallery or ChooseCamera. Camera frames are drawn into the preview, and Capture copies
 * the one showing into the target. Cancel, Capture and the file dialog all end in FreeLater, which
 * hides the overlays at once and deletes the session from the main thread queue. A camera that
 * fails to start brings the card back instead.
 */
#include "services/ImagePicker.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/MediaModuleLoader.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include <QImage>
#include <algorithm>
#include <stdexcept>

namespace zt {

ZT_DEFINE_CLASS(TZtImagePickerSession, TComponent)

namespace {

// The machine's default camera, through the media module (loaded with the first camera).
class TQtPickerCamera : public TZtPickerCamera {
 public:
  void Start(std::function<void(const QImage&)> AOnFrame) override {
    if (!FCamera) FCamera.reset(MediaModule().CreateCamera());
    try {
      // Rethrows the module's error as Exception, reading its text as UTF-8. ChooseCamera would
      // otherwise decode it in the local 8-bit encoding.
      FCamera->Start(std::move(AOnFrame));
    } catch (const std::runtime_error& e) {
      throw Exception(QString::fromUtf8(e.what()));
    }
  }
  void Stop() override {
    if (FCamera) FCamera->Stop();
  }

 private:
  std::unique_ptr<IMediaCamera> FCamera;
};

// The parent decides where the shape appears, while the owner, the session in these calls, decides
// how long it lives. The outline is off by default; callers that want a border turn the stroke
// back on.
TRectangle* NewRect(TFmxObject* AParent, TComponent* AOwner, float X, float Y, float W, float H,
                    float ARadius, TAlphaColor AFill) {
  auto* r = new TRectangle(AOwner);
  r->SetParent(AParent);
  r->SetBounds(X, Y, W, H);
  r->SetXRadius(ARadius);
  r->SetYRadius(ARadius);
  r->Fill()->SetKind(TBrushKind::Solid);
  r->Fill()->SetColor(AFill);
  r->Stroke()->SetKind(TBrushKind::None);
  return r;
}

TText* NewLabel(TFmxObject* AParent, TComponent* AOwner, float X, float Y, float W, float H,
                const QString& AText, float ASize, TAlphaColor AColor, bool ABold = false,
                bool ACentred = false) {
  auto* t = new TText(AOwner);
  t->SetParent(AParent);
  t->SetBounds(X, Y, W, H);
  t->SetText(AText);
  t->Font()->SetSize(ASize);
  if (ABold) t->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
  t->SetColor(AColor);
  // Labels ignore the mouse so that a click on the text reaches the tile or button underneath,
  // which holds the OnClick handler.
  t->SetHitTest(false);
  t->SetHorzTextAlign(ACentred ? TTextAlign::Center : TTextAlign::Leading);
  t->SetVertTextAlign(TTextAlign::Center);
  return t;
}

// Narrowed to the client size - 32 when that size is known and the box would not fit.
float Fitted(float ASize, int AClient) {
  // With a 400 wide client, 430 + 32 does not fit and the result is 368; with 500 it stays 430. A
  // client size of 0 counts as unknown and leaves the size alone.
  return AClient > 0 && ASize + 32 > AClient ? AClient - 32.0f : ASize;
}

}  // namespace

// Returns a reference to the stored function, so assigning to it replaces the camera for sessions
// that open one later.
std::function<std::unique_ptr<TZtPickerCamera>()>& PickerCameraFactory() {
  static std::function<std::unique_ptr<TZtPickerCamera>()> factory = [] {
    return std::unique_ptr<TZtPickerCamera>(std::make_unique<TQtPickerCamera>());
  };
  return factory;
}

TZtImagePickerSession::TZtImagePickerSession(TComponent* AOwner, TImage* ATarget)
    : TComponent(AOwner), FTarget(ATarget) {}

// Covers a session destroyed together with its form, without FreeLater: the camera must stop
// because its frame callback holds this session's pointer.
TZtImagePickerSession::~TZtImagePickerSession() {
  StopCamera();
}

// Null when the owner is not a form. Start rejects that case, and ChooseCamera relies on it having
// done so.
TCustomForm* TZtImagePickerSession::OwnerForm() const {
  return ObjectAs<TCustomForm>(Owner());
}

TLayout* TZtImagePickerSession::NewOverlay() {
  auto* overlay = new TLayout(this);
  overlay->SetParent(OwnerForm());
  overlay->SetAlign(TAlignLayout::Contents);
  overlay->BringToFront();
  return overlay;
}

// The queued call carries an id and not the pointer itself, because the form may destroy the
// session first. The lookup then finds nothing and the delete has no effect, as it does for the
// second call if the session is ended twice.
void TZtImagePickerSession::FreeLater() {
  // Freed after the click that ended the session has finished with its control.
  const auto id = reinterpret_cast<std::uintptr_t>(this);
  // Stops the camera now and not in the queued delete, so the device isn't held while the deletion
  // waits.
  StopCamera();
  if (FOverlay) FOverlay->SetVisible(false);
  if (FCameraOverlay) FCameraOverlay->SetVisible(false);
  QueueToMainThread([id] { delete FindLiveObject(id, TZtImagePickerSession::StaticClass()); });
}

void TZtImagePickerSession::Start() {
  // Both checks come before any control is created. ShowImageChooser deletes the session when they
  // throw.
  if (!FTarget) throw EArgumentException(QStringLiteral("ImageChooser: hedef görsel boş olamaz."));
  TCustomForm* form = OwnerForm();
  if (!form) throw EArgumentException(QStringLiteral("ImageChooser: sahip form boş olamaz."));
  FOverlay = NewOverlay();
  // The zero size doesn't matter, as the Contents alignment stretches the backdrop over the
  // overlay. Clicking it outside the card cancels.
  TRectangle* backdrop = NewRect(FOverlay, this, 0, 0, 0, 0, 0, 0x990B1220);
  backdrop->SetAlign(TAlignLayout::Contents);
  backdrop->OnClick = [this](TObject*) { Cancel(); };

  // Everything inside the card is placed from this width, so a narrowed card keeps its margins. At
  // 430 the small handle starts at 215 - 22 = 193 and is 44 wide, which centres it.
  const float width = Fitted(430, form->ClientWidth());
  TRectangle* card = NewRect(FOverlay, this, 0, 0, width, 354, 28, 0xFFFCFCFD);
  card->SetName(QStringLiteral("ChooserCard"));
  card->SetAlign(TAlignLayout::Center);
  card->Stroke()->SetKind(TBrushKind::Solid);
  card->Stroke()->SetColor(0xFFF0F2F5);
  auto* shadow = new TShadowEffect(this);
  shadow->SetParent(card);
  shadow->SetDistance(12);
  shadow->SetDirection(90);
  shadow->SetSoftness(0.55f);
  shadow->SetOpacity(0.35f);
  NewRect(card, this, width / 2 - 22, 12, 44, 5, 3, 0xFFD0D5DD)->SetHitTest(false);
  NewLabel(card, this, 26, 32, width - 52, 34, QStringLiteral("Görsel seçin"), 23, 0xFF172033,
           true);
  NewLabel(card, this, 26, 68, width - 52, 26,
           QStringLiteral("Kamera veya galeriden bir kaynak seçin."), 13, 0xFF667085);
  AddChooserOption(card, 106, true, QStringLiteral("◉"), QStringLiteral("Kamerayı aç"),
                   QStringLiteral("Yeni bir fotoğraf çekin"), [this] { ChooseCamera(); });
  // Tiles are 64 high, so the first ends at 106 + 64 = 170 and this one starts 10 below it. A
  // further option would need the cancel button and the card height moved.
  AddChooserOption(card, 180, false, QStringLiteral("▣"), QStringLiteral("Galeriden seç"),
                   QStringLiteral("Cihazınızdaki bir görseli kullanın"),
                   [this] { ChooseGallery(); });
  TRectangle* cancel = NewRect(card, this, 24, 268, width - 48, 52, 13, 0xFFF2F4F7);
  cancel->SetName(QStringLiteral("ChooserCancel"));
  cancel->SetCursor(crHandPoint);
  cancel->OnClick = [this](TObject*) { Cancel(); };
  NewLabel(cancel, this, 0, 0, width - 48, 52, QStringLiteral("İptal"), 14, 0xFF475467, false,
           true);
}

void TZtImagePickerSession::AddChooserOption(TRectangle* ACard, float AY, bool APrimary,
                                             const QString& AIcon, const QString& ATitle,
                                             const QString& ASubtitle,
                                             std::function<void()> AAction) {
  // Needs the card's bounds to be set already. A 430 wide card gives a 382 wide tile, whose labels
  // run from 72 to 366 and stop 16 short of its edge.
  const float width = ACard->Width() - 48;
  TRectangle* tile =
      NewRect(ACard, this, 24, AY, width, 64, 18, APrimary ? 0xFF2563EB : 0xFFFFFFFF);
  // The name follows APrimary, not the title, so the two calls must differ in that flag to get
  // distinct names.
  tile->SetName(APrimary ? QStringLiteral("ChooserCamera") : QStringLiteral("ChooserGallery"));
  tile->Stroke()->SetKind(TBrushKind::Solid);
  tile->Stroke()->SetColor(APrimary ? 0xFF2563EB : 0xFFD9DEE8);
  tile->SetCursor(crHandPoint);
  tile->OnClick = [AAction](TObject*) { AAction(); };
  auto* circle = new TCircle(this);
  circle->SetParent(tile);
  circle->SetBounds(14, 10, 44, 44);
  circle->Stroke()->SetKind(TBrushKind::None);
  circle->Fill()->SetColor(APrimary ? 0x33FFFFFF : 0xFFEAF2FF);
  circle->SetHitTest(false);
  NewLabel(circle, this, 0, 0, 44, 44, AIcon, 23, APrimary ? 0xFFFFFFFF : 0xFF2563EB, false, true);
  NewLabel(tile, this, 72, 10, width - 88, 24, ATitle, 15, APrimary ? 0xFFFFFFFF : 0xFF172033,
           true);
  NewLabel(tile, this, 72, 34, width - 88, 20, ASubtitle, 11, APrimary ? 0xFFDCE7FF : 0xFF667085);
}

// May be called repeatedly, as FreeLater and the destructor both do: after the first call the
// pointer is null and nothing happens.
void TZtImagePickerSession::StopCamera() {
  if (FDesktopCamera) FDesktopCamera->Stop();
  FDesktopCamera.reset();
}

void TZtImagePickerSession::Cancel() {
  FreeLater();
}

void TZtImagePickerSession::ChooseGallery() {
  if (FOverlay) FOverlay->SetVisible(false);
  QString fileName;
  // Taken before the dialog opens, so that afterwards the target can be looked up without touching
  // a pointer that may be stale.
  const auto target = reinterpret_cast<std::uintptr_t>(FTarget);
  if (OpenFileDialog(QStringLiteral("Görsel seç"),
                     QStringLiteral("Görsel dosyaları (*.png *.jpg *.jpeg *.bmp *.gif *.webp);;"
                                    "Tüm dosyalar (*)"),
                     fileName))
    // The target may have gone while the dialog was open.
    if (auto* image = static_cast<TImage*>(FindLiveObject(target, TImage::StaticClass())))
      image->Bitmap()->LoadFromFile(fileName);
  // Dismissing the dialog also ends the session, with the target unchanged; the user does not
  // return to the card.
  FreeLater();
}

void TZtImagePickerSession::ChooseCamera() {
  TCustomForm* form = OwnerForm();
  // Hidden and not freed, because the failure path below shows it again.
  if (FOverlay) FOverlay->SetVisible(false);
  FCameraOverlay = NewOverlay();
  NewRect(FCameraOverlay, this, 0, 0, 0, 0, 0, 0xD9000000)->SetAlign(TAlignLayout::Contents);
  const float width = Fitted(620, form->ClientWidth());
  const float height = Fitted(520, form->ClientHeight());
  TRectangle* panel = NewRect(FCameraOverlay, this, 0, 0, width, height, 22, 0xFF111827);
  panel->SetAlign(TAlignLayout::Center);
  panel->Stroke()->SetKind(TBrushKind::Solid);
  panel->Stroke()->SetColor(0xFF344054);
  NewLabel(panel, this, 22, 14, width - 44, 32, QStringLiteral("Kamera"), 18, 0xFFFFFFFF, true);
  FCameraPreview = new TImage(this);
  FCameraPreview->SetParent(panel);
  // In a 520 high panel the preview is 384 high and ends at 438, which leaves 14 above the capture
  // button at 452.
  FCameraPreview->SetBounds(18, 54, width - 36, height - 136);
  FCameraPreview->SetWrapMode(TImageWrapMode::Fit);
  TRectangle* capture = NewRect(panel, this, width / 2 - 88, height - 68, 176, 48, 24, 0xFF2563EB);
  capture->SetName(QStringLiteral("CameraCapture"));
  capture->SetCursor(crHandPoint);
  capture->OnClick = [this](TObject*) { Capture(); };
  NewLabel(capture, this, 0, 0, 176, 48, QStringLiteral("◉  Fotoğraf çek"), 14, 0xFFFFFFFF, true,
           true);
  TRectangle* close = NewRect(panel, this, width - 58, 12, 40, 36, 18, 0xFF344054);
  close->SetCursor(crHandPoint);
  close->OnClick = [this](TObject*) { Cancel(); };
  NewLabel(close, this, 0, 0, 40, 36, QStringLiteral("×"), 20, 0xFFFFFFFF, false, true);

  try {
    // Calling an empty std::function would throw, so it is tested first. An empty factory and one
    // that returns null both end in the message "no camera was found".
    FDesktopCamera = PickerCameraFactory() ? PickerCameraFactory()() : nullptr;
    if (!FDesktopCamera) throw Exception(QStringLiteral("no camera was found"));
    const auto preview = reinterpret_cast<std::uintptr_t>(FCameraPreview);
    FDesktopCamera->Start([this, preview](const QImage& frame) {
      // Drops a frame that arrives once StopCamera has released the camera or the preview is gone.
      if (FDesktopCamera && FindLiveObject(preview, TImage::StaticClass()))
        FCameraPreview->Bitmap()->SetImage(frame);
    });
  } catch (const std::exception& e) {
    // The camera is stopped before its preview is deleted, and the fields are set to null before
    // the delete so that no accessor hands out a dying control. The session stays alive with its
    // card visible, ready for another choice.
    StopCamera();
    if (FOverlay) FOverlay->SetVisible(true);
    TLayout* failed = FCameraOverlay;
    FCameraOverlay = nullptr;
    FCameraPreview = nullptr;
    delete failed;
    const auto* error = dynamic_cast<const Exception*>(&e);
    ShowMessage(QStringLiteral("Kamera açılamadı: ") +
                (error ? error->Message() : QString::fromLocal8Bit(e.what())));
  }
}

void TZtImagePickerSession::Capture() {
  // Before the first frame the preview is empty, and the target keeps its picture. The target
  // isn't owned by the session, so it is looked up again before the copy. The session ends in
  // either case.
  if (FTarget && FCameraPreview && !FCameraPreview->Bitmap()->IsEmpty() &&
      FindLiveObject(reinterpret_cast<std::uintptr_t>(FTarget), TImage::StaticClass()))
    FTarget->Bitmap()->Assign(*FCameraPreview->Bitmap());
  FreeLater();
}

void ShowImageChooser(TCustomForm* AOwnerForm, TImage* ATarget) {
  if (!AOwnerForm) throw EArgumentException(QStringLiteral("ImageChooser: sahip form boş olamaz."));
  // Owned by the form, so the session goes with it if the user never finishes.
  auto* session = new TZtImagePickerSession(AOwnerForm, ATarget);
  try {
    session->Start();
  } catch (...) {
    // A session whose Start failed has no control that could end it, so it is deleted here before
    // the caller sees the error.
    delete session;
    throw;
  }
}

}  // namespace zt
