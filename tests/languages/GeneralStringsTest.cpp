#include "engine/support/QtPrinters.h"
#include "languages/GeneralTestSupport.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

struct TExpression {
  const char* Source;
  const char* Printed;
};

// Each expression is printed by a one-line script; errors print as "error: " and the message.
QString PrintedExpression(const char* expression) {
  return Printed(QStringLiteral("begin Print(%1); end.").arg(QString::fromUtf8(expression)));
}

class GeneralExpressionTest : public ::testing::TestWithParam<TExpression> {};

// An expected error names only the message: the runtime error around it adds the instruction and
// the source position.
TEST_P(GeneralExpressionTest, Prints) {
  const QString printed = PrintedExpression(GetParam().Source);
  const QString expected = QString::fromUtf8(GetParam().Printed);
  if (expected.startsWith(QLatin1String("error: ")))
    EXPECT_TRUE(printed.startsWith(QLatin1String("error: ")) && printed.contains(expected.mid(7)))
        << GetParam().Source << " printed " << printed.toStdString();
  else
    EXPECT_EQ(printed, expected) << GetParam().Source;
}

INSTANTIATE_TEST_SUITE_P(
    Strings, GeneralExpressionTest,
    ::testing::Values(
        TExpression{"UpperCase('abc') + LowerCase('DeF')", "ABCdef"},
        TExpression{"CompareStr('a', 'b') < 0", "True"},
        TExpression{"CompareText('ABC', 'abc')", "0"},
        TExpression{"AnsiCompareText('Äb', 'äB')", "0"},
        TExpression{"'[' + Trim('  x ') + TrimLeft(' y ') + TrimRight(' z ') + ']'", "[xy  z]"},
        TExpression{"IsValidIdent('_a1')", "True"}, TExpression{"IsValidIdent('a.b')", "False"},
        TExpression{"Copy('abcdef', 3)", "cdef"}, TExpression{"Copy('abcdef', 2, 3)", "bcd"},
        TExpression{"Copy('abcdef', 9, 2)", ""}, TExpression{"Pos('cd', 'abcdef')", "3"},
        TExpression{"Pos('x', 'abcdef')", "0"}, TExpression{"Length('hello')", "5"},
        TExpression{"Length(12345)", "5"}, TExpression{"Length(VarArrayCreate([1, 3], 12))", "3"},
        TExpression{"Ord('A')", "65"}, TExpression{"Ord('')", "0"}, TExpression{"Chr(65)", "A"},
        TExpression{"VarToStr(12)", "12"}));

