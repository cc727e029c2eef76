/*
 * Turns a date-time into text by walking a pattern from left to right. FormatDateTime decodes the
 * value into parts and gives them to a TDateTimeWriter, whose Append takes one run of equal
 * characters at a time and adds its text to a single output string. Tokens that stand for a whole
 * settings pattern re-enter Append one level deeper and write into that same string. The remaining
 * entry points only choose the pattern.
 */
#include "platform/rtl/DateTimeFormat.h"

namespace zt {

namespace {

// Nested patterns (c, ddddd, t...) expand other patterns; the depth limit keeps a settings
// pattern that names itself from recursing forever.
constexpr int kMaxNesting = 2;

QChar UpperAscii(QChar c) {
  return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool StartsWithNoCase(const QString& text, int pos, QLatin1StringView word) {
  return QStringView(text).mid(pos).startsWith(word, Qt::CaseInsensitive);
}

// Whether the pattern asks for a 12-hour clock anywhere outside quoted text.
bool UsesTwelveHourClock(const QString& format) {
  for (int i = 0; i < format.size(); ++i) {
    QChar c = format[i];
    if (c == u'"' || c == u'\'') {
      int close = format.indexOf(c, i + 1);
      // An unclosed quote makes the rest of the pattern literal, as it does in Append, so no
      // marker can follow.
      if (close < 0) return false;
      i = close;
      continue;
    }
    if (UpperAscii(c) == u'A' && (StartsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
                                  StartsWithNoCase(format, i, QLatin1StringView("a/p")) ||
                                  StartsWithNoCase(format, i, QLatin1StringView("ampm"))))
      return true;
  }
  return false;
}

// Keeps references to the parts and the settings, so both must outlive the writer.
class TDateTimeWriter {
 public:
  TDateTimeWriter(const TDateTimeParts& parts, const TFormatSettings& fs) : P(parts), FS(fs) {}

  void Append(const QString& format, int depth);
  QString Result() const { return FOut; }

 private:
  void Number(int value, int width) {
    QString digits = QString::number(value);
    // Pads but never cuts: 7 at width 2 gives "07", while 123 at width 2 stays "123".
    if (digits.size() < width) FOut += QString(width - digits.size(), u'0');
    FOut += digits;
  }
  void Nested(const QString& format, int depth) {
    // The top pattern runs at depth 0, so expansions reach depth 2 at most; a nested token met
    // there writes nothing.
    if (depth < kMaxNesting) Append(format, depth + 1);
  }
  int AmPm(const QString& format, int i);

  const TDateTimeParts& P;
  const TFormatSettings& FS;
  QString FOut;
};

// Writes an am/pm marker at `i` (if there is one) and returns the count of pattern characters it
// used, or 0 when the 'a' is a plain letter.
int TDateTimeWriter::AmPm(const QString& format, int i) {
  // Noon counts as PM and the hour after midnight as AM.
  bool afternoon = P.Hour >= 12;
  if (StartsWithNoCase(format, i, QLatin1StringView("am/pm"))) {
    // Copied from the pattern itself, which keeps its letter case; "pm" starts 3 characters into
    // "am/pm".
    FOut += format.mid(afternoon ? i + 3 : i, 2);
    return 5;
  }
  if (StartsWithNoCase(format, i, QLatin1StringView("a/p"))) {
    FOut += format[afternoon ? i + 2 : i];
    return 3;
  }
  if (StartsWithNoCase(format, i, QLatin1StringView("ampm"))) {
    FOut += afternoon ? FS.TimePMString : FS.TimeAMString;
    return 4;
  }
  return 0;
}

void TDateTimeWriter::Append(const QString& format, int depth) {
  // The marker usually stands after the hour, so it has to be found before the first h is written.
  // Each nested pattern decides for itself: "t am/pm" with a ShortTimeFormat of "hh:nn" writes
  // "15:00 pm".
  const bool twelveHour = UsesTwelveHourClock(format);
  QChar lastToken;
  int i = 0;
  while (i < format.size()) {
    QChar starter = format[i];
    QChar token = UpperAscii(starter);
    if (token >= u'A' && token <= u'Z') {
      // Separators, blanks and quoted text leave lastToken alone, so the mm in "hh:mm" means
      // minutes. The token is then remembered as N, so in "hh:mm mm" the second mm is the month
      // again.
      if (token == u'M' && lastToken == u'H') token = u'N';
      lastToken = token;
    }
    int count = 1;
    while (i + count < format.size() && format[i + count] == starter) ++count;
    switch (token.unicode()) {
      case u'Y':
        // Year 2005 gives "05" for y or yy and "2005" for three letters or more.
        Number(count <= 2 ? P.Year % 100 : P.Year, count <= 2 ? 2 : 4);
        break;
      case u'M':
        if (count <= 2) {
          Number(P.Month, count);
        } else if (P.Month >= 1) {
          const QStringList& names = count == 3 ? FS.ShortMonthNames : FS.LongMonthNames;
          // value() gives an empty string for an index outside the list, so a missing name writes
          // nothing.
          FOut += names.value(P.Month - 1);
        }
        break;
      case u'D':
        if (count <= 2) {
          Number(P.Day, count);
        } else if (count <= 4) {
          const QStringList& names = count == 3 ? FS.ShortDayNames : FS.LongDayNames;
          if (P.DayOfWeek >= 1) FOut += names.value(P.DayOfWeek - 1);
        } else {
          Nested(count == 5 ? FS.ShortDateFormat : FS.LongDateFormat, depth);
        }
        break;
      case u'H': {
        int hour = P.Hour;
        if (twelveHour) {
          // Hours 0 and 12 both show as 12, and 15 shows as 3.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        Number(hour, count >= 2 ? 2 : 1);
        break;
      }
      case u'N':
        Number(P.Minute, count >= 2 ? 2 : 1);
        break;
      case u'S':
        Number(P.Second, count >= 2 ? 2 : 1);
        break;
      case u'Z':
        Number(P.MilliSecond, count >= 2 ? 3 : 1);
        break;
      case u'T':
        Nested(count == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, depth);
        break;
      case u'C':
        Nested(FS.ShortDateFormat, depth);
        if (P.Hour != 0 || P.Minute != 0 || P.Second != 0 || P.MilliSecond != 0) {
          FOut += u' ';
          Nested(FS.LongTimeFormat, depth);
        }
        break;
      case u'A': {
        // Only the characters the marker used are skipped, not the whole run: in "aam/pm" the
        // first a is written as a letter and the marker after it is still found.
        int used = AmPm(format, i);
        if (used == 0) {
          FOut += starter;
          used = 1;
        }
        i += used;
        continue;
      }
      case u'/':
        FOut += QString(count, FS.DateSeparator);
        break;
      case u':':
        FOut += QString(count, FS.TimeSeparator);
        break;
      case u'"':
      case u'\'': {
        int close = format.indexOf(starter, i + 1);
        // Without a closing quote the text runs to the end of the pattern; i then lands past the
        // end and stops the loop.
        if (close < 0) close = static_cast<int>(format.size());
        FOut += format.mid(i + 1, close - i - 1);
        i = close + 1;
        continue;
      }
      default:
        FOut += QString(count, starter);
        break;
    }
    i += count;
  }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs) {
  TDateTimeParts parts = DecodeDateTime(value);
  TDateTimeWriter writer(parts, fs);
  writer.Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
  return writer.Result();
}

QString DateToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, value, fs);
}

QString TimeToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, value, fs);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(QString(), value, fs);
}

}  // namespace zt
