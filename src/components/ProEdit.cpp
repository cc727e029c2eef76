/*
 * Puts a framework text edit inside a Pro control and makes the pair act as one field. Text,
 * selection and keyboard properties are forwarded to the inner edit, and its events are raised
 * again with the outer control as the sender. The inner edit alone takes the focus; the outer
 * control refuses it. A numeric field type chooses the on-screen keyboard, the characters accepted
 * from the keyboard and the way IsNull judges the text. Key presses meet the character filter
 * first, then the Tab handling, and then the OnKeyDown listeners. The registration at the end
 * exposes all this to scripts by name.
 */
#include "components/ProEdit.h"

#include "components/EditFocusTraversal.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"

#include <QLineEdit>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtProInnerEdit, TEdit)
ZT_DEFINE_CLASS(TZtProEdit, TZtProVisualControl)

namespace {

// Codes of ZtTypeOfField (the script constants taString to taForFloat).
enum TypeOfFieldCode {
  // The values count up from 0 and reach scripts as plain integers through ZtTypeOfField, so
  // inserting or reordering entries would change the meaning of numbers already in use. New codes
  // belong at the end.
  taString = 0,
  taText,
  taNone,
  taFloat,
  taInteger,
  taDate,
  taTime,
  taShortTime,
  taImage,
  taForFloat,
};

// Either sign is enough: an event may carry the key code or only the character.
bool IsTab(std::uint16_t key, QChar keyChar) {
  return key == vk::Tab || keyChar == QChar(u'\t');
}

}  // namespace

TZtProInnerEdit::TZtProInnerEdit(TComponent* AOwner) : TEdit(AOwner) {}

// The owner is the Pro edit, which passes itself to the constructor. Keys other than Tab take the
// framework's route and reach the same EditKeyDown through the OnKeyDown binding.
void TZtProInnerEdit::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  auto* owner = ObjectAs<TZtProEdit>(Owner());
  if (owner && IsTab(key, keyChar)) {
    // The Pro edit's handler also fires OnKeyDown, so the framework's handling, which would
    // fire it again, is left out.
    owner->EditKeyDown(this, key, keyChar, shift);
    return;
  }
  TEdit::KeyDown(key, keyChar, shift);
}

TZtProEdit::TZtProEdit(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  SetHeight(30);
  ProSettings()->SetBackgroundColor(TAlphaColors::White);
  ProSettings()->SetIsFill(true);
  ProSettings()->SetIsTransparent(false);
  ProSettings()->SetFontHorzAlign(TZtFontAlign::faCenter);
  FEdit = new TZtProInnerEdit(this);
  FEdit->SetStored(false);
  FEdit->SetParent(this);
  FEdit->SetStyleLookup(QStringLiteral("transparentedit"));
  FEdit->SetAlign(TAlignLayout::Client);
  FEdit->SetTabStop(true);
  FEdit->SetCanFocus(true);
  FEdit->Margins()->SetRect({6, 2, 6, 2});
  // Focus belongs to the inner edit alone. SetProCanFocus repeats this call so that the outer
  // control never becomes a second focus stop.
  SetCanFocus(false);
  FEdit->OnChange = TNotifyEvent::Bind<&TZtProEdit::EditChange>(this);
  // EditChangeTracking is virtual, and a call through the bound member pointer reaches the
  // override of a derived class; the date edit's masking depends on this.
  FEdit->OnChangeTracking = TNotifyEvent::Bind<&TZtProEdit::EditChangeTracking>(this);
  FEdit->OnEnter = TNotifyEvent::Bind<&TZtProEdit::EditEnter>(this);
  FEdit->OnExit = TNotifyEvent::Bind<&TZtProEdit::EditExit>(this);
  FEdit->OnKeyDown = TKeyEvent::Bind<&TZtProEdit::EditKeyDown>(this);
  FEdit->OnKeyUp = TKeyEvent::Bind<&TZtProEdit::EditKeyUp>(this);
  ApplySettings();
}

