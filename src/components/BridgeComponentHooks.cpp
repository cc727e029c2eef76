/*
 * Fills the runtime's hook variables with small lambdas that call this layer's controls and
 * helpers, so the runtime can use them without including their headers. The lambdas capture
 * nothing and take all they need as arguments, so installing them again changes nothing. Those
 * that receive a general object check its class first and report a mismatch through their result.
 */
#include "components/BridgeComponentHooks.h"

#include "components/BarcodeScanner.h"
#include "components/FormChromeIcons.h"
#include "components/KeyboardPan.h"
#include "components/ProButton.h"
#include "components/ProGrid.h"
#include "components/ProImage.h"
#include "components/ProPictureSource.h"
#include "components/ScriptListView.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"

namespace zt {

void InstallBridgeComponentHooks() {
  OnDrawChromeGlyph = [](TBitmap* ABitmap, TZtChromeGlyph AGlyph, std::uint32_t AColor) {
    // Every glyph other than Back is drawn as the "more" glyph, so a new enum value needs its own
    // branch.
    if (AGlyph == TZtChromeGlyph::Back)
      LoadBackGlyph(ABitmap, AColor);
    else
      DrawMoreGlyph(ABitmap, AColor);
  };
  OnStartBarcodeScanner = [](TForm* AForm, TComponent* ATarget, const QString& ARoutine) {
    StartBarcodeScanner(AForm, ATarget, ARoutine);
  };
  OnLoadPictureSource = [](TBitmap* ABitmap, const QString& ASource, const QString& ABaseFolder) {
    return LoadPictureSource(ASource, ABaseFolder, ABitmap);
  };
  // The result tells the caller whether the component was a Pro image or Pro button; it does not
  // tell whether the picture could be loaded.
  OnSetProPicture = [](TComponent* AComponent, const QString& ASource) {
    if (auto* image = ObjectAs<TZtProImage>(AComponent)) {
      image->ztSetImage(ASource);
      return true;
    }
    if (auto* button = ObjectAs<TZtProButton>(AComponent)) {
      button->ztSetImage(ASource);
      return true;
    }
    return false;
  };
  OnCreateFormListView = [](TForm* AForm) -> TControl* { return new TztListView(AForm); };
  OnSelectListViewItem = [](TObject* AList, TObject* AItem) {
    auto* list = ObjectAs<TListView>(AList);
    auto* item = ObjectAs<TListViewItem>(AItem);
    // Stays -1 when either object has the wrong class or the item is not in this list; the
    // selection is then left alone.
    const int index = list && item ? list->Items()->IndexOf(item) : -1;
    if (index >= 0) list->SetItemIndex(index);
    return index;
  };
  OnKeyboardPanGetEnabled = [](TForm* AForm) { return TZtKeyboardPan::GetEnabled(AForm); };
  OnKeyboardPanSetEnabled = [](TForm* AForm, bool AValue) {
    TZtKeyboardPan::SetEnabled(AForm, AValue);
  };
  OnKeyboardPanSetHandler = [](TForm* AForm, bool AShown, TVirtualKeyboardEvent AHandler) {
    if (AShown)
      TZtKeyboardPan::SetShownHandler(AForm, std::move(AHandler));
    else
      TZtKeyboardPan::SetHiddenHandler(AForm, std::move(AHandler));
  };
  // On false the row and column keep the values the caller put in them.
  OnProGridLastClick = [](TObject* AObject, int& ARow, int& ACol) {
    auto* grid = ObjectAs<TZTProGrid>(AObject);
    if (!grid) return false;
    ARow = grid->SelectedRow();
    ACol = grid->SelectedCol();
    return true;
  };
}

}  // namespace zt
