/*
 * Host procedures behind the Pro controls: they create them for scripts with a starting look,
 * forward method calls, and expose the grid's indexed properties. A creator either passes size,
 * alignment and a small setup lambda to CreateSizedControl, or spells the steps out: begin the
 * call, make the named control, style it, then let FactoryFinish attach and report it. Object
 * procedures work on the machine's current object and skip the call when it has another class,
 * though getters still return a default so the script gets a value. Grid property getters and
 * setters find their indexes at different argument positions, which CellGet and CellSet hide.
 */
#include "api/ProFactories.h"

#include "api/FactoryProtocol.h"
#include "api/ScriptArgs.h"
#include "components/FontStyleMask.h"
#include "components/NativeLayoutWrappers.h"
#include "components/ProButton.h"
#include "components/ProButtonSettings.h"
#include "components/ProComboBox.h"
#include "components/ProDateEdit.h"
#include "components/ProEdit.h"
#include "components/ProGrid.h"
#include "components/ProImage.h"
#include "components/ProItems.h"
#include "components/ProLabel.h"
#include "components/ProListView.h"
#include "components/ProListViewDesignerPanel.h"
#include "components/ProMemo.h"
#include "components/ProPanel.h"
#include "components/ProRadioGroup.h"
#include "components/ProSearchEdit.h"
#include "components/ProSettings.h"
#include "components/ProSwitch.h"
#include "components/ProWebBrowser.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Control.h"
#include "runtime/BridgeHooks.h"

#include <array>

namespace zt {

namespace {

using M = TvxVirtualMachine;

void SetMargins(TControl* AControl, float ALeft, float ATop, float ARight, float ABottom) {
  AControl->Margins()->SetRect({ALeft, ATop, ARight, ABottom});
}

// One row of the badge table: the status word a script passes and the two colours it selects.
struct TBadgeColors {
  const char* Status;
  TAlphaColor Background;
  TAlphaColor Font;
};

// Colours are alpha, red, green, blue from the top byte down, so the leading FF makes each one
// opaque. A new status needs just a row here and the array size raised.
constexpr std::array<TBadgeColors, 3> kBadgeColors = {{
    {"ok", 0xFFE3F5E9, 0xFF1E7A3D},
    {"warn", 0xFFFFF0D9, 0xFFB4700A},
    {"bad", 0xFFFDE7E7, 0xFFC62828},
}};
constexpr TBadgeColors kNeutralBadge = {"", 0xFFF1F4F9, 0xFF1F2937};

// Ignores case but otherwise needs the whole word: "OK" finds the first row, while an empty text,
// "okay" or "ok " with a trailing blank get the neutral colours. The reference points into
// constants with static lifetime, so callers may keep it.
const TBadgeColors& BadgeColorsFor(const QString& AStatus) {
  for (const TBadgeColors& row : kBadgeColors)
    if (AStatus.compare(QLatin1String(row.Status), Qt::CaseInsensitive) == 0) return row;
  return kNeutralBadge;
}

// The machine delivers 64-bit integers while the controls take int for indexes and counts, so the
// value is narrowed in this one place.
int ArgInt32(M* AMachine, int AIndex) {
  return static_cast<int>(AMachine->GetInputArgAsInt64(AIndex));
}

}  // namespace

// ---- creating methods ---------------------------------------------------------------------------

void TZtProFactory::CreateProSettingsProc(M* AMachine) {
  // No owner: the project session is the only one that frees it.
  auto settings = std::make_unique<TZtProSettings>();
  // release() gives up the unique_ptr's hold just as the object is reported, so from here on this
  // function no longer frees it. No name or parent is read.
  FactoryReportAndReturn(AMachine, settings.release());
}

void TZtProFactory::AddNewProPanelProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto panel = FactoryNewNamed<TZtProPanel>(call, true);
  FactorySizeAndAlign(panel.get(), 0, 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(panel), call.Parent);
}

