/*
 * Checks a dataset built from JSON text that can also be edited and written back as JSON. Loading
 * picks out the rows, derives the columns with types and sizes from the values, and opens the
 * query; a text without usable rows leaves it closed and without fields. The tests follow that
 * path from loading through reading, locating, deleting and posting to writing. The JSON text is
 * held in a string list, and giving the query a list through SetJSON rebuilds rows and columns.
 */
#include "services/JsonQuery.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TStringList.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QTimeZone>

namespace zt {
namespace {

std::unique_ptr<TZtJsonQuery> Load(const QString& json) {
  return TZtJsonQuery::CreateFromJSON(json);
}

// Every row's text of column 0, "<null>" for null.
QStringList Column0(TZtJsonQuery& query) {
  QStringList values;
  // Moves through the whole query and leaves it at the end, so a caller that needs a certain row
  // has to position it again.
  for (query.First(); !query.Eof(); query.Next())
    values << (query.Fields(0)->IsNull() ? QStringLiteral("<null>") : query.Fields(0)->AsString());
  return values;
}

TEST(JsonQueryTest, TextsWithoutRowsLeaveTheQueryClosed) {
  // Rows come from an array, either at the top or under the exact key "data"; a bare object, a
  // "Data" key or an object under "data" gives none. Elements that are not objects are passed
  // over, and objects without keys yield no columns to open with.
  for (const char* text : {"[]", "{}", "not json", "[1, \"x\"]", "[{}, {}]",
                           "{\"Data\": [{\"a\": 1}]}", "{\"data\": {\"a\": 1}}", "42"}) {
    auto query = Load(text);
    EXPECT_FALSE(query->Active()) << text;
    EXPECT_EQ(query->FieldCount(), 0) << text;
    EXPECT_EQ(query->RowCount(), 0) << text;
    EXPECT_FALSE(query->Found()) << text;
    EXPECT_EQ(query->GetJSONString(), "[]") << text;
  }
}

TEST(JsonQueryTest, NewQueryHoldsAnEmptyArrayAndStaysClosed) {
  TZtJsonQuery query;
  EXPECT_EQ(query.JSON()->Text().trimmed(), "[]");
  EXPECT_FALSE(query.Active());
  // Reads outside the columns or rows give an empty text instead of raising, even on a closed
  // query.
  EXPECT_EQ(query.FieldName(0), "");
  EXPECT_EQ(query.Value(0, 0), "");
  EXPECT_FALSE(query.KeyLocate("a", "x"));
}

TEST(JsonQueryTest, InfersColumnTypesAndSizesFromTheValues) {
  struct Case {
    const char* json;
    TFieldType type;
    int size;
    QStringList values;
  };
  // A column keeps its type only if its values agree: numbers with a text, or true with 1, turn it
  // into text. Null and missing keys have no say, and a column of nulls alone gets width 1. The
  // size is that of the longest text in characters, so the nested object, stored as {"k":[1,2]},
  // needs 11 and é counts as one.
  const Case cases[] = {
      {R"({"data": [{"a": 1}]})", TFieldType::ftFloat, 0, {"1"}},
      {R"([{"a": 1}, {"a": "x"}])", TFieldType::ftWideString, 1, {"1", "x"}},
      {R"([{"a": 1.5}, {"a": null}, {}])", TFieldType::ftFloat, 0, {"1.5", "<null>", "<null>"}},
      {R"([{"b": true}, {"b": false}])", TFieldType::ftBoolean, 0, {"True", "False"}},
      {R"([{"b": true}, {"b": 1}])", TFieldType::ftWideString, 4, {"true", "1"}},
      {R"([{"x": null}])", TFieldType::ftWideString, 1, {"<null>"}},
      {R"([{"o": {"k": [1, 2]}}])", TFieldType::ftWideString, 11, {R"({"k":[1,2]})"}},
      {R"([{"s": "é\"/"}])", TFieldType::ftWideString, 3, {"é\"/"}},
      {R"([1, "x", {"a": 2}])", TFieldType::ftFloat, 0, {"2"}},
  };
  for (const Case& c : cases) {
    auto query = Load(c.json);
    ASSERT_TRUE(query->Active()) << c.json;
    ASSERT_EQ(query->FieldCount(), 1) << c.json;
    EXPECT_EQ(query->Fields(0)->DataType(), c.type) << c.json;
    EXPECT_EQ(query->Fields(0)->Size(), c.size) << c.json;
    EXPECT_EQ(Column0(*query), c.values) << c.json;
  }
}

