/*
 * Puts bytes into a binary column and reads them back directly, through streams, through files and
 * from a SQLite query, checking that they come out unchanged. The fixture fills an in-memory table
 * with one posted record, so its tests begin in browse state and have to call Edit or Append
 * before they write, then Post. The query test stands apart from the fixture and builds its own
 * database in a temporary folder.
 */
#include "platform/data/BlobField.h"
#include "platform/data/MemTable.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/SqliteQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

// Every byte value, zeros and invalid UTF-8 included: nothing may be lost as text.
QByteArray AllBytes() {
  QByteArray bytes;
  // Values above 127 wrap to negative where char is signed, but the bit pattern stays: byte 200
  // reads back as 200 once it is unsigned.
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  return bytes;
}

class BlobFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Table.FieldDefs().Add("NAME", TFieldType::ftWideString);
    Table.FieldDefs().Add("DATA", TFieldType::ftBlob);
    Table.CreateDataSet();
    Table.Append();
    // The write has to stand between Append and Post, as a field refuses bytes in browse state.
    Blob()->SetBytes(AllBytes());
    Table.Post();
  }
  // Looks the field up on each call and gives null when the column's field is of another class.
  TBlobField* Blob() { return ObjectAs<TBlobField>(Table.FieldByName("DATA")); }

  QTemporaryDir Dir;
  TMemTable Table;
};

TEST_F(BlobFieldTest, BinaryColumnsGetBlobFieldsAndOthersDoNot) {
  ASSERT_NE(Blob(), nullptr);
  EXPECT_EQ(ObjectAs<TBlobField>(Table.FieldByName("NAME")), nullptr);
  for (TFieldType type : {TFieldType::ftBlob, TFieldType::ftBytes, TFieldType::ftGraphic})
    EXPECT_TRUE(TBlobField::IsBlobType(type));
  for (TFieldType type : {TFieldType::ftMemo, TFieldType::ftWideString, TFieldType::ftInteger})
    EXPECT_FALSE(TBlobField::IsBlobType(type));
}

TEST_F(BlobFieldTest, BytesGoInAndOutWhole) {
  EXPECT_EQ(Blob()->Bytes(), AllBytes());
  EXPECT_EQ(Blob()->BlobSize(), 256);
  const std::vector<std::uint8_t> bytes = Blob()->AsBytes();
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[200], 200);

  Table.Edit();
  Blob()->SetAsBytes({1, 0, 2});
  Table.Post();
  // The length is passed because the bytes contain a zero; without it the array would end after
  // the first byte.
  EXPECT_EQ(Blob()->Bytes(), QByteArray("\x01\x00\x02", 3));
  Table.Edit();
  Blob()->Clear();
  Table.Post();
  EXPECT_EQ(Blob()->BlobSize(), 0);
  EXPECT_TRUE(Blob()->IsNull());
}

TEST_F(BlobFieldTest, StreamsAndFilesCarryTheBytes) {
  TBytesStream stream;
  stream.WriteBuffer("ab", 2);
  // The position is 2 after "ab", so the stream ends up with 2 + 256 = 258 bytes.
  Blob()->SaveToStream(&stream);  // written at the stream's position
  EXPECT_EQ(stream.Bytes(), QByteArray("ab") + AllBytes());

  const QString file = Dir.filePath("blob.bin");
  Blob()->SaveToFile(file);
  // The load goes into a new record, whose field does not yet hold the expected bytes.
  Table.Append();
  Table.FieldByName("NAME")->SetAsString("copy");
  Blob()->LoadFromFile(file);
  Table.Post();
  EXPECT_EQ(Blob()->Bytes(), AllBytes());

  Table.Edit();
  // Saving left the position at the end; reading from there would give 0 bytes, not 258.
  Blob()->LoadFromStream(&stream);  // the whole stream, from its start
  Table.Post();
  EXPECT_EQ(Blob()->BlobSize(), 258);
  EXPECT_THROW(Blob()->LoadFromFile(Dir.filePath("missing.bin")), Exception);
}

TEST_F(BlobFieldTest, WritingNeedsEditState) {
  EXPECT_THROW(Blob()->SetBytes("x"), EDatabaseError);
}

// A BLOB column of a database query arrives as a blob field with the stored bytes.
TEST(BlobFieldQueryTest, QueriesGiveBlobColumnsBlobFields) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFDConnection connection;
  connection.Params()->SetValues("Database", dir.filePath("blob.db"));
  connection.Params()->SetValues("CreateDatabase", "True");
  connection.Open();
  TFDQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText("CREATE TABLE pictures (id INTEGER, data BLOB)");
  query.ExecSQL();
  query.SQL()->SetText("INSERT INTO pictures VALUES (1, x'00FF10')");
  query.ExecSQL();
  query.SQL()->SetText("SELECT id, data FROM pictures");
  query.Open();
  auto* blob = ObjectAs<TBlobField>(query.FieldByName("data"));
  ASSERT_NE(blob, nullptr);
  // The first byte is zero, so the length is needed here too.
  EXPECT_EQ(blob->Bytes(), QByteArray("\x00\xFF\x10", 3));
}

}  // namespace
}  // namespace zt
