/*
 * Checks the string helpers against literal expected texts: case changes, comparisons, trimming,
 * identifier checks, quoting, replacing and one-based slicing. The tests share no state, so they
 * can run in any order. Besides the visible text, several tests look at the QString buffer itself,
 * because whether a result shares its source's memory, reuses it or ends in a zero is part of the
 * behaviour held here. Table-driven tests stream the row's input into the failure message, so a
 * broken row can be told from its neighbours.
 */
#include "platform/rtl/QtTestPrinters.h"
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <utility>

namespace zt {
namespace {

// The plain pair maps ASCII letters alone, so "ığüşöç" passes through next to a raised "abc-xyz".
// The Ansi pair also maps letters such as ü and é.
TEST(StrUtilsTest, PlainCaseChangesTouchOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase(QStringLiteral("abc-xyz ığüşöç")), QStringLiteral("ABC-XYZ ığüşöç"));
  EXPECT_EQ(LowerCase(QStringLiteral("ABC İĞÜ")), QStringLiteral("abc İĞÜ"));
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("üé")), QStringLiteral("ÜÉ"));
  EXPECT_EQ(AnsiLowerCase(QStringLiteral("ÜÉ")), QStringLiteral("üé"));
}

TEST(StrUtilsTest, PlainCaseChangesKeepTextsTheyLeaveAlone) {
  // Unchanged text, a change only after an unchanged start, and the empty text.
  const QString upper = QString::fromLatin1("ABC-1");
  EXPECT_EQ(UpperCase(upper), upper);
  // With nothing to change, the result must share the source's buffer instead of being an equal
  // copy.
  EXPECT_TRUE(UpperCase(upper).isSharedWith(upper));
  // The first letter to change stands at index 2, so the unchanged start "AB" has to be carried
  // into the new text.
  EXPECT_EQ(UpperCase(QStringLiteral("ABc")), QStringLiteral("ABC"));
  EXPECT_EQ(LowerCase(QStringLiteral("abC")), QStringLiteral("abc"));
  EXPECT_EQ(UpperCase(QString()), QString());
  // The source keeps its text when the result is a new one.
  const QString lower = QStringLiteral("abc");
  const QString raised = UpperCase(lower);
  EXPECT_EQ(lower, QStringLiteral("abc"));
  EXPECT_EQ(raised, QStringLiteral("ABC"));
}

// Passing the text with std::move lets the function write into its buffer, but that is right only
// while no other QString shares it. Each row is therefore run twice, once shared and once with a
// single owner.
TEST(StrUtilsTest, CaseChangesOfAGivenUpTextChangeOnlyATextOfOneOwner) {
  struct TCase {
    const char* Text;
    bool Upper;
    const char* Expected;
  };
  // The rows cover a text with something to change, one with nothing to change, the empty text,
  // and a non-ASCII letter that must stay as it is between letters that change.
  const TCase cases[] = {{"abc1", true, "ABC1"}, {"ABC1", true, "ABC1"},  {"", true, ""},
                         {"xÄyz", true, "XÄYZ"}, {"ABCd", false, "abcd"}, {"abcd", false, "abcd"},
                         {"ÜX", false, "Üx"}};
  for (const TCase& c : cases) {
    const QString text = QString::fromUtf8(c.Text);
    // Shared with `text`: the result is new and `text` keeps its letters.
    QString shared = text;
    const QString fromShared =
        c.Upper ? UpperCase(std::move(shared)) : LowerCase(std::move(shared));
    EXPECT_EQ(fromShared, QString::fromUtf8(c.Expected)) << c.Text;
    EXPECT_EQ(text, QString::fromUtf8(c.Text));
    // Of one owner: the same buffer comes back.
    QString own = QString::fromUtf8(c.Text);
    // The buffer must belong to this text alone before its address is taken. The address is read
    // with constData, which never detaches.
    own.detach();
    const QChar* const buffer = own.constData();
    const QString fromOwn = c.Upper ? UpperCase(std::move(own)) : LowerCase(std::move(own));
    EXPECT_EQ(fromOwn, QString::fromUtf8(c.Expected)) << c.Text;
    // Buffer identity is not asked of an empty text.
    if (!fromOwn.isEmpty()) {
      EXPECT_EQ(fromOwn.constData(), buffer) << c.Text;
    }
  }
}

