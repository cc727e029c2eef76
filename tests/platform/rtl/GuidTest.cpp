/*
 * Checks GUIDs as text in both directions and the creation of new ones. Parsing takes hex digits
 * in either case but insists on the braces and the 8-4-4-4-12 grouping, while output is in
 * capitals. TryStringToGUID reports bad text through its result, StringToGUID by raising.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(GuidTest, TextRoundTrip) {
  TGUID guid = StringToGUID(QStringLiteral("{6f9619ff-8b86-D011-B42D-00C04FC964FF}"));
  EXPECT_EQ(guid.D1, 0x6F9619FFu);
  EXPECT_EQ(guid.D2, 0x8B86);
  EXPECT_EQ(guid.D3, 0xD011);
  // D4 holds the last eight bytes in text order, so it starts with the B42D group.
  EXPECT_EQ(guid.D4[0], 0xB4);
  EXPECT_EQ(guid.D4[7], 0xFF);
  EXPECT_EQ(GUIDToString(guid), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  EXPECT_EQ(GUIDToString(TGUID{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, CreatedGuidsAreVersion4AndDistinct) {
  TGUID a = CreateGUID();
  TGUID b = CreateGUID();
  EXPECT_FALSE(a == b);
  // A version 4 GUID is random except for fixed bits: the top four of D3 hold 4 and the top two of
  // D4[0] are binary 10.
  EXPECT_EQ(a.D3 >> 12, 4);
  EXPECT_EQ(a.D4[0] >> 6, 2);
  EXPECT_TRUE(IsEqualGUID(StringToGUID(GUIDToString(a)), a));
}

TEST(GuidTest, BadTextRaises) {
  // Apart from the empty text, each row spoils one detail. The row with a hyphen one place early
  // keeps the right length, so hyphen positions must be checked too.
  const char* rows[] = {"",
                        "6F9619FF-8B86-D011-B42D-00C04FC964FF",
                        "{6F9619FF-8B86-D011-B42D-00C04FC964F}",
                        "{6F9619FF-8B86-D011-B42D-00C04FC964FFF}",
                        "{6F9619FF+8B86-D011-B42D-00C04FC964FF}",
                        "{6F9619FG-8B86-D011-B42D-00C04FC964FF}",
                        "{6F9619F-F8B86-D011-B42D-00C04FC964FF}",
                        "(6F9619FF-8B86-D011-B42D-00C04FC964FF)"};
  for (const char* text : rows) {
    TGUID guid;
    EXPECT_FALSE(TryStringToGUID(QString::fromLatin1(text), guid)) << text;
  }
  try {
    StringToGUID(QStringLiteral("{bad}"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'{bad}' is not a valid GUID value");
  }
}

}  // namespace
}  // namespace zt
