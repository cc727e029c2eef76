/*
 * Checks the text of a signed memory change and of the memory summary line, whichever decimal
 * separator is in force.
 */
#include "runtime/MemoryInfo.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace zt {
namespace {

TEST(MemoryInfoTest, ChangesCarryTheirSign) {
  const QChar sep = FormatSettings().DecimalSeparator;
  struct Case {
    double Value;
    const char* Expected;
  };
  // The sign follows the rounded figure: -0.04 rounds to zero and shows "+0.0", while -0.06 rounds
  // to "-0.1".
  const Case cases[] = {{-2.5, "-2.5"},  {0.0, "+0.0"},   {1.26, "+1.3"},
                        {-0.04, "+0.0"}, {-0.06, "-0.1"}, {12.0, "+12.0"}};
  for (const Case& c : cases)
    EXPECT_EQ(SignedMBText(c.Value), QString::fromLatin1(c.Expected).replace(u'.', sep)) << c.Value;
}

TEST(MemoryInfoTest, SummaryNamesBothFigures) {
  // \D stands for the decimal separator, which depends on the format settings.
  EXPECT_TRUE(QRegularExpression(R"(^Bellek: \d+\D\d MB \(malloc: \d+\D\d MB\)$)")
                  .match(MemorySummary())
                  .hasMatch())
      << MemorySummary().toStdString();
}

}  // namespace
}  // namespace zt
