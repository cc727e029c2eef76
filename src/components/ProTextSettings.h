#pragma once

#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Font.h"

#include <QString>
#include <memory>

namespace zt {

class TZtProSettings;

// The style object's font in the shape of the framework's font, so that scripts written against
// framework text settings keep working on Pro controls. Holds no values of its own.
class TZtFontSettings : public TObject {
  ZT_CLASS(TZtFontSettings, TObject)
 public:
  explicit TZtFontSettings(TZtProSettings* Owner) : FOwner(Owner) {}

  float Size() const;
  // Written through the style object's clamping setter.
  void SetSize(float Value);
  QString Family() const;
  void SetFamily(const QString& Value);

  // Scripts hand the style over as a bit mask or an array of ordinals.
  void AssignStyleFromVariant(const Variant& Value);
  int StyleAsInt() const;

 private:
  TZtProSettings* FOwner;
};

// The style object's caption options in the shape of the framework's text settings. Owned by the
// style object it views.
class TZtTextSettings : public TObject {
  ZT_CLASS(TZtTextSettings, TObject)
 public:
  explicit TZtTextSettings(TZtProSettings* Owner);
  ~TZtTextSettings() override;
  TZtTextSettings(const TZtTextSettings&) = delete;
  TZtTextSettings& operator=(const TZtTextSettings&) = delete;

  TZtFontSettings* Font() const { return FFont.get(); }
  bool WordWrap() const;
  void SetWordWrap(bool Value);
  TAlphaColor FontColor() const;
  void SetFontColor(TAlphaColor Value);
  TTextAlign HorzAlign() const;
  void SetHorzAlign(TTextAlign Value);
  TTextAlign VertAlign() const;
  void SetVertAlign(TTextAlign Value);

 private:
  TZtProSettings* FOwner;
  std::unique_ptr<TZtFontSettings> FFont;
};

}  // namespace zt
