/*
 * Translates Qt mouse and keyboard input into the button, shift-state and virtual-key values that
 * a form takes. DeliverKey ties the keyboard half together: it builds the shift state, looks up
 * the key code, examines the typed text and calls the form's KeyDown or KeyUp. No state is kept
 * between calls, so each result depends only on the arguments.
 */
#include "platform/ui/KeyMapping.h"

#include "platform/ui/Form.h"

#include <QKeyEvent>

namespace zt {

// Any button other than right or middle, including no button at all, is reported as the left one.
TMouseButton MouseButtonFromQt(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s.Include(TShiftStateItem::ssShift);
  if (modifiers & Qt::AltModifier) s.Include(TShiftStateItem::ssAlt);
  if (modifiers & Qt::ControlModifier) s.Include(TShiftStateItem::ssCtrl);
  if (buttons & Qt::LeftButton) s.Include(TShiftStateItem::ssLeft);
  if (buttons & Qt::RightButton) s.Include(TShiftStateItem::ssRight);
  if (buttons & Qt::MiddleButton) s.Include(TShiftStateItem::ssMiddle);
  return s;
}

std::uint16_t VirtualKeyFromQt(int qtKey) {
  // Letters, digits and function keys are mapped by offset, which works because Qt numbers each
  // group consecutively. Key_C is Key_A + 2, so it gives 'A' + 2, which is 'C'.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::uint16_t('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::uint16_t('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return std::uint16_t(vk::F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace:
      return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::Return;
    case Qt::Key_Shift:
      return vk::Shift;
    case Qt::Key_Control:
      return vk::Control;
    case Qt::Key_Alt:
      return vk::Menu;
    case Qt::Key_Escape:
      return vk::Escape;
    case Qt::Key_Space:
      return vk::Space;
    case Qt::Key_PageUp:
      return vk::Prior;
    case Qt::Key_PageDown:
      return vk::Next;
    case Qt::Key_End:
      return vk::End;
    case Qt::Key_Home:
      return vk::Home;
    case Qt::Key_Left:
      return vk::Left;
    case Qt::Key_Up:
      return vk::Up;
    case Qt::Key_Right:
      return vk::Right;
    case Qt::Key_Down:
      return vk::Down;
    case Qt::Key_Insert:
      return vk::Insert;
    case Qt::Key_Delete:
      return vk::Delete;
    default:
      return 0;
  }
}

bool IsFormNavigationKey(const QKeyEvent* e) {
  return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
}

void DeliverKey(TCustomForm& form, const QKeyEvent& e, bool down) {
  TShiftState shift = ShiftFromQt(e.modifiers());
  // Qt reports Shift+Tab as Key_Backtab, and VirtualKeyFromQt folds that into Tab. Forcing the
  // shift flag keeps the backward direction visible to the form.
  if (e.key() == Qt::Key_Backtab) shift.Include(TShiftStateItem::ssShift);
  const std::uint16_t code = VirtualKeyFromQt(e.key());
  const QString text = e.text();
  // Control characters, such as the carriage return that comes with Return, are not printable and
  // so do not count as typing.
  const bool types = !text.isEmpty() && text[0].isPrint();
  auto deliver = [&](std::uint16_t key, QChar ch) {
    if (down)
      form.KeyDown(key, ch, shift);
    else
      form.KeyUp(key, ch, shift);
  };
  // An unmapped key that types, such as a comma, skips this call and arrives as a character only.
  // An unmapped key without printable text is still reported, with code 0 and a null character.
  if (code != 0 || !types) deliver(code, QChar());
  // The character alone, as typing reports it.
  if (down && types && code != vk::Space && code != vk::Return) deliver(0, text[0]);
}

}  // namespace zt
