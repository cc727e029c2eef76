#pragma once

#include <QString>

namespace zt {

// Bilingual texts: "English|Turkish". The half shown follows the user-interface language, which
// is decided once per process from the system locale.

// The rule that decides Turkish from a locale's language identifier ("tr", "tu", "tr-..." or
// "tr_..." in any letter case, after trimming).
bool IsTurkishLocaleId(const QString& identifier);
bool DetectTurkishLocale();
// "tr" or "en", fixed on first use.
QString UiLanguage();
bool IsTurkishUi();
// The Turkish half (after the first separator) or the English half (before it); the whole text
// when the separator is empty or absent.
QString PickUiText(const QString& text, const QString& separator = QStringLiteral("|"));
// The same for the UTF-8 text tables of the runtime's messages.
QString PickUiText(const char* text);

// A host whose own screens speak one language fixes it before the first text is picked ("tr" or
// "en"), so that the bilingual texts it shows beside its own speak the same one.
void FixUiLanguage(const QString& code);

// Tests fix the language instead of the locale ("tr" or "en"); an empty code detects again.
void SetUiLanguageForTesting(const QString& code);

}  // namespace zt
