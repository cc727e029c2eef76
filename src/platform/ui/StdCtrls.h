#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Form.h"
#include "platform/ui/Text.h"

namespace zt {

class TFloatAnimation;

// Which text settings come from the style rather than from TextSettings. There is no style
// engine here: the settings always apply, and the set is kept for callers that read it back.
enum class TStyledSetting { Family, Size, Style, FontColor, Other };
ZT_RTTI_ENUM(TStyledSetting, Family, Size, Style, FontColor, Other)
using TStyledSettings = TEnumSet<TStyledSetting>;

// A text with the label's defaults: leading alignment, wrapped words.
class TLabel : public TText {
  ZT_CLASS(TLabel, TText)
 public:
  explicit TLabel(TComponent* owner = nullptr);
  TStyledSettings StyledSettings() const { return FStyledSettings; }
  void SetStyledSettings(TStyledSettings s) { FStyledSettings = s; }

 private:
  TStyledSettings FStyledSettings{TStyledSetting::Family, TStyledSetting::Size,
                                  TStyledSetting::Style, TStyledSetting::FontColor,
                                  TStyledSetting::Other};
};

// A push button: a rounded face with a centred caption; pressing shades it. A button with a
// modal result sets its form's result when clicked.
class TButton : public TControl {
  ZT_CLASS(TButton, TControl)
 public:
  explicit TButton(TComponent* owner = nullptr);

  const QString& Text() const { return FText; }
  void SetText(const QString& t);
  TTextSettings* TextSettings() { return &FSettings; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult r) { FModalResult = r; }
  bool IsPressed() const { return FPressed; }

  void Click() override;
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

 protected:
  void Paint() override;

 private:
  QString FText;
  TTextSettings FSettings;
  TModalResult FModalResult = mrNone;
  bool FPressed = false;
};

// The spinning busy indicator: twelve spokes that turn while it is enabled.
class TAniIndicator : public TControl {
  ZT_CLASS(TAniIndicator, TControl)
 public:
  explicit TAniIndicator(TComponent* owner = nullptr);
  void SetEnabled(bool e) override;
  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor c);

 protected:
  void Paint() override;

 private:
  void UpdateSpin();
  TFloatAnimation* FSpin = nullptr;
  TAlphaColor FColor = 0xFF3B82F6;
};

}  // namespace zt