QString TZtProEdit::Text() const {
  return FEdit->Text();
}
void TZtProEdit::SetText(const QString& Value) {
  FEdit->SetText(Value);
}
QString TZtProEdit::TextPrompt() const {
  return FEdit->TextPrompt();
}
void TZtProEdit::SetTextPrompt(const QString& Value) {
  FEdit->SetTextPrompt(Value);
}
bool TZtProEdit::ReadOnly() const {
  return FEdit->ReadOnly();
}
void TZtProEdit::SetReadOnly(bool Value) {
  FEdit->SetReadOnly(Value);
}
TVirtualKeyboardType TZtProEdit::KeyboardType() const {
  return FEdit->KeyboardType();
}
void TZtProEdit::SetKeyboardType(TVirtualKeyboardType Value) {
  FEdit->SetKeyboardType(Value);
}
bool TZtProEdit::KillFocusByReturn() const {
  return FEdit->KillFocusByReturn();
}
void TZtProEdit::SetKillFocusByReturn(bool Value) {
  FEdit->SetKillFocusByReturn(Value);
}
TReturnKeyType TZtProEdit::ReturnKeyType() const {
  return FEdit->ReturnKeyType();
}
void TZtProEdit::SetReturnKeyType(TReturnKeyType Value) {
  FEdit->SetReturnKeyType(Value);
}
QString TZtProEdit::SelText() const {
  return FEdit->SelText();
}
TTextSettings* TZtProEdit::TextSettings() const {
  return FEdit->TextSettings();
}
// Copies the settings into the inner edit's own object and keeps no reference to Value. Null is
// ignored, and so is the object that TextSettings returned, which would be assigned to itself.
void TZtProEdit::SetTextSettings(TTextSettings* Value) {
  if (Value && Value != FEdit->TextSettings()) FEdit->TextSettings()->Assign(*Value);
}
TTextAlign TZtProEdit::TextAlign() const {
  return FEdit->TextSettings()->HorzAlign();
}
void TZtProEdit::SetTextAlign(TTextAlign Value) {
  FEdit->TextSettings()->SetHorzAlign(Value);
}
TTextAlign TZtProEdit::VertTextAlign() const {
  return FEdit->TextSettings()->VertAlign();
}
void TZtProEdit::SetVertTextAlign(TTextAlign Value) {
  FEdit->TextSettings()->SetVertAlign(Value);
}
bool TZtProEdit::Password() const {
  return FEdit->Password();
}
void TZtProEdit::SetPassword(bool Value) {
  FEdit->SetPassword(Value);
}
// No character is stored; this is another view of the Password flag. Setting '#' turns password
// mode on and then reads back as '*', while setting a null character turns it off.
QChar TZtProEdit::PasswordChar() const {
  return Password() ? QChar(u'*') : QChar();
}
void TZtProEdit::SetPasswordChar(QChar Value) {
  SetPassword(!Value.isNull());
}
int TZtProEdit::MaxLength() const {
  return FEdit->MaxLength();
}
// Negative limits are taken as 0.
void TZtProEdit::SetMaxLength(int Value) {
  FEdit->SetMaxLength(std::max(0, Value));
}
int TZtProEdit::SelStart() const {
  return FEdit->SelStart();
}
// Positions are limited to the text: with 5 characters, 9 becomes 5 and -1 becomes 0.
void TZtProEdit::SetSelStart(int Value) {
  FEdit->SetSelStart(std::clamp(Value, 0, int(Text().size())));
}
int TZtProEdit::SelLength() const {
  return FEdit->SelLength();
}
// The limit depends on the current selection start, so set SelStart first. With 10 characters and
// a start of 7, a length of 5 becomes 3. The inner max keeps the upper bound from falling below 0,
// which std::clamp requires.
void TZtProEdit::SetSelLength(int Value) {
  FEdit->SetSelLength(std::clamp(Value, 0, std::max(0, int(Text().size()) - SelStart())));
}
int TZtProEdit::CaretPosition() const {
  return FEdit->CaretPosition();
}
void TZtProEdit::SetCaretPosition(int Value) {
  FEdit->SetCaretPosition(std::clamp(Value, 0, int(Text().size())));
}

// Sides in the order Left, Top, Right, Bottom.
float TZtProEdit::ContentMargin(int Side) const {
  const TRectF& r = FEdit->Padding()->Rect();
  const float sides[] = {r.Left, r.Top, r.Right, r.Bottom};
  return sides[std::clamp(Side, 0, 3)];
}
void TZtProEdit::SetContentMargin(int Side, float Value) {
  TBounds* padding = FEdit->Padding();
  switch (Side) {
    case 0:
      padding->SetLeft(Value);
      break;
    case 1:
      padding->SetTop(Value);
      break;
    case 2:
      padding->SetRight(Value);
      break;
    default:
      padding->SetBottom(Value);
      break;
  }
}

