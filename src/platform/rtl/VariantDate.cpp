#include "platform/rtl/VariantDate.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace zt {

namespace {

const QDate kDateOrigin(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Token-wise rendering of the short date and long time formats (d, dd, m, mm, yy, yyyy, h, hh,
// n, nn, s, ss, "/" and ":" as the separators; any other character is copied).
QString RenderPattern(const QString& pattern, const QDate& date, const QTime& time,
                      const TFormatSettings& fs) {
  QString out;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i].toLower();
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run].toLower() == c) ++run;
    auto number = [&](int value, int width) {
      out += QString::number(value).rightJustified(width, u'0');
    };
    if (c == u'd') {
      number(date.day(), run >= 2 ? 2 : 1);
    } else if (c == u'm') {
      number(date.month(), run >= 2 ? 2 : 1);
    } else if (c == u'y') {
      if (run >= 4)
        number(date.year(), 4);
      else
        number(date.year() % 100, 2);
    } else if (c == u'h') {
      number(time.hour(), run >= 2 ? 2 : 1);
    } else if (c == u'n') {
      number(time.minute(), run >= 2 ? 2 : 1);
    } else if (c == u's') {
      number(time.second(), run >= 2 ? 2 : 1);
    } else if (c == u'/') {
      out += QString(run, fs.DateSeparator);
    } else if (c == u':') {
      out += QString(run, fs.TimeSeparator);
    } else {
      out += pattern.mid(i, run);
    }
    i += run;
  }
  return out;
}

// Reads the numbers of a date or time text in the order the pattern's fields give.
std::optional<QList<int>> ReadFields(QStringView text, int count) {
  QList<int> fields;
  qsizetype i = 0;
  while (i < text.size() && fields.size() < count) {
    if (!text[i].isDigit()) return std::nullopt;
    qsizetype run = 0;
    while (i + run < text.size() && text[i + run].isDigit()) ++run;
    fields.append(text.mid(i, run).toInt());
    i += run;
    if (i < text.size()) ++i;  // one separator
  }
  if (i < text.size() || fields.size() < 2) return std::nullopt;
  return fields;
}

}  // namespace

QString VarDateToStr(double date, const TFormatSettings& fs) {
  double days = std::trunc(date);
  const double fraction = std::fabs(date - days);
  int ms = static_cast<int>(std::llround(fraction * kMsPerDay));
  if (ms >= kMsPerDay) {
    ms = 0;
    days += date < 0 ? -1 : 1;
  }
  const QDate day = kDateOrigin.addDays(static_cast<qint64>(days));
  const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
  const QString timeText = RenderPattern(fs.LongTimeFormat, day, time, fs);
  if (days == 0 && ms != 0) return timeText;
  QString text = RenderPattern(fs.ShortDateFormat, day, time, fs);
  if (ms != 0) text += u' ' + timeText;
  return text;
}

std::optional<double> VarStrToDate(const QString& text, const TFormatSettings& fs) {
  const QStringView trimmed = QStringView(text).trimmed();
  const qsizetype blank = trimmed.indexOf(u' ');
  const QStringView datePart = blank < 0 ? trimmed : trimmed.left(blank);
  const QStringView timePart = blank < 0 ? QStringView() : trimmed.mid(blank + 1).trimmed();
  auto fields = ReadFields(datePart, 3);
  if (!fields || fields->size() != 3) return std::nullopt;
  // The order of day, month and year follows the short date format.
  QString order;
  for (QChar c : fs.ShortDateFormat.toLower())
    if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c)) order += c;
  if (order.size() != 3) return std::nullopt;
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    const int value = (*fields)[i];
    if (order[i] == u'd') day = value;
    if (order[i] == u'm') month = value;
    if (order[i] == u'y') year = value;
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  double result = static_cast<double>(kDateOrigin.daysTo(date));
  if (!timePart.isEmpty()) {
    auto times = ReadFields(timePart, 3);
    if (!times) return std::nullopt;
    const QTime time(times->value(0), times->value(1), times->value(2, 0));
    if (!time.isValid()) return std::nullopt;
    const double fraction = time.msecsSinceStartOfDay() / kMsPerDay;
    result += result < 0 ? -fraction : fraction;
  }
  return result;
}

}  // namespace zt