void TZtProFactory::AddNewProLabelProc(M* AMachine) {
  // The setup lambda receives the new control by reference and reads the caption from argument 2.
  CreateSizedControl<TZtProLabel>(AMachine, 0, 0, TAlignLayout::Center, [AMachine](auto& label) {
    label.SetText(FactoryArgString(AMachine, 2));
  });
}

void TZtProFactory::AddNewProButtonProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto button = FactoryNewNamed<TZtProButton>(call);
  button->SetText(FactoryArgString(AMachine, 2));
  // Gives the button the script files folder as its picture source; the Pro image gets the same
  // folder.
  button->SetPictureSourcePath(ScriptFilesFolder());
  FactorySizeAndAlign(button.get(), 0, 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(button), call.Parent);
}

void TZtProFactory::AddNewProEditProc(M* AMachine) {
  CreateSizedControl<TZtProEdit>(AMachine, 0, 0, TAlignLayout::Center, [AMachine](auto& edit) {
    edit.SetTextPrompt(FactoryArgString(AMachine, 2));
  });
}

void TZtProFactory::AddNewProSearchEditProc(M* AMachine) {
  CreateSizedControl<TZtProSearchEdit>(AMachine, 0, 0, TAlignLayout::None, [AMachine](auto& edit) {
    edit.SetTextPrompt(FactoryArgString(AMachine, 2));
  });
}

void TZtProFactory::AddNewProDateEditProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto edit = FactoryNewNamed<TZtProDateEdit>(call);
  // The prompt is emptied whatever the script passed; argument 2, a prompt for the Pro edit, is
  // not read here.
  edit->SetTextPrompt(QString());
  edit->SetAlign(TAlignLayout::Center);
  TZtProSettings* settings = edit->ProSettings();
  // Opaque, filled and with a thin border, the opposite of the radio group below, which is set up
  // to let its parent show through.
  settings->SetIsTransparent(false);
  settings->SetIsFill(true);
  settings->SetBorderWidth(1);
  FactoryFinish(AMachine, std::move(edit), call.Parent);
}

void TZtProFactory::AddNewProRadioGroupProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto group = FactoryNewNamed<TZtProRadioGroup>(call);
  group->SetAlign(TAlignLayout::Top);
  TZtProSettings* settings = group->ProSettings();
  settings->SetIsTransparent(true);
  settings->SetIsFill(false);
  settings->SetBorderWidth(0);
  FactoryFinish(AMachine, std::move(group), call.Parent);
}

void TZtProFactory::AddNewProSwitchProc(M* AMachine) {
  CreateSizedControl<TZtProSwitch>(AMachine, 0, 0, TAlignLayout::Center);
}

void TZtProFactory::AddNewProMemoProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto memo = FactoryNewNamed<TZTProMemo>(call);
  // The third argument is registered as a prompt but has always filled the memo's text.
  memo->SetText(FactoryArgString(AMachine, 2));
  // Only the height is set; width and alignment stay as the memo's constructor left them.
  memo->SetHeight(30);
  FactoryFinish(AMachine, std::move(memo), call.Parent);
}

void TZtProFactory::AddNewProWebBrowserProc(M* AMachine) {
  CreateSizedControl<TZTProWebBrowser>(AMachine, 0, 0, TAlignLayout::None);
}

void TZtProFactory::AddNewProListViewDesignerPanelProc(M* AMachine) {
  CreateSizedControl<TZtProListViewDesignerPanel>(AMachine, 0, 60, TAlignLayout::Top);
}

void TZtProFactory::NewProItemsProc(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  // Created with the form as owner but without a name or parent, so it skips FactoryNewNamed and
  // FactoryFinish and is only reported and returned.
  auto* items = new TZtProItems(owner);
  FactoryReportAndReturn(AMachine, items);
}

void TZtProFactory::AddNewProListViewProc(M* AMachine) {
  CreateSizedControl<TZtProListView>(AMachine, 200, 300, TAlignLayout::Center);
}

