#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <memory>

class QGraphicsProxyWidget;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zt {

class TStringList;
class TEditorBridge;

// On-screen keyboard hints of the original (ordinals kept). A desktop has no on-screen keyboard;
// the values are kept for scripts that set and read them.
enum class TVirtualKeyboardType {
  Default,
  NumbersAndPunctuation,
  NumberPad,
  PhonePad,
  Alphabet,
  URL,
  NamePhonePad,
  EmailAddress,
  DecimalNumberPad,
};
ZT_RTTI_ENUM(TVirtualKeyboardType, Default, NumbersAndPunctuation, NumberPad, PhonePad, Alphabet,
             URL, NamePhonePad, EmailAddress, DecimalNumberPad)
enum class TReturnKeyType { Default, Done, Go, Next, Search, Send };
ZT_RTTI_ENUM(TReturnKeyType, Default, Done, Go, Next, Search, Send)

// Base of the text editors: a Qt editor widget shown in the control's place through a proxy
// item, with the framework's focus, key events and text settings.
class TEditorControl : public TControl {
  ZT_CLASS(TEditorControl, TControl)
 public:
  explicit TEditorControl(TComponent* owner = nullptr);
  ~TEditorControl() override;

  TTextSettings* TextSettings() { return &FSettings; }
  TFont* Font() { return FSettings.Font(); }
  TAlphaColor FontColor() const { return FSettings.FontColor(); }
  void SetFontColor(TAlphaColor c) { FSettings.SetFontColor(c); }
  bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool r) = 0;
  // "transparentedit" and "transparentmemo" draw no frame of their own; anything else draws the
  // default frame.
  const QString& StyleLookup() const { return FStyleLookup; }
  void SetStyleLookup(const QString& s);

  // Fired on every change of the text (the original's OnChangeTracking) and when editing ends
  // with a changed text (OnChange: focus leaves, or Return in a single-line editor).
  TNotifyEvent OnChange, OnChangeTracking;

  // Called by the Qt side.
  void EditorFocusChanged(bool focused);
  // A key pressed in the editor: the form's key handling runs first; true when it took the key.
  bool EditorKey(std::uint16_t key, QChar keyChar, TShiftState shift);
  void EditorTextChanged();
  void EditingFinished();

  QWidget* Editor() const;

 protected:
  void Paint() override;
  void Resize() override;
  void DoEnter() override;
  // Takes the editor; called once by the descendant's constructor.
  void AttachEditor(QWidget* editor);
  virtual void ApplySettings() = 0;
  bool FReadOnly = false;
  bool FChangedSinceEnter = false;

 private:
  TTextSettings FSettings;
  QString FStyleLookup;
  QGraphicsProxyWidget* FProxy = nullptr;  // a child item of the control's item
  std::unique_ptr<TEditorBridge> FBridge;
};

// Single-line editor.
class TEdit : public TEditorControl {
  ZT_CLASS(TEdit, TEditorControl)
 public:
  explicit TEdit(TComponent* owner = nullptr);

  QString Text() const;
  void SetText(const QString& text);
  QString TextPrompt() const;
  void SetTextPrompt(const QString& prompt);
  bool Password() const;
  void SetPassword(bool p);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int n);
  // Characters that typing and pasting may enter; empty allows all.
  const QString& FilterChar() const { return FFilterChar; }
  void SetFilterChar(const QString& chars);
  void SetReadOnly(bool r) override;
  bool KillFocusByReturn() const { return FKillFocusByReturn; }
  void SetKillFocusByReturn(bool k) { FKillFocusByReturn = k; }
  TVirtualKeyboardType KeyboardType() const { return FKeyboardType; }
  void SetKeyboardType(TVirtualKeyboardType t) { FKeyboardType = t; }
  TReturnKeyType ReturnKeyType() const { return FReturnKeyType; }
  void SetReturnKeyType(TReturnKeyType t) { FReturnKeyType = t; }
  bool CaretVisible() const { return FCaretVisible; }
  void SetCaretVisible(bool v);

  int SelStart() const;
  void SetSelStart(int pos);
  int SelLength() const;
  void SetSelLength(int n);
  QString SelText() const;
  int CaretPosition() const;
  void SetCaretPosition(int pos);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // The original's OnTyping: the text changed by typing (not by code).
  TNotifyEvent OnTyping;

  bool EditorKeyReturn();

 protected:
  void ApplySettings() override;

 private:
  QLineEdit* Line() const;
  int FMaxLength = 0;
  QString FFilterChar;
  bool FKillFocusByReturn = false;
  bool FCaretVisible = true;
  TVirtualKeyboardType FKeyboardType = TVirtualKeyboardType::Default;
  TReturnKeyType FReturnKeyType = TReturnKeyType::Default;
};

// Multi-line editor; Lines and Text are two views of the same text.
class TMemo : public TEditorControl {
  ZT_CLASS(TMemo, TEditorControl)
 public:
  explicit TMemo(TComponent* owner = nullptr);
  ~TMemo() override;

  TStringList* Lines() { return FLines.get(); }
  QString Text() const;
  void SetText(const QString& text);
  void SetReadOnly(bool r) override;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool w);
  void GoToTextEnd();

 protected:
  void ApplySettings() override;

 private:
  QPlainTextEdit* Plain() const;
  void LinesChanged();
  std::unique_ptr<TStringList> FLines;
  bool FSyncing = false;
  bool FWordWrap = true;
};

}  // namespace zt
