#pragma once

#include <QString>

namespace zt {

// The two input rules of the account screens. Both are deliberately lenient: the server has the
// final word, these only catch what is plainly mistyped before a request is sent.

// Something before the first "@", at least one character between it and the last ".", and
// something after that dot; surrounding blanks and control characters are ignored.
bool IsValidEmail(const QString& text);
// At least six UTF-16 units (blanks count), at least one letter and at least one decimal digit,
// letters and digits beyond ASCII included. The text is taken exactly as typed.
bool IsStrongPassword(const QString& text);

}  // namespace zt
