#pragma once

#include "components/NativeWrappers.h"
#include "platform/ui/CheckControls.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/Panels.h"

#include <memory>

namespace zt {

class TButton;
class TStringList;

class TztSwitch : public TSwitch {
  ZT_CLASS(TztSwitch, TSwitch)
  ZT_NATIVE_TAGS
 public:
  explicit TztSwitch(TComponent* AOwner = nullptr) : TSwitch(AOwner) {}
  QString PresentationName() const override { return QStringLiteral("Switch-style"); }
};

// A combo box whose items carry a value each (a code behind the shown text).
class TztComboBox : public TComboBox {
  ZT_CLASS(TztComboBox, TComboBox)
  ZT_NATIVE_TAGS
 public:
  explicit TztComboBox(TComponent* AOwner = nullptr);
  ~TztComboBox() override;

  void AddItem(const QString& AText, const QString& AValue);
  // The value, or the text, of the item at an index; empty outside the list.
  QString ValueByIndex(int AIndex) const;
  QString GetValueIndex(int AIndex) const { return ValueByIndex(AIndex); }
  QString GetItemIndex(int AIndex) const;
  void ClearItems();
  void Clear() override;
  TStringList* Values() const { return FValues.get(); }

 private:
  std::unique_ptr<TStringList> FValues;
};

class TZtCheckBox : public TCheckBox {
  ZT_CLASS(TZtCheckBox, TCheckBox)
  ZT_NATIVE_TAGS
 public:
  explicit TZtCheckBox(TComponent* AOwner = nullptr) : TCheckBox(AOwner) {}
};

class TZtRadioButton : public TRadioButton {
  ZT_CLASS(TZtRadioButton, TRadioButton)
  ZT_NATIVE_TAGS
 public:
  explicit TZtRadioButton(TComponent* AOwner = nullptr) : TRadioButton(AOwner) {}
};

class TZtExpander : public TExpander {
  ZT_CLASS(TZtExpander, TExpander)
  ZT_NATIVE_TAGS
 public:
  explicit TZtExpander(TComponent* AOwner = nullptr) : TExpander(AOwner) {}
};

// A number box with a "-" button at its left and a "+" button at its right edge.
class TZtNumberBox : public TNumberBox {
  ZT_CLASS(TZtNumberBox, TNumberBox)
  ZT_NATIVE_TAGS
 public:
  explicit TZtNumberBox(TComponent* AOwner = nullptr);

  TButton* BtnIncrease() const { return FBtnIncrease; }
  TButton* BtnDecrease() const { return FBtnDecrease; }

 protected:
  void ApplySettings() override;

 private:
  void StepClick(TObject* Sender);
  TButton* NewStepButton(const QString& ACaption, int ATag, TAlignLayout AAlign);

  TButton* FBtnIncrease = nullptr;
  TButton* FBtnDecrease = nullptr;
};

class TZtDateEdit : public TDateEdit {
  ZT_CLASS(TZtDateEdit, TDateEdit)
  ZT_NATIVE_TAGS
 public:
  explicit TZtDateEdit(TComponent* AOwner = nullptr) : TDateEdit(AOwner) {}
  // The date as date and time text in the program's format settings.
  QString DateStr() const;
};

class TZtPanel : public TPanel {
  ZT_CLASS(TZtPanel, TPanel)
  ZT_NATIVE_TAGS
  ZT_NATIVE_POSITION
 public:
  explicit TZtPanel(TComponent* AOwner = nullptr) : TPanel(AOwner) {}
};

}  // namespace zt
