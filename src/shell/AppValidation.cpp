/*
 * Two stateless tests of typed text, one for an address and one for a password, that decide by
 * character positions and character classes alone.
 */
#include "shell/AppValidation.h"

#include "runtime/JsonEnvelope.h"

namespace zt {

bool IsValidEmail(const QString& text) {
  const QString address = TrimControl(text);
  // 1-based positions, 0 when absent.
  const qsizetype at = address.indexOf(QLatin1Char('@')) + 1;
  const qsizetype dot = address.lastIndexOf(QLatin1Char('.')) + 1;
  return at > 1 && dot > at + 1 && dot < address.size();
}

namespace {

bool IsPasswordLetter(QChar c) {
  if (c.unicode() < 0x80) return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  return c.isLetter();
}

bool IsPasswordDigit(QChar c) {
  if (c.unicode() <= 0xFF) return c >= u'0' && c <= u'9';
  return c.category() == QChar::Number_DecimalDigit;
}

}  // namespace

bool IsStrongPassword(const QString& text) {
  if (text.size() <= 5) return false;
  bool hasLetter = false;
  bool hasDigit = false;
  for (const QChar c : text) {
    hasLetter = hasLetter || IsPasswordLetter(c);
    hasDigit = hasDigit || IsPasswordDigit(c);
  }
  return hasLetter && hasDigit;
}

}  // namespace zt
