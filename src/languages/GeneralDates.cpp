/*
 * Script routines for dates and times, thin steps between the machine's argument slots and the
 * runtime functions of the same names. Arguments are fetched by index as integer, text or date.
 * Results that are dates pass through ReturnDate, so that the script receives a date value and not
 * a bare number. DecodeDate and DecodeTime have no result and write the parts back into their own
 * arguments.
 */
#include "engine/machine/VirtualMachine.h"
#include "languages/GeneralRoutines.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeParse.h"

#include <cstdint>

namespace zt::general {

namespace {

void ReturnDate(TvxVirtualMachine* m, TDateTime value) {
  m->ReturnOutputArg(Variant::FromDate(value));
}

TDateTime DateArg(TvxVirtualMachine* m, int index) {
  return m->GetInputArgAsDateTime(index);
}

// Despite its name it does not narrow to 16 bits: 70000 comes back as 70000, not as 4464.
int WordArg(TvxVirtualMachine* m, int index) {
  return m->GetInputArgAsInteger(index);
}

}  // namespace

void EncodeDate(TvxVirtualMachine* m) {
  ReturnDate(m, zt::EncodeDate(WordArg(m, 0), WordArg(m, 1), WordArg(m, 2)));
}

void EncodeTime(TvxVirtualMachine* m) {
  ReturnDate(m, zt::EncodeTime(WordArg(m, 0), WordArg(m, 1), WordArg(m, 2), WordArg(m, 3)));
}

void DecodeDate(TvxVirtualMachine* m) {
  std::uint16_t year = 0, month = 0, day = 0;
  zt::DecodeDate(DateArg(m, 0), year, month, day);
  // Slots 1 to 3 are the ones the library's routine table lists as written back for DecodeDate, so
  // the two must change together. The date was read from slot 0 before the first write.
  m->SetInputArg(1, Variant::FromWord(year));
  m->SetInputArg(2, Variant::FromWord(month));
  m->SetInputArg(3, Variant::FromWord(day));
}

void DecodeTime(TvxVirtualMachine* m) {
  std::uint16_t hour = 0, minute = 0, second = 0, milliSecond = 0;
  zt::DecodeTime(DateArg(m, 0), hour, minute, second, milliSecond);
  m->SetInputArg(1, Variant::FromWord(hour));
  m->SetInputArg(2, Variant::FromWord(minute));
  m->SetInputArg(3, Variant::FromWord(second));
  m->SetInputArg(4, Variant::FromWord(milliSecond));
}

void DayOfWeek(TvxVirtualMachine* m) {
  m->ReturnOutputArg(Variant::FromWord(static_cast<std::uint16_t>(zt::DayOfWeek(DateArg(m, 0)))));
}

void Date(TvxVirtualMachine* m) {
  ReturnDate(m, zt::Date());
}

void Time(TvxVirtualMachine* m) {
  ReturnDate(m, zt::Time());
}

void Now(TvxVirtualMachine* m) {
  ReturnDate(m, zt::Now());
}

void IncMonth(TvxVirtualMachine* m) {
  ReturnDate(m, zt::IncMonth(DateArg(m, 0), m->GetInputArgAsInteger(1)));
}

void IsLeapYear(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::IsLeapYear(WordArg(m, 0)));
}

void DateToStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::DateToStr(DateArg(m, 0)));
}

void TimeToStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::TimeToStr(DateArg(m, 0)));
}

void DateTimeToStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::DateTimeToStr(DateArg(m, 0)));
}

void StrToDate(TvxVirtualMachine* m) {
  ReturnDate(m, zt::StrToDate(m->GetInputArgAsString(0)));
}

void StrToTime(TvxVirtualMachine* m) {
  ReturnDate(m, zt::StrToTime(m->GetInputArgAsString(0)));
}

void StrToDateTime(TvxVirtualMachine* m) {
  ReturnDate(m, zt::StrToDateTime(m->GetInputArgAsString(0)));
}

// The format comes first here, so the date is argument 1 and not 0 as in DateToStr.
void FormatDateTime(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::FormatDateTime(m->GetInputArgAsString(0), DateArg(m, 1)));
}

}  // namespace zt::general
