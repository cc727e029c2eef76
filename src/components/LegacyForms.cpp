/*
 * Builds the base script form and the forms derived from it: guide, game, style, drawing, syntax
 * and Python. Constructing the base form creates the shared chrome (top bar, back button, title,
 * menu button, hidden helpers), and a derived constructor then adds its own controls on top.
 * Running or showing a form pushes it on one process-wide stack, which the back button pops to
 * bring the previous form up again. Sound playback and Python run through static function hooks
 * that do nothing while unset. The ZT_RTTI_CLASS blocks at the end register the members under the
 * names given there as strings.
 */
#include "components/LegacyForms.h"

#include "components/LegacyPaintBox.h"
#include "components/NativeLayoutWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeTextWrappers.h"
#include "components/ProButton.h"
#include "components/ProComboBox.h"
#include "components/ProEdit.h"
#include "components/ProPanel.h"
#include "components/ScriptListView.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Text.h"
#include "platform/ui/TrackBar.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ZentavoRttiBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zt {

// The second argument names the parent class of each type, so these lines have to stay in step
// with the C++ inheritance: TztDrawForm sits on TztStyleForm, and TztGuideForm on
// TFrmZentavoBasisGuide, while the others go straight to the basis form.
ZT_DEFINE_CLASS(TZTGridDefaultDrawCell, TPersistent)
ZT_DEFINE_CLASS(TFrmZentavoBasisForm, TForm)
ZT_DEFINE_CLASS(TFrmZentavoBasisGuide, TFrmZentavoBasisForm)
ZT_DEFINE_CLASS(TztForm, TFrmZentavoBasisForm)
ZT_DEFINE_CLASS(TztGuideForm, TFrmZentavoBasisGuide)
ZT_DEFINE_CLASS(TztGameForm, TFrmZentavoBasisForm)
ZT_DEFINE_CLASS(TztStyleForm, TFrmZentavoBasisForm)
ZT_DEFINE_CLASS(TztDrawForm, TztStyleForm)
ZT_DEFINE_CLASS(TztSyntaxForm, TFrmZentavoBasisForm)
ZT_DEFINE_CLASS(TztPythonForm, TFrmZentavoBasisForm)

