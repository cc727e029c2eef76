/*
 * Rewrites script source, design text and engine messages as plain text, by patterns and line
 * scans instead of a parser. The source functions unify line breaks and bring the FORM and CLASS
 * directives into a commented spelling. FixupDesignResource gathers the event lines of a design
 * into one list near its top, and the message functions correct, shorten or take apart error
 * texts. No state is kept between calls, so each function works on just the text it is given, and
 * the caller decides the order.
 */
#include "runtime/ScriptSourceRewrite.h"

#include "runtime/ErrorTranslator.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <vector>

namespace zt {

namespace {

constexpr auto kCi = QRegularExpression::CaseInsensitiveOption;

// Replaces every match with the text `replace` builds from it; the texts are taken literally.
QString ReplaceMatches(const QString& text, const QRegularExpression& pattern,
                       const std::function<QString(const QRegularExpressionMatch&)>& replace) {
  QString result;
  qsizetype copied = 0;
  auto it = pattern.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    result += text.mid(copied, match.capturedStart() - copied);
    result += replace(match);
    copied = match.capturedEnd();
  }
  // Adds the rest after the last match; without a match this is the whole text.
  result += text.mid(copied);
  return result;
}

bool StartsWithCi(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The form itself can appear under any of these three names, in any letter case;
// FixupDesignResource writes them all as Self.
bool IsOwnerSelf(const QString& owner, const QString& unitName) {
  return owner.compare(QLatin1String("Form1"), Qt::CaseInsensitive) == 0 ||
         owner.compare(unitName, Qt::CaseInsensitive) == 0 ||
         owner.compare(QLatin1String("Self"), Qt::CaseInsensitive) == 0;
}

QString LeadingWhiteSpace(const QString& line) {
  qsizetype n = 0;
  while (n < line.size() && (line.at(n) == u' ' || line.at(n) == u'\t')) ++n;
  return line.left(n);
}

// Blank text, text that is not a number and a number too large for int all give 0.
int WholeNumberOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Cuts everything up to code 32 at both ends, null characters included. Unlike QString::trimmed,
// it leaves a non-breaking space in place.
QString TrimControls(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 32) ++first;
  while (last > first && text.at(last - 1).unicode() <= 32) --last;
  return text.mid(first, last - first);
}

QString NormalizeScriptSource(const QString& source) {
  QString text = source;
  // Pairs are reduced first, so that the next step does not make two breaks out of one:
  // "a\r\nb\rc" becomes three lines with \r\n between them, and the line count stays the same.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  // Turns List.Items.Add('x') into List.AddItem('x'), also with blanks around the second dot or
  // before the parenthesis.
  static const QRegularExpression itemsAdd(QStringLiteral("\\.Items\\s*\\.\\s*Add\\s*\\("), kCi);
  text.replace(itemsAdd, QStringLiteral(".AddItem("));
  return text;
}

// Takes each event line out of its object and lists it as a binding under SaveEvents.Strings.
// Within "object Button1: TButton" the line "OnClick = Go" yields 'Button1.OnClick=Go' and is
// replaced by "HitTest = True". A blank design comes back unchanged.
QString FixupDesignResource(const QString& design, const QString& unitName) {
  if (TrimControls(design).isEmpty()) return design;
  const QString unit = unitName.trimmed();
  QStringList lines = design.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);

