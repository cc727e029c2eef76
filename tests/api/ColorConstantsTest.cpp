/*
 * Pins the colour constants of scripts from two sides: small scripts print values, and the native
 * table and registry are read directly. A change to the table's order, size or registration fails
 * here.
 */
#include "ScriptRegistryTestSupport.h"

#include "api/ColorConstants.h"
#include "api/ScriptRegistryDefine.h"

#include <QSet>

namespace zt::test {
namespace {

class ColorConstantsTest : public TApiRuntimeFixture {};

TEST_F(ColorConstantsTest, ScriptsReadColoursAsSignedArgbIntegers) {
  // With alpha in the top byte, opaque white is $FFFFFFFF, signed -1, and opaque black $FF000000,
  // signed -16777216. The mask $FFFFFF drops alpha, leaving the RGB digits.
  EXPECT_EQ(RunMain("begin\n"
                    "  Print(IntToStr(clWhite));\n"
                    "  Print(IntToStr(clBlack));\n"
                    "  Print(IntToStr(clNull));\n"
                    "  Print(IntToStr(clAlpha - clBlack));\n"
                    "  Print(IntToHex(clAliceblue and $FFFFFF, 6));\n"
                    "  Print(IntToHex(clGrey and $FFFFFF, 6));\n"
                    "end."),
            QStringList({"-1", "-16777216", "0", "0", "F0F8FF", "808080"}))
      << Log.join('\n').toStdString();
}

TEST_F(ColorConstantsTest, RebeccapurpleIsNotAColourOfScripts) {
  EXPECT_FALSE(RunMainError("begin\n  Print(IntToStr(clRebeccapurple));\nend.").isEmpty());
}

TEST_F(ColorConstantsTest, TheTableKeepsItsOrderAndHasEachNameOnce) {
  const auto colors = ScriptColorConstants();
  ASSERT_EQ(colors.size(), 155u);
  EXPECT_STREQ(colors.front().Name, "clAlpha");
  EXPECT_STREQ(colors[1].Name, "clAliceblue");
  EXPECT_STREQ(colors[82].Name, "clLightyellow");
  EXPECT_STREQ(colors[83].Name, "clLtGray");
  EXPECT_STREQ(colors[88].Name, "clCream");
  EXPECT_STREQ(colors[89].Name, "clLime");
  EXPECT_STREQ(colors[153].Name, "clYellowgreen");
  EXPECT_STREQ(colors.back().Name, "clNull");
  // Names are lowered first, so two entries differing just in letter case would collapse and bring
  // the count below 155.
  QSet<QString> names;
  for (const TScriptColorConstant& color : colors)
    names.insert(QString::fromLatin1(color.Name).toLower());
  EXPECT_EQ(names.size(), 155);
}

TEST_F(ColorConstantsTest, RegisteringTwiceLeavesOneConstantPerName) {
  Runtime->Prepare();
  TvxClass* library = SystemLibraryOf(Scripter());
  // The count is taken after Prepare, so a second registration that appended instead of reusing
  // entries would raise it.
  const int count = library->Properties.Count();
  RegisterColorConstants(Scripter());
  EXPECT_EQ(library->Properties.Count(), count);
}

}  // namespace
}  // namespace zt::test
