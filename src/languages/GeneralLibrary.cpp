#include "languages/GeneralLibrary.h"

#include "engine/machine/MachineHandlers.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "languages/GeneralFile.h"
#include "languages/GeneralRoutines.h"
#include "languages/LibraryRoutines.h"

#include <cstring>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TvxSystemLibrary, TvxScripterLibrary)

namespace {

using K = TvxTypeKind;

#define ZT_ROUTINE(name) TMachineProc::Function<&general::name>()

// The routines in the order scripts and tools list them; the declared kind is metadata only.
std::vector<TLibraryRoutine> RoutineTable() {
  return {
      {"UpperCase", 1, K::tkString, ZT_ROUTINE(UpperCase), 0, "S: string", {}},
      {"LowerCase", 1, K::tkString, ZT_ROUTINE(LowerCase), 0, "S: string", {}},
      {"CompareStr", 2, K::tkInteger, ZT_ROUTINE(CompareStr), 0, "S1:string;S2:string", {}},
      {"CompareText", 2, K::tkInteger, ZT_ROUTINE(CompareText), 0, "S1:string;S2:string", {}},
      {"AnsiUpperCase", 1, K::tkString, ZT_ROUTINE(AnsiUpperCase), 0, "S: string", {}},
      {"AnsiLowerCase", 1, K::tkString, ZT_ROUTINE(AnsiLowerCase), 0, "S: string", {}},
      {"AnsiCompareStr", 2, K::tkString, ZT_ROUTINE(AnsiCompareStr), 0, "S1:string;S2:string", {}},
      {"AnsiCompareText",
       2,
       K::tkString,
       ZT_ROUTINE(AnsiCompareText),
       0,
       "S1:string;S2:string",
       {}},
      {"Trim", 1, K::tkString, ZT_ROUTINE(Trim), 0, "S: string", {}},
      {"TrimLeft", 1, K::tkString, ZT_ROUTINE(TrimLeft), 0, "S: string", {}},
      {"TrimRight", 1, K::tkString, ZT_ROUTINE(TrimRight), 0, "S: string", {}},
      {"IsValidIdent", 1, K::tkInteger, ZT_ROUTINE(IsValidIdent), 0, "Ident: string", {}},
      {"IntToStr", 1, K::tkString, ZT_ROUTINE(IntToStr), 0, "Value: integer", {}},
      {"IntToHex", 2, K::tkString, ZT_ROUTINE(IntToHex), 0, "Value: integer; Digits: integer", {}},
      {"StrToInt", 1, K::tkInteger, ZT_ROUTINE(StrToInt), 0, "S: string", {}},
      {"StrToIntDef",
       2,
       K::tkInteger,
       ZT_ROUTINE(StrToIntDef),
       0,
       "S: string; Default: integer",
       {}},
      {"FloatToStr", 1, K::tkString, ZT_ROUTINE(FloatToStr), 0, "Value: extended", {}},
      {"Format", 2, K::tkString, ZT_ROUTINE(Format), 0, "Format: string; Args: VariantArray", {}},
      {"FormatFloat",
       2,
       K::tkString,
       ZT_ROUTINE(FormatFloat),
       0,
       "Format: string; Value: extended",
       {}},
      {"StrToFloat", 1, K::tkFloat, ZT_ROUTINE(StrToFloat), 0, "S: string", {}},
      {"EncodeDate",
       3,
       K::tkFloat,
       ZT_ROUTINE(EncodeDate),
       0,
       "Year: Word; Month: Word; Day: Word",
       {}},
      {"EncodeTime",
       4,
       K::tkFloat,
       ZT_ROUTINE(EncodeTime),
       0,
       "Hour: Word; Min: Word; Sec: Word; MSec: Word",
       {}},
      {"DecodeDate",
       4,
       K::tkInteger,
       ZT_ROUTINE(DecodeDate),
       0,
       "DateTime: TDateTime; Year: Word; Month: Word; Day: Word",
       {1, 2, 3}},
      {"DecodeTime",
       5,
       K::tkInteger,
       ZT_ROUTINE(DecodeTime),
       0,
       "DateTime: TDateTime; Hour: Word; Min: Word; Sec: Word; MSec: Word",
       {1, 2, 3, 4}},
      {"DayOfWeek", 1, K::tkInteger, ZT_ROUTINE(DayOfWeek), 0, "Datetime: TDateTime", {}},
      {"Date", 0, K::tkFloat, ZT_ROUTINE(Date), 0, "", {}},
      {"Time", 0, K::tkFloat, ZT_ROUTINE(Time), 0, "", {}},
      {"Now", 0, K::tkFloat, ZT_ROUTINE(Now), 0, "", {}},
      {"IncMonth",
       2,
       K::tkFloat,
       ZT_ROUTINE(IncMonth),
       0,
       "DateTime: TDateTime; NumberOfMonths: integer",
       {}},
      {"IsLeapYear", 1, K::tkInteger, ZT_ROUTINE(IsLeapYear), 0, "Year: Word", {}},
      {"DateToStr", 1, K::tkString, ZT_ROUTINE(DateToStr), 0, "DateTime: TDateTime", {}},
      {"TimeToStr", 1, K::tkString, ZT_ROUTINE(TimeToStr), 0, "DateTime: TDateTime", {}},
      {"DateTimeToStr", 1, K::tkString, ZT_ROUTINE(DateTimeToStr), 0, "DateTime: TDateTime", {}},
      {"StrToDate", 1, K::tkFloat, ZT_ROUTINE(StrToDate), 0, "S: string", {}},
      {"StrToTime", 1, K::tkFloat, ZT_ROUTINE(StrToTime), 0, "S: string", {}},
      {"StrToDateTime", 1, K::tkFloat, ZT_ROUTINE(StrToDateTime), 0, "S: string", {}},
      {"FormatDateTime",
       2,
       K::tkFloat,
       ZT_ROUTINE(FormatDateTime),
       0,
       "Format: string; DateTime: TDateTime",
       {}},
      {"Beep", 0, K::tkNone, ZT_ROUTINE(Beep), 0, "", {}},
      {"VarIsNull", 1, K::tkInteger, ZT_ROUTINE(VarIsNull), 0, "V: Variant", {}},
      {"Round", 1, K::tkInt64, ZT_ROUTINE(Round), 0, "X: Real", {}},
      {"Trunc", 1, K::tkInt64, ZT_ROUTINE(Trunc), 0, "X: Real", {}},
      {"Copy",
       3,
       K::tkString,
       ZT_ROUTINE(Copy),
       1,
       "S: string; Index: integer; Count: integer",
       {}},
      {"Delete",
       3,
       K::tkString,
       ZT_ROUTINE(Delete),
       0,
       "S: string; Index: integer; Count: integer",
       {0}},
      {"Insert",
       3,
       K::tkString,
       ZT_ROUTINE(Insert),
       0,
       "SubStr: string; Dest: string; Index: integer",
       {1}},
      {"Pos", 2, K::tkInteger, ZT_ROUTINE(Pos), 0, "SubStr: string; Str: string", {}},
      {"Length", 1, K::tkInteger, ZT_ROUTINE(Length), 0, "S: string or array", {}},
      {"ShowMessage", 1, K::tkString, ZT_ROUTINE(ShowMessage), 0, "Msg: string", {}},
      {"InputQuery",
       3,
       K::tkString,
       ZT_ROUTINE(InputQuery),
       0,
       "ACaption: string; APrompt: string; Value: string",
       {2}},
      {"Raise", 1, K::tkNone, ZT_ROUTINE(Raise), 0, "ExceptionMsg: string", {}},
      {"CreateOleObject", 1, K::tkVariant, ZT_ROUTINE(CreateOleObject), 0, "ClassName: string", {}},
      {"GetActiveOleObject",
       1,
       K::tkVariant,
       ZT_ROUTINE(GetActiveOleObject),
       0,
       "ClassName: string",
       {}},
      {"VarToStr", 1, K::tkString, ZT_ROUTINE(VarToStr), 0, "V: Variant", {}},
      {"Dec", 1, K::tkInteger, ZT_ROUTINE(Dec), 0, "X: Ordinal", {0}},
      {"Inc", 1, K::tkInteger, ZT_ROUTINE(Inc), 0, "X: Ordinal", {0}},
      {"High", 1, K::tkInteger, ZT_ROUTINE(High), 0, "X: VariantArray or Array", {}},
      {"Low", 1, K::tkInteger, ZT_ROUTINE(Low), 0, "X: VariantArray or Array", {}},
      {"VarArrayHighBound",
       2,
       K::tkInteger,
       ZT_ROUTINE(VarArrayHighBound),
       0,
       "A: variant; Dim: integer",
       {}},
      {"VarArrayLowBound",
       2,
       K::tkInteger,
       ZT_ROUTINE(VarArrayLowBound),
       0,
       "A: variant; Dim: integer",
       {}},
      {"VarArrayCreate",
       2,
       K::tkVariant,
       ZT_ROUTINE(VarArrayCreate),
       0,
       "Bounds: VariantArray; AVarType: integer",
       {}},
      {"Random", 1, K::tkFloat, ZT_ROUTINE(Random), 1, "ARange: integer", {}},
      {"Machine", 0, K::tkClass, ZT_ROUTINE(Machine), 0, "", {}},
      {"Scripter", 0, K::tkClass, ZT_ROUTINE(Scripter), 0, "", {}},
      {"Assigned", 1, K::tkInteger, ZT_ROUTINE(Assigned), 0, "P: Variant", {}},
      {"Interpret", 1, K::tkNone, ZT_ROUTINE(Interpret), 0, "ScriptCode: string", {}},
      {"SetOf", 1, K::tkSet, ZT_ROUTINE(SetOf), 0, "Values: VariantArray", {}},
      {"Sin", 1, K::tkFloat, ZT_ROUTINE(Sin), 0, "X: extended", {}},
      {"Cos", 1, K::tkFloat, ZT_ROUTINE(Cos), 0, "X: extended", {}},
      {"Abs", 1, K::tkFloat, ZT_ROUTINE(Abs), 0, "X: Real", {}},
      {"ArcTan", 1, K::tkFloat, ZT_ROUTINE(ArcTan), 0, "X: extended", {}},
      {"Chdir", 1, K::tkNone, ZT_ROUTINE(Chdir), 0, "S: string", {}},
      {"Chr", 1, K::tkString, ZT_ROUTINE(Chr), 0, "X: Byte", {}},
      {"Exp", 1, K::tkFloat, ZT_ROUTINE(Exp), 0, "X: extended", {}},
      {"Frac", 1, K::tkFloat, ZT_ROUTINE(Frac), 0, "X: extended", {}},
      {"Int", 1, K::tkInteger, ZT_ROUTINE(Int), 0, "X: extended", {}},
      {"Ln", 1, K::tkFloat, ZT_ROUTINE(Ln), 0, "X: extended", {}},
      {"Odd", 1, K::tkEnumeration, ZT_ROUTINE(Odd), 0, "X: integer", {}},
      {"Ord", 1, K::tkInteger, ZT_ROUTINE(Ord), 0, "X: Ordinal", {}},
      {"Sqr", 1, K::tkFloat, ZT_ROUTINE(Sqr), 0, "X: Real", {}},
      {"Sqrt", 1, K::tkFloat, ZT_ROUTINE(Sqrt), 0, "X: extended", {}},
      {"AssignFile",
       2,
       K::tkClass,
       ZT_ROUTINE(AssignFile),
       0,
       "F: File; FileName: string",
       {0},
       TFileClass::StaticClass()},
      {"Reset", 1, K::tkNone, ZT_ROUTINE(Reset), 0, "F: File", {}},
      {"Rewrite", 1, K::tkNone, ZT_ROUTINE(Rewrite), 0, "F: File", {}},
      {"Append", 1, K::tkNone, ZT_ROUTINE(Append), 0, "F: File", {}},
      {"CloseFile", 1, K::tkNone, ZT_ROUTINE(CloseFile), 0, "F: File", {}},
      {"Write", 2, K::tkNone, ZT_ROUTINE(Write), 0, "F: File; Value", {}},
      {"WriteLn", 2, K::tkNone, ZT_ROUTINE(WriteLn), 0, "F: File; Value", {}},
      {"ReadLn", 1, K::tkVariant, ZT_ROUTINE(ReadLn), 0, "F: File", {}},
      {"EOF", 1, K::tkVariant, ZT_ROUTINE(Eof), 0, "F: File", {}},
      {"FilePos", 1, K::tkInteger, ZT_ROUTINE(FilePos), 0, "F: File", {}},
      {"FileSize", 1, K::tkInteger, ZT_ROUTINE(FileSize), 0, "F: File", {}},
  };
}

struct TPropertyDef {
  const char* Name;
  K Kind;
  TMachineProc Getter;
};

std::vector<TPropertyDef> PropertyTable() {
  return {
      {"LastExceptionMessage", K::tkString, ZT_ROUTINE(LastExceptionMessage)},
      {"LastExceptionHelpContext", K::tkInteger, ZT_ROUTINE(LastExceptionHelpContext)},
      {"LastExceptionClassName", K::tkString, ZT_ROUTINE(LastExceptionClassName)},
      {"LastExceptionLine", K::tkInteger, ZT_ROUTINE(LastExceptionLine)},
      {"LastExceptionCol", K::tkInteger, ZT_ROUTINE(LastExceptionCol)},
  };
}

#undef ZT_ROUTINE

void DefineProperties(TvxClass* library) {
  for (const TPropertyDef& def : PropertyTable())
    library->DefineProp(QString::fromLatin1(def.Name), def.Kind, def.Getter, TMachineProc{});
}

// Routines that only read their text arguments (see DeclareArgumentReader): the case changes
// read a variable's text where it lies when they cannot take it over.
void DeclareArgumentReaders(const std::vector<TLibraryRoutine>& routines) {
  static const char* const kReaders[] = {
      "UpperCase",     "LowerCase",     "CompareStr",     "CompareText",
      "AnsiUpperCase", "AnsiLowerCase", "AnsiCompareStr", "AnsiCompareText",
      "Trim",          "TrimLeft",      "TrimRight",      "IsValidIdent",
      "Copy",          "Pos",           "Length"};
  for (const TLibraryRoutine& routine : routines)
    for (const char* reader : kReaders)
      if (std::strcmp(routine.Name, reader) == 0) DeclareArgumentReader(routine.Proc.Code);
}

void DefineObjectMembers(TvxCustomScripter* scripter) {
  TvxClass* object = scripter->DefineClass(TObject::StaticClass());
  object->DefineMethod(QStringLiteral("Create"), 0, K::tkClass, nullptr,
                       TMachineProc::Function<&general::ObjectCreate>(), true);
  object->DefineMethod(QStringLiteral("Free"), 0, K::tkNone, nullptr,
                       TMachineProc::Function<&general::ObjectFree>());
}

}  // namespace

void TvxSystemLibrary::Init() {
  TvxClass* library = FScripter->DefineClass(StaticClass());
  const std::vector<TLibraryRoutine> routines = RoutineTable();
  DefineLibraryRoutines(library, routines);
  DeclareArgumentReaders(routines);
  DefineProperties(library);
  DefineObjectMembers(FScripter);
}

}  // namespace zt
