/*
 * Colours script text in a memo by running regular expressions over each line as Qt asks for it.
 * The memo's constructor attaches a highlighter to the editor's document, and from then on Qt
 * calls highlightBlock when text changes. Key words, numbers, strings and comments are coloured in
 * that order, a later colour replacing an earlier one. A block state of 1 carries an open comment
 * from one line to the next.
 */
#include "platform/ui/CodeMemo.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/AlphaColor.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>

namespace zt {

ZT_DEFINE_CLASS(TUIPackMemo, TMemo)

namespace {

// All four colours are non-zero, so CharColor can answer 0 for a character without one.
constexpr TAlphaColor kKeyword = 0xFF1D4ED8;
constexpr TAlphaColor kString = 0xFFB45309;
constexpr TAlphaColor kNumber = 0xFF047857;
constexpr TAlphaColor kComment = 0xFF6B7280;

// Key words of VXO-Pascal, VXObject and Basic together: a script in any of them reads well.
const char* const kKeywords[] = {
    "and",      "array", "as",        "begin",   "break",    "case",     "class",  "const",
    "continue", "dim",   "div",       "do",      "downto",   "else",     "elseif", "end",
    "except",   "exit",  "false",     "finally", "for",      "function", "if",     "in",
    "is",       "loop",  "mod",       "new",     "next",     "nil",      "not",    "null",
    "of",       "or",    "procedure", "program", "property", "repeat",   "return", "sub",
    "then",     "to",    "true",      "try",     "type",     "unit",     "until",  "uses",
    "var",      "void",  "wend",      "while",   "with",     "xor",      "this",   "import",
};

class TScriptHighlighter : public QSyntaxHighlighter {
 public:
  explicit TScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    QStringList words;
    for (const char* word : kKeywords) words << QString::fromLatin1(word);
    // The word boundaries keep "end" inside "append" uncoloured, and the case option below lets
    // "Begin" and "BEGIN" match too.
    FKeywords.setPattern(QStringLiteral("\\b(%1)\\b").arg(words.join(QLatin1Char('|'))));
    FKeywords.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
  }

 protected:
  void highlightBlock(const QString& text) override {
    // The order matters because setFormat replaces what was set before: in 'if 12' the key word
    // and number colours give way to the string colour, and bold goes with them.
    Apply(text, FKeywords, kKeyword, true);
    Apply(text, FNumbers, kNumber, false);
    Apply(text, FStrings, kString, false);
    // A comment started on an earlier line ("{ ... }" or "(* ... *)" or "/* ... */") goes on.
    int start = 0;
    if (previousBlockState() == 1) {
      const int end = text.indexOf(QRegularExpression(QStringLiteral("\\}|\\*\\)|\\*/")));
      if (end < 0) {
        // No closing mark on this line, so all of it is comment and the state stays 1. An empty
        // line comes this way too, so blank lines do not end a comment.
        Color(0, int(text.size()), kComment, false);
        setCurrentBlockState(1);
        return;
      }
      Color(0, end + 2, kComment, false);
      start = end + 1;
    }
    // A block keeps its state between runs, so a line whose comment was since closed or deleted
    // must be set back to 0, or the lines after it would stay comments.
    setCurrentBlockState(0);
    auto it = FComments.globalMatch(text, start);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      const QString opened = m.captured(0);
      const bool block =
          (opened.startsWith(QLatin1Char('{')) && !opened.endsWith(QLatin1Char('}'))) ||
          (opened.startsWith(QLatin1String("(*")) &&
           (!opened.endsWith(QLatin1String("*)")) || opened.size() < 4)) ||
          (opened.startsWith(QLatin1String("/*")) &&
           (!opened.endsWith(QLatin1String("*/")) || opened.size() < 4));
      Color(int(m.capturedStart()), int(m.capturedLength()), kComment, false);
      if (block) setCurrentBlockState(1);
    }
  }

 private:
  void Apply(const QString& text, const QRegularExpression& re, TAlphaColor color, bool bold) {
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      Color(int(m.capturedStart()), int(m.capturedLength()), color, bold);
    }
  }
  void Color(int start, int length, TAlphaColor color, bool bold) {
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    if (bold) format.setFontWeight(QFont::Bold);
    setFormat(start, length, format);
  }

  QRegularExpression FKeywords;
  QRegularExpression FNumbers{QStringLiteral("\\b\\d+(\\.\\d+)?\\b|\\$[0-9A-Fa-f]+")};
  // A doubled quote needs no case of its own: 'it''s' matches as two strings side by side. A quote
  // without a partner on the line matches nothing.
  QRegularExpression FStrings{QStringLiteral("'[^']*'|\"[^\"]*\"")};
  // An unclosed block comment matches up to the end of the line, which is what lets highlightBlock
  // see that it is open.
  QRegularExpression FComments{
      QStringLiteral("//.*$|\\{[^}]*\\}?|\\(\\*.*?(\\*\\)|$)|/\\*.*?(\\*/|$)")};
};

}  // namespace

TUIPackMemo::TUIPackMemo(TComponent* owner) : TMemo(owner) {
  SetWordWrap(false);
  Font()->SetFamily(QStringLiteral("DejaVu Sans Mono"));
  // The cast is unchecked: it relies on TMemo's editor being a QPlainTextEdit.
  auto* plain = static_cast<QPlainTextEdit*>(Editor());
  // The document owns the highlighter.
  new TScriptHighlighter(plain->document());
}

TAlphaColor TUIPackMemo::CharColor(int line, int column) const {
  auto* plain = static_cast<QPlainTextEdit*>(Editor());
  const QTextBlock block = plain->document()->findBlockByNumber(line);
  if (!block.isValid()) return 0;
  // The highlighter's colours live in the block's layout and not in the document's own character
  // formats. A range with start 4 and length 3 covers columns 4 to 6.
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (column >= range.start && column < range.start + range.length)
      return FromQColor(range.format.foreground().color());
  return 0;
}

ZT_RTTI_CLASS(TUIPackMemo) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
}

}  // namespace zt
