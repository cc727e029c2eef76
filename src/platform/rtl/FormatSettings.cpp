/*
 * Builds the settings that number and date text uses out of a Qt locale. FormatSettings() makes
 * one shared instance from the system locale on its first call and hands out a reference to it.
 * FormatSettingsFromLocale starts from the English defaults and replaces them with the locale's
 * separators, patterns and names. Patterns go through PatternFromLocaleFormat because Qt's field
 * letters differ from the ones used here, while the date and time separators are picked from Qt's
 * untranslated patterns.
 */
#include "platform/rtl/FormatSettings.h"

#include "platform/rtl/LocaleFormatSettings.h"

#include <QLocale>

namespace zt {

namespace {

bool IsPatternLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Copies quoted text unchanged and returns the index of its closing quote.
qsizetype CopyQuoted(const QString& pattern, qsizetype at, QString& out) {
  const qsizetype close = pattern.indexOf(u'\'', at + 1);
  // An unclosed quote runs to the end of the pattern, which also ends the caller's loop.
  const qsizetype end = close < 0 ? pattern.size() - 1 : close;
  out += pattern.mid(at, end - at + 1);
  return end;
}

// The first character between two fields of a pattern, or `fallback` when it has none.
QChar FieldSeparator(const QString& pattern, QChar fallback) {
  // Nothing counts before the first letter, so leading punctuation is skipped: "dd.MM.yyyy" gives
  // '.', "h:mm:ss" gives ':'.
  bool inField = false;
  for (const QChar c : pattern) {
    if (IsPatternLetter(c)) {
      inField = true;
    } else if (inField && c != u' ' && c != u'\'') {
      return c;
    }
  }
  return fallback;
}

// The result is non-empty as long as `fallback` is, which is what lets callers take at(0).
QString FirstCharacterOr(const QString& text, const QString& fallback) {
  return text.isEmpty() ? fallback : text.left(1);
}

}  // namespace

// Works on runs of equal characters, so field widths survive: "dd.MM.yyyy" becomes "dd.mm.yyyy"
// and "H:mm" becomes "h:nn".
QString PatternFromLocaleFormat(const QString& pattern) {
  QString out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == u'\'') {
      i = CopyQuoted(pattern, i, out);
      continue;
    }
    // Stops on the last character of the run; the loop's ++i steps past it.
    i += run - 1;
    switch (c.unicode()) {
      case u'M':
        out += QString(run, u'm');
        break;
      case u'H':
      case u'h':
        out += QString(run, u'h');
        break;
      case u'm':
        // Minutes; "m" here would read as a month.
        out += QString(run, u'n');
        break;
      case u'A':
      case u'a':
        out += QStringLiteral("ampm");
        // "AP" and "ap" are one marker, so the P must not be copied as a character of its own.
        if (i + 1 < pattern.size() && (pattern[i + 1] == u'P' || pattern[i + 1] == u'p')) ++i;
        break;
      case u't':
        // A time-zone name has no field here; the blank before it goes too.
        while (out.endsWith(u' ')) out.chop(1);
        break;
      default:
        out += QString(run, c);
    }
  }
  return out.trimmed();
}

// Separators and patterns come from the member initialisers; the name lists start empty and are
// filled here.
TFormatSettings TFormatSettings::Default() {
  TFormatSettings fs;
  fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  fs.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
  fs.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return fs;
}

TFormatSettings FormatSettingsFromLocale(const QLocale& locale) {
  TFormatSettings fs = TFormatSettings::Default();
  // The C locale keeps the defaults untouched, including their date and time patterns.
  if (locale.language() == QLocale::C) return fs;
  fs.DecimalSeparator = FirstCharacterOr(locale.decimalPoint(), QStringLiteral(".")).at(0);
  // Some locales group with a blank that is not a space (U+00A0, U+202F); one character is kept.
  fs.ThousandSeparator = FirstCharacterOr(locale.groupSeparator(), QStringLiteral(",")).at(0);
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  const QString longTime = locale.timeFormat(QLocale::LongFormat);
  fs.ShortDateFormat = PatternFromLocaleFormat(shortDate);
  fs.LongDateFormat = PatternFromLocaleFormat(locale.dateFormat(QLocale::LongFormat));
  fs.ShortTimeFormat = PatternFromLocaleFormat(locale.timeFormat(QLocale::ShortFormat));
  fs.LongTimeFormat = PatternFromLocaleFormat(longTime);
  fs.DateSeparator = FieldSeparator(shortDate, fs.DateSeparator);
  fs.TimeSeparator = FieldSeparator(longTime, fs.TimeSeparator);
  if (!locale.amText().isEmpty()) fs.TimeAMString = locale.amText();
  if (!locale.pmText().isEmpty()) fs.TimePMString = locale.pmText();
  // The lists already hold 12 and 7 entries from Default(), so assigning by index stays in range.
  for (int month = 1; month <= 12; ++month) {
    fs.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
    fs.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat);
  }
  // Sunday first, as DayOfWeek counts; Qt counts Monday as 1 and Sunday as 7.
  for (int day = 0; day < 7; ++day) {
    const int qtDay = day == 0 ? 7 : day;
    fs.LongDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat);
    fs.ShortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat);
  }
  return fs;
}

TFormatSettings& FormatSettings() {
  // Initialised once; a later change of the system locale is not picked up here.
  static TFormatSettings settings = FormatSettingsFromLocale(QLocale::system());
  return settings;
}

}  // namespace zt
