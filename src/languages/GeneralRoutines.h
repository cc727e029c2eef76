/*
 * Gives script routines one common shape, so that the result and any changed variable travel
 * through the machine and not through the C++ signature. A routine reads its arguments by
 * zero-based index, then returns a value or writes a variable argument back; errors leave as
 * exceptions. Several names repeat helpers in the enclosing namespace, so a body must write
 * zt::Trim to reach the helper: plain Trim would find the routine itself.
 */
#pragma once

namespace zt {

class TvxVirtualMachine;

// The host routines of "General", one per script routine, grouped by the file that defines them.
namespace general {

// GeneralStrings.cpp
void UpperCase(TvxVirtualMachine* m);
void LowerCase(TvxVirtualMachine* m);
void CompareStr(TvxVirtualMachine* m);
void CompareText(TvxVirtualMachine* m);
void AnsiUpperCase(TvxVirtualMachine* m);
void AnsiLowerCase(TvxVirtualMachine* m);
void AnsiCompareStr(TvxVirtualMachine* m);
void AnsiCompareText(TvxVirtualMachine* m);
void Trim(TvxVirtualMachine* m);
void TrimLeft(TvxVirtualMachine* m);
void TrimRight(TvxVirtualMachine* m);
void IsValidIdent(TvxVirtualMachine* m);
void Copy(TvxVirtualMachine* m);
// Index and count are read before the text, since taking the text may leave the variable empty.
void Delete(TvxVirtualMachine* m);
void Insert(TvxVirtualMachine* m);
void Pos(TvxVirtualMachine* m);
void Length(TvxVirtualMachine* m);
void VarToStr(TvxVirtualMachine* m);
// Keeps the low 16 bits of the code: 65601 (0x10041) gives the same character as 65.
void Chr(TvxVirtualMachine* m);
// Gives the first UTF-16 code unit of a text, and 0 for an empty text or a value neither ordinal
// nor text.
void Ord(TvxVirtualMachine* m);

// GeneralNumbers.cpp
void IntToStr(TvxVirtualMachine* m);
void IntToHex(TvxVirtualMachine* m);
void StrToInt(TvxVirtualMachine* m);
void StrToIntDef(TvxVirtualMachine* m);
void FloatToStr(TvxVirtualMachine* m);
// The array's own bounds are used: 3..5 passes three values, and the first is element 3.
void Format(TvxVirtualMachine* m);
void FormatFloat(TvxVirtualMachine* m);
void StrToFloat(TvxVirtualMachine* m);
void Round(TvxVirtualMachine* m);
void Trunc(TvxVirtualMachine* m);
void Random(TvxVirtualMachine* m);
void Dec(TvxVirtualMachine* m);
// Adds in 64 bits and then narrows, so 2147483647 wraps to -2147483648 without signed overflow.
void Inc(TvxVirtualMachine* m);
void Sin(TvxVirtualMachine* m);
void Cos(TvxVirtualMachine* m);
// The result is a float even for an integer argument: -3 gives 3.0.
void Abs(TvxVirtualMachine* m);
void ArcTan(TvxVirtualMachine* m);
void Exp(TvxVirtualMachine* m);
void Frac(TvxVirtualMachine* m);
void Int(TvxVirtualMachine* m);
void Ln(TvxVirtualMachine* m);
void Odd(TvxVirtualMachine* m);
void Sqr(TvxVirtualMachine* m);
void Sqrt(TvxVirtualMachine* m);

// GeneralDates.cpp
void EncodeDate(TvxVirtualMachine* m);
void EncodeTime(TvxVirtualMachine* m);
void DecodeDate(TvxVirtualMachine* m);
void DecodeTime(TvxVirtualMachine* m);
void DayOfWeek(TvxVirtualMachine* m);
void Date(TvxVirtualMachine* m);
void Time(TvxVirtualMachine* m);
void Now(TvxVirtualMachine* m);
void IncMonth(TvxVirtualMachine* m);
void IsLeapYear(TvxVirtualMachine* m);
void DateToStr(TvxVirtualMachine* m);
void TimeToStr(TvxVirtualMachine* m);
void DateTimeToStr(TvxVirtualMachine* m);
void StrToDate(TvxVirtualMachine* m);
void StrToTime(TvxVirtualMachine* m);
void StrToDateTime(TvxVirtualMachine* m);
void FormatDateTime(TvxVirtualMachine* m);

// GeneralArrays.cpp
void VarIsNull(TvxVirtualMachine* m);
void High(TvxVirtualMachine* m);
void Low(TvxVirtualMachine* m);
void VarArrayHighBound(TvxVirtualMachine* m);
void VarArrayLowBound(TvxVirtualMachine* m);
void VarArrayCreate(TvxVirtualMachine* m);
void SetOf(TvxVirtualMachine* m);

// GeneralRuntime.cpp
void Beep(TvxVirtualMachine* m);
void ShowMessage(TvxVirtualMachine* m);
// The third argument is written back whether or not the user confirmed.
void InputQuery(TvxVirtualMachine* m);
void Raise(TvxVirtualMachine* m);
void CreateOleObject(TvxVirtualMachine* m);
void GetActiveOleObject(TvxVirtualMachine* m);
void Machine(TvxVirtualMachine* m);
void Scripter(TvxVirtualMachine* m);
void Assigned(TvxVirtualMachine* m);
void Interpret(TvxVirtualMachine* m);
// Changes the directory of the whole process, so relative paths used elsewhere move with it.
void Chdir(TvxVirtualMachine* m);
void LastExceptionMessage(TvxVirtualMachine* m);
void LastExceptionHelpContext(TvxVirtualMachine* m);
void LastExceptionClassName(TvxVirtualMachine* m);
void LastExceptionLine(TvxVirtualMachine* m);
void LastExceptionCol(TvxVirtualMachine* m);
void ObjectCreate(TvxVirtualMachine* m);
// Does nothing when there is no current object.
void ObjectFree(TvxVirtualMachine* m);

// GeneralFiles.cpp
void AssignFile(TvxVirtualMachine* m);
void Reset(TvxVirtualMachine* m);
void Rewrite(TvxVirtualMachine* m);
void Append(TvxVirtualMachine* m);
void CloseFile(TvxVirtualMachine* m);
void Write(TvxVirtualMachine* m);
void WriteLn(TvxVirtualMachine* m);
void ReadLn(TvxVirtualMachine* m);
void Eof(TvxVirtualMachine* m);
void FilePos(TvxVirtualMachine* m);
void FileSize(TvxVirtualMachine* m);

}  // namespace general
}  // namespace zt
