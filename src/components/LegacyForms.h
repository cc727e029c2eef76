#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TPersistent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/OrientationSensor.h"
#include "runtime/LegacyBasisForm.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zt {

class TAniIndicator;
class TBitmap;
class TBitmapListAnimation;
class TDataSet;
class TImage;
class TLayout;
class TRectangle;
class TShadowEffect;
class TStringList;
class TText;
class TZtMemo;
class TZtProButton;
class TZtProPanel;
class TZTProComboBox;
class TztButton;
class TztLabel;
class TztListView;
class TztPaintBox;
class TztRectangle;
class TListBox;
class TTrackBar;
class TColorComboBox;

// A grid colouring rule that old scripts set on a form: plain storage.
class TZTGridDefaultDrawCell : public TPersistent {
  ZT_CLASS(TZTGridDefaultDrawCell, TPersistent)
 public:
  bool UseDefaultDrawCell = false;
  std::int32_t ColorControlColID = 0;
  QString ColorControlCellValue;
};

// The base of the forms that scripts written for the platform's older form model create by
// class. Each builds its own content in code and wears the platform's top-bar chrome. Forms
// shown by a script go onto one process-wide stack of legacy forms; the back button hides the
// form and shows the one below it (or closes a form that was run modally).
class TFrmZentavoBasisForm : public TForm, public IZtLegacyBasisForm {
  ZT_CLASS(TFrmZentavoBasisForm, TForm)
 public:
  // A form with its chrome, not reported to the project session (the original's CreateNew).
  explicit TFrmZentavoBasisForm(TComponent* AOwner = nullptr);
  ~TFrmZentavoBasisForm() override;
  // A form with its chrome, reported to the project session as a script object.
  template <class T>
  static T* Create(TComponent* AOwner) {
    auto* form = new T(AOwner);
    form->ReportCreated();
    return form;
  }

  // The content of a form class. A virtual call cannot reach a descendant while the base is
  // being built, so each class's constructor builds its own level instead, base first; this
  // stays empty.
  virtual void InitForm() {}

  TComponent* ztFindComponent(const QString& AObjectName) const;
  void Run();
  void RunModal();
  void ztShow();
  void ztHide();
  void ztSetCaption(const QString& ACaption);
  float ztWidth() const;
  float ztHeight() const;

  bool ztTopBarVolume() const override { return FTopBarVolume; }
  void SetztTopBarVolume(bool AValue) override;
  QString ztStatusBarStyle() const override { return FStatusBarStyle; }
  void SetztStatusBarStyle(const QString& AValue) override;
  void ApplyVolumeChrome() override;
  void ApplyStatusBarStyle() override;
  void PushLegacyForm() override;
  void MarkModalRun() override { FIsModalRun = true; }
  // The platform reported new safe-area insets.
  void SafeAreaChanged(const TRectF& AInsets);

  TOrientationSensorType FormOrientationSensorType() const { return FFormOrientationSensorType; }
  void SetFormOrientationSensorType(TOrientationSensorType AValue) {
    FFormOrientationSensorType = AValue;
  }
  TZTGridDefaultDrawCell* FormGridDefaultDrawCell();
  const TRectF& SafeAreaInsets() const { return FSafeAreaInsets; }
  bool IsModalRun() const { return FIsModalRun; }

  // The back button's handler.
  void LegacyBackClick(TObject* Sender);

  // Published components of the chrome.
  TAniIndicator* FormWaiting = nullptr;
  TOrientationSensor* FormOrientationSensor = nullptr;
  TztRectangle* LytTopBar = nullptr;
  TztButton* BtnGoBack = nullptr;
  TText* LblFormTitle = nullptr;
  TztButton* BtnFormMenu = nullptr;
  TImage* FormPicture = nullptr;
  TztButton* BtnFormPictureShare = nullptr;
  TztListView* FormZtListView = nullptr;
  TBitmapListAnimation* BitmapAnimation1 = nullptr;

 protected:
  void ReportCreated();

 private:
  void BuildChrome();
  void ApplyTopBarLayout();
  void SensorChoosing(TObject* Sender, const std::vector<TObject*>& Sensors, int& ChoseSensorIndex);