INSTANTIATE_TEST_SUITE_P(
    Conversions, GeneralExpressionTest,
    ::testing::Values(
        TExpression{"IntToStr(1234567890123)", "1234567890123"},
        TExpression{"IntToHex(255, 4)", "00FF"}, TExpression{"StrToInt('-42')", "-42"},
        TExpression{"StrToInt('4x')", "error: '4x' is not a valid integer value"},
        TExpression{"StrToIntDef('4x', 7)", "7"},
        // Short runs of digits alone and the forms around them.
        TExpression{"StrToInt('007') + StrToInt('999999999')", "1000000006"},
        TExpression{"StrToInt('2147483647')", "2147483647"},
        TExpression{"StrToInt('2147483648')", "error: '2147483648' is not a valid integer value"},
        TExpression{"StrToInt('')", "error: '' is not a valid integer value"},
        TExpression{"StrToIntDef('12 ', 5) + StrToIntDef('1a', 6)", "11"},
        TExpression{"StrToInt(12) + StrToInt(' 7') + StrToInt('$1F') + StrToIntDef(3.5, 1)", "51"},
        TExpression{"FloatToStr(2.5)", "2.5"}, TExpression{"StrToFloat('1.25') * 2", "2.5"},
        TExpression{"FormatFloat('0.00', 3.14159)", "3.14"},
        TExpression{"FormatFloat('#,##0', 1234567)", "1,234,567"},
        TExpression{"Format('%d-%s', [1, 'a'])", "1-a"},
        TExpression{"Format('%d:%d', [1, 2])", "1:2"},
        // More values than a call keeps on the stack.
        TExpression{"Format('%s%d%s%d%s%d%s%d%s%.1f', ['a', 1, 'b', 2, 'c', 3, 'd', 4, 'e', 5.0])",
                    "a1b2c3d4e5.0"},
        TExpression{"Format('%.2f', [2.5])", "2.50"}, TExpression{"Format('%x', [255])", "FF"},
        // Rounding that carries into a new digit or group, signs that round away, the fallback
        // to the general form when the digits outrun the precision.
        TExpression{"Format('%.0n|%.2f|%.1m|%g|%.3n', [999999.5, -9.995, -1234.56, 0.0001234, "
                    "-0.0004])",
                    "1,000,000|-9.99|-$1,234.6|0.0001234|0.000"},
        TExpression{"Format('%8.2f|%-9.1n|%.18f|%.5f', [2.675, 1234567.891, 0.1, 1e24])",
                    "    2.67|1,234,567.9|0.100000000000000010|9.9999999999999998E0023"},
        TExpression{"FloatToStr(-1234.5) + ' ' + FloatToStr(1e-5) + ' ' + "
                    "FloatToStr(123456789012345678) + ' ' + FloatToStr(0.1 + 0.2)",
                    "-1234.5 1E-5 1.23456789012346E17 0.3"},
        TExpression{"Format('%d', [Null])", "error: Illegal argument to Format function"},
        TExpression{"Format('%d', 5)",
                    "error: Format function expects second argument as a variant "
                    "vector"}));

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, GeneralExpressionTest,
    ::testing::Values(TExpression{"Round(2.5)", "2"}, TExpression{"Round(3.5)", "4"},
                      TExpression{"Round(-2.5)", "-2"}, TExpression{"Trunc(-2.7)", "-2"},
                      TExpression{"Int(2.7)", "2"}, TExpression{"Frac(2.5)", "0.5"},
                      TExpression{"Abs(-3)", "3"}, TExpression{"Sqr(3)", "9"},
                      TExpression{"Sqrt(16)", "4"}, TExpression{"Odd(3)", "True"},
                      TExpression{"Odd(4)", "False"}, TExpression{"Exp(0) + Ln(1)", "1"},
                      TExpression{"Sin(0) + Cos(0) + ArcTan(0)", "1"},
                      TExpression{"SetOf([0, 3])", "9"}, TExpression{"VarIsNull(Null)", "True"},
                      TExpression{"VarIsNull(0)", "False"}, TExpression{"Random < 1", "True"},
                      TExpression{"Assigned(0)", "False"}));

TEST(GeneralStringsTest, DeleteAndInsertWriteTheCallersVariable) {
  EXPECT_EQ(Printed(QStringLiteral("var s; begin s := 'abcdef'; Delete(s, 2, 3); Print(s); "
                                   "Insert('XY', s, 2); Print(s); end.")),
            QStringLiteral("aef|aXYef"));
}

// Texts that routines and operators take over or share: a variable, an array element or a
// var parameter passed to a case change keeps its text, and a result read back after a call
// with arguments is whole wherever it goes next.
TEST(GeneralStringsTest, TextsPassedOnKeepTheirOwners) {
  struct TCase {
    const char* Source;
    const char* Printed;
  };
  const TCase cases[] = {
      {"var s, t; begin s := 'abc'; t := UpperCase(s); Print(s + t); end.", "abcABC"},
      {"var s; begin s := 'aB' + IntToStr(5); Print(UpperCase(s) + LowerCase(s) + s); end.",
       "AB5ab5aB5"},
      {"var s; begin s := UpperCase('x' + IntToStr(-7)); Print(s); Print(LowerCase(s)); end.",
       "X-7|x-7"},
      {"var a; begin a := VarArrayCreate([0, 1], 12); a[0] := 'xy'; a[1] := UpperCase(a[0]); "
       "Print(a[0] + a[1]); end.",
       "xyXY"},
      {"procedure P(var x); begin x := UpperCase(x) + x; end; var s; begin s := 'q'; P(s); "
       "Print(s); end.",
       "Qq"},
      {"var s, t; begin s := 'abcdef'; t := Copy(s, 2, 3) + Copy(s, 1, 1); "
       "Print(UpperCase(Copy(t, 1, 2)) + t + s); end.",
       "BCbcdaabcdef"},
      {"var i, s; begin s := ''; for i := 1 to 3 do s := s + UpperCase(IntToStr(i) + 'a'); "
       "Print(s); end.",
       "1A2A3A"},
      {"var s; begin s := UpperCase('ä' + 'b'); Print(s + IntToStr(Length(s))); end.", "äB2"},
      {"var s, t, i; begin s := 'ab' + IntToStr(1); t := s; s := s + 'c'; t := t + 'd'; "
       "for i := 1 to 40 do s := s + Chr(65 + i mod 26); s := s + s; "
       "Print(t + ' ' + IntToStr(Length(s)) + ' ' + Copy(s, 1, 6) + Copy(s, 44, 6)); end.",
       "ab1d 88 ab1cBCOab1cB"}};
  for (const TCase& c : cases)
    EXPECT_EQ(Printed(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Printed)) << c.Source;
}

