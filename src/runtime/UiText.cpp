/*
 * Keeps the interface language in a locked global, filled from the system locale on first use
 * unless it was set before, and picks the matching half of bilingual texts by it.
 */
#include "runtime/UiText.h"

#include <QLocale>
#include <mutex>

namespace zt {
namespace {

std::mutex gLanguageLock;
QString gLanguage;  // empty until decided

}  // namespace

bool IsTurkishLocaleId(const QString& identifier) {
  // The prefixes include the separator, so "tr-TR" matches but a longer code such as "trv" does
  // not.
  const QString id = identifier.trimmed();
  return id.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0 ||
         id.compare(QLatin1String("tu"), Qt::CaseInsensitive) == 0 ||
         id.startsWith(QLatin1String("tr-"), Qt::CaseInsensitive) ||
         id.startsWith(QLatin1String("tr_"), Qt::CaseInsensitive);
}

bool DetectTurkishLocale() {
  const QLocale locale = QLocale::system();
  const QStringList languages = locale.uiLanguages();
  return IsTurkishLocaleId(languages.isEmpty() ? locale.name() : languages.first());
}

QString UiLanguage() {
  // Guarded although written once: workers format texts too.
  std::lock_guard lock(gLanguageLock);
  if (gLanguage.isEmpty())
    gLanguage = DetectTurkishLocale() ? QStringLiteral("tr") : QStringLiteral("en");
  return gLanguage;
}

bool IsTurkishUi() {
  return UiLanguage().compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
}

QString PickUiText(const QString& text, const QString& separator) {
  if (separator.isEmpty()) return text;
  const qsizetype at = text.indexOf(separator);
  if (at < 0) return text;
  // In "Save|Kaydet" the separator is at 4: left(4) gives "Save" and mid(5) gives "Kaydet".
  return IsTurkishUi() ? text.mid(at + separator.size()) : text.left(at);
}

// Also replaces a language already decided. A non-empty code other than "tr" selects the English
// halves.
void FixUiLanguage(const QString& code) {
  std::lock_guard lock(gLanguageLock);
  gLanguage = code;
}

void SetUiLanguageForTesting(const QString& code) {
  std::lock_guard lock(gLanguageLock);
  gLanguage = code;
}

QString PickUiText(const char* text) {
  return PickUiText(QString::fromUtf8(text));
}

}  // namespace zt
