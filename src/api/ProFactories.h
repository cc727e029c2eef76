#pragma once

namespace zt {

class TvxVirtualMachine;

// Host procedures through which scripts create the Pro controls on a form, plus the script
// methods and properties of the Pro combo box, list view, radio group, edit, web browser and grid.
// No state and no instances: the registry binds each procedure to its script name.
class TZtProFactory {
 public:
  TZtProFactory() = delete;

  // Creating methods of TForm.
  static void CreateProSettingsProc(TvxVirtualMachine* AMachine);
  static void AddNewProPanelProc(TvxVirtualMachine* AMachine);
  static void AddNewProLabelProc(TvxVirtualMachine* AMachine);
  static void AddNewProButtonProc(TvxVirtualMachine* AMachine);
  static void AddNewProEditProc(TvxVirtualMachine* AMachine);
  static void AddNewProSearchEditProc(TvxVirtualMachine* AMachine);
  static void AddNewProDateEditProc(TvxVirtualMachine* AMachine);
  static void AddNewProRadioGroupProc(TvxVirtualMachine* AMachine);
  static void AddNewProSwitchProc(TvxVirtualMachine* AMachine);
  static void AddNewProMemoProc(TvxVirtualMachine* AMachine);
  static void AddNewProWebBrowserProc(TvxVirtualMachine* AMachine);
  static void AddNewProListViewDesignerPanelProc(TvxVirtualMachine* AMachine);
  static void NewProItemsProc(TvxVirtualMachine* AMachine);
  static void AddNewProListViewProc(TvxVirtualMachine* AMachine);
  static void AddNewProImageProc(TvxVirtualMachine* AMachine);
  static void AddNewProStatusBadgeProc(TvxVirtualMachine* AMachine);
  static void AddNewProSecondaryButtonProc(TvxVirtualMachine* AMachine);
  // The native vertical scroll box; it waits in the update state until its form is shown.
  static void AddNewVertScrollBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewProComboBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewProGridProc(TvxVirtualMachine* AMachine);

  // Object methods: they do nothing (and return the empty value) when the current object is not
  // of their class.
  static void ProRadioGroupAddItemProc(TvxVirtualMachine* AMachine);
  static void ProListViewAddItemProc(TvxVirtualMachine* AMachine);
  static void ProListViewClearProc(TvxVirtualMachine* AMachine);
  static void ProComboBoxAddItemProc(TvxVirtualMachine* AMachine);
  static void ProComboBoxGetValueIndexProc(TvxVirtualMachine* AMachine);
  static void ProComboBoxGetItemIndexProc(TvxVirtualMachine* AMachine);
  static void ProComboBoxItemsGetProc(TvxVirtualMachine* AMachine);
  static void ProComboBoxSetNextFocusProc(TvxVirtualMachine* AMachine);
  static void ProEditSetNextFocusProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserEvaluateJavaScriptProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserNavigateProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserGoBackProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserGoForwardProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserReloadProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserClearCacheProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserLoadFileProc(TvxVirtualMachine* AMachine);
  static void ProWebBrowserLoadHTMLProc(TvxVirtualMachine* AMachine);
  static void ProGridConnectDataSetProc(TvxVirtualMachine* AMachine);
  static void ProGridBeginUpdateProc(TvxVirtualMachine* AMachine);
  static void ProGridEndUpdateProc(TvxVirtualMachine* AMachine);
  static void ProGridClearSelectionProc(TvxVirtualMachine* AMachine);
  static void ProGridAutoSizeColumnsProc(TvxVirtualMachine* AMachine);

  // Indexed and plain properties of the Pro grid. Getters read the indexes from argument 0 on;
  // setters read the value as argument 0 and the indexes from argument 2 on.
  static void ProGridCellsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridCellsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridColumnWidthsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridColumnWidthsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridRowHeightsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridRowHeightsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridHorzAlignmentsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridHorzAlignmentsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridVertAlignmentsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridVertAlignmentsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontSizesGetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontSizesSetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontStylesGetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontStylesSetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontNamesGetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontNamesSetProc(TvxVirtualMachine* AMachine);
  static void ProGridColorsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridColorsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontColorsGetProc(TvxVirtualMachine* AMachine);
  static void ProGridFontColorsSetProc(TvxVirtualMachine* AMachine);
  static void ProGridRowCountGetProc(TvxVirtualMachine* AMachine);
  static void ProGridRowCountSetProc(TvxVirtualMachine* AMachine);
  static void ProGridColumnCountGetProc(TvxVirtualMachine* AMachine);
  static void ProGridColumnCountSetProc(TvxVirtualMachine* AMachine);
};

}  // namespace zt
