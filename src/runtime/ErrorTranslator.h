#pragma once

#include <QString>

namespace zt {

enum class TZtLogSeverity { lsInfo, lsWarning, lsError };

struct TZtTranslatedLog {
  TZtLogSeverity Severity = TZtLogSeverity::lsInfo;
  QString Summary;   // in the chosen language
  QString Position;  // the source position in words; empty when the message has none
};

// Turns the engine's English errors into friendly bilingual explanations; the engine's own text
// stays as the technical detail. Stack dumps are removed from every text first.
TZtTranslatedLog TranslateRuntimeError(const QString& message);
QString TranslateCompileError(const QString& unitName, const QString& message,
                              const QString& sourceText);
QString FormatSourcePosition(const QString& message, int& row, int& column);
// The line of that number (from 1), trimmed; empty beyond the source. A line longer than
// kQuotedLineWindow is quoted only around `column` (1-based in the line; 0 = from its start),
// with "…" where it was cut: an error must never carry a whole data literal of megabytes.
inline constexpr qsizetype kQuotedLineWindow = 160;
QString SourceLineAt(const QString& sourceText, int lineNumber, int column = 0);

// Upper-cases only the letters a to z, so that Turkish letters compare as written.
QString AsciiUpper(const QString& text);

}  // namespace zt
