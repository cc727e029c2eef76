#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <QString>

namespace zt {

// A control that is on or off and says so through OnChange; the three kinds below differ in how
// they look and in how a click changes the state.
class TCheckControl : public TControl {
  ZT_CLASS(TCheckControl, TControl)
 public:
  explicit TCheckControl(TComponent* owner = nullptr);

  bool IsChecked() const { return FIsChecked; }
  virtual void SetIsChecked(bool checked);
  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  TTextSettings* TextSettings() { return &FSettings; }

  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

  TNotifyEvent OnChange;

 protected:
  // The caption right of a mark `markSize` wide.
  void PaintCaption(float markSize);

 private:
  bool FIsChecked = false;
  QString FText;
  TTextSettings FSettings;
};

// A square box with a tick and a caption; a click toggles it.
class TCheckBox : public TCheckControl {
  ZT_CLASS(TCheckBox, TCheckControl)
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  void Click() override;

 protected:
  void Paint() override;
};

// A round mark with a caption. A click checks it; checking one unchecks the other radio buttons
// of the same form that share its group name.
class TRadioButton : public TCheckControl {
  ZT_CLASS(TRadioButton, TCheckControl)
 public:
  explicit TRadioButton(TComponent* owner = nullptr);

  const QString& GroupName() const { return FGroupName; }
  void SetGroupName(const QString& name) { FGroupName = name; }
  void SetIsChecked(bool checked) override;
  void Click() override;

 protected:
  void Paint() override;

 private:
  QString FGroupName;
};

// An on/off switch: a rounded track with a thumb at its left (off) or right (on) end; a click
// flips it and raises OnSwitch.
class TSwitch : public TControl {
  ZT_CLASS(TSwitch, TControl)
 public:
  explicit TSwitch(TComponent* owner = nullptr);

  bool IsChecked() const { return FIsChecked; }
  void SetIsChecked(bool checked);
  // The name of the switch's look; the framework has one switch look, so the name is only
  // reported (descendants that stand for a named presentation answer with it).
  virtual QString PresentationName() const { return QStringLiteral("switchstyle"); }

  void Click() override;
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

  TNotifyEvent OnSwitch;

 protected:
  void Paint() override;

 private:
  bool FIsChecked = false;
};

}  // namespace zt
