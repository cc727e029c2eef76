/*
 * Exercises a buffering layer over another stream: reads of uneven size, the three seek origins,
 * and writes inside and past the end of the data. Buffer and source have separate positions while
 * the buffer lives, so the write test lets it go out of scope before it looks at the source.
 */
#include "components/BufferedStream.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/TBytesStream.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// The second term breaks the period of 256 that i * 31 alone would have: byte 0 is 0 but byte 256
// is 1. Data read from a wrong offset is thus likely to show.
QByteArray Pattern(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 31 + i / 251);
  return bytes;
}

TEST(BufferedStream, ReadsAcrossWindowsAndStopsAtTheEnd) {
  const QByteArray bytes = Pattern(40000);
  TBytesStream source(bytes);
  TBufferedStream stream(&source);
  EXPECT_EQ(stream.Size(), 40000);
  QByteArray read(40000, '\0');
  EXPECT_EQ(stream.Read(read.data(), 100), 100);
  EXPECT_EQ(stream.Read(read.data() + 100, 39000), 39000);
  // 39100 bytes are consumed, so a request for 5000 gets the last 900. Reading at the end then
  // returns 0 and does not raise.
  EXPECT_EQ(stream.Read(read.data() + 39100, 5000), 900);
  EXPECT_EQ(read, bytes);
  char byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 0);
}

TEST(BufferedStream, SeekOrigins) {
  const QByteArray bytes = Pattern(20000);
  TBytesStream source(bytes);
  TBufferedStream stream(&source);
  struct Case {
    std::int64_t offset;
    int origin;
    std::int64_t position;
  } cases[] = {{16390, 0, 16390}, {-10, 1, 16380}, {-1, 2, 19999}, {5, 0, 5}, {16384, 1, 16389}};
  // Each case starts where the previous one ended, because the seek by -1 undoes the one-byte
  // read. So -10 from 16390 gives 16380, and 16384 from 5 gives 16389.
  for (const Case& c : cases) {
    EXPECT_EQ(stream.Seek(c.offset, c.origin), c.position);
    char byte = 0;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, bytes[qsizetype(c.position)]) << c.position;
    stream.Seek(-1, 1);
  }
  try {
    stream.Seek(0, 3);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TBufferedStream.Seek: invalid origin"));
  }
}

TEST(BufferedStream, WritesKeepTheBytesAroundThemAndGrowTheStream) {
  QByteArray expected = Pattern(20000);
  TBytesStream source(expected);
  {
    TBufferedStream stream(&source);
    stream.Seek(16380, 0);
    const QByteArray patch(10, 'x');
    EXPECT_EQ(stream.Write(patch.constData(), patch.size()), 10);
    stream.Seek(19995, 0);
    EXPECT_EQ(stream.Write(patch.constData(), patch.size()), 10);
    EXPECT_EQ(stream.Size(), 20005);
  }
  expected.replace(16380, 10, QByteArray(10, 'x'));
  // Only 5 of the 10 bytes overwrite old ones; the others lengthen the stream from 20000 to 20005.
  expected.replace(19995, 5, QByteArray(10, 'x'));
  EXPECT_EQ(source.Bytes().left(int(source.Size())), expected);
  // The stream is left where the buffer was.
  EXPECT_EQ(source.Position(), 20005);
}

}  // namespace
}  // namespace zt