TEST(JsonQueryTest, ColumnsTakeFirstSeenOrderAndSpellingButRowsMatchExactly) {
  // NAME and Name share a column because names are compared without case when columns are
  // collected, so there are three columns and not four.
  auto query = Load(R"([{"b": 1}, {"a": 2, "b": 3}, {"NAME": "y"}, {"Name": "z"}])");
  ASSERT_EQ(query->FieldCount(), 3);
  EXPECT_EQ(query->FieldName(0), "b");
  EXPECT_EQ(query->FieldName(1), "a");
  EXPECT_EQ(query->FieldName(2), "NAME");
  EXPECT_EQ(query->FieldName(3), "");
  EXPECT_EQ(query->RowCount(), 4);
  EXPECT_EQ(query->Value(2, 2), "y");
  // The fourth row spells the name differently: its value is not read.
  query->SetRecNo(4);
  EXPECT_TRUE(query->FieldByName("NAME")->IsNull());
  EXPECT_EQ(query->RecNo(), 1 + 3);
}

TEST(JsonQueryTest, ATextBeyondTheWidestColumnIsRefusedWholly) {
  // One character over the limit of 32767, and only in the second row, so the check has to cover
  // all rows before the load may count as good.
  const QString tooLong = QString(R"([{"a": "x"}, {"a": "$"}])").replace("$", QString(32768, u'y'));
  EXPECT_THROW(TZtJsonQuery::CreateFromJSON(tooLong), EDatabaseError);
  auto query = Load(R"([{"a": "x"}])");
  TStringList lines;
  lines.SetText(tooLong);
  // A failed rebuild does not fall back to the rows loaded before: the query ends up closed and
  // without fields.
  EXPECT_THROW(query->SetJSON(&lines), EDatabaseError);
  EXPECT_FALSE(query->Active());
  EXPECT_EQ(query->FieldCount(), 0);
  // At the limit it loads.
  auto widest = Load(QString(R"([{"a": "$"}])").replace("$", QString(32767, u'y')));
  EXPECT_EQ(widest->Fields(0)->Size(), 32767);
  EXPECT_EQ(widest->Fields(0)->AsString().size(), 32767);
}

TEST(JsonQueryTest, ValueReadsAnyRowAndKeepsTheCurrentOne) {
  auto query = Load(R"([{"a": "r1"}, {"a": "r2"}, {"a": "r3"}])");
  // SetRecNo counts rows from 1 and Value counts them from 0, so record 3 is row 2. Reading row 0
  // has to leave record 3 current.
  query->SetRecNo(3);
  EXPECT_EQ(query->Value(0, 0), "r1");
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_EQ(query->Value(3, 0), "");
  EXPECT_EQ(query->Value(0, 1), "");
  EXPECT_EQ(query->Value(-1, 0), "");
  EXPECT_TRUE(query->Found());
}

TEST(JsonQueryTest, WritingJsonRebuilds) {
  auto query = Load(R"([{"a": 1}])");
  TStringList lines;
  // The text is broken in the middle of an object, so the lines must be joined before they are
  // parsed.
  lines.Add(R"([{"x": "one",)");
  lines.Add(R"(  "y": 2}])");
  query->SetJSON(&lines);
  ASSERT_EQ(query->FieldCount(), 2);
  EXPECT_EQ(query->FieldByName("x")->AsString(), "one");
  // A null list counts as an empty array: the query closes and its text is reset.
  query->SetJSON(nullptr);
  EXPECT_FALSE(query->Active());
  EXPECT_EQ(query->JSON()->Text().trimmed(), "[]");
  // The list passed below is the query's own, so its text must be read before the list is cleared
  // or overwritten, or nothing would be left to load.
  query->JSON()->SetText(R"([{"z": true}])");
  query->SetJSON(query->JSON());  // its own list: rebuilds from it
  EXPECT_TRUE(query->FieldByName("z")->AsBoolean());
}

TEST(JsonQueryTest, DeleteMarksRowsThatHaveADeletionFlag) {
  auto marked = Load(R"([{"id": "a", "Rec_Deleted": 0}, {"id": "b", "Rec_Deleted": 0}])");
  // With a deletion flag column the row stays and its flag becomes 1. The change is already
  // posted, as the browse state shows.
  marked->Delete();
  EXPECT_EQ(marked->RowCount(), 2);
  EXPECT_EQ(marked->FieldByName("REC_DELETED")->AsInteger(), 1);
  EXPECT_EQ(marked->State(), TDataSetState::dsBrowse);

  auto plain = Load(R"([{"id": "a"}, {"id": "b"}])");
  // Without that column the row is really removed, and the row after it becomes the current one.
  plain->Delete();
  EXPECT_EQ(plain->RowCount(), 1);
  EXPECT_EQ(plain->FieldByName("id")->AsString(), "b");
}

TEST(JsonQueryTest, KeyLocateIsCaseInsensitiveAndAcceptsAPrefix) {
  auto query = Load(R"([{"code": "AB-1"}, {"code": "xy-2"}, {"code": "XY-3"}])");
  // Starts from the last row to show that the search covers the rows before the current one. The
  // prefix XY fits rows 2 and 3, and the earlier one wins.
  query->Last();
  EXPECT_TRUE(query->KeyLocate("code", "XY"));
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_FALSE(query->KeyLocate("code", "zz"));
}

