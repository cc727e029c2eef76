#pragma once

#include "components/ProVisualControl.h"
#include "platform/ui/Edit.h"

namespace zt {

class TZtProEdit;

// What a Pro edit holds, as scripts choose it by name; ZtTypeOfField carries the finer codes.
ZT_ENUM(TZtFieldType, cftString, cftInteger, cftFloat, cftDate)

// The borderless editor inside a Pro edit. Tab goes to the Pro edit first, which may move the
// focus its own way.
class TZtProInnerEdit : public TEdit {
  ZT_CLASS(TZtProInnerEdit, TEdit)
 public:
  explicit TZtProInnerEdit(TComponent* AOwner = nullptr);
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;
};

// The Pro single-line text field: a styled frame around an inner editor, with typed fields (a
// character filter and a matching on-screen keyboard per field kind), null checks, SQL quoting
// and Tab traversal. The inner editor's properties and events are offered under the Pro edit's
// own name, with the Pro edit as Sender, so that scripts see one control.
class TZtProEdit : public TZtProVisualControl {
  ZT_CLASS(TZtProEdit, TZtProVisualControl)
 public:
  explicit TZtProEdit(TComponent* AOwner = nullptr);

  TZtProInnerEdit* InnerEdit() const { return FEdit; }

  QString Text() const;
  void SetText(const QString& Value);
  QString TextPrompt() const;
  void SetTextPrompt(const QString& Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  TVirtualKeyboardType KeyboardType() const;
  void SetKeyboardType(TVirtualKeyboardType Value);
  bool KillFocusByReturn() const;
  void SetKillFocusByReturn(bool Value);
  TReturnKeyType ReturnKeyType() const;
  void SetReturnKeyType(TReturnKeyType Value);
  QString SelText() const;
  TTextSettings* TextSettings() const;
  void SetTextSettings(TTextSettings* Value);
  TTextAlign TextAlign() const;
  void SetTextAlign(TTextAlign Value);
  TTextAlign VertTextAlign() const;
  void SetVertTextAlign(TTextAlign Value);
  bool Password() const;
  void SetPassword(bool Value);
  QChar PasswordChar() const;
  void SetPasswordChar(QChar Value);
  int MaxLength() const;
  void SetMaxLength(int Value);
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  int CaretPosition() const;
  void SetCaretPosition(int Value);
  float ContentMargin(int Side) const;
  void SetContentMargin(int Side, float Value);
  // The inner editor takes the focus; the Pro frame itself never does.
  bool ProCanFocus() const;
  void SetProCanFocus(bool Value);

  TZtFieldType FieldType() const;
  void SetFieldType(TZtFieldType Value);
  int ZtTypeOfField() const { return FTypeOfField; }
  // Any integer is kept; unknown codes behave as text.
  void SetZtTypeOfField(int Value);
  const QString& FilterChar() const { return FFilterChar; }
  void SetFilterChar(const QString& Value) { FFilterChar = Value; }
  bool IsNull() const;
  bool IsFieldOfType(int Code) const { return FTypeOfField == Code; }
  // Text in single quotes with inner quotes doubled, ready to stand in an SQL text.
  QString SQLText() const;
  TControl* ZtGuideButton() const { return FZtGuideButton; }
  void SetZtGuideButton(TControl* Value) { FZtGuideButton = Value; }

  void SetNextFocus(TControl* AControl) { FNextFocus = AControl; }
  TControl* NextFocus() const { return FNextFocus; }
  double GetAsFloat() const;
  void SelectAll();
  void DeleteSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void ResetSelection();
  void GoToTextEnd();
  void GoToTextBegin();
  void Undo();
  bool HasSelection() const;

  TNotifyEvent OnChange, OnChangeTracking;

  // The inner editor's key-down: the character filter, Tab traversal, then OnKeyDown.
  void EditKeyDown(TObject* Sender, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift);

 protected:
  // Handlers of the inner editor's events.
  virtual void EditChange(TObject* Sender);
  virtual void EditChangeTracking(TObject* Sender);
  virtual void EditEnter(TObject* Sender);
  virtual void EditExit(TObject* Sender);
  virtual void EditKeyUp(TObject* Sender, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift);
  void ApplySettingsToContent() override;

 private:
  void ApplyFieldTyping();

  TZtProInnerEdit* FEdit = nullptr;
  TControl* FNextFocus = nullptr;
  int FTypeOfField = 0;
  TControl* FZtGuideButton = nullptr;
  QString FFilterChar;
};

}  // namespace zt
