/*
 * Checks that equal texts made permanent share one set of characters, outside reference counting,
 * and that writing to a copy leaves those characters alone. Sharing is detected by comparing
 * constData() pointers, since equal contents alone would not prove it.
 */
#include "platform/rtl/PermanentText.h"

#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(PermanentTextTest, SameCharactersShareOneUncountedPlace) {
  const QString first = PermanentText(QString::fromUtf8("permanent-abc"));
  // Joined at run time, so this text starts with a buffer of its own, and equal pointers below can
  // come only from PermanentText.
  const QString second = PermanentText(QString::fromUtf8("permanent-ab") + QLatin1Char('c'));
  EXPECT_EQ(first, QStringLiteral("permanent-abc"));
  EXPECT_TRUE(IsUncountedText(first));
  EXPECT_EQ(first.constData(), second.constData());
  // Asking again for a permanent text gives the same one.
  EXPECT_EQ(PermanentText(first).constData(), first.constData());
}

TEST(PermanentTextTest, TextsLeftCountedComeBackAsGiven) {
  QString empty(0, Qt::Uninitialized);
  QString longText(4096, QLatin1Char('x'));
  // The list holds copies that share their characters with the originals, so an unchanged pointer
  // means PermanentText returned its argument untouched.
  for (const QString& text : {empty, longText}) {
    const QString result = PermanentText(text);
    EXPECT_EQ(result, text);
    EXPECT_EQ(result.constData(), text.constData());
  }
}

// A change to a copy never reaches the permanent characters, whichever way it is made.
TEST(PermanentTextTest, ChangedCopiesBecomeTextsOfTheirOwn) {
  const QString permanent = PermanentText(QString::fromUtf8("permanent-xyz"));
  QString appended = permanent;
  appended.append(QLatin1Char('!'));
  QString written = permanent;
  written[0] = QLatin1Char('P');
  Variant held(permanent);
  held.AppendString(QStringLiteral("?"));
  Variant copied;
  copied = held;
  EXPECT_EQ(appended, QStringLiteral("permanent-xyz!"));
  EXPECT_EQ(written, QStringLiteral("Permanent-xyz"));
  EXPECT_EQ(held.AsWideStringUnchecked(), QStringLiteral("permanent-xyz?"));
  EXPECT_EQ(copied.AsWideStringUnchecked(), QStringLiteral("permanent-xyz?"));
  EXPECT_EQ(permanent, QStringLiteral("permanent-xyz"));
  // Looks the text up afresh, which would fail if one of the writes above had reached the stored
  // characters.
  EXPECT_EQ(PermanentText(QString::fromUtf8("permanent-xyz")).constData(), permanent.constData());
}

}  // namespace
}  // namespace zt