TEST(StrUtilsTest, Comparisons) {
  EXPECT_EQ(CompareStr(QStringLiteral("abc"), QStringLiteral("abc")), 0);
  // Code order decides here: 'A' is 65 and 'a' is 97, so the upper-case text comes first.
  EXPECT_LT(CompareStr(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
  EXPECT_GT(CompareStr(QStringLiteral("abcd"), QStringLiteral("abc")), 0);
  EXPECT_EQ(CompareText(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
  // The third letters decide once case is ignored, c before d. By plain codes 'a' (97) against 'A'
  // (65) would already give the opposite sign.
  EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
  EXPECT_TRUE(SameText(QStringLiteral("Hello"), QStringLiteral("hELLO")));
  EXPECT_FALSE(SameText(QStringLiteral("Ü"), QStringLiteral("ü")));
  EXPECT_TRUE(AnsiSameText(QStringLiteral("Ü"), QStringLiteral("ü")));
  EXPECT_EQ(AnsiCompareStr(QStringLiteral("a"), QStringLiteral("b")), -1);
  // Case is ignored, so b follows a. By code 'B' (66) would come before 'a' (97).
  EXPECT_EQ(AnsiCompareText(QStringLiteral("B"), QStringLiteral("a")), 1);
}

// SameText answers as CompareText does, also where one text begins the other, where only
// characters next to the letters in the code table differ ('@' and '`', '[' and '{'), and for
// empty and null texts.
TEST(StrUtilsTest, SameTextAgreesWithCompareText) {
  // Each of the 11 texts meets every text including itself, in both orders. '@' and '`' differ by
  // the same 0x20 that separates 'A' from 'a', as do '[' and '{', so folding case by that bit
  // without a letter check would wrongly call them equal.
  const QString texts[] = {QString(),
                           QStringLiteral(""),
                           QStringLiteral("ab"),
                           QStringLiteral("AB"),
                           QStringLiteral("abc"),
                           QStringLiteral("a@"),
                           QStringLiteral("a`"),
                           QStringLiteral("a["),
                           QStringLiteral("a{"),
                           QStringLiteral("x_1"),
                           QStringLiteral("X_1")};
  for (const QString& a : texts)
    for (const QString& b : texts)
      EXPECT_EQ(SameText(a, b), CompareText(a, b) == 0)
          << a.toStdString() << " " << b.toStdString();
}

TEST(StrUtilsTest, TrimRemovesBlanksAndControlCharacters) {
  // Trimming goes on through a mix of blanks and control characters: the blank before \x01 goes
  // too, while the one between "ab" and "c" stays.
  EXPECT_EQ(Trim(QStringLiteral(" \t\r\n ab c \x01")), "ab c");
  EXPECT_EQ(TrimLeft(QStringLiteral("  ab  ")), "ab  ");
  EXPECT_EQ(TrimRight(QStringLiteral("  ab  ")), "  ab");
  EXPECT_EQ(Trim(QStringLiteral("   ")), "");
}

// A digit is accepted after the first character but not as the first; a dot, a blank or an empty
// text fails.
TEST(StrUtilsTest, Identifiers) {
  EXPECT_TRUE(IsValidIdent(QStringLiteral("_a1")));
  EXPECT_TRUE(IsValidIdent(QStringLiteral("Form1")));
  EXPECT_FALSE(IsValidIdent(QStringLiteral("1a")));
  EXPECT_FALSE(IsValidIdent(QStringLiteral("a.b")));
  EXPECT_FALSE(IsValidIdent(QStringLiteral("")));
  EXPECT_FALSE(IsValidIdent(QStringLiteral("a b")));
}

TEST(StrUtilsTest, Quoting) {
  EXPECT_EQ(QuotedStr(QStringLiteral("it's")), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), u'"'), "\"a\"\"b\"");
  // A text without an opening quote comes back as it is, and so does "'ab", whose quote is never
  // closed. In "'ab'cd" reading stops at the closing quote and "cd" is dropped. In "'ab''" the
  // last two quotes count as one quote inside the text.
  const struct {
    const char* In;
    const char* Out;
  } rows[] = {{"'it''s'", "it's"}, {"abc", "abc"}, {"''", ""},      {"'ab", "'ab"},
              {"'ab'cd", "ab"},    {"", ""},       {"'ab''", "ab'"}};
  for (const auto& row : rows)
    EXPECT_EQ(AnsiDequotedStr(QString::fromLatin1(row.In), u'\''), QString::fromLatin1(row.Out))
        << row.In;
}

TEST(StrUtilsTest, StringReplace) {
  const QString s = QStringLiteral("aXbxc");
  // Matching case, the first "x" in "aXbxc" is the fourth character. Ignoring case, the "X" in
  // second place is found first, and without rfReplaceAll it is the one replacement made.
  EXPECT_EQ(StringReplace(s, QStringLiteral("x"), QStringLiteral("-"), 0), "aXb-c");
  EXPECT_EQ(StringReplace(s, QStringLiteral("x"), QStringLiteral("-"), rfIgnoreCase), "a-bxc");
  EXPECT_EQ(StringReplace(s, QStringLiteral("x"), QStringLiteral("-"), rfReplaceAll | rfIgnoreCase),
            "a-b-c");
  // The search goes on behind the inserted text: three letters become six. Searching the inserted
  // "aa" again would never end.
  EXPECT_EQ(
      StringReplace(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), rfReplaceAll),
      "aaaaaa");
  // An empty pattern matches nowhere, so the text comes back unchanged.
  EXPECT_EQ(StringReplace(s, QString(), QStringLiteral("-"), rfReplaceAll), s);
}

TEST(StrUtilsTest, PositionsAreOneBased) {
  EXPECT_EQ(Pos(QStringLiteral("cd"), QStringLiteral("abcdef")), 3);
  EXPECT_EQ(Pos(QStringLiteral("x"), QStringLiteral("abcdef")), 0);
  EXPECT_EQ(Pos(QString(), QStringLiteral("abc")), 0);
  // The search starts at position 2 and so passes over the first "a", but the result 4 is still
  // counted from the start of the text.
  EXPECT_EQ(PosEx(QStringLiteral("a"), QStringLiteral("abca"), 2), 4);
  // A start outside the text finds nothing: 0 lies before the first position and 5 lies past the
  // four characters.
  EXPECT_EQ(PosEx(QStringLiteral("a"), QStringLiteral("abca"), 0), 0);
  EXPECT_EQ(PosEx(QStringLiteral("a"), QStringLiteral("abca"), 5), 0);
  EXPECT_EQ(PosEx(QStringLiteral("c"), QStringLiteral("abcabc"), 4), 6);
  EXPECT_EQ(Pos(QStringLiteral(","), QStringLiteral("1,2")), 2);
  EXPECT_EQ(Pos(QStringLiteral(","), QString()), 0);
}

// An end of a text may share the text's buffer: each side stays a text of its own, ended by a
// zero as every text is, whichever is written later.
TEST(StrUtilsTest, EndsOfATextAreTextsOfTheirOwn) {
  const QString line = QString::fromLatin1("12,345,6789,");
  QString rest = line;
  QStringList fields;
  // Cuts the line at its commas: p is 3, then 4, then 5, giving "12", "345" and "6789". The
  // closing comma leaves an empty rest, where Pos returns 0 and the loop ends without adding an
  // empty field.
  for (int p = Pos(QStringLiteral(","), rest); p > 0; p = Pos(QStringLiteral(","), rest)) {
    fields << Copy(rest, 1, p - 1);
    // The count is larger than what remains after the comma and relies on Copy to clamp it.
    rest = Copy(rest, p + 1, static_cast<int>(rest.size()));
    EXPECT_EQ(rest.utf16()[rest.size()], u'\0');
  }
  EXPECT_EQ(fields, QStringList({"12", "345", "6789"}));
  EXPECT_EQ(rest, "");
  QString whole = QString::fromLatin1("abcdefgh");
  QString tails[] = {Copy(whole, 2), Copy(whole, 3, 100), Copy(whole, 1)};
  // Writes on both sides of a possible sharing: at the end and the start of the source, and at the
  // end and inside of two tails. tails[1] is never written, so a change leaking through a shared
  // buffer would show there.
  tails[0] += u'X';
  whole += u'Y';
  whole[0] = u'Z';
  tails[2][1] = u'W';
  EXPECT_EQ(tails[0], "bcdefghX");
  EXPECT_EQ(tails[1], "cdefgh");
  EXPECT_EQ(tails[2], "aWcdefgh");
  EXPECT_EQ(whole, "ZbcdefghY");
  EXPECT_EQ(tails[1].utf16()[tails[1].size()], u'\0');
}

TEST(StrUtilsTest, CopyDeleteInsertClampTheirRanges) {
  const QString s = QStringLiteral("abcdef");
  EXPECT_EQ(Copy(s, 3), "cdef");
  EXPECT_EQ(Copy(s, 2, 3), "bcd");
  EXPECT_EQ(Copy(s, 5, 10), "ef");
  EXPECT_EQ(Copy(s, 7, 1), "");
  // Index 0 is taken as 1 and the count is kept, so two characters come back, not one.
  EXPECT_EQ(Copy(s, 0, 2), "ab");
  EXPECT_EQ(Copy(s, 2, -1), "");
  // One character, from the table of one-character texts or of its own: a text like any other,
  // which a change leaves alone.
  const QString wide = QStringLiteral("a\u00e9\u20ac");
  // The three characters are ASCII, Latin-1 beyond ASCII, and outside Latin-1. Position 0 again
  // counts as the first, and position 4, one past the end, gives an empty text.
  QString characters[] = {Copy(wide, 1, 1), Copy(wide, 2, 1), Copy(wide, 3, 1), Copy(wide, 0, 1),
                          Copy(wide, 4, 1)};
  EXPECT_EQ(characters[0], "a");
  EXPECT_EQ(characters[1], QStringLiteral("\u00e9"));
  EXPECT_EQ(characters[2], QStringLiteral("\u20ac"));
  EXPECT_EQ(characters[3], "a");
  EXPECT_EQ(characters[4], "");
  characters[0] += u'b';
  characters[1][0] = u'x';
  EXPECT_EQ(characters[0], "ab");
  EXPECT_EQ(characters[1], "x");
  // Copying the same characters again after the writes shows that no shared one-character text was
  // altered.
  EXPECT_EQ(Copy(wide, 1, 1), "a");
  EXPECT_EQ(Copy(wide, 2, 1), QStringLiteral("\u00e9"));
  EXPECT_EQ(characters[0].utf16()[characters[0].size()], u'\0');
  // Delete does not raise a low index as Copy does: index 0 removes nothing. A count reaching past
  // the end is cut, so {5, 10} removes just "ef".
  const struct {
    int Index, Count;
    const char* Result;
  } deletes[] = {
      {2, 3, "aef"}, {5, 10, "abcd"}, {0, 2, "abcdef"}, {7, 1, "abcdef"}, {2, 0, "abcdef"}};
  for (const auto& row : deletes) {
    // This copy shares its buffer with s, so Delete must detach it first, or later rows would
    // start from a shortened text.
    QString text = s;
    Delete(text, row.Index, row.Count);
    EXPECT_EQ(text, QString::fromLatin1(row.Result)) << row.Index << "," << row.Count;
  }
  // Insert clamps its position instead of ignoring the call: 99 appends and -5 puts the text in
  // front.
  const struct {
    int Index;
    const char* Result;
  } inserts[] = {{1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {99, "abcXY"}, {-5, "XYabc"}};
  for (const auto& row : inserts) {
    QString text = QStringLiteral("abc");
    Insert(QStringLiteral("XY"), text, row.Index);
    EXPECT_EQ(text, QString::fromLatin1(row.Result)) << row.Index;
  }
  EXPECT_EQ(StringOfChar(u'*', 3), "***");
  EXPECT_EQ(StringOfChar(u'*', -1), "");
}

}  // namespace
}  // namespace zt
