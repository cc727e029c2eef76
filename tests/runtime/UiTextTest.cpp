/*
 * Checks how messages from the script engine become text for a person in English or Turkish. Raw
 * errors go in with an optional "Source position" line; out come an explanation, a readable
 * position and, where the explanation replaces the message, the raw text as technical detail.
 * Stack contents are cut out on the way, and a quoted source line is kept to a window of limited
 * width. The UI language is state shared by the tests, so those whose result depends on it set it
 * first and the fixture resets it after each one.
 */
#include "runtime/ErrorTranslator.h"
#include "runtime/StackRedaction.h"
#include "runtime/UiText.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class UiTextTest : public ::testing::Test {
 protected:
  // The forced language outlives the test object, so it is emptied here; otherwise the last test's
  // "tr" would leak into whatever runs next.
  void TearDown() override { SetUiLanguageForTesting({}); }
};

TEST_F(UiTextTest, PicksTheHalfOfTheLanguage) {
  SetUiLanguageForTesting("en");
  EXPECT_EQ(PickUiText("one|two|three"), "one");
  EXPECT_EQ(PickUiText("plain"), "plain");
  // An empty separator splits nothing, so the text comes back whole.
  EXPECT_EQ(PickUiText("a|b", ""), "a|b");
  SetUiLanguageForTesting("tr");
  EXPECT_TRUE(IsTurkishUi());
  // Only the first separator splits: everything after it is the Turkish half, later bars included.
  EXPECT_EQ(PickUiText("one|two|three"), "two|three");
  EXPECT_EQ(PickUiText("plain"), "plain");
}

TEST_F(UiTextTest, TurkishLocaleIdentifiers) {
  for (const char* id : {"tr", "TR", " tu ", "tr-TR", "Tr_tr"})
    EXPECT_TRUE(IsTurkishLocaleId(id)) << id;
  // The language part must match as a whole: "trk" merely starts with tr, and in "en-TR" it is
  // only the region.
  for (const char* id : {"trk", "en-TR", "", "en_US", "t"})
    EXPECT_FALSE(IsTurkishLocaleId(id)) << id;
}

TEST_F(UiTextTest, StackDumpsAreRedactedButPositionsStay) {
  // The dump ends at the line break, so the position on the next line survives for the translator
  // to read.
  EXPECT_EQ(RedactStackContent("Error X. Stack content is: [secret, 42]\r\nSource position: 3,4"),
            "Error X. Stack content is: [REDACTED].\r\nSource position: 3,4");
  // With no line break after it, the dump runs to the end of the text.
  EXPECT_EQ(RedactStackContent("Error Y. Stack content is: token=abc"),
            "Error Y. Stack content is: [REDACTED].");
  EXPECT_EQ(RedactStackContent("Source position: 1,1 only"), "Source position: 1,1 only");
}