  QStringList output;
  QStringList bindings;
  // The names of the objects open at this point, innermost last; an event line belongs to the last
  // one.
  std::vector<QString> objects;
  bool skipping = false;
  static const QRegularExpression objectWord(QStringLiteral("object"), kCi);
  for (const QString& line : lines) {
    const QString trimmed = line.trimmed();
    // A list already in the design is left out up to the line that holds just the closing
    // parenthesis. The new list is built from the event lines alone.
    if (skipping) {
      if (trimmed == QLatin1String(")")) skipping = false;
      continue;
    }
    if (StartsWithCi(trimmed, QStringLiteral("SaveEvents.Strings"))) {
      skipping = true;
      continue;
    }
    if (StartsWithCi(trimmed, QStringLiteral("object"))) {
      // From "object Button1: TButton" the part before the colon is kept and the word object
      // removed, leaving "Button1".
      QString name = trimmed.section(u':', 0, 0);
      name.remove(objectWord);
      objects.push_back(name.trimmed());
      output << line;
      continue;
    }
    if (trimmed.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
      // A surplus end is copied to the output but has no name to remove.
      if (!objects.empty()) objects.pop_back();
      output << line;
      continue;
    }
    if (StartsWithCi(trimmed, QStringLiteral("On")) && trimmed.contains(u'=')) {
      const qsizetype eq = trimmed.indexOf(u'=');
      const QString event = trimmed.left(eq).trimmed();
      const QString handler = trimmed.mid(eq + 1).trimmed();
      QString owner = objects.empty() ? unit : objects.back();
      if (IsOwnerSelf(owner, unit)) owner = QStringLiteral("Self");
      // Without a handler or an owner there is no binding to write, yet the event line is still
      // taken out.
      if (!handler.isEmpty() && !owner.isEmpty())
        bindings << QStringLiteral("%1.%2=%3").arg(owner, event, handler);
      const bool click = event.compare(QLatin1String("OnClick"), Qt::CaseInsensitive) == 0 ||
                         event.compare(QLatin1String("OnTap"), Qt::CaseInsensitive) == 0;
      // A control receives clicks only while its hit test is on, so an object with a click event
      // gets it switched on, at the indent of the line it replaces. The form itself needs no such
      // line.
      if (owner != QLatin1String("Self") && click)
        output << LeadingWhiteSpace(line) + QStringLiteral("HitTest = True");
      continue;
    }
    output << line;
  }
  if (!bindings.isEmpty() && !output.isEmpty()) {
    QStringList block{QStringLiteral("  SaveEvents.Strings = (")};
    for (const QString& binding : bindings) block << QStringLiteral("    '") + binding + u'\'';
    block << QStringLiteral("  )");
    // The block goes directly below the first output line, which is the form's own object line
    // when the design starts with it. Counting the index up keeps the block in order.
    for (qsizetype i = 0; i < block.size(); ++i) output.insert(1 + i, block.at(i));
  }
  return output.join(QLatin1String("\r\n"));
}

// Only an object line without indent matches, so nested objects are passed over: "object Form1:
// TForm1" gives TForm1. With no such line, the unit Main gives TMain.
QString DesignFormClassName(const QString& design, const QString& unitName) {
  static const QRegularExpression objectLine(QStringLiteral("(?m)^object\\s+\\S+\\s*:\\s*(\\S+)"));
  const QRegularExpressionMatch match = objectLine.match(design);
  return match.hasMatch() ? match.captured(1) : QStringLiteral("T") + unitName;
}

QString RewriteFormDirective(const QString& source, const QString& formClassName,
                             const QString& unitName) {
  static const QRegularExpression present(QStringLiteral("\\{\\$FORM\\s"));
  // The directive goes below the last line rather than in front of the first: put in front, it
  // moved every line down by one, and each error and debugger line named the line below the
  // user's. The compiler reads it wherever it stands.
  if (!present.match(source).hasMatch()) {
    // An unfinished last line is ended first; otherwise the directive would be joined to the
    // user's code.
    const bool lineEnded = source.isEmpty() || source.endsWith(u'\n') || source.endsWith(u'\r');
    return source + (lineEnded ? QString() : QStringLiteral("\r\n")) +
           QStringLiteral("//{$FORM %1, %2").arg(formClassName, unitName) + QStringLiteral("\r\n");
  }
  // The optional slashes belong to the match, so a directive already commented out does not get
  // them twice. The class name is replaced, while the second argument is kept as the source had
  // it.
  static const QRegularExpression directive(
      QStringLiteral("(?://[ \\t]*)?\\{\\$FORM\\s*([^,\\}]+?)\\s*,\\s*([^\\}]+?)\\s*\\}"), kCi);
  return ReplaceMatches(source, directive, [&](const QRegularExpressionMatch& m) {
    return QStringLiteral("//{$FORM ") + formClassName + QStringLiteral(", ") + m.captured(2);
  });
}