  bool FInitialized = false;
  bool FIsModalRun = false;
  TOrientationSensorType FFormOrientationSensorType = TOrientationSensorType::Compass1D;
  std::unique_ptr<TZTGridDefaultDrawCell> FFormGridDefaultDrawCell;
  TRectF FSafeAreaInsets{0, 0, 0, 0};
  TRectangle* FSafeAreaTopSpacer = nullptr;
  bool FTopBarVolume = true;
  QString FStatusBarStyle;
};

// The shown legacy forms, oldest first (process-wide).
const std::vector<TFrmZentavoBasisForm*>& LegacyFormStack();

// A pick list: fills the form's list view from a dataset and hands the picked value back to an
// edit.
class TFrmZentavoBasisGuide : public TFrmZentavoBasisForm {
  ZT_CLASS(TFrmZentavoBasisGuide, TFrmZentavoBasisForm)
 public:
  explicit TFrmZentavoBasisGuide(TComponent* AOwner = nullptr) : TFrmZentavoBasisForm(AOwner) {}

  void CallGuide(TDataSet* SourceDS);
  void GuideItemClick(TObject* Sender, TObject* AItem);

  QString ReturnItemData;
  TObject* ReturnItemObject = nullptr;
};

class TztForm : public TFrmZentavoBasisForm {
  ZT_CLASS(TztForm, TFrmZentavoBasisForm)
 public:
  explicit TztForm(TComponent* AOwner = nullptr) : TFrmZentavoBasisForm(AOwner) {}
};

class TztGuideForm : public TFrmZentavoBasisGuide {
  ZT_CLASS(TztGuideForm, TFrmZentavoBasisGuide)
 public:
  explicit TztGuideForm(TComponent* AOwner = nullptr) : TFrmZentavoBasisGuide(AOwner) {}
};

// A form for small games: a sprite pool of animated rectangles, downloaded animation strips and
// registered sounds.
class TztGameForm : public TFrmZentavoBasisForm {
  ZT_CLASS(TztGameForm, TFrmZentavoBasisForm)
 public:
  explicit TztGameForm(TComponent* AOwner = nullptr);
  ~TztGameForm() override;

  bool SoundIsActive() const { return FSoundIsActive; }
  void SetSoundIsActive(bool AValue);

  void AddGameAssetFromUrl(const QString& AssetFilenameURL);
  int RegisterSound(const QString& SoundFilename);
  void PlayGameSound(int Index);
  TztRectangle* GetPoolObj(TStringList* Pool);
  void PauseAllAnimations(bool Value);
  TztRectangle* CallGameAnimation(float X, float Y, float Angle);
  void ztAnimation(float X, float Y, float Angle, const QString& AnimationFileName);
  TBitmapListAnimation* ActiveAnimation() const { return ztAnimateBitmap; }
  void ztBuildShader(int BuildID, const QString& ASourceCode);

  // File name of a URL, cut at its query.
  static QString FileNameFromUrl(const QString& AUrl);
  // The file a sound name stands for (downloaded into the project files folder for a URL);
  // empty when it cannot be had.
  QString ResolveSoundFile(const QString& AName) const;
  QString ResolveAnimationAsset(const QString& AName) const;
  static bool DownloadIfMissing(const QString& AUrl, const QString& AFileName);
  // Plays a sound file; installed by the layer that has a media player. Without one sounds are
  // registered but stay silent.
  static std::function<void(TztGameForm* AForm, const QString& AFileName)> PlaySoundFile;

  TztRectangle* ztAnimate = nullptr;
  TBitmapListAnimation* ztAnimateBitmap = nullptr;
  TZtMemo* MemBufferA = nullptr;
  TZtMemo* MemImage = nullptr;
  bool FIsVKLeftPressing = false;
  bool FIsVKRightPressing = false;
  bool FIsVKSpacePressing = false;
  bool FIsVKUpPressing = false;
  bool FIsVKDownPressing = false;
  int AnimationWidth = 75;
  int AnimationHeight = 75;
  // Shader builders of a GPU renderer; this program draws without one, so they stay empty.
  TObject* FormShaderBuild1 = nullptr;
  TObject* FormShaderBuild2 = nullptr;

 private:
  void BuildGame();
  void HideFinishedSprite(TObject* Sender);

