#include "platform/rtl/RttiTypes.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// A type is found by its name without regard to case, whether the name is plain ASCII (the
// common case, keyed without Unicode case mapping) or holds other letters.
TEST(RttiTypeNamesTest, FindTypeIgnoresTheCaseOfAnyLetter) {
  static const TRttiDynamicArrayType ascii(QStringLiteral("TMixedCaseList"), detail::IntegerType());
  static const TRttiDynamicArrayType accented(QStringLiteral("TÄpfelÜberList"),
                                              detail::IntegerType());
  detail::RegisterTypeName(&ascii);
  detail::RegisterTypeName(&accented);
  for (const char* name : {"TMixedCaseList", "tmixedcaselist", "TMIXEDCASELIST"})
    EXPECT_EQ(FindType(QString::fromLatin1(name)), &ascii) << name;
  for (const QString& name : {QStringLiteral("TÄpfelÜberList"), QStringLiteral("täpfelüberlist"),
                              QStringLiteral("TÄPFELÜBERLIST")})
    EXPECT_EQ(FindType(name), &accented) << name.toStdString();
  EXPECT_EQ(FindType(QStringLiteral("TMixedCaseLis")), nullptr);
}

}  // namespace
}  // namespace zt
