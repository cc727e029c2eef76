/*
 * Lists the visual controls that forms can be built from and feeds that list to the framework's
 * class registry. BuildDesignerCatalog makes a fresh list on every call and reads no state, so it
 * can be used before or after registration. RegisterDesignerClasses walks the same list, drops the
 * rows it cannot register and looks up each remaining name before adding it. One flag is the only
 * state kept here, and it makes registration a one-time step.
 */
#include "api/DesignerCatalog.h"

#include "components/NativeImageWrappers.h"
#include "components/NativeLayoutWrappers.h"
#include "components/NativeMenuWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeTextWrappers.h"
#include "components/ProButton.h"
#include "components/ProComboBox.h"
#include "components/ProDateEdit.h"
#include "components/ProEdit.h"
#include "components/ProGrid.h"
#include "components/ProImage.h"
#include "components/ProLabel.h"
#include "components/ProListView.h"
#include "components/ProListViewDesignerPanel.h"
#include "components/ProMemo.h"
#include "components/ProPanel.h"
#include "components/ProRadioGroup.h"
#include "components/ProSearchEdit.h"
#include "components/ProSwitch.h"
#include "components/ProWebBrowser.h"
#include "components/ScriptChart.h"
#include "components/ScriptListView.h"
#include "platform/rtl/TPersistent.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "services/ScriptWebBrowser.h"

