#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QLocale;

namespace zt {

// The locale-dependent settings of the text forms of numbers and dates. One process-wide
// instance (`FormatSettings()`), initialised from the user's locale; routines also accept an
// explicit instance.
struct TFormatSettings {
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';
  QChar DateSeparator = u'.';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QString CurrencyString = QStringLiteral("$");
  int CurrencyFormat = 0;
  int NegCurrFormat = 1;
  int CurrencyDecimals = 2;
  QStringList ShortMonthNames;
  QStringList LongMonthNames;
  QStringList ShortDayNames;
  QStringList LongDayNames;
  int TwoDigitYearCenturyWindow = 50;

  // English month and day names, the settings above.
  static TFormatSettings Default();
  // The locale's decimal and thousands separators, date and time formats, date and time
  // separators, am/pm texts and month and day names, over the defaults above. The C (POSIX)
  // locale, which names no user preference, gives the defaults unchanged.
  static TFormatSettings FromLocale(const QLocale& locale);
};

// A date or time pattern of Qt's (CLDR) kind in this system's pattern language: "MM" becomes
// "mm", minutes "mm" become "nn", "AP" becomes "ampm", a time-zone field is dropped.
QString PatternFromLocaleFormat(const QString& pattern);

// The process-wide settings, made from the user's locale on first use; changing them changes every
// text form that uses the defaults.
TFormatSettings& FormatSettings();

}  // namespace zt