namespace {

// Height of the top bar; the free-standing back button of ApplyVolumeChrome also uses it as its
// width and height.
constexpr float kBarHeight = 52;
// Alpha is the top byte, so FF makes the strip behind the top inset fully opaque.
constexpr TAlphaColor kSpacerFill = 0xFF0F172A;

// The forms in the order they were shown, the current one at the back. The pointers do not own
// their forms; each form takes itself out in its destructor. The function-local static is built on
// first use, so it does not depend on the initialisation order of other statics.
std::vector<TFrmZentavoBasisForm*>& Stack() {
  static std::vector<TFrmZentavoBasisForm*> stack;
  return stack;
}

// Creates a named child in one step: AOwner goes to the constructor and AParent is the visual
// parent. Types not derived from TFmxObject, such as plain components, have no SetParent to call,
// so that branch is compiled only for visual types; a null AParent leaves the object without a
// parent.
template <class T>
T* Make(TComponent* AOwner, TFmxObject* AParent, const QString& AName) {
  auto* made = new T(AOwner);
  made->SetName(AName);
  if constexpr (std::is_base_of_v<TFmxObject, T>)
    if (AParent) made->SetParent(AParent);
  return made;
}

// Tells a download from a local file by its scheme alone, in either letter case; other schemes
// count as local names.
bool IsWebAddress(const QString& AText) {
  return AText.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         AText.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Rotates left by 5 bits and mixes in each UTF-16 code unit.
std::uint32_t SoundHash(const QString& AText) {
  // For the text "ab" the hash goes from 0 to 97 after the first unit, then 97 << 5 = 3104 and
  // 3104 ^ 98 = 3138. Unsigned arithmetic is needed here, because the right shift must bring the
  // top five bits down without sign extension.
  std::uint32_t hash = 0;
  for (QChar c : AText) hash = ((hash << 5) | (hash >> 27)) ^ c.unicode();
  return hash;
}

}  // namespace

// Read-only view of the live stack: the reference follows later pushes and pops, so an iterator
// into it does not survive showing or destroying a form.
const std::vector<TFrmZentavoBasisForm*>& LegacyFormStack() {
  return Stack();
}

// ---- base form -------------------------------------------------------------------------------

TFrmZentavoBasisForm::TFrmZentavoBasisForm(TComponent* AOwner) : TForm(AOwner) {
  BuildChrome();
}

// The same form can be on the stack more than once, as in A, B, A, since only the top entry is
// checked on a push. The erase-remove pair takes out all its entries, so no dangling pointer is
// left for LegacyBackClick to show.
TFrmZentavoBasisForm::~TFrmZentavoBasisForm() {
  auto& stack = Stack();
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

// Hands the form to the script runtime's creation hook, if one is installed.
void TFrmZentavoBasisForm::ReportCreated() {
  if (OnScriptObjectCreated) OnScriptObjectCreated(this);
}

// Creates the controls that the other methods of this class use without null checks, which is why
// it runs in the constructor. The flag is set before any work, so a second or nested call returns
// at once instead of creating the named children twice.
void TFrmZentavoBasisForm::BuildChrome() {
  if (FInitialized) return;
  FInitialized = true;
  FormGridDefaultDrawCell();

  FormWaiting = Make<TAniIndicator>(this, this, QStringLiteral("FormWaiting"));
  FormWaiting->SetAlign(TAlignLayout::Center);
  FormWaiting->SetEnabled(false);
  FormWaiting->SetVisible(false);
  // A sensor is not a visual control, hence the null parent; the form is still its owner.
  FormOrientationSensor =
      Make<TOrientationSensor>(this, nullptr, QStringLiteral("FormOrientationSensor"));
  FormOrientationSensor->OnSensorChoosing =
      TSensorChoosingEvent::Bind<&TFrmZentavoBasisForm::SensorChoosing>(this);

  // The spacer fills the strip under the top inset. It starts with no height and ignores hits;
  // ApplyTopBarLayout gives it its real height.
  FSafeAreaTopSpacer = Make<TRectangle>(this, this, QStringLiteral("ZtSafeAreaTopSpacer"));
  FSafeAreaTopSpacer->SetAlign(TAlignLayout::MostTop);
  FSafeAreaTopSpacer->SetHeight(0);
  FSafeAreaTopSpacer->SetHitTest(false);
  FSafeAreaTopSpacer->Fill()->SetKind(TBrushKind::Solid);
  FSafeAreaTopSpacer->Fill()->SetColor(kSpacerFill);
  FSafeAreaTopSpacer->Stroke()->SetKind(TBrushKind::None);

  LytTopBar = Make<TztRectangle>(this, this, QStringLiteral("LytTopBar"));
  SetClientSize(707, 760);
  SetPosition(TFormPosition::ScreenCenter);

  BtnGoBack = Make<TztButton>(this, LytTopBar, QStringLiteral("BtnGoBack"));
  BtnGoBack->OnClick = TNotifyEvent::Bind<&TFrmZentavoBasisForm::LegacyBackClick>(this);
  LblFormTitle = Make<TText>(this, LytTopBar, QStringLiteral("LblFormTitle"));
  LblFormTitle->SetHitTest(false);
  // Takes the caption as it stands at construction; ztSetCaption later sets the caption and this
  // label together.
  LblFormTitle->SetText(Caption());
  BtnFormMenu = Make<TztButton>(this, LytTopBar, QStringLiteral("BtnFormMenu"));

  // The chrome helper receives all four controls, so they must exist by now. The layout follows
  // it, so that the margins and alignments set there have the last word.
  TZentavoRttiBridge::ApplyFormTopBarChrome(LytTopBar, BtnGoBack, BtnFormMenu, LblFormTitle);
  ApplyTopBarLayout();

  // The framework's action list, actions, bind source, bindings list and style book have no
  // counterpart in this program: the form goes without them.
  FormPicture = Make<TImage>(this, this, QStringLiteral("FormPicture"));
  FormPicture->SetVisible(false);
  BtnFormPictureShare = Make<TztButton>(this, this, QStringLiteral("BtnFormPictureShare"));
  BtnFormPictureShare->SetVisible(false);
  FormZtListView = Make<TztListView>(this, this, QStringLiteral("FormZtListView"));
  FormZtListView->SetVisible(false);
  BitmapAnimation1 = Make<TBitmapListAnimation>(this, this, QStringLiteral("BitmapAnimation1"));
  InitForm();
}

void TFrmZentavoBasisForm::SensorChoosing(TObject*, const std::vector<TObject*>& Sensors,
                                          int& ChoseSensorIndex) {
  // Sensors are offered by the platform; none of this desktop's offers a heading or a tilt, so
  // there is nothing to pick from here.
  if (Sensors.empty()) ChoseSensorIndex = -1;
}

// Created on first request and kept for the form's life; the form owns it and the caller gets a
// borrowed pointer. BuildChrome asks for it early, and the property of the same name reads through
// this getter.
TZTGridDefaultDrawCell* TFrmZentavoBasisForm::FormGridDefaultDrawCell() {
  if (!FFormGridDefaultDrawCell)
    FFormGridDefaultDrawCell = std::make_unique<TZTGridDefaultDrawCell>();
  return FFormGridDefaultDrawCell.get();
}

// Lays out the top of the form from FTopBarVolume and the stored insets. It can be called again at
// any time, because it sets absolute values and adds nothing up. With the flag off, the work goes
// to ApplyVolumeChrome instead.
void TFrmZentavoBasisForm::ApplyTopBarLayout() {
  if (!FTopBarVolume) {
    ApplyVolumeChrome();
    return;
  }
  // The top padding is 0 because the spacer already takes up the top inset; padding it here too
  // would push the bar down twice.
  Padding()->SetRect({FSafeAreaInsets.Left, 0, FSafeAreaInsets.Right, FSafeAreaInsets.Bottom});
  LytTopBar->SetAlign(TAlignLayout::MostTop);
  LytTopBar->Margins()->SetTop(0);
  LytTopBar->SetHeight(kBarHeight);
  FSafeAreaTopSpacer->SetAlign(TAlignLayout::MostTop);
  // With a top inset of 24 the spacer is 24 high and, with the 52 of the bar, the chrome takes 76.
  // An inset of 0 or less hides the spacer.
  FSafeAreaTopSpacer->SetHeight(std::max(0.0f, FSafeAreaInsets.Top));
  FSafeAreaTopSpacer->SetVisible(FSafeAreaTopSpacer->Height() > 0);
  BtnGoBack->SetAlign(TAlignLayout::MostLeft);
  // Margins of 7 above and below leave the buttons 38 of the bar's 52.
  BtnGoBack->Margins()->SetTop(7);
  BtnGoBack->Margins()->SetBottom(7);
  BtnFormMenu->Margins()->SetTop(7);
  BtnFormMenu->Margins()->SetBottom(7);
  LblFormTitle->Margins()->SetTop(0);
  TZentavoRttiBridge::PinFormChromeToTop(this);
  Realign();
  ApplyStatusBarStyle();
}

// The layout without a bar: bar, spacer, menu button and title are hidden, and only the back
// button stays, floating over the content. It does not change FTopBarVolume, so a direct call from
// a script lasts only until the next layout pass with that flag on.
void TFrmZentavoBasisForm::ApplyVolumeChrome() {
  LytTopBar->SetVisible(false);
  LytTopBar->SetHeight(0);
  FSafeAreaTopSpacer->SetVisible(false);
  FSafeAreaTopSpacer->SetHeight(0);
  BtnFormMenu->SetVisible(false);
  LblFormTitle->SetVisible(false);
  // The button has to leave the bar first, since a child of a hidden parent is not shown.
  BtnGoBack->SetParent(this);
  BtnGoBack->SetAlign(TAlignLayout::None);
  BtnGoBack->SetVisible(true);
  BtnGoBack->SetSize(kBarHeight, kBarHeight);
  // Keeps at least 8 from the top edge: an inset of 24 gives y = 24, an inset of 0 gives y = 8. On
  // the left the 8 is added to the inset instead.
  BtnGoBack->Position()->SetPoint({FSafeAreaInsets.Left + 8, std::max(FSafeAreaInsets.Top, 8.0f)});
  BtnGoBack->BringToFront();
  Realign();
  ApplyStatusBarStyle();
}

// True shows the full top bar, false leaves only the floating back button. Setting the value it
// already has skips the layout and merely reapplies the status bar style.
void TFrmZentavoBasisForm::SetztTopBarVolume(bool AValue) {
  if (AValue == FTopBarVolume) {
    ApplyStatusBarStyle();
    return;
  }
  FTopBarVolume = AValue;
  if (!AValue) {
    ApplyVolumeChrome();
    return;
  }
  // Undoes what ApplyVolumeChrome did to visibility and parent. ApplyTopBarLayout sets only sizes,
  // margins and alignment for these controls, so this must come before it.
  LytTopBar->SetVisible(true);
  BtnFormMenu->SetVisible(true);
  LblFormTitle->SetVisible(true);
  BtnGoBack->SetParent(LytTopBar);
  ApplyTopBarLayout();
}

void TFrmZentavoBasisForm::SetztStatusBarStyle(const QString& AValue) {
  FStatusBarStyle = AValue;
  ApplyStatusBarStyle();
}

void TFrmZentavoBasisForm::ApplyStatusBarStyle() {
  // A desktop window has no system status bar to colour: "light" and "dark" are recognised and
  // the text stays for scripts to read, but nothing on screen changes.
  const QString style = FStatusBarStyle.trimmed().toLower();
  (void)(style == QLatin1String("light") || style == QLatin1String("dark"));
}

// The insets are stored first because the layout, ztWidth and ztHeight all read them from the
// field.
void TFrmZentavoBasisForm::SafeAreaChanged(const TRectF& AInsets) {
  FSafeAreaInsets = AInsets;
  ApplyTopBarLayout();
}

TComponent* TFrmZentavoBasisForm::ztFindComponent(const QString& AObjectName) const {
  return FindComponent(AObjectName);
}

// Showing the form that is already on top adds no second entry; otherwise one press of the back
// button would find the same form beneath itself.
void TFrmZentavoBasisForm::PushLegacyForm() {
  auto& stack = Stack();
  if (stack.empty() || stack.back() != this) stack.push_back(this);
}

void TFrmZentavoBasisForm::Run() {
  // The state is read before Show and applied again after it. Going through wsNormal makes the
  // second call a real change of state, even if the form already carried that value.
  const TWindowState state = WindowState();
  PushLegacyForm();
  Show();
  if (state != TWindowState::wsNormal) {
    SetWindowState(TWindowState::wsNormal);
    SetWindowState(state);
  }
}

// Shown like Run, since script forms never run a modal loop; the back button then closes it.
void TFrmZentavoBasisForm::RunModal() {
  MarkModalRun();
  Run();
}

void TFrmZentavoBasisForm::ztShow() {
  PushLegacyForm();
  Show();
}

void TFrmZentavoBasisForm::ztHide() {
  Close();
}

// The window caption and the title in the top bar are separate texts and are kept equal here.
void TFrmZentavoBasisForm::ztSetCaption(const QString& ACaption) {
  SetCaption(ACaption);
  LblFormTitle->SetText(ACaption);
}

// Width left for content: a client width of 707 with insets of 20 on both sides gives 667. Insets
// wider than the window give 0, not a negative size.
float TFrmZentavoBasisForm::ztWidth() const {
  return std::max(0.0f, float(ClientWidth()) - FSafeAreaInsets.Left - FSafeAreaInsets.Right);
}

// Subtracts the top and bottom insets only; the top bar's own height is still included.
float TFrmZentavoBasisForm::ztHeight() const {
  return std::max(0.0f, float(ClientHeight()) - FSafeAreaInsets.Top - FSafeAreaInsets.Bottom);
}

// A form run modally just closes. Otherwise the form leaves the stack, and the one beneath it is
// shown again while this one is hidden, not destroyed. With nothing beneath, the form stays on
// screen.
void TFrmZentavoBasisForm::LegacyBackClick(TObject*) {
  if (FIsModalRun) {
    Close();
    return;
  }
  auto& stack = Stack();
  if (!stack.empty() && stack.back() == this) stack.pop_back();
  // If this form was not on top, nothing was popped and the top form is shown as it is. The second
  // test keeps the form from hiding itself when it is also the next entry.
  if (!stack.empty() && stack.back() != this) {
    TFrmZentavoBasisForm* below = stack.back();
    Hide();
    below->Show();
    below->BringToFront();
  }
}

// ---- guide ---------------------------------------------------------------------------------

void TFrmZentavoBasisGuide::CallGuide(TDataSet* SourceDS) {
  // Clearing first keeps the rows of an earlier call from staying. A null or closed data set
  // therefore gives an empty list, and the guide is still shown.
  FormZtListView->ClearList();
  if (SourceDS && SourceDS->Active()) {
    // Walks the data set's own cursor, which is left at the end afterwards. The row text is the
    // first field; a record without fields gives a row without text.
    for (SourceDS->First(); !SourceDS->Eof(); SourceDS->Next()) {
      TListViewItem* item = FormZtListView->Items()->Add();
      if (SourceDS->FieldCount() > 0) item->SetText(SourceDS->Fields(0)->AsString());
    }
  }
  FormZtListView->SetAlign(TAlignLayout::Client);
  FormZtListView->SetVisible(true);
  FormZtListView->OnItemClick =
      TListViewItemClickEvent::Bind<&TFrmZentavoBasisGuide::GuideItemClick>(this);
  // Ends pending updates on the form and its children before it is shown, so that the new rows are
  // laid out and painted.
  TZentavoRttiBridge::EndUpdateRecursive(this);
  if (IsUpdating()) EndUpdate();
  TZentavoRttiBridge::PinFormChromeToTop(this);
  // The guide goes on the bridge's navigation history, not on the legacy stack; GuideItemClick
  // leaves it through HandleBackNavigation to match.
  TZentavoRttiBridge::PushFormNavHistory(this);
  Show();
}

// The caller of CallGuide sets ReturnItemObject and ReturnItemData beforehand. The chosen value is
// written only if that object is a TZtProEdit; in any other case, null included, the click simply
// goes back.
void TFrmZentavoBasisGuide::GuideItemClick(TObject*, TObject*) {
  if (auto* edit = ObjectAs<TZtProEdit>(ReturnItemObject)) {
    edit->SetText(FormZtListView->ztSelectedItemData(ReturnItemData));
    edit->SetFocus();
  }
  TZentavoRttiBridge::HandleBackNavigation(this);
}

// ---- game form -----------------------------------------------------------------------------

std::function<void(TztGameForm*, const QString&)> TztGameForm::PlaySoundFile;

TztGameForm::TztGameForm(TComponent* AOwner) : TFrmZentavoBasisForm(AOwner) {
  BuildGame();
}

TztGameForm::~TztGameForm() = default;

// Prepares the lists and the hidden template: ztAnimate with its child ztAnimateBitmap is not
// itself a sprite, but CallGameAnimation copies its frames and settings into the sprites it makes.
void TztGameForm::BuildGame() {
  AnimationWidth = 75;
  AnimationHeight = 75;
  SetSoundIsActive(true);
  FAnimations = std::make_unique<TStringList>();
  FSpritePool = std::make_unique<TStringList>();
  FSounds = std::make_unique<TStringList>();
  ztAnimate = Make<TztRectangle>(this, this, QStringLiteral("ztAnimate"));
  ztAnimate->SetBounds(0, 44, 75, 75);
  ztAnimate->SetVisible(false);
  ztAnimateBitmap = Make<TBitmapListAnimation>(this, ztAnimate, QStringLiteral("ztAnimateBitmap"));
  // Nine frames in three rows, so three to a row; a sprite sheet with another layout needs both
  // numbers changed.
  ztAnimateBitmap->SetAnimationCount(9);
  ztAnimateBitmap->SetAnimationRowCount(3);
  ztAnimateBitmap->SetDuration(0.2);
  ztAnimateBitmap->SetPropertyName(QStringLiteral("Fill.Bitmap.Bitmap"));
  MemBufferA = Make<TZtMemo>(this, this, QStringLiteral("MemBufferA"));
  MemBufferA->SetVisible(false);
  MemImage = Make<TZtMemo>(this, this, QStringLiteral("MemImage"));
  MemImage->SetVisible(false);
}

// Mirrors the flag in the form's Tag as 1 or 0, so the flag should be changed through here and not
// by writing the field.
void TztGameForm::SetSoundIsActive(bool AValue) {
  FSoundIsActive = AValue;
  SetTag(AValue ? 1 : 0);
}

// The query is cut before the last slash is looked for, because it may hold slashes itself:
// "img/a.png?v=1/2" gives "a.png". A text without a slash comes back whole, and one ending in a
// slash gives an empty name.
QString TztGameForm::FileNameFromUrl(const QString& AUrl) {
  QString text = AUrl;
  const int query = text.indexOf(u'?');
  if (query >= 0) text = text.left(query);
  const int slash = text.lastIndexOf(u'/');
  return slash >= 0 ? text.mid(slash + 1) : text;
}

// A file already on disk is taken as it is, without asking the server again. Otherwise only status
// 200 is accepted, and every failure, exceptions included, is reported as false, so a missing
// asset cannot stop a running game.
bool TztGameForm::DownloadIfMissing(const QString& AUrl, const QString& AFileName) {
  if (QFileInfo::exists(AFileName)) return true;
  try {
    THttpClient client;
    THttpRequest request;
    request.Url = AUrl;
    const THttpResponse response = client.Execute(request);
    if (response.Status != 200) return false;
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(response.Body) == response.Body.size();
  } catch (...) {
    return false;
  }
}

// Turns a sound name into a local path, or an empty string if there is none. Local names must
// exist already; web addresses are fetched into the script files folder on first use.
QString TztGameForm::ResolveSoundFile(const QString& AName) const {
  const QString name = AName.trimmed();
  if (name.isEmpty()) return {};
  if (!IsWebAddress(name)) return QFileInfo::exists(name) ? name : QString();
  const int dot = name.lastIndexOf(u'.');
  const QString extension = dot >= 0 ? name.mid(dot) : QString();
  // Eight hex digits, padded with zeros and in capitals: a hash of 3138 becomes 00000C42. The
  // cached name depends on the whole address, so sounds with the same file name in different
  // folders normally get different files.
  const QString hash = QStringLiteral("%1").arg(SoundHash(name), 8, 16, QLatin1Char('0')).toUpper();
  const QString target =
      QDir(ScriptFilesFolder()).filePath(QStringLiteral("ZtGameSound_") + hash + extension);
  return DownloadIfMissing(name, target) ? target : QString();
}

// Looks a name up in three steps: as a web address, then as a short name registered by
// AddGameAssetFromUrl, and last as a local file. A registered name thus wins over a local file of
// the same name.
QString TztGameForm::ResolveAnimationAsset(const QString& AName) const {
  const QString name = AName.trimmed();
  if (name.isEmpty()) return {};
  QString url = IsWebAddress(name) ? name : (FAnimations ? FAnimations->Values(name) : QString());
  if (!url.isEmpty()) {
    const QString target = QDir(ScriptFilesFolder()).filePath(FileNameFromUrl(url));
    return DownloadIfMissing(url, target) ? target : QString();
  }
  return QFileInfo::exists(name) ? name : QString();
}

// Registers the address under its bare file name and fetches it ahead of time, so the first
// animation need not wait. The result is not checked: the entry stays even if the download fails,
// and a later ztAnimation looks it up again.
void TztGameForm::AddGameAssetFromUrl(const QString& AssetFilenameURL) {
  if (!FAnimations || AssetFilenameURL.isEmpty()) return;
  FAnimations->SetValues(FileNameFromUrl(AssetFilenameURL), AssetFilenameURL);
  ResolveAnimationAsset(AssetFilenameURL);
}

// Returns the index to pass to PlayGameSound, or -1 if the sound could not be found or fetched.
int TztGameForm::RegisterSound(const QString& SoundFilename) {
  if (!FSounds) return -1;
  const QString file = ResolveSoundFile(SoundFilename);
  if (file.isEmpty()) return -1;
  return FSounds->Add(file);
}

// An index out of range is ignored, so the -1 of a failed RegisterSound can be passed on as it is.
// The file is checked again because it may have been deleted since it was registered.
void TztGameForm::PlayGameSound(int Index) {
  if (!FSoundIsActive || !FSounds || Index < 0 || Index >= FSounds->Count()) return;
  const QString file = FSounds->Get(Index);
  if (!QFileInfo::exists(file)) return;
  // The player is a hook set from outside; without one the call is silent.
  if (PlaySoundFile) PlaySoundFile(this, file);
}

// A hidden sprite counts as free, so the pool grows only when all its sprites are on screen. A
// reused sprite comes back still hidden; the caller must show it, or the next call hands out the
// same one. With a null pool a new sprite is made each time and not remembered.
TztRectangle* TztGameForm::GetPoolObj(TStringList* Pool) {
  if (Pool)
    for (int i = 0; i < Pool->Count(); ++i)
      if (auto* sprite = ObjectAs<TztRectangle>(Pool->GetObject(i)))
        if (!sprite->Visible()) return sprite;
  auto* sprite = new TztRectangle(this);
  sprite->SetParent(this);
  // A new sprite takes the AnimationWidth and AnimationHeight in force at this moment.
  sprite->SetSize(float(AnimationWidth), float(AnimationHeight));
  if (Pool) Pool->AddObject(QString(), sprite);
  return sprite;
}

void TztGameForm::PauseAllAnimations(bool Value) {
  if (ztAnimateBitmap) ztAnimateBitmap->SetEnabled(!Value);
}

// Bound to OnFinish of each sprite's animation. Hiding the parent is what returns the sprite to
// the pool for GetPoolObj.
void TztGameForm::HideFinishedSprite(TObject* Sender) {
  if (auto* animation = ObjectAs<TFmxObject>(Sender))
    if (auto* sprite = ObjectAs<TControl>(animation->Parent())) sprite->SetVisible(false);
}

// Plays one animation centred on X, Y and returns its sprite, which hides itself when done. The
// template ztAnimateBitmap must exist, otherwise an exception is thrown.
TztRectangle* TztGameForm::CallGameAnimation(float X, float Y, float Angle) {
  if (!ztAnimateBitmap) throw Exception(QStringLiteral("ztAnimateBitmap is missing."));
  TztRectangle* sprite = GetPoolObj(FSpritePool.get());
  // The angle is offset by a quarter turn: 90 leaves the sprite unrotated and 0 turns it by -90.
  sprite->SetRotationAngle(Angle - 90);
  sprite->Stroke()->SetKind(TBrushKind::None);
  sprite->Fill()->SetKind(TBrushKind::Bitmap);
  sprite->Fill()->Bitmap()->SetWrapMode(TWrapMode::Tile);
  TBitmapListAnimation* animation = nullptr;
  // A sprite from the pool already has its animation as a child; the search leaves the pointer
  // null only if there is none, and then one is built from the template.
  for (TFmxObject* child : sprite->Children())
    if ((animation = ObjectAs<TBitmapListAnimation>(child))) break;
  if (!animation) {
    animation = new TBitmapListAnimation(sprite);
    animation->SetParent(sprite);
    animation->AnimationBitmap()->Assign(*ztAnimateBitmap->AnimationBitmap());
    animation->SetAnimationCount(ztAnimateBitmap->AnimationCount());
    animation->SetAnimationRowCount(ztAnimateBitmap->AnimationRowCount());
    animation->SetDuration(ztAnimateBitmap->Duration());
    animation->SetPropertyName(ztAnimateBitmap->PropertyName());
    // Each animation draws into the fill bitmap of its own sprite, so several can run at once
    // without disturbing each other.
    animation->SetTargetBitmap(sprite->Fill()->Bitmap()->Bitmap());
    animation->OnFinish = TNotifyEvent::Bind<&TztGameForm::HideFinishedSprite>(this);
  }
  // The position is the top left corner, so half the size is taken off: X = 200 with a width of 75
  // gives 162.5.
  sprite->Position()->SetPoint({X - sprite->Width() / 2, Y - sprite->Height() / 2});
  sprite->SetVisible(true);
  animation->Start();
  return sprite;
}

// The file is loaded into the template before CallGameAnimation runs, because a newly built sprite
// copies its frames from there. If the name leads to no file, the template keeps its present
// frames and the animation still plays.
void TztGameForm::ztAnimation(float X, float Y, float Angle, const QString& AnimationFileName) {
  if (!ztAnimateBitmap) throw Exception(QStringLiteral("ztAnimateBitmap is missing."));
  const QString file = ResolveAnimationAsset(AnimationFileName);
  if (!file.isEmpty()) {
    try {
      ztAnimateBitmap->AnimationBitmap()->LoadFromFile(file);
    } catch (const Exception&) {
      // A file that is no picture leaves the frames as they were.
    }
  }
  // The name as passed in is kept on the sprite, so a script can tell which animation a sprite
  // belongs to.
  CallGameAnimation(X, Y, Angle)->SetTagString(AnimationFileName);
}

// Runtime shaders need a GPU renderer; this program draws with Qt's raster painter, so a shader
// never compiles and both builders stay as they were.
void TztGameForm::ztBuildShader(int, const QString&) {}

// ---- style and drawing forms ----------------------------------------------------------------

TztStyleForm::TztStyleForm(TComponent* AOwner) : TFrmZentavoBasisForm(AOwner) {
  BuildStyle();
}

// Both are plain named components without a parent or content; they give scripts the two names to
// refer to.
void TztStyleForm::BuildStyle() {
  DarkSB = Make<TComponent>(this, nullptr, QStringLiteral("DarkSB"));
  LightSB = Make<TComponent>(this, nullptr, QStringLiteral("LightSB"));
  SetWidth(355);
}

TztDrawForm::TztDrawForm(TComponent* AOwner) : TztStyleForm(AOwner) {
  BuildDrawing();
}

// Builds the tool bars, the tool menu and the paint box, then hides the drawing surface until
// DrawApp(true). Starting values are set before the change handlers are bound, since those
// handlers use FPaintBox, which is created late.
void TztDrawForm::BuildDrawing() {
  ToolBarTop = Make<TLayout>(this, this, QStringLiteral("ToolBarTop"));
  ToolBarTop->SetAlign(TAlignLayout::Top);
  ToolBarTop->SetHeight(44);
  LblAppName = Make<TztLabel>(this, ToolBarTop, QStringLiteral("LblAppName"));
  LblAppName->SetAlign(TAlignLayout::Left);
  FormShadowEffect = Make<TShadowEffect>(this, ToolBarTop, QStringLiteral("FormShadowEffect"));
  ScreenshotButton = Make<TztButton>(this, ToolBarTop, QStringLiteral("ScreenshotButton"));
  ScreenshotButton->SetAlign(TAlignLayout::Right);
  DragImage = Make<TImage>(this, this, QStringLiteral("DragImage"));
  DragImage->SetVisible(false);
  IconsListBox = Make<TListBox>(this, this, QStringLiteral("IconsListBox"));
  IconsListBox->SetAlign(TAlignLayout::Right);
  IconsListBox->SetWidth(64);
  PanelMenu = Make<TztRectangle>(this, this, QStringLiteral("PanelMenu"));
  // Nine rows of 44 plus 8 make the panel 404 high, one row for each tool in the table below.
  PanelMenu->SetBounds(10, 54, 200, 9 * 44 + 8);
  Rectangle1 = Make<TztRectangle>(this, PanelMenu, QStringLiteral("Rectangle1"));
  Rectangle1->SetAlign(TAlignLayout::Contents);
  DrawListBox = Make<TListBox>(this, PanelMenu, QStringLiteral("DrawListBox"));
  DrawListBox->SetAlign(TAlignLayout::Client);
  // The order matters: the row number is the ItemIndex that DrawListBoxChange switches on, so a
  // tool added or moved here needs its case changed there. The first column is the component name,
  // the second the text shown.
  const char* const tools[][2] = {
      {"BtnNoneDraw", "None"},
      {"BtnDrawPen", "Pen"},
      {"BtnDrawLine", "Line"},
      {"BtnDrawFilledRectangle", "Filled Rectangle"},
      {"BtnDrawLineRectangle", "Rectangle"},
      {"BtnDrawFilledEllipse", "Filled Ellipse"},
      {"BtnDrawLineEllipse", "Ellipse"},
      {"BtnDrawErase", "Erase"},
      {"BtnDrawClear", "Clear"},
  };
  for (const auto& tool : tools)
    DrawListBox->AddItem(QString::fromLatin1(tool[1]), this)->SetName(QString::fromLatin1(tool[0]));
  TakePhotoButton = Make<TztButton>(this, ToolBarTop, QStringLiteral("TakePhotoButton"));
  TakePhotoButton->SetAlign(TAlignLayout::Right);

  Toolbar = Make<TLayout>(this, this, QStringLiteral("Toolbar"));
  Toolbar->SetAlign(TAlignLayout::Bottom);
  Toolbar->SetHeight(44);
  ForegroundColorBox = Make<TColorComboBox>(this, Toolbar, QStringLiteral("ForegroundColorBox"));
  ForegroundColorBox->SetAlign(TAlignLayout::Left);
  BackgroundColorBox = Make<TColorComboBox>(this, Toolbar, QStringLiteral("BackgroundColorBox"));
  BackgroundColorBox->SetAlign(TAlignLayout::Left);
  ImageMenu = Make<TImage>(this, Toolbar, QStringLiteral("ImageMenu"));
  ImageMenu->SetAlign(TAlignLayout::Left);
  LineThicknessTB = Make<TTrackBar>(this, Toolbar, QStringLiteral("LineThicknessTB"));
  LineThicknessTB->SetAlign(TAlignLayout::Client);
  LineWidthText = Make<TText>(this, Toolbar, QStringLiteral("LineWidthText"));
  LineWidthText->SetAlign(TAlignLayout::Right);
  for (int i = 1; i <= 9; ++i) {
    const QString name = QStringLiteral("ListBoxItem%1").arg(i);
    IconsListBox->AddItem(name, this)->SetName(name);
  }

  ForegroundColorBox->SetColor(0xFF000000);
  BackgroundColorBox->SetColor(0xFFFFFFFF);
  ForegroundColorBox->OnChange = TNotifyEvent::Bind<&TztDrawForm::ForegroundColorChange>(this);
  BackgroundColorBox->OnChange = TNotifyEvent::Bind<&TztDrawForm::BackgroundColorChange>(this);
  DrawListBox->OnChange = TNotifyEvent::Bind<&TztDrawForm::DrawListBoxChange>(this);
  DrawListBox->OnClick = TNotifyEvent::Bind<&TztDrawForm::HidePanelMenu>(this);

  FPaintBox = new TztPaintBox(this);
  FPaintBox->SetName(QStringLiteral("PaintBox"));
  FPaintBox->SendToBack();
  // 0 means that no colour is put aside; only the eraser stores something here.
  FOriginalFGColor = 0;
  FOriginalBGColor = 0;
  // The colour boxes got their values before their handlers were bound, so the paint box has to be
  // given the colours directly.
  FPaintBox->SetForegroundColor(ForegroundColorBox->Color());
  FPaintBox->SetBackgroundColor(BackgroundColorBox->Color());
  FPaintBox->SetAlign(TAlignLayout::Client);
  FPaintBox->Margins()->SetRect({10, 10, 5, 10});
  FPaintBox->FuncDraw = fdPen;
  FPaintBox->OnMouseDown = TMouseEvent::Bind<&TztDrawForm::PaintBoxMouseDown>(this);

  // The range comes before the value, and the handler after both. That is why the thickness and
  // its label are set by hand just below.
  LineThicknessTB->SetMin(1);
  LineThicknessTB->SetMax(20);
  LineThicknessTB->SetValue(3);
  LineThicknessTB->OnChange = TNotifyEvent::Bind<&TztDrawForm::LineThicknessChange>(this);
  FPaintBox->SetThickness(3);
  LineWidthText->SetText(QString::number(LineThicknessTB->Value()));

  PanelMenu->BringToFront();
  Toolbar->BringToFront();
  DrawApp(false);
}

void TztDrawForm::ForegroundColorChange(TObject*) {
  FPaintBox->SetForegroundColor(ForegroundColorBox->Color());
}

void TztDrawForm::BackgroundColorChange(TObject*) {
  FPaintBox->SetBackgroundColor(BackgroundColorBox->Color());
}

// The paint box gets the exact value and the label the nearest whole number: 4.6 draws at 4.6 and
// reads "5".
void TztDrawForm::LineThicknessChange(TObject*) {
  FPaintBox->SetThickness(LineThicknessTB->Value());
  LineWidthText->SetText(QString::number(std::lround(LineThicknessTB->Value())));
}

void TztDrawForm::HidePanelMenu(TObject*) {
  PanelMenu->SetVisible(false);
}

void TztDrawForm::PaintBoxMouseDown(TObject*, TMouseButton, TShiftState, float, float) {
  PanelMenu->SetVisible(false);
}

// Switches the tool: first closes the menu and undoes what the last tool changed, then sets up the
// new one. With no item selected the default branch keeps the drawing function, but the undoing
// has already been done.
void TztDrawForm::DrawListBoxChange(TObject*) {
  PanelMenu->SetVisible(false);
  // Only the two outline tools turn this on, so it is cleared for every change before the switch.
  FPaintBox->SetNoFill(false);
  // Gives back the colours the eraser put aside, then marks them as returned. With a red
  // background, choosing Erase and then Line brings the red back. This must precede the switch, or
  // choosing Erase again would save the eraser's black as the user's colour.
  if (FOriginalBGColor != 0) {
    BackgroundColorBox->SetColor(FOriginalBGColor);
    FOriginalBGColor = 0;
  }
  if (FOriginalFGColor != 0) {
    ForegroundColorBox->SetColor(FOriginalFGColor);
    FOriginalFGColor = 0;
  }
  switch (DrawListBox->ItemIndex()) {
    case 0:
      FPaintBox->FuncDraw = fdNone;
      break;
    case 1:
      FPaintBox->FuncDraw = fdPen;
      break;
    case 2:
      FPaintBox->FuncDraw = fdLine;
      break;
    case 3:
      FPaintBox->FuncDraw = fdRectangle;
      break;
    case 4:
      FPaintBox->SetNoFill(true);
      FPaintBox->FuncDraw = fdRectangle;
      break;
    case 5:
      FPaintBox->FuncDraw = fdEllipse;
      break;
    case 6:
      FPaintBox->SetNoFill(true);
      FPaintBox->FuncDraw = fdEllipse;
      break;
    case 7:
      // The eraser paints in black over both colours, remembered for the next tool.
      FOriginalBGColor = BackgroundColorBox->Color();
      FOriginalFGColor = ForegroundColorBox->Color();
      BackgroundColorBox->SetColor(0xFF000000);
      ForegroundColorBox->SetColor(0xFF000000);
      FPaintBox->FuncDraw = fdRectangle;
      break;
    case 8:
      FPaintBox->FuncDraw = fdFillBgr;
      break;
    default:
      break;
  }
}

// Shows or hides the paint box together with both tool bars and the icon list; the tool menu is
// handled separately.
void TztDrawForm::DrawApp(bool AVisible) {
  FPaintBox->SetVisible(AVisible);
  Toolbar->SetVisible(AVisible);
  IconsListBox->SetVisible(AVisible);
  ToolBarTop->SetVisible(AVisible);
}

void TztDrawForm::IconsListClear() {
  IconsListBox->Clear();
}

void TztDrawForm::IconsListAddNewItem(const QString& AUrlFile) {
  IconsListBox->AddItem(AUrlFile);
}

// A null bitmap still adds the row, only without a picture.
void TztDrawForm::IconsListAddNewItemByBitmap(TBitmap* ABitmap) {
  TListBoxItem* item = IconsListBox->AddItem(QStringLiteral("Bitmap"));
  if (ABitmap) item->ItemBitmap()->Assign(*ABitmap);
}

// ---- syntax and Python forms ----------------------------------------------------------------

TztSyntaxForm::TztSyntaxForm(TComponent* AOwner) : TFrmZentavoBasisForm(AOwner) {
  BuildSyntax();
}

// Lays out an editor form: the language box and buttons in a panel on top, the memo area below. No
// click handlers are bound to the buttons here.
void TztSyntaxForm::BuildSyntax() {
  ZtProPanel1 = Make<TZtProPanel>(this, this, QStringLiteral("ZtProPanel1"));
  ZtProPanel1->SetAlign(TAlignLayout::Top);
  ZtProPanel1->SetHeight(56);
  CmbLanguage = Make<TZTProComboBox>(this, ZtProPanel1, QStringLiteral("CmbLanguage"));
  CmbLanguage->AddItem(QStringLiteral("Pascal"), QStringLiteral("Pascal"));
  CmbLanguage->AddItem(QStringLiteral("Basic"), QStringLiteral("Basic"));
  BtnRun = Make<TZtProButton>(this, ZtProPanel1, QStringLiteral("BtnRun"));
  BtnSave = Make<TZtProButton>(this, ZtProPanel1, QStringLiteral("BtnSave"));
  BtnLoad = Make<TZtProButton>(this, ZtProPanel1, QStringLiteral("BtnLoad"));
  BtnClearAll = Make<TZtProButton>(this, ZtProPanel1, QStringLiteral("BtnClearAll"));
  MemoLyt = Make<TLayout>(this, this, QStringLiteral("MemoLyt"));
  MemoLyt->SetAlign(TAlignLayout::Client);
  SyntaxMemo = Make<TZtMemo>(this, MemoLyt, QStringLiteral("SyntaxMemo"));
  SyntaxMemo->SetAlign(TAlignLayout::Client);
  // Both memos fill the same layout, so only one may be visible at a time; SyntaxMemo is the one
  // shown at first.
  AndroidMemo = Make<TZtMemo>(this, MemoLyt, QStringLiteral("AndroidMemo"));
  AndroidMemo->SetAlign(TAlignLayout::Client);
  AndroidMemo->SetVisible(false);
}

// The interpreter is a hook set from outside and shared by all Python forms; it receives the form,
// so it can tell which one is calling.
std::function<QString(TztPythonForm*, const QString&)> TztPythonForm::PythonEngine;

TztPythonForm::TztPythonForm(TComponent* AOwner) : TFrmZentavoBasisForm(AOwner) {
  BuildPython();
}

void TztPythonForm::BuildPython() {
  pyOut = Make<TZtMemo>(this, this, QStringLiteral("pyOut"));
  pyOut->SetAlign(TAlignLayout::Client);
}

// Echoes a non-empty script into pyOut before running it and returns the engine's answer. Without
// an engine the echo still happens and the result is an empty string, which a caller cannot tell
// from a script that returned nothing.
QString TztPythonForm::ExecPyScript(const QString& pyScript) {
  if (pyOut && !pyScript.isEmpty()) pyOut->Lines()->Add(pyScript);
  return PythonEngine ? PythonEngine(this, pyScript) : QString();
}

// ---- run-time type information ---------------------------------------------------------------

ZT_RTTI_CLASS(TZTGridDefaultDrawCell) {
  using C = TZTGridDefaultDrawCell;
  b.Published();
  b.Property("UseDefaultDrawCell", &C::UseDefaultDrawCell);
  b.Property("ColorControlColID", &C::ColorControlColID);
  b.Property("ColorControlCellValue", &C::ColorControlCellValue);
}

// The strings are the names scripts use, so renaming one breaks existing scripts even if the C++
// member keeps its name. The list of parameter names has to follow the order of the method's
// parameters.
ZT_RTTI_CLASS(TFrmZentavoBasisForm) {
  using C = TFrmZentavoBasisForm;
  b.Method("ztFindComponent", &C::ztFindComponent, {"AObjectName"});
  b.Method("ztSetCaption", &C::ztSetCaption, {"ACaption"});
  b.Method("ApplyVolumeChrome", &C::ApplyVolumeChrome);
  b.Method("ApplyStatusBarStyle", &C::ApplyStatusBarStyle);
  b.Published();
  b.Property("FormOrientationSensorType", &C::FormOrientationSensorType,
             &C::SetFormOrientationSensorType);
  // Goes through the getter, so reading it creates the object if need be; no setter is given.
  b.Property("FormGridDefaultDrawCell", &C::FormGridDefaultDrawCell);
  b.Property("FormWaiting", &C::FormWaiting);
  b.Property("FormOrientationSensor", &C::FormOrientationSensor);
  b.Property("LytTopBar", &C::LytTopBar);
  b.Property("BtnGoBack", &C::BtnGoBack);
  b.Property("LblFormTitle", &C::LblFormTitle);
  b.Property("BtnFormMenu", &C::BtnFormMenu);
  b.Property("FormPicture", &C::FormPicture);
  b.Property("BtnFormPictureShare", &C::BtnFormPictureShare);
  b.Property("FormZtListView", &C::FormZtListView);
  b.Property("BitmapAnimation1", &C::BitmapAnimation1);
}

// ReturnItemData and ReturnItemObject are registered so that a script can set them before it calls
// CallGuide.
ZT_RTTI_CLASS(TFrmZentavoBasisGuide) {
  using C = TFrmZentavoBasisGuide;
  b.Method("CallGuide", &C::CallGuide, {"SourceDS"});
  b.Property("ReturnItemData", &C::ReturnItemData);
  b.Property("ReturnItemObject", &C::ReturnItemObject);
}

// These two add no members of their own; the blocks register the types, and their members come
// from the parent classes.
ZT_RTTI_CLASS(TztForm) {}
ZT_RTTI_CLASS(TztGuideForm) {}

ZT_RTTI_CLASS(TztGameForm) {
  using C = TztGameForm;
  b.Method("AddGameAssetFromUrl", &C::AddGameAssetFromUrl, {"AssetFilenameURL"});
  b.Method("RegisterSound", &C::RegisterSound, {"SoundFilename"});
  b.Method("PlayGameSound", &C::PlayGameSound, {"Index"});
  b.Method("GetPoolObj", &C::GetPoolObj, {"Pool"});
  b.Method("PauseAllAnimations", &C::PauseAllAnimations, {"Value"});
  b.Method("CallGameAnimation", &C::CallGameAnimation, {"X", "Y", "Angle"});
  b.Method("ztAnimation", &C::ztAnimation, {"X", "Y", "Angle", "AnimationFileName"});
  b.Method("ActiveAnimation", &C::ActiveAnimation);
  b.Method("ztBuildShader", &C::ztBuildShader, {"BuildID", "ASourceCode"});
  b.Property("FormShaderBuild1", &C::FormShaderBuild1);
  b.Property("FormShaderBuild2", &C::FormShaderBuild2);
  b.Published();
  b.Property("ztAnimate", &C::ztAnimate);
  b.Property("ztAnimateBitmap", &C::ztAnimateBitmap);
  b.Property("MemBufferA", &C::MemBufferA);
  b.Property("MemImage", &C::MemImage);
  b.Property("FIsVKLeftPressing", &C::FIsVKLeftPressing);
  b.Property("FIsVKRightPressing", &C::FIsVKRightPressing);
  b.Property("FIsVKSpacePressing", &C::FIsVKSpacePressing);
  b.Property("FIsVKUpPressing", &C::FIsVKUpPressing);
  b.Property("FIsVKDownPressing", &C::FIsVKDownPressing);
  // Registered with its setter, unlike the plain fields around it, so that a change from a script
  // also updates the form's Tag.
  b.Property("SoundIsActive", &C::SoundIsActive, &C::SetSoundIsActive);
  b.Property("AnimationWidth", &C::AnimationWidth);
  b.Property("AnimationHeight", &C::AnimationHeight);
}

ZT_RTTI_CLASS(TztStyleForm) {
  using C = TztStyleForm;
  b.Method("ztSetStyle", &C::ztSetStyle, {"AStyleBook"});
  b.Published();
  b.Property("DarkSB", &C::DarkSB);
  b.Property("LightSB", &C::LightSB);
}

// Only the controls and the calls for scripts are registered; the paint box and the event handlers
// stay internal to the form.
ZT_RTTI_CLASS(TztDrawForm) {
  using C = TztDrawForm;
  b.Method("DrawApp", &C::DrawApp, {"AVisible"});
  b.Method("IconsListClear", &C::IconsListClear);
  b.Method("IconsListAddNewItem", &C::IconsListAddNewItem, {"AUrlFile"});
  b.Method("IconsListAddNewItemByBitmap", &C::IconsListAddNewItemByBitmap, {"ABitmap"});
  b.Published();
  b.Property("ToolBarTop", &C::ToolBarTop);
  b.Property("LblAppName", &C::LblAppName);
  b.Property("FormShadowEffect", &C::FormShadowEffect);
  b.Property("ScreenshotButton", &C::ScreenshotButton);
  b.Property("TakePhotoButton", &C::TakePhotoButton);
  b.Property("DragImage", &C::DragImage);
  b.Property("IconsListBox", &C::IconsListBox);
  b.Property("PanelMenu", &C::PanelMenu);
  b.Property("Rectangle1", &C::Rectangle1);
  b.Property("DrawListBox", &C::DrawListBox);
  b.Property("Toolbar", &C::Toolbar);
  b.Property("ForegroundColorBox", &C::ForegroundColorBox);
  b.Property("BackgroundColorBox", &C::BackgroundColorBox);
  b.Property("ImageMenu", &C::ImageMenu);
  b.Property("LineThicknessTB", &C::LineThicknessTB);
  b.Property("LineWidthText", &C::LineWidthText);
}

ZT_RTTI_CLASS(TztSyntaxForm) {
  using C = TztSyntaxForm;
  b.Published();
  b.Property("CmbLanguage", &C::CmbLanguage);
  b.Property("BtnRun", &C::BtnRun);
  b.Property("ZtProPanel1", &C::ZtProPanel1);
  b.Property("BtnSave", &C::BtnSave);
  b.Property("BtnLoad", &C::BtnLoad);
  b.Property("BtnClearAll", &C::BtnClearAll);
  b.Property("MemoLyt", &C::MemoLyt);
  b.Property("SyntaxMemo", &C::SyntaxMemo);
  b.Property("AndroidMemo", &C::AndroidMemo);
}

ZT_RTTI_CLASS(TztPythonForm) {
  using C = TztPythonForm;
  b.Method("ExecPyScript", &C::ExecPyScript, {"pyScript"});
  b.Published();
  b.Property("pyOut", &C::pyOut);
}

}  // namespace zt