void TZtProFactory::AddNewProImageProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto image = FactoryNewNamed<TZtProImage>(call);
  FactorySizeAndAlign(image.get(), 0, 30, TAlignLayout::Center);
  image->SetPictureSourcePath(ScriptFilesFolder());
  // Attached here by hand, not by FactoryFinish, because the size tracking has to be reset after
  // the parent's layout has run and before the script gets the image.
  FactoryAttachParent(image.get(), call.Parent);
  // The parent's layout has just sized the image; what counts as its own size starts here.
  image->ResetSizeTracking();
  // The parent is already set, hence nullptr; passing call.Parent would attach the image a second
  // time.
  FactoryFinish(AMachine, std::move(image), nullptr);
}

// Builds an ordinary Pro label styled as a badge; there is no badge class, so scripts can treat
// the result as a label. Argument 2 is the text and argument 3 the status.
void TZtProFactory::AddNewProStatusBadgeProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  // The reference outlives the temporary status text because it refers to the constant table, not
  // to the argument.
  const TBadgeColors& colors = BadgeColorsFor(FactoryArgString(AMachine, 3));
  auto label = FactoryNewNamed<TZtProLabel>(call);
  label->SetText(FactoryArgString(AMachine, 2));
  FactorySizeAndAlign(label.get(), 0, 30, TAlignLayout::Top);
  // Left, top, right, bottom. With the height of 30 the badge takes 2 + 30 + 14 = 46 units of a
  // top-aligned stack.
  SetMargins(label.get(), 20, 2, 20, 14);
  TZtProSettings* settings = label->ProSettings();
  settings->SetBackgroundColor(colors.Background);
  settings->SetIsFill(true);
  settings->SetIsTransparent(false);
  // Half of the 30 unit height, which turns both ends into half circles; change the two together.
  settings->SetCornerRadius(15);
  settings->SetFontHorzAlign(TZtFontAlign::faCenter);
  settings->SetFontColor(colors.Font);
  settings->SetFontName(QStringLiteral("Segoe UI"));
  settings->SetFontSize(12.5f);
  settings->SetFontStyle(TFontStyles{TFontStyle::fsBold});
  FactoryFinish(AMachine, std::move(label), call.Parent);
}

void TZtProFactory::AddNewProSecondaryButtonProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto button = FactoryNewNamed<TZtProButton>(call);
  button->SetText(FactoryArgString(AMachine, 2));
  FactorySizeAndAlign(button.get(), 0, 46, TAlignLayout::Top);
  SetMargins(button.get(), 20, 6, 20, 6);
  // Buttons keep their state colours in ButtonSettings, not in the ProSettings used by the label,
  // edit and grid creators here.
  TZtProButtonSettings* s = button->ButtonSettings();
  // Unselected look: white with blue text and border, and a blue tint that deepens from hover to
  // pressed.
  s->SetBackgroundColor(0xFFFFFFFF);
  s->SetHoverColor(0xFFEFF6FF);
  s->SetPressedColor(0xFFDBEAFE);
  s->SetFontColor(0xFF4C6FFF);
  s->SetBorderColor(0xFF4C6FFF);
  // The selected state inverts the scheme to white text on blue. Its background, and the border in
  // both states, repeat the blue of the normal font colour, so a new accent colour has to be
  // changed in each of these places.
  s->SetSelectedColor(0xFF4C6FFF);
  s->SetSelectedHoverColor(0xFF3F5FF5);
  s->SetSelectedPressedColor(0xFF344ED4);
  s->SetSelectedFontColor(0xFFFFFFFF);
  s->SetSelectedBorderColor(0xFF4C6FFF);
  s->SetBorderWidth(1.5);
  s->SetCornerRadius(12);
  s->SetShadowEnabled(true);
  // The alpha byte 0x33 is 51 of 255, a dark shadow at 20 percent; the opacity on the next line is
  // a separate setting.
  s->SetShadowColor(0x330F172A);
  s->SetShadowOpacity(0.18f);
  s->SetShadowSoftness(0.25f);
  s->SetShadowDistance(2);
  FactoryFinish(AMachine, std::move(button), call.Parent);
}

void TZtProFactory::AddNewVertScrollBoxProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto box = FactoryNewNamed<TZtVertScrollBox>(call, true);
  box->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(box), call.Parent);
}

