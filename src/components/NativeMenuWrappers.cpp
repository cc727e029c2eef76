/*
 * Builds a side menu from a full-size shade, a bar above it and a scroll box inside the bar. The
 * constructor creates every part, so the other methods use them without null checks; showing and
 * closing only switch visibility, and the entries survive.
 */
#include "components/NativeMenuWrappers.h"

#include "platform/ui/Animation.h"

namespace zt {

ZT_DEFINE_CLASS(TZtMenuFrame, TZtLayout)

namespace {

// The top byte is the opacity: 0x66 is 102 of 255, a black at 40 percent.
constexpr TAlphaColor kShadeColor = 0x66000000;
constexpr TAlphaColor kBarColor = 0xFFFFFFFF;
constexpr float kBarWidth = 280;

TztRectangle* MakePlainRectangle(TZtMenuFrame* owner, TFmxObject* parent, TAlignLayout align,
                                 TAlphaColor color) {
  auto* rectangle = new TztRectangle(owner);
  rectangle->SetParent(parent);
  rectangle->SetAlign(align);
  rectangle->Fill()->SetColor(color);
  rectangle->Stroke()->SetKind(TBrushKind::None);
  return rectangle;
}

}  // namespace

TZtMenuFrame::TZtMenuFrame(TComponent* AOwner) : TZtLayout(AOwner) {
  // Made before the bar, because later children are drawn on top and the shade must not cover the
  // menu.
  RecBlankSpace = MakePlainRectangle(this, this, TAlignLayout::Contents, kShadeColor);
  MenuBar = MakePlainRectangle(this, this, TAlignLayout::Left, kBarColor);
  MenuBar->SetWidth(kBarWidth);
  VertScrollBox = new TZtVertScrollBox(this);
  VertScrollBox->SetParent(MenuBar);
  VertScrollBox->SetAlign(TAlignLayout::Client);
  MenuAnimation = new TFloatAnimation(this);
  // An animation acts on its parent, so it is placed in the bar, not in the frame.
  MenuAnimation->SetParent(MenuBar);
}

void TZtMenuFrame::SetZtMenuPosition(int Value) {
  FZtMenuPosition = Value;
  MenuBar->SetAlign(Value != 0 ? TAlignLayout::Left : TAlignLayout::Right);
}

void TZtMenuFrame::Show() {
  SetVisible(true);
}

void TZtMenuFrame::CloseMenuBar() {
  SetVisible(false);
}

void TZtMenuFrame::AddNewObjectToMenu(TObject* AObject) {
  // The cast also turns null into a no-op. Entries go under the content control so that they
  // scroll.
  if (auto* object = dynamic_cast<TFmxObject*>(AObject))
    object->SetParent(VertScrollBox->Content());
}

ZT_RTTI_CLASS(TZtMenuFrame) {
  using C = TZtMenuFrame;
  b.Method("Show", &C::Show);
  b.Method("CloseMenuBar", &C::CloseMenuBar);
  b.Method("AddNewObjectToMenu", &C::AddNewObjectToMenu, {"AObject"});
  b.Property("RecBlankSpace", &C::RecBlankSpace);
  b.Property("MenuBar", &C::MenuBar);
  b.Property("VertScrollBox", &C::VertScrollBox);
  b.Property("MenuAnimation", &C::MenuAnimation);
  b.Published();
  // The default must match both the field's initial 1 and the left alignment set in the
  // constructor.
  b.Property("ZtMenuPosition", &C::ZtMenuPosition, &C::SetZtMenuPosition).Default(1);
}

}  // namespace zt
