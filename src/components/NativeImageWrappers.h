#pragma once

#include "components/NativeWrappers.h"
#include "platform/ui/Image.h"

#include <memory>

namespace zt {

class TZtProSettings;

// A plain image whose wrap mode scripts set through the Pro style's picture options.
class TZtImage : public TImage {
  ZT_CLASS(TZtImage, TImage)
  ZT_NATIVE_TAGS
 public:
  explicit TZtImage(TComponent* AOwner = nullptr);
  ~TZtImage() override;

  std::int64_t Tag() const { return FTag; }
  void SetTag(std::int64_t Value) { FTag = Value; }
  TZtProSettings* ztProSettings() const { return FProSettings.get(); }
  // Copies other settings into the image's own; nothing or its own object applies them again.
  void SetztProSettings(TZtProSettings* Value);

 private:
  void ApplyProSettings();

  std::int64_t FTag = 0;
  std::unique_ptr<TZtProSettings> FProSettings;
};

}  // namespace zt