namespace zt {

namespace {

// Nothing sets this back to false, so within one run the catalog is walked for registration at
// most once.
bool GDesignerClassesRegistered = false;

// Sizes in the framework's logical units. Rows without a class are controls this program does
// not have yet.
constexpr bool Parent = true;
// Parent and Leaf fill CanParent, a row's first flag. Leaf and Surface are both false, so the
// compiler does not notice when they are swapped; keep each word in its own column.
constexpr bool Leaf = false;
// Guide and Surface fill DesignGuide, the second flag. Each Guide row here is also a Parent row,
// but not the reverse: TRectangle holds children and still has its own surface.
constexpr bool Guide = true;
constexpr bool Surface = false;

}  // namespace

// A row without a class still carries its flags and size, so filling in the class later moves no
// other row. Readers must test CompClass before using it.
std::vector<TZtDesignerComponentInfo> BuildDesignerCatalog() {
  // Values follow the field order of TZtDesignerComponentInfo: class, CanParent, DesignGuide,
  // width, height. The TLayout row therefore reads true, true, 160, 120 and the TButton row false,
  // false, 100, 32. Reordering the struct's fields would change what these unnamed values mean.
  return {
      {TButton::StaticClass(), Leaf, Surface, 100, 32},
      {TLabel::StaticClass(), Leaf, Surface, 100, 32},
      {TEdit::StaticClass(), Leaf, Surface, 100, 32},
      {nullptr /* TPanel */, Parent, Surface, 160, 120},
      {nullptr /* TCheckBox */, Leaf, Surface, 120, 28},
      {nullptr /* TRadioButton */, Leaf, Surface, 120, 28},
      {nullptr /* TTrackBar */, Leaf, Surface, 150, 28},
      {nullptr /* TProgressBar */, Leaf, Surface, 150, 24},
      {nullptr /* TSwitch */, Leaf, Surface, 80, 28},
      {nullptr /* TArcDial */, Leaf, Surface, 80, 80},
      {TRectangle::StaticClass(), Parent, Surface, 160, 120},
      {TCircle::StaticClass(), Leaf, Surface, 80, 80},
      {TImage::StaticClass(), Leaf, Surface, 120, 120},
      {TPath::StaticClass(), Leaf, Surface, 120, 80},
      {TMemo::StaticClass(), Leaf, Surface, 200, 120},
      {nullptr /* TDateEdit */, Leaf, Surface, 140, 32},
      {nullptr /* TListBox */, Leaf, Surface, 160, 160},
      {nullptr /* TComboBox */, Leaf, Surface, 140, 32},
      {TLayout::StaticClass(), Parent, Guide, 160, 120},
      {TScrollBox::StaticClass(), Parent, Guide, 200, 160},
      {TVertScrollBox::StaticClass(), Parent, Guide, 200, 160},
      {THorzScrollBox::StaticClass(), Parent, Guide, 200, 120},
      {TztButton::StaticClass(), Leaf, Surface, 100, 32},
      {TztLabel::StaticClass(), Leaf, Surface, 100, 32},
      {TztEdit::StaticClass(), Leaf, Surface, 100, 32},
      {nullptr /* TZtPanel */, Parent, Surface, 160, 120},
      {TztRectangle::StaticClass(), Parent, Surface, 160, 120},
      {TZtCircle::StaticClass(), Leaf, Surface, 80, 80},
      {TZtImage::StaticClass(), Leaf, Surface, 120, 120},
      {TZtMemo::StaticClass(), Leaf, Surface, 200, 120},
      {nullptr /* TZtDateEdit */, Leaf, Surface, 140, 32},
      {nullptr /* TztComboBox */, Leaf, Surface, 140, 32},
      {nullptr /* TZtCheckBox */, Leaf, Surface, 120, 28},
      {nullptr /* TZtRadioButton */, Leaf, Surface, 120, 28},
      {nullptr /* TztSwitch */, Leaf, Surface, 80, 28},
      {nullptr /* TZtNumberBox */, Leaf, Surface, 100, 32},
      {TSearchBox::StaticClass(), Leaf, Surface, 140, 32},
      {nullptr /* TZtExpander */, Parent, Surface, 200, 120},
      {TZtLayout::StaticClass(), Parent, Guide, 160, 120},
      {nullptr /* TZtScaledLayout */, Parent, Guide, 160, 120},
      {TZtMenuFrame::StaticClass(), Parent, Guide, 160, 120},
      {nullptr /* TZTGridLayout */, Parent, Guide, 200, 160},
      {nullptr /* TZtFlowLayout */, Parent, Guide, 200, 120},
      {TZtVertScrollBox::StaticClass(), Parent, Guide, 200, 160},
      {TZtHorzScrollBox::StaticClass(), Parent, Guide, 200, 120},
      {TZtFramedScrollBox::StaticClass(), Parent, Guide, 200, 160},
      {TztListView::StaticClass(), Leaf, Surface, 200, 200},
      {nullptr /* TztStringGrid */, Leaf, Surface, 240, 160},
      {nullptr /* TZtPageControl */, Parent, Surface, 240, 180},
      {nullptr /* TZtPageControlContainer */, Parent, Guide, 220, 140},
      {nullptr /* TZtRadioGroup */, Leaf, Surface, 160, 100},
      {nullptr /* TZtHTMLText */, Leaf, Surface, 200, 80},
      {nullptr /* TZtSyntaxMemo */, Leaf, Surface, 240, 160},
      {nullptr /* TZtQRCodeGenerator */, Leaf, Surface, 120, 120},
      {TZtChart::StaticClass(), Leaf, Surface, 240, 160},
      {nullptr /* TZtAnimatedImage */, Leaf, Surface, 120, 120},
      {TZtWebBrowser::StaticClass(), Leaf, Surface, 240, 180},
      {TZtProPanel::StaticClass(), Parent, Surface, 160, 120},
      {TZtProLabel::StaticClass(), Leaf, Surface, 100, 32},
      {TZtProButton::StaticClass(), Leaf, Surface, 100, 32},
      {TZtProEdit::StaticClass(), Leaf, Surface, 140, 32},
      {TZtProSearchEdit::StaticClass(), Leaf, Surface, 160, 32},
      {TZtProDateEdit::StaticClass(), Leaf, Surface, 140, 32},
      {TZtProSwitch::StaticClass(), Leaf, Surface, 80, 28},
      {TZtProRadioGroup::StaticClass(), Leaf, Surface, 160, 100},
      {TZtProListView::StaticClass(), Leaf, Surface, 200, 200},
      {TZtProListViewDesignerPanel::StaticClass(), Parent, Surface, 200, 80},
      {TZtProImage::StaticClass(), Leaf, Surface, 120, 120},
      {TZTProMemo::StaticClass(), Leaf, Surface, 200, 120},
      {TZTProWebBrowser::StaticClass(), Leaf, Surface, 240, 180},
      {TZTProComboBox::StaticClass(), Leaf, Surface, 140, 32},
      {TZTProGrid::StaticClass(), Leaf, Surface, 240, 160},
  };
}

void RegisterDesignerClasses() {
  if (GDesignerClassesRegistered) return;
  // Set first: a failing registration is not tried again in this process.
  GDesignerClassesRegistered = true;
  // The returned list is a temporary that the range-for keeps alive until the loop ends, so the
  // row references stay valid.
  for (const TZtDesignerComponentInfo& row : BuildDesignerCatalog()) {
    // The null test must come first because InheritsFrom is called through the pointer. A class
    // that does not descend from TPersistent is skipped silently and the loop goes on with the
    // next row.
    if (!row.CompClass || !row.CompClass->InheritsFrom(TPersistent::StaticClass())) continue;
    // The lookup goes by name alone: when a different class already holds the name, that class
    // stays and the row's class is not registered.
    if (!GetClass(row.CompClass->Name)) RegisterClass(row.CompClass);
  }
}

}  // namespace zt
