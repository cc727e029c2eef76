#pragma once

#include <QChar>
#include <QString>

namespace zt {

// Case changes and comparisons. The plain forms touch only the ASCII letters; the Ansi forms
// follow the user's locale.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// The same of a text the caller gives up: changed in place when it has no other owner.
QString UpperCase(QString&& s);
QString LowerCase(QString&& s);
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
// Ordinal: the difference of the first differing code units, else of the lengths.
int CompareStr(const QString& a, const QString& b);
// As CompareStr with ASCII letters compared in upper case.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
// Locale order: -1, 0 or 1.
int AnsiCompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);

// Without leading and/or trailing characters up to the blank (control characters included).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// A letter or underscore, then letters, digits or underscores (ASCII).
bool IsValidIdent(const QString& ident);

// Quoting: the quote character doubled inside, one at each end.
QString QuotedStr(const QString& s);
QString AnsiQuotedStr(const QString& s, QChar quote);
// Undoes AnsiQuotedStr; text that does not start and end with the quote comes back unchanged.
QString AnsiDequotedStr(const QString& s, QChar quote);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
// The first (or every) occurrence of oldPattern replaced; an empty pattern changes nothing.
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags);

// 1-based positions: 0 when absent, for an empty needle, or (PosEx) an offset outside the text.
int Pos(const QString& sub, const QString& s);
int PosEx(const QString& sub, const QString& s, int offset = 1);

// 1-based substring: an index below 1 counts as 1; ranges beyond the end give what exists.
QString Copy(const QString& s, int index, int count);
QString Copy(const QString& s, int index);
// Removes count characters at the 1-based index; nothing for an index outside the text.
void Delete(QString& s, int index, int count);
// Inserts before the 1-based index, clamped to the text (below 1: front; past the end: append).
void Insert(const QString& source, QString& dest, int index);

QString StringOfChar(QChar c, int count);

}  // namespace zt
