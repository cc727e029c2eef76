// The style host routines of the script form bridge, bound under their script names on a
// scripter and driven by VXO-Pascal; and the services this layer lends the form runtime.
#include "components/BridgeComponentHooks.h"
#include "components/BridgeStyleProcs.h"
#include "components/ProGrid.h"
#include "components/ProImage.h"
#include "components/ProLabel.h"
#include "components/ProSettings.h"
#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ZentavoRttiBridge.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using P = TZtBridgeStyleProcs;

// Wraps a plain routine for the scripter. The routine is a template argument, so it is fixed at
// compile time and needs no object, unlike Print, which is bound to the fixture.
template <void (*Routine)(TvxVirtualMachine*)>
TMachineProc Host() {
  return TMachineProc::Function<Routine>();
}

// Binds the style routines to a bare scripter, without the form runtime, and exposes one font and
// one label to scripts as Fnt and Lbl. Scripts write through these names, and the tests read the
// results from Output or from the C++ objects themselves.
class BridgeStyleProcsTest : public testing::Test {
 protected:
  BridgeStyleProcsTest() {
    Scripter.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&BridgeStyleProcsTest::Print>(this));
    Scripter.DefineClass(TFont::StaticClass())
        ->DefineProp("Style", TvxTypeKind::tkVariant, Host<&P::FontStyleGetProc>(),
                     Host<&P::FontStyleSetProc>());
    Scripter.DefineClass(TZtProSettings::StaticClass())
        ->DefineProp("FontStyle", TvxTypeKind::tkVariant, Host<&P::ProSettingsFontStyleGetProc>(),
                     Host<&P::ProSettingsFontStyleSetProc>());
    // The empty setter makes Properties read-only: a script can change the settings but not swap
    // them. Naming the settings class lets Lbl.Properties.FontStyle find the FontStyle property
    // defined above.
    Scripter.DefineClass(TZtProLabel::StaticClass())
        ->DefineProp("Properties", TvxTypeKind::tkClass, Host<&P::ProLabelPropertiesGetProc>(), {},
                     TZtProSettings::StaticClass());
    Scripter.AddObject("Fnt", &Font);
    Scripter.AddObject("Lbl", &Label);
    Unit = Scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &Scripter));
    // Execute runs the current script, so the unit has to be made current once before Run is used.
    Scripter.SetCurrentScript(Unit);
  }

  void Print(TvxVirtualMachine* m) { Output << VariantToString(m->GetInputArg(0)); }
  // Replaces the whole source of the one unit, then compiles and executes it. Output is not
  // cleared, so lines of several runs would add up.
  void Run(const QString& source) {
    Unit->SetSourceCode(source.split(u'\n'));
    Unit->Compile();
    Scripter.Execute();
  }

  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  TFont Font;
  TZtProLabel Label;
  QStringList Output;
};

// A style set is read back as a mask with one bit per ordinal. 3 stays 3, the array [0, 2] gives 1
// + 4 = 5, and Null clears the set to 0. The 8 is bit 3, which is fsStrikeOut on the C++ side.
TEST_F(BridgeStyleProcsTest, FontStylesTravelAsMasksOrOrdinalArrays) {
  Run("begin\n"
      "  Fnt.Style := 3; Print(Fnt.Style);\n"
      "  Fnt.Style := [0, 2]; Print(Fnt.Style);\n"
      "  Fnt.Style := Null; Print(Fnt.Style);\n"
      "  Lbl.Properties.FontStyle := 8; Print(Lbl.Properties.FontStyle);\n"
      "end.");
  EXPECT_EQ(Output, (QStringList{"3", "5", "0", "8"}));
  EXPECT_EQ(Label.Properties()->FontStyle(), TFontStyles{TFontStyle::fsStrikeOut});
}

TEST_F(BridgeStyleProcsTest, InstalledServicesDrawTheChromeGlyphs) {
  // Fills the process-wide hook pointers that the rest of the test calls, directly or through the
  // bridge.
  InstallBridgeComponentHooks();
  TForm form;
  auto* topBar = new TRectangle(&form);
  auto* back = new TButton(&form);
  back->SetParent(topBar);
  TZentavoRttiBridge::ApplyFormTopBarChrome(topBar, back, nullptr, nullptr);
  // The bridge puts the icon on the button as a component of that name. A bitmap 64 wide shows
  // that the glyph hook has drawn into it.
  auto* icon = ObjectAs<TImage>(back->FindComponent("ChromeIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Bitmap()->Width(), 64);

  TZtProImage proImage;
  TButton plainButton;
  // The result tells whether the control is of a kind the hook handles, so even an empty source
  // answers true for a Pro image.
  EXPECT_TRUE(OnSetProPicture(&proImage, QString())) << "Pro images take picture sources";
  EXPECT_FALSE(OnSetProPicture(&plainButton, QString())) << "other controls are left alone";

  TZTProGrid grid;
  grid.SetCell(3, 5, "x");
  // The event passes column before row, while the hook hands back row before column; 3 and 5
  // differ so that a mix-up would show.
  grid.Grid()->OnCellClick(grid.Grid(), 3, 5);
  int row = 0, col = 0;
  EXPECT_TRUE(OnProGridLastClick(&grid, row, col));
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 3);
  EXPECT_FALSE(OnProGridLastClick(&plainButton, row, col));
  // The hooks outlive the test, so they are emptied by hand to keep them from reaching other tests
  // in the process.
  OnProGridLastClick = nullptr;
  OnDrawChromeGlyph = nullptr;
  OnStartBarcodeScanner = nullptr;
  OnLoadPictureSource = nullptr;
  OnSetProPicture = nullptr;
}

}  // namespace
}  // namespace zt::test
