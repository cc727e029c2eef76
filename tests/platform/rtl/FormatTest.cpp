/*
 * Checks Format, which fills the percent directives of a pattern from a list of typed arguments.
 * The type of an argument counts as much as its value: it decides which directives accept it and
 * how many bits a negative integer shows in %u and %x. Failures raise EConvertError with one of
 * two messages, one for a directive that is malformed or does not suit its argument and one for a
 * missing argument.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt {
namespace {

// Shared by the tables of good and bad patterns; Text is null in the bad ones, whose loop does not
// read it.
struct TFormatRow {
  const char* Pattern;
  std::vector<TFormatArg> Args;
  const char* Text;
};

TEST(FormatTest, Directives) {
  // For integers the precision is a least digit count without the sign, and the width then pads
  // with spaces: -7 under %6.3d is two spaces and -007. An int -1 prints as 32 bits and an int64
  // -1 as 64. An index also moves the position for what follows, so %1:s %0:s %s gives b a b. A
  // star takes its number from the arguments ahead of the value.
  const TFormatRow rows[] = {
      {"%d-%s", {1, "a"}, "1-a"},
      {"%5d|%-5d|%.3d", {42, 42, -7}, "   42|42   |-007"},
      {"%-6.3d|%6.3d|%2d|%0d", {-7, -7, -123, 0}, "-007  |  -007|-123|0"},
      {"%D %S %U %X", {-5, "s", 5, 171}, "-5 s 5 AB"},
      {"%6x|%-6x|", {171, 171}, "    AB|AB    |"},
      {"%\u0663d|%-\u0663s|", {7, "a"}, "  7|a  |"},  // any decimal digit gives a width
      {"%d", {std::int64_t{-9223372036854775807LL - 1}}, "-9223372036854775808"},
      {"%u", {-1}, "4294967295"},
      {"%u", {std::int64_t{-1}}, "18446744073709551615"},
      {"%x %.4x %X", {255, 10, -1}, "FF 000A FFFFFFFF"},
      {"%x", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
      {"%f", {1.5}, "1.50"},
      {"%.1f|%.0f|%.0f", {2.25, 2.5, -0.4}, "2.3|3|0"},
      {"%8.2f|%-8.2f|", {3.14159, 3.14159}, "    3.14|3.14    |"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.000123456}, "-1.23E-004"},
      {"%g|%g|%.3g", {0.1, 1e20, 1234.5}, "0.1|1E020|1.23E003"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%m|%.0m", {1234.5, -2.0}, "$1,234.50|-$2"},
      {"%f", {Currency::FromScaled(12345)}, "1.23"},
      {"%.4f", {Currency::FromScaled(INT64_MAX)}, "922337203685477.5807"},
      {"%s|%.2s|%5s|%-5s|", {"abc", "abc", "ab", "ab"}, "abc|ab|   ab|ab   |"},
      {"%p", {reinterpret_cast<const void*>(0x1234)}, "0000000000001234"},
      {"100%%", {}, "100%"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d|%-*d|%.*f", {4, 7, 3, 8, 1, 2.25}, "   7|8  |2.3"},
      {"%s", {QStringLiteral("Açılacak")}, "Açılacak"},
      {"Bellek: %.1f MB (%s: %.1f MB)", {12.34, "Heap", 5.0}, "Bellek: 12.3 MB (Heap: 5.0 MB)"},
      {"%f", {HUGE_VAL}, "INF"},
      {"no directives", {1}, "no directives"},
  };
  // Patterns and texts hold Turkish letters and non-ASCII digits as UTF-8, which fromLatin1 would
  // garble.
  for (const TFormatRow& row : rows)
    EXPECT_EQ(Format(QString::fromUtf8(row.Pattern), row.Args), QString::fromUtf8(row.Text))
        << row.Pattern;
}

TEST(FormatTest, FloatsUseTheSettings) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  EXPECT_EQ(Format(QStringLiteral("%.2f %n"), {1.5, 1234.5}, fs), "1,50 1.234,50");
}

TEST(FormatTest, MismatchedOrMalformedDirectivesRaise) {
  // Nothing is converted silently: %d refuses 1.5, "1" and true, %f refuses an integer, and a
  // Currency fits %f but not %x. The other rows have an unknown letter, a pattern that ends inside
  // a directive, text where a star needs a number, and a width too large to accept.
  const TFormatRow rows[] = {
      {"%d", {1.5}, nullptr},          {"%f", {1}, nullptr},    {"%s", {1}, nullptr},
      {"%d", {"1"}, nullptr},          {"%d", {true}, nullptr}, {"%s", {false}, nullptr},
      {"%x", {Currency{}}, nullptr},   {"%p", {1}, nullptr},    {"%z", {1}, nullptr},
      {"abc%", {1}, nullptr},          {"%5", {1}, nullptr},    {"%*d", {"x", 1}, nullptr},
      {"%99999999999d", {1}, nullptr},
  };
  for (const TFormatRow& row : rows) {
    try {
      Format(QString::fromLatin1(row.Pattern), row.Args);
      ADD_FAILURE() << row.Pattern << ": no error";
    } catch (const EConvertError& e) {
      // The message quotes the whole pattern, not just the directive that failed.
      EXPECT_EQ(e.Message(), QStringLiteral("Format '%1' invalid or incompatible with argument")
                                 .arg(QString::fromLatin1(row.Pattern)));
    }
  }
}

TEST(FormatTest, MissingArgumentsRaise) {
  // Each pattern gets a single argument. The first runs out at its second directive, the next
  // points past the end of the list, and in the last the star uses up the argument as a width,
  // leaving no value to print.
  const char* rows[] = {"%d %d", "%2:d", "%*d"};
  for (const char* pattern : rows) {
    try {
      Format(QString::fromLatin1(pattern), {1});
      ADD_FAILURE() << pattern << ": no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("No argument for format '%1'").arg(pattern));
    }
  }
}

}  // namespace
}  // namespace zt
