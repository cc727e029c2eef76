/*
 * Converts date-times to and from ISO 8601 text. Reading passes one TIsoScanner through the date,
 * time and zone steps in that order, each leaving the cursor after what it used. The numbers are
 * then encoded and the zone offset is taken off. The caller's value is written only when all of
 * this succeeds.
 */
#include "platform/rtl/DateTimeIso.h"

#include "platform/rtl/Exception.h"

namespace zt {

namespace {

// Refers to the text without copying it, so the text must outlive the scanner. A failed Digits
// does not put the cursor back, so callers give up on false.
class TIsoScanner {
 public:
  explicit TIsoScanner(const QString& text) : FText(text) {}

  bool AtEnd() const { return FPos >= FText.size(); }
  bool Peek(QChar c) const { return !AtEnd() && FText[FPos] == c; }
  bool Take(QChar c) {
    if (!Peek(c)) return false;
    ++FPos;
    return true;
  }
  bool PeekDigit() const { return !AtEnd() && FText[FPos] >= u'0' && FText[FPos] <= u'9'; }
  // Exactly `count` digits.
  bool Digits(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!PeekDigit()) return false;
      value = value * 10 + (FText[FPos++].unicode() - u'0');
    }
    return true;
  }
  // A fraction of a second: its first three digits as milliseconds, the rest ignored.
  bool Milliseconds(int& value) {
    if (!PeekDigit()) return false;
    value = 0;
    int scale = 100;
    while (PeekDigit()) {
      // The scale runs 100, 10, 1, 0, so "5" gives 500 and "1239" gives 123: further digits are
      // cut off, not rounded.
      value += (FText[FPos++].unicode() - u'0') * scale;
      scale /= 10;
    }
    return true;
  }

 private:
  const QString& FText;
  qsizetype FPos = 0;
};

bool ScanIsoDate(TIsoScanner& scan, int& year, int& month, int& day) {
  if (!scan.Digits(4, year)) return false;
  // The first hyphen settles the form for the whole date; "2024-0131" and "202401-31" both fail.
  bool extended = scan.Take(u'-');
  if (!scan.Digits(2, month)) return false;
  if (extended && !scan.Take(u'-')) return false;
  return scan.Digits(2, day);
}

bool ScanIsoTime(TIsoScanner& scan, int& hour, int& minute, int& second, int& ms) {
  if (!scan.Digits(2, hour)) return false;
  bool extended = scan.Peek(u':');
  // With colons this consumes the separator; without them it only checks that another digit
  // follows, so "1230" reads on to the minutes and "12" stops at the hour.
  auto separator = [&] { return extended ? scan.Take(u':') : scan.PeekDigit(); };
  if (!separator()) return true;
  if (!scan.Digits(2, minute)) return false;
  if (!separator()) return true;
  if (!scan.Digits(2, second)) return false;
  if (scan.Take(u'.') || scan.Take(u',')) return scan.Milliseconds(ms);
  return true;
}

// Minutes east of UTC.
bool ScanIsoZone(TIsoScanner& scan, int& offsetMinutes) {
  offsetMinutes = 0;
  if (scan.Take(u'Z') || scan.AtEnd()) return true;
  int sign = scan.Take(u'+') ? 1 : scan.Take(u'-') ? -1 : 0;
  int hours = 0, minutes = 0;
  if (sign == 0 || !scan.Digits(2, hours)) return false;
  if (scan.Take(u':')) {
    if (!scan.Digits(2, minutes)) return false;
  } else if (scan.PeekDigit() && !scan.Digits(2, minutes)) {
    return false;
  }
  if (hours > 23 || minutes > 59) return false;
  offsetMinutes = sign * (hours * 60 + minutes);
  return true;
}

QString Padded(int value, int width) {
  return QString::number(value).rightJustified(width, u'0');
}

}  // namespace

QString DateToISO8601(TDateTime value) {
  TDateTimeParts p = DecodeDateTime(value);
  return Padded(p.Year, 4) + u'-' + Padded(p.Month, 2) + u'-' + Padded(p.Day, 2) + u'T' +
         Padded(p.Hour, 2) + u':' + Padded(p.Minute, 2) + u':' + Padded(p.Second, 2) + u'.' +
         Padded(p.MilliSecond, 3) + u'Z';
}

bool TryISO8601ToDate(const QString& text, TDateTime& value) {
  TIsoScanner scan(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0, offset = 0;
  if (!ScanIsoDate(scan, year, month, day)) return false;
  if (scan.Take(u'T') && !ScanIsoTime(scan, hour, minute, second, ms)) return false;
  // Leftover text after the zone makes the whole text invalid.
  if (!ScanIsoZone(scan, offset) || !scan.AtEnd()) return false;
  TDateTime local = 0;
  // The scan steps accept any digits for the date and time; whether they form a real moment is
  // decided here.
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, ms, local)) return false;
  // Offsets count east of UTC, hence the minus: 10:00-03:30 has offset -210, and adding 210
  // minutes gives 13:30.
  value = offset == 0 ? local : IncMinute(local, -offset);
  return true;
}

TDateTime ISO8601ToDate(const QString& text) {
  TDateTime value = 0;
  if (!TryISO8601ToDate(text, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return value;
}

}  // namespace zt
