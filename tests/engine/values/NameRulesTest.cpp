/*
 * Checks the key under which names are compared without regard to case.
 */
#include "engine/values/NameRules.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

// Keys raise ASCII letters alone, wherever the first lower-case one stands.
TEST(NameRulesTest, KeysRaiseAsciiLettersOnly) {
  const struct {
    const char16_t* Name;
    const char16_t* Key;
  } cases[] = {
      {u"", u""},
      {u"F123", u"F123"},
      {u"___MAIN___", u"___MAIN___"},
      {u"result", u"RESULT"},
      {u"ABc", u"ABC"},
      {u"aBC", u"ABC"},
      {u"X_y1z", u"X_Y1Z"},
      {u"\u00e4b\u00c4c", u"\u00e4B\u00c4C"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf16(c.Name);
    EXPECT_EQ(NameKey(name), QString::fromUtf16(c.Key)) << name.toStdString();
  }
  // The two forms of a non-ASCII letter keep different keys, so names that differ only in such a
  // letter's case are different names.
  EXPECT_NE(NameKey(QString::fromUtf16(u"\u00e4")), NameKey(QString::fromUtf16(u"\u00c4")));
}

}  // namespace
}  // namespace zt::test
