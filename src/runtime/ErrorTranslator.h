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
QString SourceLineAt(const QString& sourceText, int lineNumber);

// Upper-cases only the letters a to z, so that Turkish letters compare as written.
QString AsciiUpper(const QString& text);

}  // namespace zt
