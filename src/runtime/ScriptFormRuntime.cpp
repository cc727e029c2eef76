// Creation of script forms and the chrome every one of them carries.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Text.h"
#include "runtime/BridgeHooks.h"
#include "runtime/LegacyBasisForm.h"
#include "runtime/ScriptFormChrome.h"
#include "runtime/ScriptFormChromeButton.h"
#include "runtime/ZentavoRttiBridge.h"

#include <algorithm>

namespace zt {

namespace {

constexpr TAlphaColor kChromeInk = 0xFF0F172A;

// The owned component of that name when it has class T; else a new TMade (T or a descendant)
// owned by AOwner under AParent. A component of that name and another class is the framework's
// invalid-cast error.
template <class T, class TMade = T>
T* FindOrCreate(TComponent* AOwner, TFmxObject* AParent, const QString& AName, bool& ACreated) {
  // The flag lets a caller give first-time settings to a new component and leave one that already
  // existed as it is.
  ACreated = false;
  if (T* found = OwnedComponentAs<T>(AOwner, AName)) return found;
  auto* made = new TMade(AOwner);
  made->SetName(AName);
  made->SetParent(AParent);
  ACreated = true;
  return made;
}

// For callers that apply the same settings whether the component was found or made.
template <class T>
T* FindOrCreate(TComponent* AOwner, TFmxObject* AParent, const QString& AName) {
  bool created = false;
  return FindOrCreate<T>(AOwner, AParent, AName, created);
}

void ClearShape(TShape* AShape) {
  AShape->Fill()->SetKind(TBrushKind::None);
  AShape->Stroke()->SetKind(TBrushKind::None);
}

// Starts with no height; ApplyScriptFormSafeAreaInsets gives it the real one. A spacer the form
// already has is left alone.
void CreateSafeAreaSpacer(TForm* AForm) {
  bool created = false;
  auto* spacer = FindOrCreate<TRectangle>(AForm, AForm, chrome::kSafeAreaTopSpacer, created);
  if (!created) return;
  spacer->SetAlign(TAlignLayout::MostTop);
  spacer->SetHeight(0);
  spacer->SetHitTest(false);
  spacer->Fill()->SetKind(TBrushKind::Solid);
  spacer->Fill()->SetColor(kChromeInk);
  spacer->Stroke()->SetKind(TBrushKind::None);
}

// Accepts an existing plain TButton of that name, but makes a TZtChromeButton when there is none.
TButton* CreateTopBarButton(TForm* AForm, TRectangle* ATopBar, const QString& AName) {
  bool created = false;
  auto* button = FindOrCreate<TButton, TZtChromeButton>(AForm, ATopBar, AName, created);
  if (created) button->SetCursor(crHandPoint);
  return button;
}

// The list view of the form is the script components' list view; a form built while no such
// component is installed simply has none.
void CreateHiddenListView(TForm* AForm) {
  if (AForm->FindComponent(chrome::kListView) || !OnCreateFormListView) return;
  TControl* view = OnCreateFormListView(AForm);
  if (!view) return;
  view->SetName(chrome::kListView);
  view->SetParent(AForm);
  view->SetVisible(false);
}

void CreateWaitingIndicator(TForm* AForm) {
  // The test goes by name alone, so a component of another class with this name also prevents a
  // second one.
  if (AForm->FindComponent(chrome::kWaiting)) return;
  auto* waiting = new TAniIndicator(AForm);
  waiting->SetName(chrome::kWaiting);
  waiting->SetParent(AForm);
  waiting->SetAlign(TAlignLayout::Center);
  waiting->SetEnabled(false);
  waiting->SetVisible(false);
}

// Fills in whatever chrome the form's class has not brought along itself. The top bar comes first
// because the buttons and the title take it as parent. Handlers and title text are set on found
// parts as well as new ones, and the bar is styled and pinned once its parts exist.
void BuildChrome(TForm* AForm) {
  auto* topBar = FindOrCreate<TRectangle>(AForm, AForm, chrome::kTopBar);
  auto* back = CreateTopBarButton(AForm, topBar, chrome::kGoBack);
  bool created = false;
  auto* title = FindOrCreate<TText>(AForm, topBar, chrome::kTitle, created);
  if (created) title->SetHitTest(false);
  auto* menu = CreateTopBarButton(AForm, topBar, chrome::kMenu);
  bool shareCreated = false;
  auto* share = FindOrCreate<TButton>(AForm, topBar, chrome::kPictureShare, shareCreated);
  if (shareCreated) share->SetVisible(false);
  CreateHiddenListView(AForm);

  // A legacy form's back button walks its own stack of legacy forms.
  if (!AsLegacyBasisForm(AForm)) back->OnClick = &TZentavoRttiBridge::DefaultBtnGoBackClickProc;
  menu->OnClick = &TZentavoRttiBridge::UserProfileMenuClickProc;
  title->SetText(AForm->Caption());

  TZentavoRttiBridge::ApplyFormTopBarChrome(topBar, back, menu, title);
  TZentavoRttiBridge::PinFormChromeToTop(AForm);
  CreateWaitingIndicator(AForm);
}

void DrawGlyph(TBitmap* ABitmap, TZtChromeGlyph AGlyph) {
  if (OnDrawChromeGlyph) OnDrawChromeGlyph(ABitmap, AGlyph, kChromeInk);
}

// Can be run again on the same button: plate and icon are found by name, so they do not pile up,
// and the glyph is redrawn each time.
void ApplyChromeButtonStyle(TButton* AButton, TZtChromeGlyph AGlyph) {
  AButton->SetCanFocus(false);
  AButton->SetWidth(chrome::kTopBarHeight);
  AButton->Margins()->SetRect({0, 7, 0, 7});
  AButton->SetText({});
  delete AButton->FindComponent(QStringLiteral("ChromeGlyph"));

  auto* plate = FindOrCreate<TCircle>(AButton, AButton, QStringLiteral("ChromePlate"));
  // A new plate already has this parent; the test is for a found one that sits elsewhere.
  if (plate->Parent() != AButton) plate->SetParent(AButton);
  plate->SetHitTest(false);
  plate->SetAlign(TAlignLayout::Center);
  plate->SetSize(40, 40);
  ClearShape(plate);

  bool created = false;
  auto* icon = FindOrCreate<TImage>(AButton, AButton, QStringLiteral("ChromeIcon"), created);
  // The icon is laid out once, when made, whereas the plate is reset on every call.
  if (created) {
    icon->SetHitTest(false);
    icon->SetAlign(TAlignLayout::Center);
    icon->SetSize(24, 24);
    icon->SetWrapMode(TImageWrapMode::Fit);
    icon->Margins()->SetRect({0, 0, 0, 0});
  }
  DrawGlyph(icon->Bitmap(), AGlyph);
  icon->BringToFront();
  // Runs after the button's own parts are in place, and clears the other children that the style
  // put there.
  TZentavoRttiBridge::ChromeButtonApplyStyleLookup(AButton);
}

// Takes the style's own frame and text off a chrome child: shapes lose fill and stroke, other
// controls are hidden, and the same goes for everything inside.
void StripStyleChild(TFmxObject* AObject) {
  // The two names are spared from being hidden, but not from losing fill and stroke, and their
  // children are still visited. The tests are separate, so a shape that is also a control and has
  // another name is both cleared and hidden.
  const bool keep = AObject->Name() == QLatin1String("ChromeIcon") ||
                    AObject->Name() == QLatin1String("ChromePlate");
  if (auto* shape = ObjectAs<TShape>(AObject)) ClearShape(shape);
  if (!keep)
    if (auto* control = ObjectAs<TControl>(AObject)) control->SetVisible(false);
  for (TFmxObject* child : AObject->Children()) StripStyleChild(child);
}

}  // namespace

// Builds the form in a fixed order: instance, handlers, size, update mode, chrome, and then the
// created hook, which therefore sees a form with its chrome. The script's first argument is the
// owner.
void TZentavoRttiBridge::FormCreateProc(TvxVirtualMachine* AMachine) {
  auto* owner = CheckedCast<TComponent>(InputObject(AMachine, 0));
  TClass formClass = TForm::StaticClass();
  // The class the script called is used only if it descends from TForm and has a factory;
  // otherwise a plain TForm is made. The descent is also what makes the static_cast below valid.
  if (TvxClass* called = AMachine->CurrentClass())
    if (called->ClassRef && called->ClassRef->InheritsFrom(TForm::StaticClass()) &&
        called->ClassRef->Factory)
      formClass = called->ClassRef;
  auto* form = static_cast<TForm*>(formClass->Factory(owner));

  // These two handlers tie the form to navigation: closing it clears its stack entries, and the
  // back key goes to HandleBackNavigation.
  form->OnClose = &TZentavoRttiBridge::ScriptFormCloseProc;
  form->OnKeyDown = &TZentavoRttiBridge::DefaultFormKeyDownProc;
  form->SetClientSize(707, 760);
  form->SetPosition(TFormPosition::ScreenCenter);
  // Stays in update mode until first shown, so that what the script builds is laid out once.
  form->BeginUpdate();
  CreateSafeAreaSpacer(form);
  // No window safe-area service exists on the desktop: the insets stay 0.
  ApplyScriptFormSafeAreaInsets(form, TRectF{0, 0, 0, 0});
  BuildChrome(form);

  if (OnScriptObjectCreated) OnScriptObjectCreated(form);
  AMachine->ReturnOutputArg(ObjectToVariant(form));
}

// Negative insets count as 0. With left 0, top 24, right 0 and bottom 16 the spacer becomes 24
// high and visible, the padding gets 16 at the bottom, and pinning puts the top bar at Y 24 unless
// a legacy form lays out its own chrome.
void TZentavoRttiBridge::ApplyScriptFormSafeAreaInsets(TForm* AForm, const TRectF& AInsets) {
  if (!AForm) return;
  const float top = std::max(0.0f, AInsets.Top);
  const float bottom = std::max(0.0f, AInsets.Bottom);
  if (auto* spacer = OwnedComponentAs<TRectangle>(AForm, chrome::kSafeAreaTopSpacer)) {
    spacer->SetAlign(TAlignLayout::MostTop);
    spacer->SetHeight(top);
    spacer->SetVisible(top > 0);
  }
  const float left = std::max(0.0f, AInsets.Left);
  const float right = std::max(0.0f, AInsets.Right);
  // The top inset belongs to the spacer, so the padding leaves the top free.
  AForm->Padding()->SetRect({left, 0, right, bottom});
  // The bar's position depends on the spacer's height and visibility, so it is worked out again
  // after both have changed.
  PinFormChromeToTop(AForm);
}

void TZentavoRttiBridge::ScriptFormSafeAreaChangedProc(TObject* Sender, const TRectF& AInsets) {
  if (auto* form = ObjectAs<TForm>(Sender)) ApplyScriptFormSafeAreaInsets(form, AInsets);
}

// Parts passed as null are skipped. The menu button and the title end up hidden, so code that
// wants them must make them visible itself.
void TZentavoRttiBridge::ApplyFormTopBarChrome(TRectangle* ATopBar, TButton* ABack, TButton* AMenu,
                                               TText* ATitle) {
  if (ATopBar) {
    ATopBar->SetAlign(TAlignLayout::MostTop);
    ATopBar->SetHeight(chrome::kTopBarHeight);
    ATopBar->SetHitTest(false);
    ATopBar->Fill()->SetKind(TBrushKind::Solid);
    ATopBar->Fill()->SetColor(0x00000000);
    ATopBar->Stroke()->SetKind(TBrushKind::None);
    ATopBar->Stroke()->SetThickness(1);
    ATopBar->SetXRadius(0);
    ATopBar->SetYRadius(0);
    ATopBar->SetSides(TSides{TSide::Bottom});
    delete ATopBar->FindComponent(QStringLiteral("ChromeShadow"));
  }
  if (ABack) {
    ABack->SetAlign(TAlignLayout::MostLeft);
    ApplyChromeButtonStyle(ABack, TZtChromeGlyph::Back);
  }
  if (AMenu) {
    AMenu->SetAlign(TAlignLayout::MostRight);
    ApplyChromeButtonStyle(AMenu, TZtChromeGlyph::More);
    // Must follow ApplyChromeButtonStyle, which resets all four margins and sets the width to the
    // bar height. With width 0 the hidden button takes no room until someone gives it a width
    // again.
    AMenu->Margins()->SetRight(5);
    AMenu->SetVisible(false);
    AMenu->SetWidth(0);
  }
  if (ATitle) {
    ATitle->SetAlign(TAlignLayout::Client);
    ATitle->SetVisible(false);
    ATitle->SetHitTest(false);
  }
}

// Looks at the direct children and leaves the icon and the plate out entirely, with all they
// contain; everything else is stripped to its full depth. A sender that is not a button is
// ignored.
void TZentavoRttiBridge::ChromeButtonApplyStyleLookup(TObject* Sender) {
  auto* button = ObjectAs<TButton>(Sender);
  if (!button) return;
  for (TFmxObject* child : button->Children()) {
    if (child->Name() == QLatin1String("ChromeIcon") ||
        child->Name() == QLatin1String("ChromePlate"))
      continue;
    StripStyleChild(child);
  }
}

void TZentavoRttiBridge::PinFormChromeToTop(TForm* AForm) {
  if (!AForm) return;
  // A legacy form that reports no volume for its top bar arranges its own chrome, so nothing below
  // may touch it.
  if (IZtLegacyBasisForm* legacy = AsLegacyBasisForm(AForm); legacy && !legacy->ztTopBarVolume()) {
    legacy->ApplyVolumeChrome();
    return;
  }
  auto* spacer = OwnedComponentAs<TRectangle>(AForm, chrome::kSafeAreaTopSpacer);
  if (spacer) {
    spacer->SetAlign(TAlignLayout::MostTop);
    spacer->Position()->SetY(0);
  }
  auto* topBar = OwnedComponentAs<TRectangle>(AForm, chrome::kTopBar);
  if (!topBar) return;
  topBar->SetAlign(TAlignLayout::MostTop);
  topBar->SetHeight(chrome::kTopBarHeight);
  // Spacer and bar are both aligned MostTop, so their Y positions settle which stands above. The
  // bar starts where a visible spacer ends, and at 0 when the spacer is hidden or missing.
  topBar->Position()->SetY(spacer && spacer->Visible() ? spacer->Height() : 0);
  if (auto* back = OwnedComponentAs<TControl>(AForm, chrome::kGoBack)) {
    // The back button is brought back into the bar if it was given another parent.
    if (back->Parent() != topBar) back->SetParent(topBar);
    back->SetAlign(TAlignLayout::MostLeft);
  }
}

// Ends one level of update mode on each control still updating, the parent before its children. A
// control on which BeginUpdate was called twice stays in update mode after one pass.
void TZentavoRttiBridge::EndUpdateRecursive(TFmxObject* AObject) {
  if (!AObject) return;
  if (auto* control = ObjectAs<TControl>(AObject))
    if (control->IsUpdating()) control->EndUpdate();
  for (TFmxObject* child : AObject->Children()) EndUpdateRecursive(child);
}

// The updates end before the chrome is pinned, so the layout can take effect. The history entry is
// made before the form appears, because ShowModal returns only after the form has closed and an
// entry made then would come too late. The modal path skips the legacy push and the shown hook.
void TZentavoRttiBridge::ShowScriptForm(TForm* AForm, bool AModal) {
  EndUpdateRecursive(AForm);
  // Closes the BeginUpdate that FormCreateProc opened on the form itself; the walk above is for
  // the controls.
  AForm->EndUpdate();
  PinFormChromeToTop(AForm);
  PushFormNavHistory(AForm);
  if (AModal) {
    AForm->ShowModal();
    return;
  }
  AForm->Show();
  if (IZtLegacyBasisForm* legacy = AsLegacyBasisForm(AForm)) legacy->PushLegacyForm();
  if (OnScriptFormShown) OnScriptFormShown();
}

}  // namespace zt
