/*
 * Drives the memory, bytes, string and file streams through writing, seeking and reading back,
 * then compares counts, positions and raw bytes. Reading and writing share one position, so a test
 * has to move it back before it reads what it wrote. Read answers a shortage with a smaller count,
 * while ReadBuffer and WriteBuffer throw. The file tests work in a QTemporaryDir that is removed
 * at scope end, and they use inner blocks so that one stream is closed before the next opens the
 * same path.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringStream.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <cmath>
#include <limits>

namespace zt {
namespace {

TEST(StreamsTest, MemoryStreamReadsWhatIsThereAndNoMore) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  EXPECT_EQ(stream.Position(), 6);
  EXPECT_EQ(stream.Size(), 6);
  char buffer[8] = {};
  stream.SetPosition(4);
  // Of six bytes, two lie behind position 4, so a request for eight yields two. At the end the
  // count is 0 and no exception is thrown.
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_EQ(QByteArray(buffer, 2), "ef");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  stream.SetPosition(3);
  try {
    stream.ReadBuffer(buffer, 4);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  // Seeking before the start is accepted; it is the later use of that position that fails, by a
  // count of 0 when reading and an exception when writing.
  stream.Seek(-1, soBeginning);
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_THROW(stream.WriteBuffer("x", 1), EWriteError);
}

TEST(StreamsTest, SeekingPastTheEndAndWritingLeavesZeros) {
  TMemoryStream stream;
  stream.WriteBuffer("ab", 2);
  // Position 4 comes from size 2 plus 2. The size does not follow until something is written
  // there.
  EXPECT_EQ(stream.Seek(2, soEnd), 4);
  EXPECT_EQ(stream.Size(), 2);
  stream.WriteBuffer("z", 1);
  // The explicit length of 5 is needed because the expected bytes contain zeros, at which a plain
  // C string would end.
  EXPECT_EQ(QByteArray(stream.Memory(), static_cast<int>(stream.Size())), QByteArray("ab\0\0z", 5));
  EXPECT_EQ(stream.Seek(-2, soCurrent), 3);
  // Shrinking pulls the position back from 3 to the new end at 1.
  stream.SetSize(1);
  EXPECT_EQ(stream.Position(), 1);
  // The bytes cut off keep lying in the stream's room: a gap over them still reads as zeros.
  stream.Seek(3, soBeginning);
  stream.WriteBuffer("q", 1);
  EXPECT_EQ(QByteArray(stream.Memory(), static_cast<int>(stream.Size())), QByteArray("a\0\0q", 4));
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(StreamsTest, WritingAStreamsOwnBytesPastItsEnd) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  // The source of each write is the stream's own buffer, which may have to move while it grows, so
  // the old bytes must stay readable until they are copied. Each pass doubles the content: 3 bytes
  // become 3 * 64 = 192 after six passes, and the last copy starts at 189.
  for (int i = 0; i < 6; ++i) stream.WriteBuffer(stream.Memory(), stream.Size());
  EXPECT_EQ(stream.Size(), 3 * 64);
  EXPECT_EQ(QByteArray(stream.Memory() + 189, 3), "abc");
}

// Room made ahead changes neither the size nor the content, and writing within it keeps the
// bytes where they are; a large room (backed by large pages where offered) behaves the same.
TEST(StreamsTest, ReservedRoomKeepsContentAndPlace) {
  // One room is 16 bytes, the other 3 MiB.
  for (const std::int64_t room : {std::int64_t(16), std::int64_t(3) << 20}) {
    TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    stream.Reserve(room);
    EXPECT_EQ(stream.Size(), 3);
    EXPECT_EQ(stream.Position(), 3);
    const char* memory = stream.Memory();
    // Together with "abc" this fills the reserved room to its last byte, the most that may be
    // written without the buffer moving.
    const QByteArray tail(static_cast<int>(room - 3), 'x');
    stream.WriteBuffer(tail.constData(), tail.size());
    EXPECT_EQ(stream.Memory(), memory) << room;
    EXPECT_EQ(stream.Size(), room);
    EXPECT_EQ(QByteArray(stream.Memory(), 4), "abcx");
    stream.Reserve(1);  // less than held: nothing changes
    EXPECT_EQ(stream.Size(), room);
    // Emptying also brings the position back to 0; otherwise the "z" would follow a gap of zeros.
    stream.SetSize(0);
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(QByteArray(stream.Memory(), static_cast<int>(stream.Size())), "z");
  }
}

TEST(StreamsTest, CopyFrom) {
  TBytesStream source(QByteArray("0123456789"));
  TMemoryStream target;
  source.SetPosition(3);
  EXPECT_EQ(target.CopyFrom(&source, 4), 4);
  EXPECT_EQ(QByteArray(target.Memory(), 4), "3456");
  // The source stood at 7, yet ten bytes arrive: a count of 0 rewinds it first. They are appended
  // to the four already there, which makes 14.
  EXPECT_EQ(target.CopyFrom(&source, 0), 10);  // all of it, from the start
  EXPECT_EQ(target.Size(), 14);
  // Two bytes are left at position 8, so a copy of five cannot be completed and throws.
  source.SetPosition(8);
  EXPECT_THROW(target.CopyFrom(&source, 5), EReadError);
}

TEST(StreamsTest, StringStreamIsUtf8) {
  TStringStream stream("Grüß");
  // G and r take one byte each, ü and ß two each.
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(stream.ReadString(4), "Gr\u00FC");  // a count of bytes
  // ReadString left the position at 4, where a write would overwrite the bytes of ß.
  stream.Seek(0, soEnd);
  stream.WriteString(" dich");
  EXPECT_EQ(stream.DataString(), "Grüß dich");
  EXPECT_EQ(stream.Bytes(), QString("Grüß dich").toUtf8());
  stream.SetPosition(stream.Size() - 2);
  EXPECT_EQ(stream.ReadString(100), "ch");
}

TEST(StreamsTest, FileStreamModesAndErrors) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.bin");
  {
    TFileStream created(path, fmCreate | fmShareExclusive);
    created.WriteBuffer("hello", 5);
    created.SetPosition(1);
    char c = 0;
    created.ReadBuffer(&c, 1);  // fmCreate also reads
    EXPECT_EQ(c, 'e');
  }
  {
    TFileStream file(path, fmOpenReadWrite | fmShareDenyNone);
    EXPECT_EQ(file.Size(), 5);
    // An opened file starts at position 0, so without this seek the "!" would replace the "h".
    file.Seek(0, soEnd);
    file.WriteBuffer("!", 1);
  }
  {
    TFileStream file(path, fmOpenRead);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 16), 6);
    EXPECT_EQ(QByteArray(buffer, 6), "hello!");
    EXPECT_THROW(file.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream file(path, fmCreate);  // empties it
    EXPECT_EQ(file.Size(), 0);
  }

  const QString missing = dir.filePath("missing.txt");
  try {
    TFileStream file(missing, fmOpenWrite);
    FAIL();
  } catch (const EFOpenError& e) {
    // The fixed start of the message is compared, and the size check requires that further text
    // follows it.
    EXPECT_TRUE(e.Message().startsWith(QString("Cannot open file \"%1\". ").arg(missing)))
        << e.Message().toStdString();
    EXPECT_GT(e.Message().size(), QString("Cannot open file \"%1\". ").arg(missing).size());
  }
  EXPECT_FALSE(QFile::exists(missing));  // an open for writing creates nothing
  // The parent directory does not exist, so creating fails, with an exception type separate from
  // the one for opening.
  const QString badDir = dir.filePath("no/such/dir/x.txt");
  try {
    TFileStream file(badDir, fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(e.Message().startsWith(QString("Cannot create file \"%1\". ").arg(badDir)));
  }
  // On POSIX a plain read-only open of a directory succeeds, so the stream has to refuse it
  // itself.
  EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError);
}

TEST(StreamsTest, FileStreamCreatesWithTheGivenRights) {
  QTemporaryDir dir;
  const QString path = dir.filePath("secret");
  { TFileStream file(path, fmCreate, 0600); }
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
  // The mask strips the file type, which st_mode holds beside the rights.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(StreamsTest, MemoryStreamFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.bin");
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  // Saving takes the whole content even though the position stands at the end; loading leaves the
  // position at 0, ready to read.
  stream.SaveToFile(path);
  TMemoryStream back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Size(), 3);
  EXPECT_EQ(back.Position(), 0);
  EXPECT_EQ(QByteArray(back.Memory(), 3), "abc");
  EXPECT_THROW(back.LoadFromFile(dir.filePath("none")), EFOpenError);
}

TEST(StreamsTest, BinaryValuesAreLittleEndian) {
  TMemoryStream stream;
  WriteUInt8(stream, 0xAB);
  WriteInt16LE(stream, -2);
  WriteInt32LE(stream, 0x01020304);
  WriteInt64LE(stream, -5);
  WriteUInt64LE(stream, 0xFFFFFFFFFFFFFFFFull);
  WriteDoubleLE(stream, 1.5);
  WriteLengthPrefixedUtf16(stream, "Aé");
  // Low bytes come first: -2 in 16 bits is fe ff, and 1.5 ends in f8 3f. The string is preceded by
  // its count of code units, 2, as four bytes, and has no closing zero.
  const QByteArray expected = QByteArray::fromHex(
      "ab"
      "feff"
      "04030201"
      "fbffffffffffffff"
      "ffffffffffffffff"
      "000000000000f83f"
      "02000000"
      "4100e900");
  EXPECT_EQ(QByteArray(stream.Memory(), static_cast<int>(stream.Size())), expected);

  // The data carries no type marks, so the reads must repeat the order of the writes exactly.
  stream.SetPosition(0);
  EXPECT_EQ(ReadUInt8(stream), 0xAB);
  EXPECT_EQ(ReadInt16LE(stream), -2);
  EXPECT_EQ(ReadInt32LE(stream), 0x01020304);
  EXPECT_EQ(ReadInt64LE(stream), -5);
  EXPECT_EQ(ReadUInt64LE(stream), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(ReadDoubleLE(stream), 1.5);
  EXPECT_EQ(ReadLengthPrefixedUtf16(stream), "Aé");
  EXPECT_THROW(ReadInt32LE(stream), EReadError);
}

TEST(StreamsTest, DamagedStringLengthsFailCleanly) {
  // A negative length, one unit more than is there (3 units need 6 bytes, 4 exist), and the
  // largest value, whose doubling into bytes does not fit 32 bits.
  for (std::int32_t length : {-1, 3, std::numeric_limits<std::int32_t>::max()}) {
    TMemoryStream stream;
    WriteInt32LE(stream, length);
    WriteUtf16LE(stream, "ab");  // 4 bytes: room for two code units only
    stream.SetPosition(0);
    EXPECT_THROW(ReadLengthPrefixedUtf16(stream), EReadError) << length;
  }
  TMemoryStream nan;
  WriteDoubleLE(nan, std::nan(""));
  nan.SetPosition(0);
  // NaN is unequal even to itself, so it cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(ReadDoubleLE(nan)));
}

}  // namespace
}  // namespace zt