// Text constants are pushed and stored without a share count: whatever a script does to the
// text it got from one, the constant gives the same text the next time round the loop.
TEST(GeneralStringsTest, TextConstantsStayAsWritten) {
  struct TCase {
    const char* Source;
    const char* Printed;
  };
  const TCase cases[] = {
      {"var i, s; begin for i := 1 to 2 do begin s := 'ab'; s := s + 'c'; s := s + 'd'; "
       "Print(s); end; end.",
       "abcd|abcd"},
      {"var i; begin for i := 1 to 2 do Print(UpperCase('ab') + LowerCase('CD') + 'ab'); end.",
       "ABcdab|ABcdab"},
      {"procedure P(var x); begin x := x + '!'; Delete(x, 1, 1); end; var i, s; begin "
       "for i := 1 to 2 do begin s := 'xy'; P(s); Print(s); end; end.",
       "y!|y!"},
      {"var i, s; begin for i := 1 to 2 do begin s := 'ac'; Insert('b', s, 2); Print(s); end; "
       "end.",
       "abc|abc"},
      {"function F(x); begin x := x + 'z'; result := x; end; begin Print(F('a') + F('a')); end.",
       "azaz"},
      {"var i, a; begin a := VarArrayCreate([0, 1], 12); for i := 1 to 2 do begin a[0] := 'k'; "
       "a[0] := a[0] + 'm'; a[1] := UpperCase(a[0]); Print(a[0] + a[1]); end; end.",
       "kmKM|kmKM"},
      {"var i, s; begin for i := 1 to 2 do begin s := 'q'; if s = 'q' then s := s + 'r'; "
       "Print(s + Copy('uvw', 1, 3) + Copy('uvw', 2, 1)); end; end.",
       "qruvwv|qruvwv"},
      {"var i, s; begin s := ''; for i := 1 to 3 do s := s + 'ä'; Print(s + 'ä'); end.", "ääää"}};
  for (const TCase& c : cases)
    EXPECT_EQ(Printed(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Printed)) << c.Source;
}

// An array written in a call (`[a, b, c]`) takes its values over from the stack and Format reads
// the texts in it where they lie: the variables, elements and var parameters the values came
// from keep their texts, the array stays an ordinary array (written, widened, copied), and
// Format gives the same texts whichever way its values arrive.
TEST(GeneralStringsTest, ArraysWrittenInACallLeaveTheirSourcesAlone) {
  struct TCase {
    const char* Source;
    const char* Printed;
  };
  const TCase cases[] = {
      {"var s, t, a; begin s := 'ab'; t := 'cd'; a := [s, t, 3]; a[2] := s + t; "
       "Print(a[0] + a[1] + a[2] + s + t); end.",
       "abcdabcdabcd"},
      {"var a, b; begin a := [1, 2]; b := a; a[0] := 'x'; b[1] := 7; "
       "Print(a[0] + IntToStr(a[1]) + IntToStr(b[0]) + IntToStr(b[1])); end.",
       "x217"},
      {"var a; begin a := []; Print(VarArrayHighBound(a, 1)); a := ['']; Print(a[0] + '.'); end.",
       "-1|."},
      {"procedure P(var x); begin Print(Format('%s-%s', [x, x + 'y'])); x := 'z'; end; "
       "var s; begin s := 'q'; P(s); Print(s); end.",
       "q-qy|z"},
      {"var s, a, r; begin s := 'abc'; a := ['de', 4]; "
       "r := Format('%s|%5s|%-4s|%.2s|%d', [s, UpperCase(s), a[0], 'uvwxyz', a[1]]); "
       "s := 'no'; a[0] := 'no'; Print(r + s); end.",
       "abc|  ABC|de  |uv|4no"},
      {"var a, i, r; begin a := ['k', 0]; r := ''; for i := 1 to 3 do begin a[1] := i; "
       "r := r + Format('%s%d;', a); end; Print(r + a[0]); end.",
       "k1;k2;k3;k"},
      {"var a; begin a := VarArrayCreate([1, 2], 12); a[1] := 'm'; a[2] := 2.5; "
       "Print(Format('%s=%.1f', a)); end.",
       "m=2.5"},
      // Arrays inside arrays go together, one of them kept; the blocks they leave are taken
      // again by the next arrays.
      {"var a, b, c, i, r; begin r := ''; c := []; for i := 1 to 3 do begin "
       "a := [[i, 'x'], ['y', [i * 2]]]; b := [a[1][1][0], a[0][1]]; if i = 2 then c := a[1]; "
       "a := 0; r := r + Format('%d%s;', b); end; Print(r + c[0] + IntToStr(c[1][0])); end.",
       "2x;4x;6x;y4"}};
  for (const TCase& c : cases)
    EXPECT_EQ(Printed(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Printed)) << c.Source;
}

