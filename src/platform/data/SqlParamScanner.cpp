/*
 * Finds the named parameters of an SQL text and can replace them with positional markers. One pass
 * goes from left to right and jumps over quoted parts and comments whole, so a colon in them is
 * not looked at. The places it records are offsets into that same text, and the replacement relies
 * on them.
 */
#include "platform/data/SqlParamScanner.h"

namespace zt {

namespace {

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

// The position just after the quoted part that starts at `start` and ends with `close`; a
// doubled closing quote stands for itself.
qsizetype SkipQuoted(const QString& sql, qsizetype start, QChar close) {
  qsizetype i = start + 1;
  while (i < sql.size()) {
    if (sql.at(i) != close) {
      ++i;
      continue;
    }
    // A doubled quote is part of the content, as in 'it''s'. A bracketed name has no such rule
    // here: its first ] ends it.
    if (close != u']' && i + 1 < sql.size() && sql.at(i + 1) == close) {
      i += 2;
      continue;
    }
    return i + 1;
  }
  // Without a closing quote the rest of the text counts as quoted.
  return i;
}

qsizetype SkipLineComment(const QString& sql, qsizetype start) {
  const qsizetype end = sql.indexOf(u'\n', start);
  return end < 0 ? sql.size() : end + 1;
}

qsizetype SkipBlockComment(const QString& sql, qsizetype start) {
  const qsizetype end = sql.indexOf(QLatin1String("*/"), start + 2);
  return end < 0 ? sql.size() : end + 2;
}

}  // namespace

std::vector<TSqlParamPlace> FindSqlParams(const QString& sql) {
  std::vector<TSqlParamPlace> places;
  qsizetype i = 0;
  while (i < sql.size()) {
    const QChar c = sql.at(i);
    // At the last character this is a null character, which matches no case below, so a colon at
    // the very end starts nothing.
    const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
    if (c == u'\'' || c == u'"' || c == u'`') {
      i = SkipQuoted(sql, i, c);
    } else if (c == u'[') {
      i = SkipQuoted(sql, i, u']');
    } else if (c == u'-' && next == u'-') {
      i = SkipLineComment(sql, i);
    } else if (c == u'/' && next == u'*') {
      i = SkipBlockComment(sql, i);
    } else if (c == u':' && next == u':') {
      // Both colons are passed at once; otherwise the second one in a::text would start a
      // parameter named text.
      i += 2;
    } else if (c == u':' && IsNameChar(next)) {
      qsizetype end = i + 1;
      while (end < sql.size() && IsNameChar(sql.at(end))) ++end;
      // In "id = :id" this records the name id, position 5 and length 3, the colon included.
      places.push_back({sql.mid(i + 1, end - i - 1), i, end - i});
      i = end;
    } else {
      ++i;
    }
  }
  return places;
}

QStringList SqlParamNames(const QString& sql) {
  QStringList names;
  for (const TSqlParamPlace& place : FindSqlParams(sql)) names << place.Name;
  return names;
}

QString SqlWithPositionalMarkers(const QString& sql, const std::vector<TSqlParamPlace>& places) {
  QString text;
  text.reserve(sql.size());
  qsizetype copied = 0;
  for (const TSqlParamPlace& place : places) {
    // Copies the text between the last parameter and this one, so the places must belong to this
    // text and stand in ascending order.
    text += QStringView(sql).mid(copied, place.Position - copied);
    text += u'?';
    copied = place.Position + place.Length;
  }
  text += QStringView(sql).mid(copied);
  return text;
}

}  // namespace zt
