/*
 * Declares thin script-facing wrappers over media, text and animation controls. Each passes its
 * owner on to the base class, and all but the QR code class add the shared tags. Only the animated
 * image adds members of its own, two read-only views of its animation's state.
 */
#pragma once

#include "components/NativeWrappers.h"
#include "platform/ui/AnimatedImage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CodeMemo.h"
#include "platform/ui/HtmlText.h"
#include "platform/ui/MediaPlayer.h"
#include "platform/ui/QRCode.h"
#include "platform/ui/RadioGroup.h"

namespace zt {

class TZtSyntaxMemo : public TUIPackMemo {
  ZT_CLASS(TZtSyntaxMemo, TUIPackMemo)
  ZT_NATIVE_TAGS
 public:
  // A component created with an owner is freed by that owner; with the default null, whoever
  // created it must free it.
  explicit TZtSyntaxMemo(TComponent* AOwner = nullptr) : TUIPackMemo(AOwner) {}
};

// Has no tags, so its type information must not publish them; adding them means changing both
// places.
class TZtQRCodeGenerator : public TQRCode {
  ZT_CLASS(TZtQRCodeGenerator, TQRCode)
 public:
  explicit TZtQRCodeGenerator(TComponent* AOwner = nullptr) : TQRCode(AOwner) {}
};

// An animated picture with its animation's state readable by scripts.
class TZTAnimatedImage : public TAnimatedImage {
  ZT_CLASS(TZTAnimatedImage, TAnimatedImage)
  ZT_NATIVE_TAGS
 public:
  explicit TZTAnimatedImage(TComponent* AOwner = nullptr) : TAnimatedImage(AOwner) {}
  // True while the animation is switched off (the picture stays at its progress).
  bool FixedProgress() const { return !AnimationEnabled(); }
  // Asks the animation itself, whereas FixedProgress looks at the enabled switch, so one answer
  // should not be derived from the other.
  bool RunningAnimation() const { return Running(); }
};

class TZtHTMLText : public THTMLText {
  ZT_CLASS(TZtHTMLText, THTMLText)
  ZT_NATIVE_TAGS
 public:
  explicit TZtHTMLText(TComponent* AOwner = nullptr) : THTMLText(AOwner) {}
};

class TZtMediaPlayer : public TMediaPlayer {
  ZT_CLASS(TZtMediaPlayer, TMediaPlayer)
  ZT_NATIVE_TAGS
 public:
  explicit TZtMediaPlayer(TComponent* AOwner = nullptr) : TMediaPlayer(AOwner) {}
};

class TZtBitMapListAnimation : public TBitmapListAnimation {
  ZT_CLASS(TZtBitMapListAnimation, TBitmapListAnimation)
  ZT_NATIVE_TAGS
 public:
  explicit TZtBitMapListAnimation(TComponent* AOwner = nullptr) : TBitmapListAnimation(AOwner) {}
};

class TZtRadioGroup : public TRadioGroup {
  ZT_CLASS(TZtRadioGroup, TRadioGroup)
  ZT_NATIVE_TAGS
 public:
  explicit TZtRadioGroup(TComponent* AOwner = nullptr) : TRadioGroup(AOwner) {}
};

}  // namespace zt
