/*
 * Hands the class objects of the UI types to RegisterClass, doing the work on the first call and
 * nothing on later ones. The list is kept by hand, so a class is registered here only if it is
 * named below and its header is included above.
 */
#include "platform/ui/UiClasses.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Image.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

namespace zt {

void RegisterUiClasses() {
  // The initialiser of a function-local static runs once, and threads that call at the same moment
  // wait for it to finish. The bool exists only to give that initialiser something to set. Should
  // a registration throw, the static stays uninitialised and the next call starts the list from
  // the top.
  static const bool done = [] {
    for (TClass cls : {
             TFmxObject::StaticClass(),
             TControl::StaticClass(),
             TForm::StaticClass(),
             TLayout::StaticClass(),
             TRectangle::StaticClass(),
             TEllipse::StaticClass(),
             TCircle::StaticClass(),
             TLine::StaticClass(),
             TPath::StaticClass(),
             TArc::StaticClass(),
             TText::StaticClass(),
             TLabel::StaticClass(),
             TButton::StaticClass(),
             TImage::StaticClass(),
             TPaintBox::StaticClass(),
             TEdit::StaticClass(),
             TMemo::StaticClass(),
             TScrollBox::StaticClass(),
             TVertScrollBox::StaticClass(),
             THorzScrollBox::StaticClass(),
             TFramedScrollBox::StaticClass(),
             TFramedVertScrollBox::StaticClass(),
             TPopup::StaticClass(),
             TAniIndicator::StaticClass(),
             TShadowEffect::StaticClass(),
             TFloatAnimation::StaticClass(),
             TColorAnimation::StaticClass(),
             TBitmapListAnimation::StaticClass(),
             TTimer::StaticClass(),
         })
      RegisterClass(cls);
    return true;
  }();
  (void)done;
}

}  // namespace zt