void TZtProFactory::AddNewProComboBoxProc(M* AMachine) {
  CreateSizedControl<TZTProComboBox>(AMachine, 0, 30, TAlignLayout::None);
}

void TZtProFactory::AddNewProGridProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto grid = FactoryNewNamed<TZTProGrid>(call);
  // Same starting size as the Pro list view, but set by hand because the grid also needs its
  // colours before it is finished.
  grid->SetWidth(200);
  grid->SetHeight(300);
  TZtProSettings* settings = grid->ProSettings();
  settings->SetBackgroundColor(0xFFFFFFFF);
  settings->SetIsFill(true);
  settings->SetBorderColor(0xFFE4E9F2);
  grid->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(grid), call.Parent);
}

// ---- object methods -----------------------------------------------------------------------------

void TZtProFactory::ProRadioGroupAddItemProc(M* AMachine) {
  if (auto* group = CurrentObjectAs<TZtProRadioGroup>(AMachine))
    group->AddItem(AMachine->GetInputArgAsString(0));
}

// Three texts in the order the script gives them, then a colour. The colour is read as 64 bits
// because an opaque one such as 0xFF1E7A3D is 4280187453, beyond the 32-bit signed maximum of
// 2147483647.
void TZtProFactory::ProListViewAddItemProc(M* AMachine) {
  if (auto* list = CurrentObjectAs<TZtProListView>(AMachine))
    list->AddItem(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsString(1),
                  AMachine->GetInputArgAsString(2),
                  static_cast<TAlphaColor>(AMachine->GetInputArgAsInt64(3)));
}

void TZtProFactory::ProListViewClearProc(M* AMachine) {
  if (auto* list = CurrentObjectAs<TZtProListView>(AMachine)) list->ClearList();
}

void TZtProFactory::ProComboBoxAddItemProc(M* AMachine) {
  if (auto* combo = CurrentObjectAs<TZTProComboBox>(AMachine))
    combo->AddItem(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsString(1));
}

// Despite the name it takes an index and returns the value stored there. The result is set in
// every case, with an empty text when the current object is no Pro combo box.
void TZtProFactory::ProComboBoxGetValueIndexProc(M* AMachine) {
  auto* combo = CurrentObjectAs<TZTProComboBox>(AMachine);
  AMachine->ReturnOutputArg(combo ? combo->ValueByIndex(ArgInt32(AMachine, 0)) : QString());
}

void TZtProFactory::ProComboBoxGetItemIndexProc(M* AMachine) {
  auto* combo = CurrentObjectAs<TZTProComboBox>(AMachine);
  AMachine->ReturnOutputArg(combo ? combo->ItemByIndex(ArgInt32(AMachine, 0)) : QString());
}

// Indexed reads of the Items property carry the index in argument 0, just like the method call, so
// the same procedure serves both.
void TZtProFactory::ProComboBoxItemsGetProc(M* AMachine) {
  ProComboBoxGetItemIndexProc(AMachine);
}

void TZtProFactory::ProComboBoxSetNextFocusProc(M* AMachine) {
  auto* combo = CurrentObjectAs<TZTProComboBox>(AMachine);
  if (!combo) return;
  // An argument that is no control is ignored and the earlier target stays, so a script cannot
  // clear the next focus this way.
  if (auto* next = ObjectAs<TControl>(VariantToObject(AMachine->GetInputArg(0))))
    combo->SetNextFocus(next);
}

void TZtProFactory::ProEditSetNextFocusProc(M* AMachine) {
  auto* edit = CurrentObjectAs<TZtProEdit>(AMachine);
  if (!edit) return;
  if (auto* next = ObjectAs<TControl>(VariantToObject(AMachine->GetInputArg(0))))
    edit->SetNextFocus(next);
}

void TZtProFactory::ProWebBrowserEvaluateJavaScriptProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine))
    web->EvaluateJavaScript(AMachine->GetInputArgAsString(0));
}