  bool FSoundIsActive = true;
  std::unique_ptr<TStringList> FAnimations;
  std::unique_ptr<TStringList> FSpritePool;
  std::unique_ptr<TStringList> FSounds;
};

// A form with a dark and a light look to switch between.
class TztStyleForm : public TFrmZentavoBasisForm {
  ZT_CLASS(TztStyleForm, TFrmZentavoBasisForm)
 public:
  explicit TztStyleForm(TComponent* AOwner = nullptr);
  // The style books of the original are framework style files; this framework draws its
  // controls itself, so a style book is kept only as the object scripts pass around.
  void ztSetStyle(TComponent* AStyleBook) { FStyleBook = AStyleBook; }
  TComponent* StyleBook() const { return FStyleBook; }

  TComponent* DarkSB = nullptr;
  TComponent* LightSB = nullptr;

 private:
  void BuildStyle();
  TComponent* FStyleBook = nullptr;
};

// A small drawing application around a legacy paint box.
class TztDrawForm : public TztStyleForm {
  ZT_CLASS(TztDrawForm, TztStyleForm)
 public:
  explicit TztDrawForm(TComponent* AOwner = nullptr);

  void DrawApp(bool AVisible);
  void IconsListClear();
  void IconsListAddNewItem(const QString& AUrlFile);
  void IconsListAddNewItemByBitmap(TBitmap* ABitmap);
  TztPaintBox* PaintBox() const { return FPaintBox; }

  TLayout* ToolBarTop = nullptr;
  TztLabel* LblAppName = nullptr;
  TShadowEffect* FormShadowEffect = nullptr;
  TztButton* ScreenshotButton = nullptr;
  TztButton* TakePhotoButton = nullptr;
  TImage* DragImage = nullptr;
  TListBox* IconsListBox = nullptr;
  TztRectangle* PanelMenu = nullptr;
  TztRectangle* Rectangle1 = nullptr;
  TListBox* DrawListBox = nullptr;
  TLayout* Toolbar = nullptr;
  TColorComboBox* ForegroundColorBox = nullptr;
  TColorComboBox* BackgroundColorBox = nullptr;
  TImage* ImageMenu = nullptr;
  TTrackBar* LineThicknessTB = nullptr;
  TText* LineWidthText = nullptr;

 private:
  void BuildDrawing();
  void DrawListBoxChange(TObject* Sender);
  void HidePanelMenu(TObject* Sender);
  void PaintBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
  void ForegroundColorChange(TObject* Sender);
  void BackgroundColorChange(TObject* Sender);
  void LineThicknessChange(TObject* Sender);

  TztPaintBox* FPaintBox = nullptr;
  TAlphaColor FOriginalFGColor = 0;
  TAlphaColor FOriginalBGColor = 0;
};

// A form with a language chooser, buttons and a code editor; scripts wire the buttons.
class TztSyntaxForm : public TFrmZentavoBasisForm {
  ZT_CLASS(TztSyntaxForm, TFrmZentavoBasisForm)
 public:
  explicit TztSyntaxForm(TComponent* AOwner = nullptr);

  TZtProPanel* ZtProPanel1 = nullptr;
  TZTProComboBox* CmbLanguage = nullptr;
  TZtProButton* BtnRun = nullptr;
  TZtProButton* BtnSave = nullptr;
  TZtProButton* BtnLoad = nullptr;
  TZtProButton* BtnClearAll = nullptr;
  TLayout* MemoLyt = nullptr;
  TZtMemo* SyntaxMemo = nullptr;
  TZtMemo* AndroidMemo = nullptr;

 private:
  void BuildSyntax();
};

// A form with an output memo for Python scripts.
class TztPythonForm : public TFrmZentavoBasisForm {
  ZT_CLASS(TztPythonForm, TFrmZentavoBasisForm)
 public:
  explicit TztPythonForm(TComponent* AOwner = nullptr);
  // Runs the script on the Python engine when one is installed and returns what it answered;
  // without one the script text is only written to the output memo.
  QString ExecPyScript(const QString& pyScript);
  // The Python engine; installed by the layer that has one.
  static std::function<QString(TztPythonForm* AForm, const QString& AScript)> PythonEngine;

  TZtMemo* pyOut = nullptr;

 private:
  void BuildPython();
};

}  // namespace zt
