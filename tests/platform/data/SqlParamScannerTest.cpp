/*
 * Finds the :name parameters in SQL text, gives their places and replaces them with question
 * marks, while colons inside literals, quoted names and comments stay untouched. The places found
 * by the scan are what the marker step works from, so both must use the same text.
 */
#include "platform/data/SqlParamScanner.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(SqlParamScannerTest, FindsParametersOnlyOutsideLiteralsQuotedNamesAndComments) {
  struct TCase {
    const char* Sql;
    QStringList Names;
  };
  // Repeats and letter case are kept as written. A doubled quote does not end a literal, a double
  // colon is a cast, and an unclosed literal or comment runs to the end of the text.
  const TCase cases[] = {
      {"INSERT INTO t VALUES (:name, :Age)", {"name", "Age"}},
      {"SELECT * FROM t WHERE a = :a OR b = :a", {"a", "a"}},
      {"SELECT ':no' || 'it''s :no' FROM t WHERE x = :yes", {"yes"}},
      {"SELECT \"col:no\", [a:no], `b:no` FROM t WHERE c=:c1", {"c1"}},
      {"SELECT 1 -- :no\n, :p /* :no\n :no */ + :q", {"p", "q"}},
      {"SELECT '14:07:00', x::int, :_p9 FROM t", {"_p9"}},
      {"SELECT :çay, : spaced, 'unclosed :no", {"çay"}},
      {"SELECT 1 /* open :no", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SqlParamNames(QString::fromUtf8(c.Sql)), c.Names) << c.Sql;
}

TEST(SqlParamScannerTest, TellsWhereEachParameterStands) {
  const std::vector<TSqlParamPlace> places = FindSqlParams("a=:x and b=:yz");
  ASSERT_EQ(places.size(), 2u);
  // Positions count from 0 at the colon, and lengths include it: ":yz" is 3 long.
  EXPECT_EQ(places[0].Position, 2);
  EXPECT_EQ(places[0].Length, 2);
  EXPECT_EQ(places[1].Position, 11);
  EXPECT_EQ(places[1].Length, 3);
}

TEST(SqlParamScannerTest, PutsAPositionalMarkerWhereEachParameterStands) {
  const struct {
    const char* Sql;
    const char* Marked;
  } cases[] = {
      {"INSERT INTO t VALUES (:name, :Age)", "INSERT INTO t VALUES (?, ?)"},
      {":a=:a", "?=?"},
      {"SELECT ':no', [a:no] -- :no\n, x::int, :çay/*:no*/",
       "SELECT ':no', [a:no] -- :no\n, x::int, ?/*:no*/"},
      {"SELECT 1", "SELECT 1"},
  };
  // Places refer to the original text: in ":a=:a" the second is at 3, though its marker lands at
  // 2.
  for (const auto& c : cases) {
    const QString sql = QString::fromUtf8(c.Sql);
    EXPECT_EQ(SqlWithPositionalMarkers(sql, FindSqlParams(sql)), QString::fromUtf8(c.Marked))
        << c.Sql;
  }
}

}  // namespace
}  // namespace zt