// Reports the inner edit's state, because the outer control's own flag is kept false and would say
// nothing useful.
bool TZtProEdit::ProCanFocus() const {
  return FEdit && FEdit->CanFocus();
}
void TZtProEdit::SetProCanFocus(bool Value) {
  if (FEdit) FEdit->SetCanFocus(Value);
  SetCanFocus(false);
}

// Narrows the ten codes to four kinds. Time, text, image and the other codes read as cftString, so
// copying FieldType from one edit to another can lose the exact code; copy ZtTypeOfField to keep
// it.
TZtFieldType TZtProEdit::FieldType() const {
  switch (FTypeOfField) {
    case taFloat:
      return TZtFieldType::cftFloat;
    case taInteger:
      return TZtFieldType::cftInteger;
    case taDate:
      return TZtFieldType::cftDate;
    default:
      return TZtFieldType::cftString;
  }
}

void TZtProEdit::SetFieldType(TZtFieldType Value) {
  switch (Value) {
    case TZtFieldType::cftInteger:
      SetZtTypeOfField(taInteger);
      break;
    case TZtFieldType::cftFloat:
      SetZtTypeOfField(taFloat);
      break;
    case TZtFieldType::cftDate:
      SetZtTypeOfField(taDate);
      break;
    default:
      SetZtTypeOfField(taString);
      break;
  }
}

// Any integer is stored. One outside the known codes behaves like a string field: default
// keyboard, no filter and an IsNull that tests for empty text.
void TZtProEdit::SetZtTypeOfField(int Value) {
  FTypeOfField = Value;
  ApplyFieldTyping();
}

// Overwrites both the keyboard type and the character filter, even when the same code is set
// again. A custom KeyboardType or FilterChar must therefore be assigned after the field type.
void TZtProEdit::ApplyFieldTyping() {
  if (!FEdit) return;
  TVirtualKeyboardType keyboard = TVirtualKeyboardType::Default;
  QString filter;
  switch (FTypeOfField) {
    case taFloat:
    case taForFloat:
      filter = QStringLiteral("0123456789,");
      keyboard = TVirtualKeyboardType::DecimalNumberPad;
      break;
    case taInteger:
      filter = QStringLiteral("0123456789");
      keyboard = TVirtualKeyboardType::NumberPad;
      break;
    // Dates and times get a keyboard with punctuation and no filter, since their separators depend
    // on the format.
    case taDate:
    case taTime:
    case taShortTime:
      keyboard = TVirtualKeyboardType::NumbersAndPunctuation;
      break;
    default:
      break;
  }
  FEdit->SetKeyboardType(keyboard);
  FFilterChar = filter;
}

// Null here means that the trimmed text does not form a value of the field's type. In a float
// field both an empty text and "abc" are null but "0" is not; in a string field only blank text
// is.
bool TZtProEdit::IsNull() const {
  const QString text = Text().trimmed();
  TDateTime moment{};
  double number = 0;
  switch (FTypeOfField) {
    case taFloat:
    case taInteger:
    case taForFloat:
      return !TryStrToFloat(text, number);
    case taDate:
      return !TryStrToDate(text, moment);
    case taTime:
    case taShortTime:
      return !TryStrToTime(text, moment);
    default:
      return text.isEmpty();
  }
}

