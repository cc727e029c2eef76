/*
 * Calls the helper functions of the global object directly, without running a script. Most tests
 * are tables of inputs and expected results, and the odd-looking rows fix results that scripts can
 * see. The helpers differ in how they treat bad input: JSON, colour and decoding helpers return a
 * fallback value, while stream and file helpers throw.
 */
#include "api/GlobalObjectShared.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

namespace zt {
namespace {

// The path 'a.b.1' goes into a, then b, then takes index 1 of [10,20], giving 20. A missing
// member, a bad index, an empty step or a step into a plain text gives an empty result. Names are
// case-sensitive, and 1.50 keeps its final zero because the number is returned as written.
TEST(GlobalObjectSharedTest, ParseJsonPathFollowsMembersAndIndexes) {
  const QString json = QStringLiteral(R"({"a":{"b":[10,20]},"s":"x y","n":1.50,"t":true})");
  const struct {
    const char* Path;
    const char* Expected;
  } cases[] = {
      {"a.b.1", "20"}, {"a.b", "[10,20]"}, {"a.c", ""},  {"a.b.x", ""},
      {"a.b.5", ""},   {"a.b.-1", ""},     {"s", "x y"}, {"n", "1.50"},
      {"t", "true"},   {"A", ""},          {"a..b", ""}, {"s.x", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseJsonPath(json, QString::fromLatin1(c.Path)), QString::fromLatin1(c.Expected))
        << c.Path;
  EXPECT_EQ(ParseJsonPath(QStringLiteral("{broken"), QStringLiteral("a")), QString());
  EXPECT_EQ(ParseJsonPath(QStringLiteral("[1,2]"), QString()), QStringLiteral("[1,2]"));
}

// One and a half days are 1 whole day, 36 hours, 2160 minutes or 129600 seconds. The plurals
// 'days', 'hours' and 'minutes' all give seconds, and 'DAY' gives 0, so neither plurals nor
// capitals may be treated as the singular names. Swapping start and end changes nothing.
TEST(GlobalObjectSharedTest, DateDiffPartsAreSearchedInOrder) {
  const double start = 45000.0;
  const double end = start + 1.5;  // a day and a half later
  const struct {
    const char* Part;
    int Expected;
  } cases[] = {
      {"d", 1},          {"day", 1},          {"hh", 36},     {"hour", 36},
      {"n", 2160},       {"mi", 2160},        {"ss", 129600}, {"days", 129600},
      {"hours", 129600}, {"minutes", 129600}, {"x", 0},       {"DAY", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScriptDateDiff(QString::fromLatin1(c.Part), start, end), c.Expected) << c.Part;
    EXPECT_EQ(ScriptDateDiff(QString::fromLatin1(c.Part), end, start), c.Expected) << c.Part;
  }
}

TEST(GlobalObjectSharedTest, GuidTextHasTheUsualShape) {
  const QString guid = NewGuidText();
  ASSERT_EQ(guid.size(), 36);
  for (const int at : {8, 13, 18, 23}) EXPECT_EQ(guid.at(at), QLatin1Char('-'));
  EXPECT_EQ(guid, guid.toUpper());
  EXPECT_NE(guid, NewGuidText());
}

TEST(GlobalObjectSharedTest, ObfuscatedTextComesBackUnchanged) {
  for (const QString& text : {QStringLiteral("a"), QStringLiteral("Gizli değer: ışık ĞÜŞ"),
                              QStringLiteral("日本語のテキスト"), QString(100, QLatin1Char('x'))}) {
    const QString encrypted = XorBase64Encrypt(text);
    EXPECT_NE(encrypted, text);
    EXPECT_EQ(XorBase64Decrypt(encrypted), text);
  }
  EXPECT_EQ(XorBase64Encrypt(QString()), QString());
  EXPECT_EQ(XorBase64Decrypt(QString()), QString());
  // Text that is not Base64 decodes to an empty text and does not throw.
  EXPECT_EQ(XorBase64Decrypt(QStringLiteral("%%%not base64")), QString());
}

TEST(GlobalObjectSharedTest, Base64BreaksLongTextIntoLines) {
  TMemoryStream stream;
  stream.Write("abc", 3);
  EXPECT_EQ(StreamToBase64Text(&stream), QStringLiteral("YWJj"));
  // After the write the position is 3, yet all of 'abc' was encoded, so the function starts from
  // the beginning; it leaves the stream at 0.
  EXPECT_EQ(stream.Seek(0, soCurrent), 0);
  EXPECT_THROW(StreamToBase64Text(nullptr), EArgumentException);

  // Sixty bytes make 80 characters, so the break after 76 leaves 4 on the second line. Qt's
  // decoder skips the line break by default.
  const QString lines = Base64Lines(QByteArray(60, 'z'));  // 80 characters of Base64
  EXPECT_EQ(lines.indexOf(QStringLiteral("\r\n")), 76);
  EXPECT_EQ(QByteArray::fromBase64(lines.toLatin1()), QByteArray(60, 'z'));
}

TEST(GlobalObjectSharedTest, FilesAndStreamsRoundTrip) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("data.bin"));
  Base64ToFileWrite(path, QStringLiteral("AAEC/w=="));
  EXPECT_EQ(FileToBase64Text(path), QStringLiteral("AAEC/w=="));
  std::unique_ptr<TMemoryStream> stream(FileToMemoryStream(path));
  EXPECT_EQ(stream->Size(), 4);
  EXPECT_TRUE(DeleteFileIfExists(path));
  EXPECT_FALSE(DeleteFileIfExists(path));
  EXPECT_THROW(FileToBase64Text(path), Exception);
}

// Six digits get full alpha, eight digits keep their own, and unreadable or empty text becomes
// opaque black.
TEST(GlobalObjectSharedTest, HexTextsBecomeAlphaColours) {
  const struct {
    const char* Text;
    std::uint32_t Expected;
  } cases[] = {
      {"#FF0000", 0xFFFF0000u},   {"#80FF0000", 0x80FF0000u}, {"00FF00", 0xFF00FF00u},
      {"$12345678", 0x12345678u}, {"nonsense", 0xFF000000u},  {"", 0xFF000000u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HexToAlphaColor(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
}

// The upper bound is left out, so 1 to 3 yields only 1 and 2. If the bounds are equal or reversed,
// the first one comes back.
TEST(GlobalObjectSharedTest, RandomRangeStaysWithinItsBounds) {
  EXPECT_EQ(ScriptRandomRange(5, 5), 5);
  EXPECT_EQ(ScriptRandomRange(9, 3), 9);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(ScriptRandomRange(1, 3));
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace zt
