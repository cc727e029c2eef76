/*
 * Hosts Qt's text editors inside scene controls and keeps both sides in step. TEditorControl
 * embeds the widget through a proxy item, paints the frame around it and uses an event filter to
 * pass focus and keys to the form before Qt acts on them. A text change sets FChangedSinceEnter
 * and raises OnChangeTracking; EditingFinished, reached on focus loss, on Return in a TEdit or
 * after TEdit::SetText, clears the flag and raises OnChange once. TEdit keeps its text in the line
 * edit, while TMemo mirrors its editor in a string list, with FSyncing stopping the echo between
 * them.
 */
#include "platform/ui/Edit.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FieldFrame.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyMapping.h"
#include "platform/ui/UiExceptions.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

namespace zt {

ZT_DEFINE_CLASS(TEditorControl, TControl)
ZT_DEFINE_CLASS(TEdit, TEditorControl)
ZT_DEFINE_CLASS(TMemo, TEditorControl)

// Watches the Qt editor for focus and keys and tells the control.
class TEditorBridge : public QObject {
 public:
  explicit TEditorBridge(TEditorControl* control) : FControl(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool taken = false;
    RunGuarded([&] { taken = Handle(event); });
    // When a key handler has destroyed the control, EditorKey answers true, and the short circuit
    // then keeps the base filter from being called on a bridge that went with it.
    return taken || QObject::eventFilter(watched, event);
  }

 private:
  bool Handle(QEvent* event) {
    switch (event->type()) {
      case QEvent::FocusIn:
        FControl->EditorFocusChanged(true);
        // Focus events are only observed; false lets the editor handle them too.
        return false;
      case QEvent::FocusOut:
        FControl->EditorFocusChanged(false);
        return false;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Control characters are passed as a null character: Return has the text "\r", which is
        // not printable, so only its key code arrives.
        const QChar ch = !text.isEmpty() && text[0].isPrint() ? text[0] : QChar();
        return FControl->EditorKey(VirtualKeyFromQt(key->key()), ch, ShiftFromQt(key->modifiers()));
      }
      default:
        return false;
    }
  }
  TEditorControl* FControl;
};

namespace {

// Lets through only the characters of the filter.
class TFilterValidator : public QValidator {
 public:
  // The editor owns it (a line edit does not take its validator).
  TFilterValidator(QString allowed, QObject* owner)
      : QValidator(owner), FAllowed(std::move(allowed)) {}
  // The comparison is case-sensitive. With "0123456789" allowed, "12a" is Invalid and the line
  // edit refuses the keystroke; empty text passes, so the field can still be cleared.
  State validate(QString& input, int&) const override {
    for (QChar c : input)
      if (!FAllowed.contains(c)) return Invalid;
    return Acceptable;
  }

 private:
  QString FAllowed;
};

}  // namespace

// TEditorControl -------------------------------------------------------------------------------

TEditorControl::TEditorControl(TComponent* owner)
    : TControl(owner), FBridge(std::make_unique<TEditorBridge>(this)) {
  SetCanFocus(true);
  SetCursor(crIBeam);
  // ApplySettings is virtual, so a change of font, colour or alignment reaches the editor of the
  // derived class.
  FSettings.OnChanged = [this] { ApplySettings(); };
}

TEditorControl::~TEditorControl() {
  if (FProxy) {
    // The editor must not report its last focus change to a control that is going.
    FProxy->widget()->removeEventFilter(FBridge.get());
    // The signal lambdas capture the derived object, whose destructor has already run at this
    // point. Deleting the proxy then deletes the editor widget along with it.
    FProxy->widget()->blockSignals(true);
    delete FProxy;
  }
}

// Called from the derived constructor once its widget is set up. The proxy is a child of the
// control's scene item, so it moves, hides and fades with the control.
void TEditorControl::AttachEditor(QWidget* editor) {
  editor->setAttribute(Qt::WA_TranslucentBackground);
  editor->installEventFilter(FBridge.get());
  FProxy = new QGraphicsProxyWidget(SceneItem());
  FProxy->setWidget(editor);
  SetStyleLookup({});
  // The size was set before there was a proxy, so the editor gets its first geometry here.
  Resize();
}

QWidget* TEditorControl::Editor() const {
  return FProxy ? FProxy->widget() : nullptr;
}

// The style sheet is the same for each style name; the name only decides in Paint whether the
// frame is drawn.
void TEditorControl::SetStyleLookup(const QString& s) {
  FStyleLookup = s;
  // The frame is the control's own painting (or the caller's, for a transparent editor).
  if (auto* e = Editor())
    e->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  Repaint();
}

