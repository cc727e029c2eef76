#include "shell/AppValidation.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

struct TCase {
  const char* Text;
  bool Expected;
};

TEST(AppValidationTest, EmailRule) {
  const TCase cases[] = {
      {"a@b.c", true},
      {"  user@example.com \t", true},
      {"@b.c", false},    // nothing before the "@"
      {"a@.c", false},    // dot right after the "@"
      {"a@b.", false},    // dot last
      {"a@bc", false},    // no dot
      {"a.b@cd", false},  // last dot before the "@"
      {"a@b@c.d", true},  // a second "@" is not examined
      {"a b@c.d", true},  // nor blanks inside
      {"ğü@şirket.com.tr", true},
      {"", false},
      {"   ", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(AppValidationTest, PasswordRule) {
  const TCase cases[] = {
      {"abc12", false},                     // five characters
      {"123456", false},                    // no letter
      {"abcdef", false},                    // no digit
      {"abc123", true},  {"ş    1", true},  // a Turkish letter, blanks and a digit
      {"ı!!!!7", true},  {"ªbc.!1", true},  // a letter between U+0080 and U+00FF counts
      {"abcde²", false},                    // a superscript is no decimal digit
      {"abcde٣", true},                     // an Arabic-Indic digit beyond U+00FF counts
      {"      ", false}, {" abc12", true},  // blanks count towards the length
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsStrongPassword(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

}  // namespace
}  // namespace zt
