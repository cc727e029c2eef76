/*
 * Converts between date-time values and the forms SQLite stores them in. A column's declared type
 * picks the field type, reading accepts texts and Julian day numbers, and writing yields text.
 * Both directions work to the millisecond.
 */
#include "platform/data/SqliteDateTime.h"

#include "platform/rtl/DateTimeIso.h"

#include <QRegularExpression>
#include <cmath>

namespace zt {

namespace {

// Julian day of 1899-12-30 00:00, the day the date-time values count from.
constexpr double kJulianDayOfDateZero = 2415018.5;

// Pads with zeros on the left, 7 to width 2 giving 07; a longer number is not cut.
QString Padded(int value, int width) {
  return QString::number(value).rightJustified(width, u'0');
}

bool TryTimeOfDay(const QString& text, TDateTime& value) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d\d):(\d\d)(?::(\d\d)(?:\.(\d{1,3})\d*)?)?$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  // The whole text must match, so a date is left to the ISO parser. Missing seconds are captured
  // as an empty text, which reads as 0.
  if (!match.hasMatch()) return false;
  const QString fraction = match.captured(4);
  // The digits are a decimal fraction, so they are filled up on the right: .5 means 500 ms. Digits
  // after the third are cut, not rounded: .1239 gives 123.
  const int ms = fraction.isEmpty() ? 0 : fraction.leftJustified(3, u'0').toInt();
  return TryEncodeTime(match.captured(1).toInt(), match.captured(2).toInt(),
                       match.captured(3).toInt(), ms, value);
}

}  // namespace

TFieldType SqliteDateTimeFieldType(const QString& declaredType) {
  // The type's first word decides: "DATETIME" or "TIMESTAMP(3)", but not "DATE_TEXT".
  const QString word = declaredType.trimmed()
                           .section(QRegularExpression(QStringLiteral("[^A-Za-z]")), 0, 0)
                           .toUpper();
  if (word == QLatin1String("DATE")) return TFieldType::ftDate;
  if (word == QLatin1String("DATETIME")) return TFieldType::ftDateTime;
  if (word == QLatin1String("TIMESTAMP")) return TFieldType::ftTimeStamp;
  if (word == QLatin1String("TIME")) return TFieldType::ftTime;
  return TFieldType::ftUnknown;
}

bool TrySqliteTextToDateTime(const QString& text, TDateTime& value) {
  const QString trimmed = text.trimmed();
  if (TryTimeOfDay(trimmed, value)) return true;
  QString iso = trimmed;
  // The ISO parser gets a T between date and time; index 10 is just behind the ten characters of
  // YYYY-MM-DD.
  if (iso.size() > 10 && iso.at(10) == u' ') iso[10] = u'T';
  return TryISO8601ToDate(iso, value);
}

TDateTime JulianDayToDateTime(double julianDay) {
  // Day 2460000.5 less the base gives 44982 days, which is 2023-02-25 at midnight. DateDelta then
  // shifts the count to the origin that MillisecondsToDateTime works from.
  const double days = julianDay - kJulianDayOfDateZero + static_cast<double>(DateDelta);
  // Rounding to whole milliseconds removes the noise a fraction of a day has as a double.
  return MillisecondsToDateTime(std::llround(days * static_cast<double>(MSecsPerDay)));
}

QString DateTimeToSqliteText(TDateTime value, TFieldType type) {
  const TDateTimeParts p = DecodeDateTime(value);
  const QString date = Padded(p.Year, 4) + u'-' + Padded(p.Month, 2) + u'-' + Padded(p.Day, 2);
  if (type == TFieldType::ftDate) return date;
  QString time = Padded(p.Hour, 2) + u':' + Padded(p.Minute, 2) + u':' + Padded(p.Second, 2);
  // Milliseconds appear only when there are some, always as three digits: 50 gives .050.
  if (p.MilliSecond != 0) time += u'.' + Padded(p.MilliSecond, 3);
  return type == TFieldType::ftTime ? time : date + u' ' + time;
}

}  // namespace zt
