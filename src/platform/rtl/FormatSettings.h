#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace zt {

// The locale-dependent settings of the text forms of numbers and dates. One process-wide
// instance (`FormatSettings()`), initialised to the program's defaults; routines also accept an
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
};

// The process-wide settings; changing them changes every text form that uses the defaults.
TFormatSettings& FormatSettings();

}  // namespace zt