// The address goes to the browser as written; the trimming, link unwrapping and scheme that
// TZtNetworkFactory adds for its own web browser are not applied here.
void TZtProFactory::ProWebBrowserNavigateProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine))
    web->Navigate(AMachine->GetInputArgAsString(0));
}

void TZtProFactory::ProWebBrowserGoBackProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine)) web->GoBack();
}

void TZtProFactory::ProWebBrowserGoForwardProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine)) web->GoForward();
}

void TZtProFactory::ProWebBrowserReloadProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine)) web->Reload();
}

void TZtProFactory::ProWebBrowserClearCacheProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine)) web->ClearCache();
}

void TZtProFactory::ProWebBrowserLoadFileProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine))
    web->LoadFile(AMachine->GetInputArgAsString(0));
}

void TZtProFactory::ProWebBrowserLoadHTMLProc(M* AMachine) {
  if (auto* web = CurrentObjectAs<TZTProWebBrowser>(AMachine))
    web->LoadHTML(AMachine->GetInputArgAsString(0));
}

void TZtProFactory::ProGridConnectDataSetProc(M* AMachine) {
  auto* grid = CurrentObjectAs<TZTProGrid>(AMachine);
  if (!grid) return;
  // Only a real dataset reaches the grid. Anything else leaves the present connection as it is, so
  // this call cannot be used to disconnect.
  if (auto* data = ObjectAs<TDataSet>(VariantToObject(AMachine->GetInputArg(0))))
    grid->ConnectDataSet(data);
}

// Begin and end are separate script calls and nothing here pairs them, so a script that begins an
// update has to end it too.
void TZtProFactory::ProGridBeginUpdateProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine)) grid->GridBeginUpdate();
}

void TZtProFactory::ProGridEndUpdateProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine)) grid->GridEndUpdate();
}

void TZtProFactory::ProGridClearSelectionProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine)) grid->GridClearSelection();
}

void TZtProFactory::ProGridAutoSizeColumnsProc(M* AMachine) {
  auto* grid = CurrentObjectAs<TZTProGrid>(AMachine);
  if (!grid) return;
  // Both arguments are optional: accurate sizing with padding 5 unless the call says otherwise.
  const int count = AMachine->InputArgCount();
  // The count is checked first so that a missing argument is not read. No arguments give true and
  // 5, a single 0 gives false and 5, and (1, 8) gives true and 8. The padding is read as an
  // integer, so it moves in whole units.
  const bool accurate = count < 1 || AMachine->GetInputArgAsInt64(0) != 0;
  const float padding = count < 2 ? 5.0f : static_cast<float>(AMachine->GetInputArgAsInt64(1));
  grid->AutoSizeColumns(accurate, padding);
}

// ---- grid properties ----------------------------------------------------------------------------