TEST_F(UiTextTest, RuntimeErrorsAreExplained) {
  SetUiLanguageForTesting("en");
  TZtTranslatedLog info = TranslateRuntimeError("All fine");
  EXPECT_EQ(info.Severity, TZtLogSeverity::lsInfo);
  EXPECT_EQ(info.Summary, "All fine");
  EXPECT_EQ(info.Position, "");

  const QString unknown = "Runtime error: Unknown member method Foo";
  TZtTranslatedLog log = TranslateRuntimeError(unknown);
  EXPECT_EQ(log.Severity, TZtLogSeverity::lsError);
  // The raw message is appended to the explanation, so the name Foo stays visible to the reader.
  EXPECT_EQ(log.Summary, "The script called an unknown method: " + unknown);

  log = TranslateRuntimeError("Error: Stack overflow\r\nSource position: 7,3");
  EXPECT_EQ(log.Position, "Line 7, column 3");
  EXPECT_TRUE(log.Summary.startsWith("The run limit was exceeded"));
  EXPECT_TRUE(log.Summary.contains("\r\n\r\nPosition: Line 7, column 3."));
  EXPECT_TRUE(
      log.Summary.endsWith("\r\nTechnical detail: Error: Stack overflow\r\nSource position: 7,3"));

  log = TranslateRuntimeError("Error. Stack content is: password=hunter2\r\nSource position: 2,1");
  EXPECT_FALSE(log.Summary.contains("hunter2"));
  EXPECT_EQ(log.Position, "Line 2, column 1");

  struct Case {
    const char* message;
    const char* startsWith;
  };
  // Some pairs differ only in detail: a failed variant conversion is explained by its types, so
  // (String) to (Date) points at a date field and (Array Variant) to (Integer) at a property. The
  // last case has no known pattern and gets the general text.
  const Case cases[] = {
      {"Error: 'x' is not a valid integer value", "A field expected a number"},
      {"ERROR resource TForm2 not found", "A screen or window could not be created"},
      {"error: Could not convert variant of type (String) into type (Date)", "A date field"},
      {"error: Could not convert variant of type (Array Variant) into type (Integer)",
       "A property (for example Font.Style)"},
      {"hata: access violation while loading the unit into the script engine",
       "The named unit failed"},
      {"hata: access violation, script motoruna yüklenirken", "An internal error occurred"},
      {"Error: something odd", "An unexpected error occurred while running the script: "},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(TranslateRuntimeError(c.message).Summary.startsWith(c.startsWith)) << c.message;

  SetUiLanguageForTesting("tr");
  log = TranslateRuntimeError("Error\r\nSource position: 12,5");
  EXPECT_EQ(log.Position, QString::fromUtf8("Satır 12, Sütun 5"));
}

// A line of megabytes (a data literal) is quoted only around the error's column.
TEST_F(UiTextTest, ALongSourceLineIsQuotedOnlyAroundTheErrorColumn) {
  SetUiLanguageForTesting("en");
  const QString cut = QStringLiteral("\u2026");
  const QString data = QStringLiteral("  s := '") + QString(1000000, u'x') + QStringLiteral("';");
  const QString line = data + QStringLiteral(" y := Typo;");
  const QString source = QStringLiteral("begin\r\n") + line + QStringLiteral("\r\nend.");
  // Columns count from 1 and include the two leading spaces: Typo is at index 1000016, so its
  // column is 1000017.
  const int typoColumn = int(line.indexOf(QStringLiteral("Typo"))) + 1;
  struct {
    // The ellipsis marks each side where text was left out: before the quote at the line's end,
    // after it at the start (column 0), and on both sides in the middle.
    int Column;
    QString Quote;
  } cases[] = {
      {typoColumn, cut + line.trimmed().right(kQuotedLineWindow)},
      {0, line.trimmed().left(kQuotedLineWindow) + cut},
      {500000, cut + line.mid(500000 - 1 - kQuotedLineWindow / 2, kQuotedLineWindow) + cut},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceLineAt(source, 2, c.Column), c.Quote) << c.Column;
  // A column past the end does no harm: a short line is quoted whole, trimmed and without an
  // ellipsis.
  EXPECT_EQ(SourceLineAt("  short \r\n", 1, 99), "short");

  const QString error = TranslateCompileError(
      "Main", QStringLiteral("Unknown identifier 'Typo'\r\nSource position: 2,%1").arg(typoColumn),
      source);
  EXPECT_LT(error.size(), 1000);
  EXPECT_TRUE(error.contains(QStringLiteral("y := Typo;"))) << error.toStdString();
}

TEST_F(UiTextTest, CompileErrorsNameUnitPositionAndLine) {
  SetUiLanguageForTesting("en");
  const QString source = "begin\r\n  x := 1\r\n  y := ;\rend.";
  EXPECT_EQ(TranslateCompileError("Main", "Syntax error\r\nSource position: 3,8", source),
            "Unit \"Main\": Syntax error. Check for a missing semicolon, parenthesis, or "
            "begin/end. (Line 3, column 8)\r\n  Source line 3: y := ;\r\nTechnical detail: "
            "Syntax error\r\nSource position: 3,8");
  EXPECT_EQ(TranslateCompileError("Lib", "Strange thing", ""), "Unit \"Lib\": Strange thing");
  // A percent sign in the unit name is plain text, not a placeholder, and a position without a
  // column is given as a bare number.
  EXPECT_EQ(TranslateCompileError("U%s", "Odd\r\nSource position: 9", "a"),
            "Unit \"U%s\": Odd\r\nSource position: 9 (Position 9)");
  EXPECT_EQ(TranslateCompileError("L", "Type mismatch\r\nSource position: 3,1", "a\r\nb\r\n"),
            "Unit \"L\": The assigned value does not match the target type. (Line 3, column "
            "1)\r\nTechnical detail: Type mismatch\r\nSource position: 3,1");
  EXPECT_EQ(SourceLineAt("a\r\nb\rc\nd", 3), "c");
  // Line numbers start at 1; numbers outside the text give an empty string.
  EXPECT_EQ(SourceLineAt("a", 0), "");
  EXPECT_EQ(SourceLineAt("a", 2), "");
}

}  // namespace
}  // namespace zt
