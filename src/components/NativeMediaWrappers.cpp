/*
 * Registers the media and text wrappers with their type information, which is mostly the shared
 * tags; their behaviour comes from the base classes.
 */
#include "components/NativeMediaWrappers.h"

namespace zt {

ZT_DEFINE_CLASS(TZtSyntaxMemo, TUIPackMemo)
ZT_DEFINE_CLASS(TZtQRCodeGenerator, TQRCode)
ZT_DEFINE_CLASS(TZTAnimatedImage, TAnimatedImage)
ZT_DEFINE_CLASS(TZtHTMLText, THTMLText)
ZT_DEFINE_CLASS(TZtMediaPlayer, TMediaPlayer)
ZT_DEFINE_CLASS(TZtBitMapListAnimation, TBitmapListAnimation)
ZT_DEFINE_CLASS(TZtRadioGroup, TRadioGroup)

ZT_RTTI_CLASS(TZtSyntaxMemo) {
  b.Published();
  PublishZtTags(b);
  // Both accessors are inherited, as the wrapper declares no text of its own.
  b.Property("Text", &TZtSyntaxMemo::Text, &TZtSyntaxMemo::SetText);
}

// Publishes no tags because the class declares none.
ZT_RTTI_CLASS(TZtQRCodeGenerator) {}

ZT_RTTI_CLASS(TZTAnimatedImage) {
  using C = TZTAnimatedImage;
  b.Public();
  // Both states are computed from the animation on each read and have no setter, so scripts can
  // only watch them.
  b.Property("FixedProgress", &C::FixedProgress);
  b.Property("RunningAnimation", &C::RunningAnimation);
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtHTMLText) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtMediaPlayer) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtBitMapListAnimation) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtRadioGroup) {
  b.Published();
  PublishZtTags(b);
}

}  // namespace zt