namespace {

// Where the indexes start in a property write. Setting Cells[3, 5] to 'x' arrives with 'x' in
// argument 0, 3 in argument 2 and 5 in argument 3, whereas reading it has 3 and 5 in arguments 0
// and 1. The setters here leave argument 1 unread.
constexpr int kSetterIndexBase = 2;

// A cell property: the getter reads column and row from arguments 0 and 1 and returns the
// default when the current object is no Pro grid; the setter reads the value as argument 0.
template <class Get>
void CellGet(M* AMachine, const Variant& ADefault, Get AGet) {
  auto* grid = ObjectAs<TZTProGrid>(AMachine->CurrentObject());
  if (!grid) {
    AMachine->ReturnOutputArg(ADefault);
    return;
  }
  AMachine->ReturnOutputArg(AGet(grid, ArgInt32(AMachine, 0), ArgInt32(AMachine, 1)));
}

// Counterpart for writing: it resolves the grid, column and row, and leaves the value to ASet,
// which knows the type to read. With no grid ASet does not run, so the value is not converted
// either.
template <class Set>
void CellSet(M* AMachine, Set ASet) {
  auto* grid = ObjectAs<TZTProGrid>(AMachine->CurrentObject());
  if (!grid) return;
  ASet(grid, ArgInt32(AMachine, kSetterIndexBase), ArgInt32(AMachine, kSetterIndexBase + 1));
}

// Scripts get a 32-bit signed integer, so an opaque colour comes back negative: 0xFFFFFFFF reads
// as -1. The colour setters cast -1 back to 0xFFFFFFFF, so a value survives being read and written
// again.
Variant IntValue(std::int64_t AValue) {
  return Variant::FromInteger(static_cast<std::int32_t>(AValue));
}

// Script codes for both directions of alignment: 1 is left or top, 2 is right or bottom, and every
// other number means centre.
TTextAlign AlignCode(M* AMachine) {
  switch (AMachine->GetInputArgAsInt64(0)) {
    case 1:
      return TTextAlign::Leading;
    case 2:
      return TTextAlign::Trailing;
    default:
      return TTextAlign::Center;
  }
}

// Inverse of AlignCode and to be changed along with it. Centre is reported as 0, so a cell set
// with code 7 reads back as 0.
std::int32_t AlignToCode(TTextAlign AAlign) {
  switch (AAlign) {
    case TTextAlign::Leading:
      return 1;
    case TTextAlign::Trailing:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

void TZtProFactory::ProGridCellsGetProc(M* AMachine) {
  CellGet(AMachine, Variant(QString()),
          [](TZTProGrid* g, int c, int r) { return Variant(g->GetCell(c, r)); });
}
void TZtProFactory::ProGridCellsSetProc(M* AMachine) {
  CellSet(AMachine,
          [&](TZTProGrid* g, int c, int r) { g->SetCell(c, r, AMachine->GetInputArgAsString(0)); });
}

// A column width has one index, so CellGet, which reads two, does not fit. The index is argument 0
// here and argument 2 in the setter.
void TZtProFactory::ProGridColumnWidthsGetProc(M* AMachine) {
  auto* grid = CurrentObjectAs<TZTProGrid>(AMachine);
  AMachine->ReturnOutputArg(
      Variant(grid ? static_cast<double>(grid->GetColumnWidth(ArgInt32(AMachine, 0))) : 0.0));
}
void TZtProFactory::ProGridColumnWidthsSetProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine))
    grid->SetColumnWidth(ArgInt32(AMachine, kSetterIndexBase),
                         static_cast<float>(AMachine->GetInputArgAsFloat(0)));
}

void TZtProFactory::ProGridRowHeightsGetProc(M* AMachine) {
  auto* grid = CurrentObjectAs<TZTProGrid>(AMachine);
  AMachine->ReturnOutputArg(
      Variant(grid ? static_cast<double>(grid->GetRowHeights(ArgInt32(AMachine, 0))) : 0.0));
}
void TZtProFactory::ProGridRowHeightsSetProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine))
    grid->SetRowHeights(ArgInt32(AMachine, kSetterIndexBase),
                        static_cast<float>(AMachine->GetInputArgAsFloat(0)));
}

void TZtProFactory::ProGridHorzAlignmentsGetProc(M* AMachine) {
  // The default of 1 (left) answers only when there is no grid; vertical alignment uses 0 (centre)
  // for the same case. A real grid reports its own alignment.
  CellGet(AMachine, IntValue(1), [](TZTProGrid* g, int c, int r) {
    return IntValue(AlignToCode(g->GetHorzAlignments(c, r)));
  });
}
void TZtProFactory::ProGridHorzAlignmentsSetProc(M* AMachine) {
  CellSet(AMachine,
          [&](TZTProGrid* g, int c, int r) { g->SetHorzAlignments(c, r, AlignCode(AMachine)); });
}

void TZtProFactory::ProGridVertAlignmentsGetProc(M* AMachine) {
  CellGet(AMachine, IntValue(0), [](TZTProGrid* g, int c, int r) {
    return IntValue(AlignToCode(g->GetVertAlignments(c, r)));
  });
}
void TZtProFactory::ProGridVertAlignmentsSetProc(M* AMachine) {
  CellSet(AMachine,
          [&](TZTProGrid* g, int c, int r) { g->SetVertAlignments(c, r, AlignCode(AMachine)); });
}

