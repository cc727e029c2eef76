#pragma once

#include "components/ProVisualControl.h"

namespace zt {

class TMemo;
class TTextSettings;

// A multi-line text box inside the Pro frame. OnChange follows every edit while typing, right
// after OnChangeTracking.
class TZTProMemo : public TZtProVisualControl {
  ZT_CLASS(TZTProMemo, TZtProVisualControl)
 public:
  explicit TZTProMemo(TComponent* AOwner = nullptr);

  QString Text() const;
  void SetText(const QString& Value);
  // Kept for scripts; the memo does not show a prompt.
  const QString& TextPrompt() const { return FTextPrompt; }
  void SetTextPrompt(const QString& Value) { FTextPrompt = Value; }
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  TTextSettings* ztTextSettings() const;
  void SetztTextSettings(TTextSettings* Value);
  TMemo* Memo() const { return FMemo; }

  TNotifyEvent OnChange, OnChangeTracking;

 protected:
  void ApplySettingsToContent() override;

 private:
  TMemo* FMemo = nullptr;
  QString FTextPrompt;
};

}  // namespace zt