TEST(JsonQueryTest, PostWithDateRewriteFormatsDateFieldsForSql) {
  // A column is only as wide as its longest loaded value, so 25 characters leave room for the
  // dates set below, the longest of which has 19.
  auto query = Load(
      QString(
          R"([{"ORDERDATE": "$", "DATEEXPLANATION": "$", "DATE": null, "DUEDATE": "$", "BIRTHDATE": "$", "SHIPDATE": "$"}])")
          .replace("$", QString(25, u'x')));
  query->Edit();
  query->FieldByName("ORDERDATE")->SetAsString("2024-03-05T14:07:00");
  query->FieldByName("DATEEXPLANATION")->SetAsString("2024-03-05T14:07:00");
  query->FieldByName("DUEDATE")->SetAsString("next week");
  query->FieldByName("BIRTHDATE")->SetAsString("05.03.2024 14:07:09");
  query->FieldByName("SHIPDATE")->SetAsString("2024-03-05");
  // The name selects the fields to rewrite: DATEEXPLANATION contains DATE and yet keeps its text.
  // Null stays null, and a text that is no date, such as "next week", stays as it is. A date
  // without a time gets midnight.
  query->Post(true);
  EXPECT_EQ(query->FieldByName("ORDERDATE")->AsString(), "2024-03-05 14:07:00");
  EXPECT_EQ(query->FieldByName("DATEEXPLANATION")->AsString(), "2024-03-05T14:07:00");
  EXPECT_TRUE(query->FieldByName("DATE")->IsNull());
  EXPECT_EQ(query->FieldByName("DUEDATE")->AsString(), "next week");
  EXPECT_EQ(query->FieldByName("BIRTHDATE")->AsString(), "2024-03-05 14:07:09");
  EXPECT_EQ(query->FieldByName("SHIPDATE")->AsString(), "2024-03-05 00:00:00");

  // Without the flag, or outside editing, nothing is rewritten.
  query->Edit();
  query->FieldByName("DUEDATE")->SetAsString("2024-03-05T14:07:00");
  query->Post(false);
  EXPECT_EQ(query->FieldByName("DUEDATE")->AsString(), "2024-03-05T14:07:00");
  // The post before ended the edit, so there is no open edit left to post and the call raises.
  EXPECT_THROW(query->Post(true), EDatabaseError);
}

TEST(JsonQueryTest, DateRewriteMovesZonedTimesToLocalTime) {
  auto query = Load(QString(R"([{"ORDERDATE": "$"}])").replace("$", QString(25, u'x')));
  query->Edit();
  // The Z marks UTC. The expected text is converted with Qt's local zone, so the test holds
  // wherever the machine is set.
  query->FieldByName("ORDERDATE")->SetAsString("2024-03-05T14:07:00Z");
  query->Post(true);
  const QDateTime expected =
      QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc()).toLocalTime();
  EXPECT_EQ(query->FieldByName("ORDERDATE")->AsString(), expected.toString("yyyy-MM-dd HH:mm:ss"));
}

TEST(JsonQueryTest, WritesRowsBackAsCompactAsciiJson) {
  // In this raw string the backslash sequences belong to the JSON. On writing, 2.0 shrinks to 2, ç
  // becomes an escape so that the output is pure ASCII, and the slash stays plain. The second row
  // has no x and gets an explicit null.
  auto query = Load(
      R"([{"n": 2.0, "t": "ç\n\u0001/", "b": true, "x": null}, {"n": 0.1, "t": "", "b": false}])");
  query->SetRecNo(2);
  EXPECT_EQ(
      query->GetJSONString(),
      R"([{"n":2,"t":"\u00E7\n\u0001/","b":true,"x":null},{"n":0.1,"t":"","b":false,"x":null}])");
  // Writing visits all the rows, so it has to return to the one that was current.
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(TZtJsonQuery::DataSetToJSONString(nullptr), "[]");
}

TEST(JsonQueryTest, WriterTypesOtherDatasetsFieldsByKind) {
  TMemTable table;
  table.FieldDefs().Add("I", TFieldType::ftLargeint);
  table.FieldDefs().Add("C", TFieldType::ftCurrency);
  table.FieldDefs().Add("D", TFieldType::ftDateTime);
  table.FieldDefs().Add("F", TFieldType::ftFloat);
  table.CreateDataSet();
  table.Append();
  // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Written through
  // a double it would end in 992, so the writer has to treat large integers as integers.
  table.Fields(0)->SetAsLargeInt(9007199254740993LL);
  table.Fields(1)->SetAsFloat(12.5);
  table.Fields(2)->SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
  // A third has no finite decimal form, so the expected text shows the cut at 15 significant
  // digits.
  table.Fields(3)->SetAsFloat(1.0 / 3.0);
  table.Post();
  EXPECT_EQ(TZtJsonQuery::DataSetToJSONString(&table),
            R"([{"I":9007199254740993,"C":12.5,"D":"05.03.2024 14:07:00","F":0.333333333333333}])");
}

}  // namespace
}  // namespace zt
