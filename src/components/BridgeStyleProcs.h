#pragma once

namespace zt {

class TvxVirtualMachine;

// Host routines of the script form bridge that serve this layer's style classes. The font style
// properties (Style of TFont and of TZtFontSettings, FontStyle of TZtProSettings) carry the set
// as an integer mask (bold 1, italic 2, underline 4, strike-out 8): reads give the mask, writes
// take a mask or an array of style ordinals. Another current object reads 0 (nil for the label's
// Properties) and ignores writes.
struct TZtBridgeStyleProcs {
  static void FontStyleGetProc(TvxVirtualMachine* AMachine);
  static void FontStyleSetProc(TvxVirtualMachine* AMachine);
  static void FontSettingsStyleGetProc(TvxVirtualMachine* AMachine);
  static void FontSettingsStyleSetProc(TvxVirtualMachine* AMachine);
  static void ProSettingsFontStyleGetProc(TvxVirtualMachine* AMachine);
  static void ProSettingsFontStyleSetProc(TvxVirtualMachine* AMachine);
  // Properties of TZtProLabel: the label's style object.
  static void ProLabelPropertiesGetProc(TvxVirtualMachine* AMachine);
};

}  // namespace zt
