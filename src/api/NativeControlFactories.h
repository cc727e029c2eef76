#pragma once

namespace zt {

class TvxVirtualMachine;

// Host procedures through which scripts create the switch, combo box, check and radio controls,
// expander, number box, date edit, panel, string grid, flow, grid and scaled layouts, page
// control, syntax memo, QR code, animated image, HTML text, media player, bitmap list animation
// and radio group, and the script members that these wrappers get by hand. No state and no
// instances: the registry binds each procedure to its script name.
class TZtNativeControlFactory {
 public:
  TZtNativeControlFactory() = delete;

  // Creating methods of TForm.
  static void AddNewComboBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewSwitchProc(TvxVirtualMachine* AMachine);
  static void AddNewCheckBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewRadioButtonProc(TvxVirtualMachine* AMachine);
  static void AddNewExpanderProc(TvxVirtualMachine* AMachine);
  static void AddNewNumberBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewDateEditProc(TvxVirtualMachine* AMachine);
  static void AddNewScaledLayoutProc(TvxVirtualMachine* AMachine);
  static void AddNewNativePanelProc(TvxVirtualMachine* AMachine);
  static void AddNewStringGridProc(TvxVirtualMachine* AMachine);
  static void AddNewGridLayoutProc(TvxVirtualMachine* AMachine);
  static void AddNewFlowLayoutProc(TvxVirtualMachine* AMachine);
  static void AddNewPageControlProc(TvxVirtualMachine* AMachine);
  static void AddNewPageControlContainerProc(TvxVirtualMachine* AMachine);
  static void AddNewMediaPlayerProc(TvxVirtualMachine* AMachine);
  static void AddNewBitmapListAnimationProc(TvxVirtualMachine* AMachine);
  static void AddNewRadioGroupProc(TvxVirtualMachine* AMachine);
  static void AddNewHTMLTextProc(TvxVirtualMachine* AMachine);
  static void AddNewSyntaxMemoProc(TvxVirtualMachine* AMachine);
  static void AddNewQRCodeGeneratorProc(TvxVirtualMachine* AMachine);
  static void AddNewAnimatedImageProc(TvxVirtualMachine* AMachine);

  // Object members: they do nothing (and return the empty value) when the current object is not
  // of their class.
  static void ComboBoxAddItemProc(TvxVirtualMachine* AMachine);
  static void ComboBoxGetItemIndexProc(TvxVirtualMachine* AMachine);
  static void ComboBoxGetValueIndexProc(TvxVirtualMachine* AMachine);
  static void GridLayoutItemHeightGetProc(TvxVirtualMachine* AMachine);
  static void GridLayoutItemHeightSetProc(TvxVirtualMachine* AMachine);
  static void GridLayoutItemWidthGetProc(TvxVirtualMachine* AMachine);
  static void GridLayoutItemWidthSetProc(TvxVirtualMachine* AMachine);
  static void RadioGroupAddItemProc(TvxVirtualMachine* AMachine);
  static void AnimatedImageLoadFromFileProc(TvxVirtualMachine* AMachine);
  static void MediaPlayerPlayProc(TvxVirtualMachine* AMachine);
  static void MediaPlayerStopProc(TvxVirtualMachine* AMachine);
  static void MediaPlayerClearProc(TvxVirtualMachine* AMachine);
};

}  // namespace zt