// Returns the text as a quoted SQL literal with inner quotes doubled: O'Brien becomes 'O''Brien'.
// The outer quotes are part of the result, so the caller adds none. Empty text gives two quotes
// and not the word NULL, and spaces at the ends are kept.
QString TZtProEdit::SQLText() const {
  QString text = Text();
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Text that is not a number gives 0, the same as a typed zero. Where the difference matters, ask
// IsNull on a numeric field.
double TZtProEdit::GetAsFloat() const {
  double value = 0;
  return TryStrToFloat(Text().trimmed(), value) ? value : 0;
}

void TZtProEdit::SelectAll() {
  FEdit->SelectAll();
}
void TZtProEdit::DeleteSelection() {
  auto* line = qobject_cast<QLineEdit*>(FEdit->Editor());
  // The selection test is needed because QLineEdit::del without a selection deletes the character
  // to the right of the cursor. If the editor is missing or is not a QLineEdit, the cast gives
  // null and nothing happens.
  if (line && line->hasSelectedText()) line->del();
}
void TZtProEdit::CopyToClipboard() {
  FEdit->CopyToClipboard();
}
void TZtProEdit::CutToClipboard() {
  FEdit->CutToClipboard();
}
void TZtProEdit::PasteFromClipboard() {
  FEdit->PasteFromClipboard();
}
void TZtProEdit::ResetSelection() {
  FEdit->ClearSelection();
}
void TZtProEdit::GoToTextEnd() {
  FEdit->SetCaretPosition(int(Text().size()));
}
void TZtProEdit::GoToTextBegin() {
  FEdit->SetCaretPosition(0);
}
// Uses the history of the native line edit and does nothing while there is no such editor.
void TZtProEdit::Undo() {
  if (auto* line = qobject_cast<QLineEdit*>(FEdit->Editor())) line->undo();
}
bool TZtProEdit::HasSelection() const {
  return FEdit->SelLength() > 0;
}

// This handler and the ones below replace the inner edit with the Pro edit as the sender, so
// listeners never have to know about the inner control.
void TZtProEdit::EditChange(TObject*) {
  if (OnChange) OnChange(this);
}

void TZtProEdit::EditChangeTracking(TObject*) {
  if (OnChangeTracking) OnChangeTracking(this);
}

void TZtProEdit::EditEnter(TObject*) {
  if (OnEnter) OnEnter(this);
}

void TZtProEdit::EditExit(TObject*) {
  if (OnExit) OnExit(this);
}

void TZtProEdit::EditKeyUp(TObject*, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, KeyChar, Shift);
}

void TZtProEdit::EditKeyDown(TObject*, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift) {
  // A printable character outside the filter is swallowed by clearing both key and character, and
  // OnKeyDown does not fire for it. Codes below 32 pass, which keeps Backspace, Tab and keys
  // without a character, such as the arrows, working. An empty filter accepts everything.
  if (!FFilterChar.isEmpty() && KeyChar.unicode() >= 32 && !FFilterChar.contains(KeyChar)) {
    Key = 0;
    KeyChar = QChar();
    return;
  }
  if (IsTab(Key, KeyChar)) {
    const bool backwards = Shift.Contains(TShiftStateItem::ssShift);
    // The next control is a plain reference that a script may have freed since.
    TControl* next = FNextFocus && IsLiveObject(FNextFocus) ? FNextFocus : nullptr;
    // Plain Tab goes to the control named by SetNextFocus if that is still alive. Shift+Tab, or
    // Tab without such a control, searches from the inner edit in the given direction.
    const bool moved = backwards || !next ? FocusNextEdit(FEdit, backwards) : FocusFirstEdit(next);
    // The key is consumed only when the focus really moved; otherwise it stays intact for further
    // handling.
    if (moved) {
      Key = 0;
      KeyChar = QChar();
    }
  }
  // Still fires after a Tab that moved the focus, but the listener then sees a key of 0 and an
  // empty character, and the focus is already elsewhere.
  if (OnKeyDown) OnKeyDown(this, Key, KeyChar, Shift);
}

void TZtProEdit::ApplySettingsToContent() {
  // The constructor changes settings before it creates the inner edit, so a call arriving that
  // early has nothing to style.
  if (!FEdit) return;
  const TZtProSettings& s = *ProSettings();
  FEdit->SetFontColor(s.FontColor());
  ApplyProFont(FEdit->Font(), s);
  FEdit->TextSettings()->SetHorzAlign(ProTextAlign(s.FontHorzAlign()));
}

ZT_RTTI_CLASS(TZtProInnerEdit) {}

