#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <QString>

namespace zt {

// A plain container with the framework's panel look: a light face and a thin frame.
class TPanel : public TControl {
  ZT_CLASS(TPanel, TControl)
 public:
  explicit TPanel(TComponent* owner = nullptr);

 protected:
  void Paint() override;
};

// A container with a header line that shows its caption and an arrow; a click on the header
// folds the content away (the expander keeps only its header height) or opens it again.
class TExpander : public TControl {
  ZT_CLASS(TExpander, TControl)
 public:
  explicit TExpander(TComponent* owner = nullptr);

  static constexpr float kHeaderHeight = 25;

  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  bool IsExpanded() const { return FIsExpanded; }
  void SetIsExpanded(bool expanded);
  TTextSettings* TextSettings() { return &FSettings; }

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;

  TNotifyEvent OnExpandedChanged;

 protected:
  void Paint() override;

 private:
  QString FText;
  TTextSettings FSettings;
  bool FIsExpanded = true;
  float FExpandedHeight = 0;
};

}  // namespace zt