QString RewriteClassDirective(const QString& source) {
  // Runs before the general pattern, which stops at the first closing brace: on {$CLASS T{Main}}
  // it would capture "T{Main" and leave a brace behind. Here the result is //{$CLASS TMain}.
  static const QRegularExpression bracedName(
      QStringLiteral("(?://[ \\t]*)?\\{\\$CLASS\\s+T\\{([A-Za-z_][A-Za-z0-9_]*)\\}\\s*\\}?"), kCi);
  QString text = ReplaceMatches(source, bracedName, [](const QRegularExpressionMatch& m) {
    return QStringLiteral("//{$CLASS T") + m.captured(1) + u'}';
  });
  static const QRegularExpression present(QStringLiteral("\\{\\$CLASS\\s"));
  if (!present.match(text).hasMatch()) return text;
  static const QRegularExpression directive(
      QStringLiteral("(?://[ \\t]*)?\\{\\$CLASS\\s*([^\\}]+?)\\s*\\}"), kCi);
  return ReplaceMatches(text, directive, [](const QRegularExpressionMatch& m) {
    return QStringLiteral("//{$CLASS ") + m.captured(1) + u'}';
  });
}

// Moves a reported position up one row when that row is empty and the row above is not. With row 5
// empty and text in row 4, "5,3" becomes "4,3". A message without a position, or a call without
// source text, returns the message as it came.
QString FormatRuntimeError(const QString& message, const QString& sourceText) {
  static const QString kPosition = QStringLiteral("Source position:");
  const qsizetype at = message.indexOf(kPosition);
  if (at < 0 || sourceText.isEmpty()) return message;
  qsizetype start = at + kPosition.size();
  while (start < message.size() && (message.at(start) == u' ' || message.at(start) == u'\t'))
    ++start;
  qsizetype end = start;
  // Takes the whole run of digits, commas and blanks, so that row and column are replaced
  // together.
  while (end < message.size()) {
    const QChar c = message.at(end);
    if (!(c == u' ' || c == u'\t' || c == u',' || c.isDigit())) break;
    ++end;
  }
  const QString token = message.mid(start, end - start).trimmed();
  const int row = WholeNumberOrZero(token.section(u',', 0, 0));
  const int column = WholeNumberOrZero(token.section(u',', 1));
  // Row 1 has no row above it, and an unreadable row counts as 0, so neither is moved. A missing
  // column is written as 0.
  if (row > 1 && SourceLineAt(sourceText, row).isEmpty() &&
      !SourceLineAt(sourceText, row - 1).isEmpty())
    return message.left(start) + QStringLiteral("%1,%2").arg(row - 1).arg(column) +
           message.mid(end);
  return message;
}

// Drops the stack dump and puts the rest on one line. One pass over four blanks still leaves two,
// so the replacement is repeated until no double blank remains.
QString CompactExceptionText(const QString& message) {
  QString text = message.trimmed();
  const qsizetype stack = text.indexOf(QLatin1String("Stack content is:"));
  if (stack >= 0) text.truncate(stack);
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(u'\n', u' ');
  text.replace(u'\r', u' ');
  while (text.contains(QLatin1String("  "))) text.replace(QLatin1String("  "), QLatin1String(" "));
  return text.trimmed();
}

void ParseErrorLocation(const QString& message, QString& unitName, int& line) {
  unitName.clear();
  line = 0;
  static const QString kLibrary = QStringLiteral("File library ");
  const qsizetype libraryAt = message.indexOf(kLibrary);
  if (libraryAt >= 0) {
    const QString rest = message.mid(libraryAt + kLibrary.size());
    unitName = rest.section(u':', 0, 0).trimmed();
  }
  static const QString kPosition = QStringLiteral("Source position:");
  const qsizetype positionAt = message.indexOf(kPosition);
  if (positionAt >= 0)
    line =
        WholeNumberOrZero(message.mid(positionAt + kPosition.size()).trimmed().section(u',', 0, 0));
}

}  // namespace zt
