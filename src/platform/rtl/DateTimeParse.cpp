/*
 * Reads dates and times from text, with the order, separators and AM/PM texts taken from the
 * settings. Each Try function runs ScanDate, ScanTime or both over one TDateScanner and succeeds
 * only when the text is used up. The caller's value stays untouched on failure. The StrTo
 * functions wrap them and turn a false result into EConvertError.
 */
#include "platform/rtl/DateTimeParse.h"

#include "platform/rtl/Exception.h"

namespace zt {

namespace {

enum class TDateOrder { DMY, MDY, YMD };

// The first d, m or y in the pattern decides: "dd.mm.yyyy" gives DMY and "yyyy-mm-dd" gives YMD. A
// pattern with none of them counts as DMY.
TDateOrder DateOrderOf(const QString& shortDateFormat) {
  for (QChar c : shortDateFormat) {
    switch (c.toUpper().unicode()) {
      case u'D':
        return TDateOrder::DMY;
      case u'M':
        return TDateOrder::MDY;
      case u'Y':
        return TDateOrder::YMD;
      default:
        break;
    }
  }
  return TDateOrder::DMY;
}

// A cursor over the text with the classic scanning steps; each skips leading blanks.
class TDateScanner {
 public:
  explicit TDateScanner(const QString& text) : FText(text) {}

  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == u' ') ++FPos;
  }
  // Up to four digits are read into the number; longer runs leave digits behind and fail later.
  bool Number(int& value, int& length) {
    SkipBlanks();
    value = 0;
    length = 0;
    // The limit is on the value, so "20245" stops at 2024 and leaves the 5. Leading zeros do not
    // use it up, but they do count in length.
    while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9' && value < 1000) {
      value = value * 10 + (FText[FPos].unicode() - u'0');
      ++FPos;
      ++length;
    }
    return length > 0;
  }
  bool Char(QChar c) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool Word(const QString& word) {
    SkipBlanks();
    // Every text starts with an empty word, so without this check an empty AM text in the settings
    // would match everywhere.
    if (word.isEmpty() || !QStringView(FText).mid(FPos).startsWith(word, Qt::CaseInsensitive))
      return false;
    FPos += word.size();
    return true;
  }
  qsizetype Position() const { return FPos; }
  void SetPosition(qsizetype pos) { FPos = pos; }

 private:
  const QString& FText;
  qsizetype FPos = 0;
};

// With current year 2024 and window 50 the base is 1974: 80 becomes 1980, while 30 first becomes
// 1930, lies before the base and moves to 2030. With window 0 the year simply falls in the current
// century.
int ApplyCenturyWindow(int year, int currentYear, int window) {
  int centuryBase = currentYear - window;
  year += centuryBase / 100 * 100;
  if (window > 0 && year < centuryBase) year += 100;
  return year;
}

bool ScanDate(TDateScanner& scan, TDateTime& date, const TFormatSettings& fs) {
  int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
  if (!(scan.Number(n1, l1) && scan.Char(fs.DateSeparator) && scan.Number(n2, l2))) return false;
  TDateOrder order = DateOrderOf(fs.ShortDateFormat);
  int year = 0, month = 0, day = 0;
  // A second separator commits to three numbers, so "31.12." is refused.
  if (scan.Char(fs.DateSeparator)) {
    if (!scan.Number(n3, l3)) return false;
    int yearLength = 0;
    switch (order) {
      case TDateOrder::MDY:
        year = n3, yearLength = l3, month = n1, day = n2;
        break;
      case TDateOrder::DMY:
        year = n3, yearLength = l3, month = n2, day = n1;
        break;
      case TDateOrder::YMD:
        year = n1, yearLength = l1, month = n2, day = n3;
        break;
    }
    // The typed length counts, not the value: "24" goes through the window, "0024" stays year 24.
    if (yearLength <= 2)
      year = ApplyCenturyWindow(year, CurrentYear(), fs.TwoDigitYearCenturyWindow);
  } else {
    year = CurrentYear();
    // With the year left out, YMD reads as month then day, the same as MDY.
    if (order == TDateOrder::DMY) {
      day = n1, month = n2;
    } else {
      month = n1, day = n2;
    }
  }
  // A separator after the last number ("31.12.2024.") is tolerated.
  scan.Char(fs.DateSeparator);
  return TryEncodeDate(year, month, day, date);
}

// 0 for AM, 12 for PM, -1 when no marker is at the cursor.
int ScanAmPm(TDateScanner& scan, const TFormatSettings& fs) {
  if (scan.Word(fs.TimeAMString) || scan.Word(QStringLiteral("AM"))) return 0;
  if (scan.Word(fs.TimePMString) || scan.Word(QStringLiteral("PM"))) return 12;
  return -1;
}

bool ScanTime(TDateScanner& scan, TDateTime& time, const TFormatSettings& fs) {
  int baseHour = ScanAmPm(scan, fs);
  int hour = 0, minute = 0, second = 0, milliSecond = 0, length = 0;
  if (!scan.Number(hour, length)) return false;
  if (scan.Char(fs.TimeSeparator)) {
    if (!scan.Number(minute, length)) return false;
    if (scan.Char(fs.TimeSeparator)) {
      if (!scan.Number(second, length)) return false;
      // The digits are a plain count of milliseconds, not a decimal fraction: "10:00:00.5" means 5
      // ms.
      if (scan.Char(fs.DecimalSeparator) && !scan.Number(milliSecond, length)) return false;
    }
  }
  // Looks behind the time only if no marker stood in front. With one on both sides, the second
  // stays unread and the text fails.
  if (baseHour < 0) baseHour = ScanAmPm(scan, fs);
  if (baseHour >= 0) {
    // With a marker the hour must be 1 to 12. 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  return TryEncodeTime(hour, minute, second, milliSecond, time);
}

[[noreturn]] void RaiseDateConvert(const char* pattern, const QString& text) {
  throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

}  // namespace

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs) {
  TDateScanner scan(text);
  TDateTime date = 0;
  if (!ScanDate(scan, date, fs) || !scan.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
  TDateScanner scan(text);
  TDateTime time = 0;
  if (!ScanTime(scan, time, fs) || !scan.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
  TDateScanner scan(text);
  TDateTime date = 0, time = 0;
  // When the text ends after the date, time is still 0, which means midnight.
  if (ScanDate(scan, date, fs) && (scan.AtEnd() || (ScanTime(scan, time, fs) && scan.AtEnd()))) {
    // A plain sum would be wrong before 1899-12-30: date -1 with time 0.25 must give -1.25, not
    // -0.75.
    value = ComposeDateTime(date, time);
    return true;
  }
  // Starts again from the beginning of the text with a new scanner, since the date attempt may
  // have moved the first one.
  return TryStrToTime(text, value, fs);
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs) {
  TDateTime value = 0;
  if (!TryStrToDate(text, value, fs)) RaiseDateConvert("'%1' is not a valid date", text);
  return value;
}

TDateTime StrToTime(const QString& text, const TFormatSettings& fs) {
  TDateTime value = 0;
  if (!TryStrToTime(text, value, fs)) RaiseDateConvert("'%1' is not a valid time", text);
  return value;
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value, fs))
    RaiseDateConvert("'%1' is not a valid date and time", text);
  return value;
}

}  // namespace zt
