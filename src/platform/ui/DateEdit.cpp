/*
 * Wraps Qt's date editor as a control whose value is a whole-day date number. Date changes,
 * whether picked by the user or made by SetDate, arrive through the dateChanged signal, which ends
 * the empty state and then raises the tracking and change events together. While the control is
 * empty the editor shows a blank format, and FFormat keeps the real one until a date returns.
 */
#include "platform/ui/DateEdit.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/UiExceptions.h"

#include <QDateEdit>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TDateEdit, TEditorControl)

TDateEdit::TDateEdit(TComponent* owner) : TEditorControl(owner) {
  SetSize(120, 32);
  auto* editor = new QDateEdit();
  editor->setCalendarPopup(true);
  editor->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  // Set before the signal is connected, so the starting date raises no event.
  editor->setDate(QDate::currentDate());
  QObject::connect(editor, &QDateEdit::dateChanged, [this] {
    RunGuarded([this] {
      SetIsEmpty(false);
      // Has to run before EditingFinished, which does nothing unless a change has been recorded.
      EditorTextChanged();
      // A date picked from the calendar is a finished edit.
      EditingFinished();
    });
  });
  AttachEditor(editor);
  ApplySettings();
}

QDateEdit* TDateEdit::DateEditor() const {
  return static_cast<QDateEdit*>(Editor());
}

TDateTime TDateEdit::Date() const {
  const QDate d = DateEditor()->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

void TDateEdit::SetDate(TDateTime value) {
  std::uint16_t y = 0, m = 0, d = 0;
  // The floor drops the time of day: 45000.75 is set as day 45000.
  DecodeDate(std::floor(value), y, m, d);
  DateEditor()->setDate(QDate(y, m, d));
}

QString TDateEdit::Format() const {
  return FIsEmpty ? FFormat : DateEditor()->displayFormat();
}

void TDateEdit::SetFormat(const QString& format) {
  // The blank stays on screen for now; SetIsEmpty(false) puts the stored format into the editor.
  if (FIsEmpty)
    FFormat = format;
  else
    DateEditor()->setDisplayFormat(format);
}

void TDateEdit::SetIsEmpty(bool empty) {
  if (FIsEmpty == empty) return;
  // Qt's date editor always shows a date; while empty it shows a format without fields.
  if (empty) {
    FFormat = DateEditor()->displayFormat();
    FIsEmpty = true;
    DateEditor()->setDisplayFormat(QStringLiteral(" "));
  } else {
    FIsEmpty = false;
    DateEditor()->setDisplayFormat(FFormat);
  }
}

void TDateEdit::SetReadOnly(bool r) {
  FReadOnly = r;
  DateEditor()->setReadOnly(r);
}

void TDateEdit::ApplySettings() {
  QDateEdit* e = DateEditor();
  if (!e) return;
  e->setFont(Font()->ToQFont());
  QPalette pal = e->palette();
  pal.setColor(QPalette::Text, ToQColor(FontColor()));
  e->setPalette(pal);
}

ZT_RTTI_CLASS(TDateEdit) {
  using C = TDateEdit;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("Date", &C::Date, &C::SetDate);
  b.Property("Format", &C::Format, &C::SetFormat);
  b.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