// The names here are what scripts use, so renaming one breaks the scripts that mention it, while
// the C++ methods behind them can change freely.
ZT_RTTI_CLASS(TZtProEdit) {
  using C = TZtProEdit;
  b.Public();
  b.Method("SetNextFocus", &C::SetNextFocus, {"AControl"});
  b.Method("GetAsFloat", &C::GetAsFloat);
  b.Method("SelectAll", &C::SelectAll);
  b.Method("DeleteSelection", &C::DeleteSelection);
  b.Method("CopyToClipboard", &C::CopyToClipboard);
  b.Method("CutToClipboard", &C::CutToClipboard);
  b.Method("PasteFromClipboard", &C::PasteFromClipboard);
  b.Method("ResetSelection", &C::ResetSelection);
  b.Method("GoToTextEnd", &C::GoToTextEnd);
  b.Method("GoToTextBegin", &C::GoToTextBegin);
  b.Method("Undo", &C::Undo);
  b.Method("HasSelection", &C::HasSelection);
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("TextPrompt", &C::TextPrompt, &C::SetTextPrompt);
  b.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
  b.Property("KeyboardType", &C::KeyboardType, &C::SetKeyboardType);
  b.Property("SelText", &C::SelText);
  b.Property("KillFocusByReturn", &C::KillFocusByReturn, &C::SetKillFocusByReturn);
  b.Property("ReturnKeyType", &C::ReturnKeyType, &C::SetReturnKeyType);
  b.Property("TextSettings", &C::TextSettings, &C::SetTextSettings);
  // Second name for TextSettings; both reach the same object. IsPassword below doubles Password in
  // the same way.
  b.Property("ztTextSettings", &C::TextSettings, &C::SetTextSettings);
  b.Property("TextAlign", &C::TextAlign, &C::SetTextAlign);
  b.Property("VertTextAlign", &C::VertTextAlign, &C::SetVertTextAlign);
  b.Property("Password", &C::Password, &C::SetPassword);
  b.Property("IsPassword", &C::Password, &C::SetPassword);
  b.Property("PasswordChar", &C::PasswordChar, &C::SetPasswordChar);
  b.Property("MaxLength", &C::MaxLength, &C::SetMaxLength);
  b.Property("SelStart", &C::SelStart, &C::SetSelStart);
  b.Property("SelLength", &C::SelLength, &C::SetSelLength);
  b.Property("CaretPosition", &C::CaretPosition, &C::SetCaretPosition);
  // The four margin properties share one accessor pair and differ only in the side index, which
  // must match the order Left, Top, Right, Bottom.
  b.Property(
      "ContentMarginsLeft", [](C& e) { return e.ContentMargin(0); },
      [](C& e, float v) { e.SetContentMargin(0, v); });
  b.Property(
      "ContentMarginsTop", [](C& e) { return e.ContentMargin(1); },
      [](C& e, float v) { e.SetContentMargin(1, v); });
  b.Property(
      "ContentMarginsRight", [](C& e) { return e.ContentMargin(2); },
      [](C& e, float v) { e.SetContentMargin(2, v); });
  b.Property(
      "ContentMarginsBottom", [](C& e) { return e.ContentMargin(3); },
      [](C& e, float v) { e.SetContentMargin(3, v); });
  // Bound to the Pro versions so that scripts switch the inner edit's focus and not the outer
  // control's.
  b.Property("CanFocus", &C::ProCanFocus, &C::SetProCanFocus);
  b.Property("FieldType", &C::FieldType, &C::SetFieldType);
  b.Property("ZtTypeOfField", &C::ZtTypeOfField, &C::SetZtTypeOfField);
  b.Property("IsNull", &C::IsNull);
  // Each of these read-only flags asks about one exact code, unlike FieldType, which merges
  // several codes into cftString.
  b.Property("IsString", [](C& e) { return e.IsFieldOfType(taString); });
  b.Property("IsText", [](C& e) { return e.IsFieldOfType(taText); });
  b.Property("IsNone", [](C& e) { return e.IsFieldOfType(taNone); });
  b.Property("IsFloat", [](C& e) { return e.IsFieldOfType(taFloat); });
  b.Property("IsInteger", [](C& e) { return e.IsFieldOfType(taInteger); });
  b.Property("IsDate", [](C& e) { return e.IsFieldOfType(taDate); });
  b.Property("IsTime", [](C& e) { return e.IsFieldOfType(taTime); });
  b.Property("IsShortTime", [](C& e) { return e.IsFieldOfType(taShortTime); });
  b.Property("IsImage", [](C& e) { return e.IsFieldOfType(taImage); });
  b.Property("IsForFloat", [](C& e) { return e.IsFieldOfType(taForFloat); });
  b.Property("SQLText", &C::SQLText);
  b.Property("FilterChar", &C::FilterChar, &C::SetFilterChar);
  b.Property("ZtGuideButton", &C::ZtGuideButton, &C::SetZtGuideButton);
  b.Event("OnChange", &C::OnChange);
  b.Event("OnChangeTracking", &C::OnChangeTracking);
}

}  // namespace zt