void TEditorControl::Paint() {
  // The transparent styles draw nothing, which leaves the background to whatever lies behind the
  // control.
  if (FStyleLookup.compare(QLatin1String("transparentedit"), Qt::CaseInsensitive) == 0 ||
      FStyleLookup.compare(QLatin1String("transparentmemo"), Qt::CaseInsensitive) == 0)
    return;
  PaintFieldFrame(Canvas(), LocalRect(), TAlphaColors::White,
                  IsFocused() ? 0xFF3B82F6 : 0xFFB0B0B0);
}

void TEditorControl::Resize() {
  TControl::Resize();
  // Leaves 2 units at the sides and 1 above and below for the frame: a 100 x 22 control gives the
  // editor 96 x 20. The lower bound of 0 keeps a tiny control from asking for a negative size.
  if (FProxy)
    FProxy->setGeometry(QRectF(2, 1, std::max(0.0f, Width() - 4), std::max(0.0f, Height() - 2)));
}

void TEditorControl::DoEnter() {
  // Reset before the inherited call, so that a change made by a handler during it still counts as
  // an edit.
  FChangedSinceEnter = false;
  TControl::DoEnter();
  // Focus can start on either side. If the editor already has it and told the form, it must not be
  // asked for again.
  if (FProxy && !FProxy->hasFocus()) FProxy->setFocus(Qt::OtherFocusReason);
}

// Carries the editor's focus over to the form. Under a root that is not a form, only the pending
// edit is finished.
void TEditorControl::EditorFocusChanged(bool focused) {
  auto* form = dynamic_cast<TCustomForm*>(Root());
  if (focused) {
    if (form) form->SetFocused(this);
  } else {
    EditingFinished();
    // Another control may have become the focused one by now, and clearing the form's focus then
    // would take it away from that control.
    if (form && form->Focused() == this) form->SetFocused(nullptr);
  }
}

// Offers a key to the form, or to the control itself when there is no form, before the Qt editor
// sees it. Handlers get key and character by reference and take the key by clearing them, so the
// incoming values are kept for comparison. True makes the event filter swallow the key; false lets
// the editor process it.
bool TEditorControl::EditorKey(std::uint16_t key, QChar keyChar, TShiftState shift) {
  auto* form = dynamic_cast<TCustomForm*>(Root());
  const std::uint16_t original = key;
  const QChar originalChar = keyChar;
  if (form) {
    form->KeyDown(key, keyChar, shift);
  } else {
    KeyDown(key, keyChar, shift);
  }
  // A handler may have destroyed this control, for example by closing its form, so this check must
  // come before any use of a member.
  if (!IsLiveObject(this)) return true;
  if (original != 0 && key == 0) return true;  // a handler took it
  // Punctuation arrives as a character without a key code: clearing the character takes it.
  if (!originalChar.isNull() && keyChar.isNull()) return true;
  // Reached only if no handler took the key. A memo does not match the cast, so its Return goes on
  // to the editor as a line break.
  if (original == vk::Return)
    if (auto* edit = dynamic_cast<TEdit*>(this)) return edit->EditorKeyReturn();
  return false;
}

void TEditorControl::EditorTextChanged() {
  FChangedSinceEnter = true;
  if (OnChangeTracking) OnChangeTracking(this);
}

void TEditorControl::EditingFinished() {
  if (!FChangedSinceEnter) return;
  // Cleared before the event, so a handler that moves the focus, and so comes back here, does not
  // raise OnChange a second time.
  FChangedSinceEnter = false;
  if (OnChange) OnChange(this);
}

// TEdit ----------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TEditorControl(owner) {
  SetSize(100, 22);
  auto* line = new QLineEdit();
  // Qt emits textChanged for typed text and for text set by code, but textEdited only for edits by
  // the user, so OnTyping stays silent when code calls SetText.
  QObject::connect(line, &QLineEdit::textChanged,
                   [this] { RunGuarded([this] { EditorTextChanged(); }); });
  QObject::connect(line, &QLineEdit::textEdited, [this] {
    RunGuarded([this] {
      if (OnTyping) OnTyping(this);
    });
  });
  AttachEditor(line);
  // Has to follow AttachEditor: a settings change can run ApplySettings, which uses the line edit
  // without checking for null.
  TextSettings()->SetHorzAlign(TTextAlign::Leading);
  ApplySettings();
}

QLineEdit* TEdit::Line() const {
  return static_cast<QLineEdit*>(Editor());
}

QString TEdit::Text() const {
  return Line()->text();
}

