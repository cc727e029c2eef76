#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zt {

// Where a ":name" parameter stands in an SQL text: the colon's position and the length of the
// colon and the name.
struct TSqlParamPlace {
  QString Name;
  qsizetype Position = 0;
  qsizetype Length = 0;
};

// The ":name" parameters of an SQL text in the order they stand, a name as often as it stands. A
// colon inside a string literal ('...'), a quoted name ("...", [...], `...`) or a comment
// (-- to the end of the line, /* ... */) starts no parameter, and neither does a doubled colon.
std::vector<TSqlParamPlace> FindSqlParams(const QString& sql);
// The names alone, in the same order.
QStringList SqlParamNames(const QString& sql);
// The text with a "?" in the place of each parameter found in it, for databases that bind values
// by position; the n-th "?" stands for places[n - 1].
QString SqlWithPositionalMarkers(const QString& sql, const std::vector<TSqlParamPlace>& places);

}  // namespace zt