// The string routines that only read their arguments get a variable's text by reference: what
// they return must not change with the variable afterwards, a var parameter (a reference
// already) and a variable that holds no text read as before, and the results and edge cases stay
// those of a copied argument.
TEST(GeneralStringsTest, VariablesReadByStringRoutinesKeepTheirTexts) {
  struct TCase {
    const char* Source;
    const char* Printed;
  };
  const TCase cases[] = {
      {"var s, t; begin s := 'abcdef'; t := Copy(s, 1, 100); s := 'zz'; Print(t + s); end.",
       "abcdefzz"},
      {"var s, t; begin s := 'aBc'; t := UpperCase(s); Print(s + t + LowerCase(s) + s); "
       "s := UpperCase(s); Print(s); end.",
       "aBcABCabcaBc|ABC"},
      {"procedure P(var x); begin Print(IntToStr(Pos('c', x)) + Copy(x, 2, 2) + "
       "IntToStr(Length(x))); x := UpperCase(x); end; var s; begin s := 'abcd'; P(s); Print(s); "
       "end.",
       "3bc4|ABCD"},
      {"var s; begin s := 12345; Print(Copy(s, 2, 2) + IntToStr(Length(s)) + IntToStr(Pos('3', "
       "s))); end.",
       "2353"},
      {"function F(a); var s; begin s := a + 'x '; result := '[' + Trim(s) + '|' + TrimLeft(s) + "
       "'|' + TrimRight(s) + ']'; end; begin Print(F(' q')); end.",
       "[qx|qx | qx]"},
      {"var s, t; begin s := 'abc'; t := 'ABD'; Print(IntToStr(CompareStr(s, t)) + ' ' + "
       "IntToStr(CompareText(s, t)) + ' ' + IntToStr(AnsiCompareText(s, t)) + ' ' + "
       "IntToStr(AnsiCompareStr(s, t)) + AnsiUpperCase(s) + AnsiLowerCase(t)); end.",
       "32 -1 -1 1ABCabd"},
      {"var s, e; begin s := 'abc'; e := ''; Print(IntToStr(Pos(e, s)) + IntToStr(Pos(s, e)) + "
       "Copy(s, 0, 2) + Copy(s, 3, -1) + Copy(s, 4, 1) + '.' + Copy(s, -5, 9) + "
       "IntToStr(Length(e))); end.",
       "00ab.abc0"},
      {"var s, b; begin s := 'a_1'; b := 'ä x'; if IsValidIdent(s) then Print('yes'); "
       "if not IsValidIdent(b) then Print(UpperCase(b) + LowerCase(b)); end.",
       "yes|ä Xä x"},
      {"var s, i, n; begin n := 0; s := 'xyz'; for i := 1 to 3 do begin n := n + Pos('z', s) + "
       "Length(Copy(s, i, 2)); s := s + IntToStr(i); end; Print(IntToStr(n) + s); end.",
       "15xyz123"}};
  for (const TCase& c : cases)
    EXPECT_EQ(Printed(QString::fromUtf8(c.Source)), QString::fromUtf8(c.Printed)) << c.Source;
}

TEST(GeneralStringsTest, IncAndDecChangeTheVariable) {
  EXPECT_EQ(Printed(QStringLiteral("var i; begin i := 5; Inc(i); Inc(i); Dec(i); Print(i); end.")),
            QStringLiteral("6"));
}

TEST(GeneralStringsTest, RandomWithRangeStaysBelowIt) {
  EXPECT_EQ(Printed(QStringLiteral("var i, ok, r; begin ok := True; for i := 1 to 200 do begin "
                                   "r := Random(10); if (r < 0) or (r > 9) then ok := False; end; "
                                   "Print(ok); end.")),
            QStringLiteral("True"));
}

TEST(GeneralStringsTest, RaiseBecomesAScriptErrorWithItsText) {
  EXPECT_TRUE(
      Printed(QStringLiteral("begin Raise('boom'); end.")).contains(QStringLiteral("boom")));
}

}  // namespace
}  // namespace zt::test