void TEdit::SetText(const QString& text) {
  // Setting the text already shown raises no event.
  if (text == Line()->text()) return;
  // With a limit of 3, "abcd" is stored as "abc". The flag below is set by hand, so OnChange is
  // raised even if the shortened text equals the old one and Qt reports no change.
  Line()->setText(FMaxLength > 0 ? text.left(FMaxLength) : text);
  // Text set by code counts as a finished edit.
  FChangedSinceEnter = true;
  EditingFinished();
}

QString TEdit::TextPrompt() const {
  return Line()->placeholderText();
}

void TEdit::SetTextPrompt(const QString& prompt) {
  Line()->setPlaceholderText(prompt);
}

bool TEdit::Password() const {
  return Line()->echoMode() == QLineEdit::Password;
}

void TEdit::SetPassword(bool p) {
  Line()->setEchoMode(p ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetMaxLength(int n) {
  // Zero or less means no limit, which for Qt is its default maximum of 32767. A lower limit also
  // makes Qt cut text that is already too long.
  FMaxLength = std::max(n, 0);
  Line()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TEdit::SetFilterChar(const QString& chars) {
  FFilterChar = chars;
  // Qt's setValidator does not delete the previous validator, so without this each new filter
  // would leave another one on the line edit. On the first call the pointer is null, and deleting
  // it does nothing.
  delete Line()->validator();
  Line()->setValidator(chars.isEmpty() ? nullptr : new TFilterValidator(chars, Line()));
}

void TEdit::SetReadOnly(bool r) {
  FReadOnly = r;
  Line()->setReadOnly(r);
}

// The flag is kept for callers; the line editor always shows its caret while focused.
void TEdit::SetCaretVisible(bool v) {
  FCaretVisible = v;
}

int TEdit::SelStart() const {
  // Qt reports -1 as the start when nothing is selected, so the caret position stands in.
  return Line()->hasSelectedText() ? Line()->selectionStart() : Line()->cursorPosition();
}

void TEdit::SetSelStart(int pos) {
  // Moving the cursor drops the selection, so set the start first and the length second: in
  // "hello", start 1 and length 3 select "ell".
  Line()->setCursorPosition(pos);
}

int TEdit::SelLength() const {
  return int(Line()->selectedText().size());
}

void TEdit::SetSelLength(int n) {
  Line()->setSelection(SelStart(), n);
}

QString TEdit::SelText() const {
  return Line()->selectedText();
}

int TEdit::CaretPosition() const {
  return Line()->cursorPosition();
}

void TEdit::SetCaretPosition(int pos) {
  Line()->setCursorPosition(pos);
}

void TEdit::SelectAll() {
  Line()->selectAll();
}

void TEdit::ClearSelection() {
  Line()->deselect();
}

void TEdit::CopyToClipboard() {
  Line()->copy();
}

void TEdit::CutToClipboard() {
  Line()->cut();
}

void TEdit::PasteFromClipboard() {
  Line()->paste();
}

bool TEdit::EditorKeyReturn() {
  // Finishes the edit before the focus goes, so the focus loss that follows finds the flag cleared
  // and OnChange is raised only once.
  EditingFinished();
  if (FKillFocusByReturn)
    if (auto* form = dynamic_cast<TCustomForm*>(Root())) form->SetFocused(nullptr);
  // The key is not taken; the line edit still gets its Return.
  return false;
}

void TEdit::ApplySettings() {
  Line()->setFont(Font()->ToQFont());
  QPalette pal = Line()->palette();
  pal.setColor(QPalette::Text, ToQColor(FontColor()));
  Line()->setPalette(pal);
  // Vertical centring is fixed; only the horizontal part follows the settings, with left for
  // values other than Center and Trailing.
  Qt::Alignment a = Qt::AlignVCenter;
  switch (TextSettings()->HorzAlign()) {
    case TTextAlign::Center:
      a |= Qt::AlignHCenter;
      break;
    case TTextAlign::Trailing:
      a |= Qt::AlignRight;
      break;
    default:
      a |= Qt::AlignLeft;
      break;
  }
  Line()->setAlignment(a);
}

// TMemo ----------------------------------------------------------------------------------------

TMemo::TMemo(TComponent* owner) : TEditorControl(owner), FLines(std::make_unique<TStringList>()) {
  SetSize(200, 100);
  auto* plain = new QPlainTextEdit();
  QObject::connect(plain, &QPlainTextEdit::textChanged, [this] {
    RunGuarded([this] {
      // FSyncing is already set when the text came from the list; copying it back would change the
      // list in the middle of its own notification. The change is still reported below in both
      // cases.
      if (!FSyncing) {
        FSyncing = true;
        FLines->SetText(Plain()->toPlainText());
        FSyncing = false;
      }
      EditorTextChanged();
    });
  });
  AttachEditor(plain);
  // Connected once the editor is attached, because LinesChanged writes straight into it.
  FLines->OnChange = [this](TObject*) { LinesChanged(); };
  ApplySettings();
}

TMemo::~TMemo() {
  // Keeps the list from calling into a memo that is being destroyed.
  FLines->OnChange = nullptr;
}

QPlainTextEdit* TMemo::Plain() const {
  return static_cast<QPlainTextEdit*>(Editor());
}

void TMemo::LinesChanged() {
  // The list was just filled from the editor; writing the text back would reset the caret while
  // the user types.
  if (FSyncing) return;
  FSyncing = true;
  QStringList lines = FLines->ToStringList();
  // Replaces the whole document, which also resets Qt's undo history.
  Plain()->setPlainText(lines.join('\n'));
  FSyncing = false;
}

QString TMemo::Text() const {
  // Read from the list, not from the editor, so line breaks come out as the list writes them.
  return FLines->Text();
}

void TMemo::SetText(const QString& text) {
  // The editor is updated by way of the list's change event and LinesChanged. Unlike
  // TEdit::SetText this does not finish the edit: OnChange waits for EditingFinished.
  FLines->SetText(text);
}

void TMemo::SetReadOnly(bool r) {
  FReadOnly = r;
  Plain()->setReadOnly(r);
}

void TMemo::SetWordWrap(bool w) {
  FWordWrap = w;
  Plain()->setLineWrapMode(w ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::GoToTextEnd() {
  Plain()->moveCursor(QTextCursor::End);
}

void TMemo::ApplySettings() {
  Plain()->setFont(Font()->ToQFont());
  QPalette pal = Plain()->palette();
  pal.setColor(QPalette::Text, ToQColor(FontColor()));
  Plain()->setPalette(pal);
}

ZT_RTTI_CLASS(TEditorControl) {
  b.Published();
  // Registered with a getter alone: the settings object cannot be replaced, but its own properties
  // can be changed in place.
  b.Property("TextSettings", [](TEditorControl& e) { return e.TextSettings(); });
  b.Property("Font", [](TEditorControl& e) { return e.Font(); });
  b.Property("FontColor", &TEditorControl::FontColor, &TEditorControl::SetFontColor);
  b.Property("ReadOnly", &TEditorControl::ReadOnly, &TEditorControl::SetReadOnly);
  b.Property("StyleLookup", &TEditorControl::StyleLookup, &TEditorControl::SetStyleLookup);
  b.Event("OnChange", &TEditorControl::OnChange);
  b.Event("OnChangeTracking", &TEditorControl::OnChangeTracking);
}

ZT_RTTI_CLASS(TEdit) {
  b.Public();
  b.Property("SelStart", &TEdit::SelStart, &TEdit::SetSelStart);
  b.Property("SelLength", &TEdit::SelLength, &TEdit::SetSelLength);
  // No setter, so the selected text can only be read by name.
  b.Property("SelText", &TEdit::SelText);
  b.Property("CaretPosition", &TEdit::CaretPosition, &TEdit::SetCaretPosition);
  b.Method("SelectAll", &TEdit::SelectAll);
  b.Method("ClearSelection", &TEdit::ClearSelection);
  b.Method("CopyToClipboard", &TEdit::CopyToClipboard);
  b.Method("CutToClipboard", &TEdit::CutToClipboard);
  b.Method("PasteFromClipboard", &TEdit::PasteFromClipboard);
  b.Published();
  b.Property("Text", &TEdit::Text, &TEdit::SetText);
  b.Property("TextPrompt", &TEdit::TextPrompt, &TEdit::SetTextPrompt);
  b.Property("Password", &TEdit::Password, &TEdit::SetPassword);
  b.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength);
  b.Property("FilterChar", &TEdit::FilterChar, &TEdit::SetFilterChar);
  b.Property("KillFocusByReturn", &TEdit::KillFocusByReturn, &TEdit::SetKillFocusByReturn);
  b.Property("Caret", &TEdit::CaretVisible, &TEdit::SetCaretVisible);
  b.Property("KeyboardType", &TEdit::KeyboardType, &TEdit::SetKeyboardType);
  b.Property("ReturnKeyType", &TEdit::ReturnKeyType, &TEdit::SetReturnKeyType);
  b.Event("OnTyping", &TEdit::OnTyping);
}

ZT_RTTI_CLASS(TMemo) {
  b.Public();
  b.Method("GoToTextEnd", &TMemo::GoToTextEnd);
  b.Published();
  // Lines and Text are two views of the same list, so a change through either one reaches the
  // editor.
  b.Property("Lines", [](TMemo& m) { return m.Lines(); });
  b.Property("Text", &TMemo::Text, &TMemo::SetText);
  b.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
}

}  // namespace zt