void TZtProFactory::ProGridFontSizesGetProc(M* AMachine) {
  CellGet(AMachine, Variant(0.0), [](TZTProGrid* g, int c, int r) {
    return Variant(static_cast<double>(g->GetFontSizes(c, r)));
  });
}
void TZtProFactory::ProGridFontSizesSetProc(M* AMachine) {
  CellSet(AMachine, [&](TZTProGrid* g, int c, int r) {
    g->SetFontSizes(c, r, static_cast<float>(AMachine->GetInputArgAsFloat(0)));
  });
}

// Scripts see a style set as one integer, converted by FontStylesToInt.
void TZtProFactory::ProGridFontStylesGetProc(M* AMachine) {
  CellGet(AMachine, IntValue(0), [](TZTProGrid* g, int c, int r) {
    return IntValue(FontStylesToInt(g->GetFontStylesAt(c, r)));
  });
}
void TZtProFactory::ProGridFontStylesSetProc(M* AMachine) {
  CellSet(AMachine, [&](TZTProGrid* g, int c, int r) {
    // The raw Variant is passed on instead of an integer, leaving it to VariantToFontStyles to
    // decide how to interpret what the script gave.
    g->SetFontStylesAt(c, r, VariantToFontStyles(AMachine->GetInputArg(0)));
  });
}

void TZtProFactory::ProGridFontNamesGetProc(M* AMachine) {
  CellGet(AMachine, Variant(QString()),
          [](TZTProGrid* g, int c, int r) { return Variant(g->GetFontNames(c, r)); });
}
void TZtProFactory::ProGridFontNamesSetProc(M* AMachine) {
  CellSet(AMachine, [&](TZTProGrid* g, int c, int r) {
    g->SetFontNames(c, r, AMachine->GetInputArgAsString(0));
  });
}

void TZtProFactory::ProGridColorsGetProc(M* AMachine) {
  CellGet(AMachine, IntValue(0),
          [](TZTProGrid* g, int c, int r) { return IntValue(g->GetCellColor(c, r)); });
}
void TZtProFactory::ProGridColorsSetProc(M* AMachine) {
  CellSet(AMachine, [&](TZTProGrid* g, int c, int r) {
    // Read as 64 bits and then cast, so both the unsigned form of a colour and the negative one
    // returned by the getter select the same colour.
    g->SetCellColor(c, r, static_cast<TAlphaColor>(AMachine->GetInputArgAsInt64(0)));
  });
}

void TZtProFactory::ProGridFontColorsGetProc(M* AMachine) {
  CellGet(AMachine, IntValue(0),
          [](TZTProGrid* g, int c, int r) { return IntValue(g->GetCellFontColor(c, r)); });
}
void TZtProFactory::ProGridFontColorsSetProc(M* AMachine) {
  CellSet(AMachine, [&](TZTProGrid* g, int c, int r) {
    g->SetCellFontColor(c, r, static_cast<TAlphaColor>(AMachine->GetInputArgAsInt64(0)));
  });
}

void TZtProFactory::ProGridRowCountGetProc(M* AMachine) {
  auto* grid = CurrentObjectAs<TZTProGrid>(AMachine);
  AMachine->ReturnOutputArg(IntValue(grid ? grid->RowCount() : 0));
}
// A plain property has no index, so the new count is argument 0 and kSetterIndexBase plays no
// part; the column count works the same way.
void TZtProFactory::ProGridRowCountSetProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine)) grid->SetRowCount(ArgInt32(AMachine, 0));
}

void TZtProFactory::ProGridColumnCountGetProc(M* AMachine) {
  auto* grid = CurrentObjectAs<TZTProGrid>(AMachine);
  AMachine->ReturnOutputArg(IntValue(grid ? grid->ColumnCount() : 0));
}
void TZtProFactory::ProGridColumnCountSetProc(M* AMachine) {
  if (auto* grid = CurrentObjectAs<TZTProGrid>(AMachine))
    grid->SetColumnCount(ArgInt32(AMachine, 0));
}

}  // namespace zt
