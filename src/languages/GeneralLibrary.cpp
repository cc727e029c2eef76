/*
 * Sets up the system library that scripts call: the global routines, the properties that describe
 * the last exception, and Create and Free for objects. Init drives it all: it defines the library
 * class on the scripter, fills it from RoutineTable, declares which routines have a simple, known
 * behaviour, and then adds the properties and the object members. The routine bodies are functions
 * in zt::general that take their arguments from the machine, so the tables here hold what has to
 * be known about them from outside, such as name, argument count and the arguments they write
 * back.
 */
#include "languages/GeneralLibrary.h"

#include "engine/machine/MachineHandlers.h"
#include "engine/machine/TextChain.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "languages/GeneralFile.h"
#include "languages/GeneralRoutines.h"
#include "languages/LibraryRoutines.h"
#include "platform/rtl/PermanentText.h"

#include <cmath>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TvxSystemLibrary, TvxScripterLibrary)

namespace {

using K = TvxTypeKind;

// Builds a handler from the address of a general:: function, so a misspelled name fails to
// compile. The script name stands apart from it and may differ, as EOF does from Eof. The prefix
// matters because zt itself has functions with some of these names, such as EncodeDate.
#define ZT_ROUTINE(name) TMachineProc::Function<&general::name>()

// The routines in the order scripts and tools list them; the declared kind is metadata only.
std::vector<TLibraryRoutine> RoutineTable() {
  // An entry starts with the script name, the argument count, the declared kind and the handler;
  // the braces near its end hold the zero-based indexes of the arguments the routine writes back.
  // DecodeDate takes 4 arguments and lists {1, 2, 3}, the slots that general::DecodeDate fills
  // with SetInputArg. The count has to cover the highest index the routine reads: Write has 2 and
  // reads 0 and 1. AssignFile lists {0} and also names the class of the object it stores there.
  return {
      {u"UpperCase", 1, K::tkString, ZT_ROUTINE(UpperCase), 0, u"S: string", {}},
      {u"LowerCase", 1, K::tkString, ZT_ROUTINE(LowerCase), 0, u"S: string", {}},
      {u"CompareStr", 2, K::tkInteger, ZT_ROUTINE(CompareStr), 0, u"S1:string;S2:string", {}},
      {u"CompareText", 2, K::tkInteger, ZT_ROUTINE(CompareText), 0, u"S1:string;S2:string", {}},
      {u"AnsiUpperCase", 1, K::tkString, ZT_ROUTINE(AnsiUpperCase), 0, u"S: string", {}},
      {u"AnsiLowerCase", 1, K::tkString, ZT_ROUTINE(AnsiLowerCase), 0, u"S: string", {}},
      {u"AnsiCompareStr",
       2,
       K::tkString,
       ZT_ROUTINE(AnsiCompareStr),
       0,
       u"S1:string;S2:string",
       {}},
      {u"AnsiCompareText",
       2,
       K::tkString,
       ZT_ROUTINE(AnsiCompareText),
       0,
       u"S1:string;S2:string",
       {}},
      {u"Trim", 1, K::tkString, ZT_ROUTINE(Trim), 0, u"S: string", {}},
      {u"TrimLeft", 1, K::tkString, ZT_ROUTINE(TrimLeft), 0, u"S: string", {}},
      {u"TrimRight", 1, K::tkString, ZT_ROUTINE(TrimRight), 0, u"S: string", {}},
      {u"IsValidIdent", 1, K::tkInteger, ZT_ROUTINE(IsValidIdent), 0, u"Ident: string", {}},
      {u"IntToStr", 1, K::tkString, ZT_ROUTINE(IntToStr), 0, u"Value: integer", {}},
      {u"IntToHex",
       2,
       K::tkString,
       ZT_ROUTINE(IntToHex),
       0,
       u"Value: integer; Digits: integer",
       {}},
      {u"StrToInt", 1, K::tkInteger, ZT_ROUTINE(StrToInt), 0, u"S: string", {}},
      {u"StrToIntDef",
       2,
       K::tkInteger,
       ZT_ROUTINE(StrToIntDef),
       0,
       u"S: string; Default: integer",
       {}},
      {u"FloatToStr", 1, K::tkString, ZT_ROUTINE(FloatToStr), 0, u"Value: extended", {}},
      {u"Format", 2, K::tkString, ZT_ROUTINE(Format), 0, u"Format: string; Args: VariantArray", {}},
      {u"FormatFloat",
       2,
       K::tkString,
       ZT_ROUTINE(FormatFloat),
       0,
       u"Format: string; Value: extended",
       {}},
      {u"StrToFloat", 1, K::tkFloat, ZT_ROUTINE(StrToFloat), 0, u"S: string", {}},
      {u"EncodeDate",
       3,
       K::tkFloat,
       ZT_ROUTINE(EncodeDate),
       0,
       u"Year: Word; Month: Word; Day: Word",
       {}},
      {u"EncodeTime",
       4,
       K::tkFloat,
       ZT_ROUTINE(EncodeTime),
       0,
       u"Hour: Word; Min: Word; Sec: Word; MSec: Word",
       {}},
      {u"DecodeDate",
       4,
       K::tkInteger,
       ZT_ROUTINE(DecodeDate),
       0,
       u"DateTime: TDateTime; Year: Word; Month: Word; Day: Word",
       {1, 2, 3}},
      {u"DecodeTime",
       5,
       K::tkInteger,
       ZT_ROUTINE(DecodeTime),
       0,
       u"DateTime: TDateTime; Hour: Word; Min: Word; Sec: Word; MSec: Word",
       {1, 2, 3, 4}},
      {u"DayOfWeek", 1, K::tkInteger, ZT_ROUTINE(DayOfWeek), 0, u"Datetime: TDateTime", {}},
      {u"Date", 0, K::tkFloat, ZT_ROUTINE(Date), 0, u"", {}},
      {u"Time", 0, K::tkFloat, ZT_ROUTINE(Time), 0, u"", {}},
      {u"Now", 0, K::tkFloat, ZT_ROUTINE(Now), 0, u"", {}},
      {u"IncMonth",
       2,
       K::tkFloat,
       ZT_ROUTINE(IncMonth),
       0,
       u"DateTime: TDateTime; NumberOfMonths: integer",
       {}},
      {u"IsLeapYear", 1, K::tkInteger, ZT_ROUTINE(IsLeapYear), 0, u"Year: Word", {}},
      {u"DateToStr", 1, K::tkString, ZT_ROUTINE(DateToStr), 0, u"DateTime: TDateTime", {}},
      {u"TimeToStr", 1, K::tkString, ZT_ROUTINE(TimeToStr), 0, u"DateTime: TDateTime", {}},
      {u"DateTimeToStr", 1, K::tkString, ZT_ROUTINE(DateTimeToStr), 0, u"DateTime: TDateTime", {}},
      {u"StrToDate", 1, K::tkFloat, ZT_ROUTINE(StrToDate), 0, u"S: string", {}},
      {u"StrToTime", 1, K::tkFloat, ZT_ROUTINE(StrToTime), 0, u"S: string", {}},
      {u"StrToDateTime", 1, K::tkFloat, ZT_ROUTINE(StrToDateTime), 0, u"S: string", {}},
      {u"FormatDateTime",
       2,
       K::tkFloat,
       ZT_ROUTINE(FormatDateTime),
       0,
       u"Format: string; DateTime: TDateTime",
       {}},
      {u"Beep", 0, K::tkNone, ZT_ROUTINE(Beep), 0, u"", {}},
      {u"VarIsNull", 1, K::tkInteger, ZT_ROUTINE(VarIsNull), 0, u"V: Variant", {}},
      {u"Round", 1, K::tkInt64, ZT_ROUTINE(Round), 0, u"X: Real", {}},
      {u"Trunc", 1, K::tkInt64, ZT_ROUTINE(Trunc), 0, u"X: Real", {}},
      {u"Copy",
       3,
       K::tkString,
       ZT_ROUTINE(Copy),
       1,
       u"S: string; Index: integer; Count: integer",
       {}},
      {u"Delete",
       3,
       K::tkString,
       ZT_ROUTINE(Delete),
       0,
       u"S: string; Index: integer; Count: integer",
       {0}},
      {u"Insert",
       3,
       K::tkString,
       ZT_ROUTINE(Insert),
       0,
       u"SubStr: string; Dest: string; Index: integer",
       {1}},
      {u"Pos", 2, K::tkInteger, ZT_ROUTINE(Pos), 0, u"SubStr: string; Str: string", {}},
      {u"Length", 1, K::tkInteger, ZT_ROUTINE(Length), 0, u"S: string or array", {}},
      {u"ShowMessage", 1, K::tkString, ZT_ROUTINE(ShowMessage), 0, u"Msg: string", {}},
      {u"InputQuery",
       3,
       K::tkString,
       ZT_ROUTINE(InputQuery),
       0,
       u"ACaption: string; APrompt: string; Value: string",
       {2}},
      {u"Raise", 1, K::tkNone, ZT_ROUTINE(Raise), 0, u"ExceptionMsg: string", {}},
      {u"CreateOleObject",
       1,
       K::tkVariant,
       ZT_ROUTINE(CreateOleObject),
       0,
       u"ClassName: string",
       {}},
      {u"GetActiveOleObject",
       1,
       K::tkVariant,
       ZT_ROUTINE(GetActiveOleObject),
       0,
       u"ClassName: string",
       {}},
      {u"VarToStr", 1, K::tkString, ZT_ROUTINE(VarToStr), 0, u"V: Variant", {}},
      {u"Dec", 1, K::tkInteger, ZT_ROUTINE(Dec), 0, u"X: Ordinal", {0}},
      {u"Inc", 1, K::tkInteger, ZT_ROUTINE(Inc), 0, u"X: Ordinal", {0}},
      {u"High", 1, K::tkInteger, ZT_ROUTINE(High), 0, u"X: VariantArray or Array", {}},
      {u"Low", 1, K::tkInteger, ZT_ROUTINE(Low), 0, u"X: VariantArray or Array", {}},
      {u"VarArrayHighBound",
       2,
       K::tkInteger,
       ZT_ROUTINE(VarArrayHighBound),
       0,
       u"A: variant; Dim: integer",
       {}},
      {u"VarArrayLowBound",
       2,
       K::tkInteger,
       ZT_ROUTINE(VarArrayLowBound),
       0,
       u"A: variant; Dim: integer",
       {}},
      {u"VarArrayCreate",
       2,
       K::tkVariant,
       ZT_ROUTINE(VarArrayCreate),
       0,
       u"Bounds: VariantArray; AVarType: integer",
       {}},
      {u"Random", 1, K::tkFloat, ZT_ROUTINE(Random), 1, u"ARange: integer", {}},
      {u"Machine", 0, K::tkClass, ZT_ROUTINE(Machine), 0, u"", {}},
      {u"Scripter", 0, K::tkClass, ZT_ROUTINE(Scripter), 0, u"", {}},
      {u"Assigned", 1, K::tkInteger, ZT_ROUTINE(Assigned), 0, u"P: Variant", {}},
      {u"Interpret", 1, K::tkNone, ZT_ROUTINE(Interpret), 0, u"ScriptCode: string", {}},
      {u"SetOf", 1, K::tkSet, ZT_ROUTINE(SetOf), 0, u"Values: VariantArray", {}},
      {u"Sin", 1, K::tkFloat, ZT_ROUTINE(Sin), 0, u"X: extended", {}},
      {u"Cos", 1, K::tkFloat, ZT_ROUTINE(Cos), 0, u"X: extended", {}},
      {u"Abs", 1, K::tkFloat, ZT_ROUTINE(Abs), 0, u"X: Real", {}},
      {u"ArcTan", 1, K::tkFloat, ZT_ROUTINE(ArcTan), 0, u"X: extended", {}},
      {u"Chdir", 1, K::tkNone, ZT_ROUTINE(Chdir), 0, u"S: string", {}},
      {u"Chr", 1, K::tkString, ZT_ROUTINE(Chr), 0, u"X: Byte", {}},
      {u"Exp", 1, K::tkFloat, ZT_ROUTINE(Exp), 0, u"X: extended", {}},
      {u"Frac", 1, K::tkFloat, ZT_ROUTINE(Frac), 0, u"X: extended", {}},
      {u"Int", 1, K::tkInteger, ZT_ROUTINE(Int), 0, u"X: extended", {}},
      {u"Ln", 1, K::tkFloat, ZT_ROUTINE(Ln), 0, u"X: extended", {}},
      {u"Odd", 1, K::tkEnumeration, ZT_ROUTINE(Odd), 0, u"X: integer", {}},
      {u"Ord", 1, K::tkInteger, ZT_ROUTINE(Ord), 0, u"X: Ordinal", {}},
      {u"Sqr", 1, K::tkFloat, ZT_ROUTINE(Sqr), 0, u"X: Real", {}},
      {u"Sqrt", 1, K::tkFloat, ZT_ROUTINE(Sqrt), 0, u"X: extended", {}},
      {u"AssignFile",
       2,
       K::tkClass,
       ZT_ROUTINE(AssignFile),
       0,
       u"F: File; FileName: string",
       {0},
       TFileClass::StaticClass()},
      {u"Reset", 1, K::tkNone, ZT_ROUTINE(Reset), 0, u"F: File", {}},
      {u"Rewrite", 1, K::tkNone, ZT_ROUTINE(Rewrite), 0, u"F: File", {}},
      {u"Append", 1, K::tkNone, ZT_ROUTINE(Append), 0, u"F: File", {}},
      {u"CloseFile", 1, K::tkNone, ZT_ROUTINE(CloseFile), 0, u"F: File", {}},
      {u"Write", 2, K::tkNone, ZT_ROUTINE(Write), 0, u"F: File; Value", {}},
      {u"WriteLn", 2, K::tkNone, ZT_ROUTINE(WriteLn), 0, u"F: File; Value", {}},
      {u"ReadLn", 1, K::tkVariant, ZT_ROUTINE(ReadLn), 0, u"F: File", {}},
      {u"EOF", 1, K::tkVariant, ZT_ROUTINE(Eof), 0, u"F: File", {}},
      {u"FilePos", 1, K::tkInteger, ZT_ROUTINE(FilePos), 0, u"F: File", {}},
      {u"FileSize", 1, K::tkInteger, ZT_ROUTINE(FileSize), 0, u"F: File", {}},
  };
}

// One property of the library, read through a handler of the same type as the routines use. There
// is no field for a setter, since DefineProperties passes an empty handler in that place.
struct TPropertyDef {
  // A view holds no copy, so the characters have to outlive the entry; the literals in
  // PropertyTable last for the whole run.
  std::u16string_view Name;
  K Kind;
  TMachineProc Getter;
};

// The getters come from the same macro as the routines, so a new property needs an entry here and
// a function of that name in zt::general.
std::vector<TPropertyDef> PropertyTable() {
  return {
      {u"LastExceptionMessage", K::tkString, ZT_ROUTINE(LastExceptionMessage)},
      {u"LastExceptionHelpContext", K::tkInteger, ZT_ROUTINE(LastExceptionHelpContext)},
      {u"LastExceptionClassName", K::tkString, ZT_ROUTINE(LastExceptionClassName)},
      {u"LastExceptionLine", K::tkInteger, ZT_ROUTINE(LastExceptionLine)},
      {u"LastExceptionCol", K::tkInteger, ZT_ROUTINE(LastExceptionCol)},
  };
}

// Routines that only read their text arguments (see DeclareArgumentReader): the case changes
// read a variable's text where it lies when they cannot take it over.
void DeclareArgumentReaders() {
  // Only the Code part of the handler is declared, so the promise belongs to the function and not
  // to its script name. A routine may stand here only while it leaves its text arguments
  // unchanged. Delete and Insert are absent for that reason: their entries in RoutineTable list
  // arguments 0 and 1 as written back. A listed routine that began to change its argument would
  // have to leave this list.
  for (TMachineProc reader :
       {ZT_ROUTINE(UpperCase), ZT_ROUTINE(LowerCase), ZT_ROUTINE(CompareStr),
        ZT_ROUTINE(CompareText), ZT_ROUTINE(AnsiUpperCase), ZT_ROUTINE(AnsiLowerCase),
        ZT_ROUTINE(AnsiCompareStr), ZT_ROUTINE(AnsiCompareText), ZT_ROUTINE(Trim),
        ZT_ROUTINE(TrimLeft), ZT_ROUTINE(TrimRight), ZT_ROUTINE(IsValidIdent), ZT_ROUTINE(Copy),
        ZT_ROUTINE(Pos), ZT_ROUTINE(Length)})
    DeclareArgumentReader(reader.Code);
}

// Routines of one number that compute a function of it and nothing else (see
// DeclareNumberFunction): each declared with the function its routine computes.
void DeclareNumberFunctions() {
  // Each function below has to give the same number as the routine it is declared for, so a change
  // to one must be made to the other. A negative x gives NaN here and no C++ exception.
  DeclareNumberFunction(ZT_ROUTINE(Sqrt).Code, [](double x) { return std::sqrt(x); });
  // The angle is in radians: 90 gives about 0.894, not 1.
  DeclareNumberFunction(ZT_ROUTINE(Sin).Code, [](double x) { return std::sin(x); });
  DeclareNumberFunction(ZT_ROUTINE(Cos).Code, [](double x) { return std::cos(x); });
  DeclareNumberFunction(ZT_ROUTINE(Abs).Code, [](double x) { return std::fabs(x); });
  // The result lies between minus and plus half of pi; 1 gives about 0.785, a quarter of pi.
  DeclareNumberFunction(ZT_ROUTINE(ArcTan).Code, [](double x) { return std::atan(x); });
  // Grows past the range of a double for x above about 709.78 and then gives infinity.
  DeclareNumberFunction(ZT_ROUTINE(Exp).Code, [](double x) { return std::exp(x); });
  // The natural logarithm: 1 gives 0, 0 gives minus infinity and a negative x gives NaN.
  DeclareNumberFunction(ZT_ROUTINE(Ln).Code, [](double x) { return std::log(x); });
  // A plain product needs no power function and loses the sign: -3 gives 9. A large x such as
  // 1e200 overflows to infinity.
  DeclareNumberFunction(ZT_ROUTINE(Sqr).Code, [](double x) { return x * x; });
}

#undef ZT_ROUTINE

void DefineProperties(TvxClass* library) {
  // The table is a temporary that the range-for keeps alive until the loop ends, so def can safely
  // be a reference into it.
  for (const TPropertyDef& def : PropertyTable())
    library->DefineProp(StaticText(def.Name), def.Kind, def.Getter, TMachineProc{});
}

// Adds Create and Free to the scripter's definition of TObject and not to the library class. Free
// is what a script calls to release an object it owns, such as the file object that AssignFile
// leaves in its variable.
void DefineObjectMembers(TvxCustomScripter* scripter) {
  TvxClass* object = scripter->DefineClass(TObject::StaticClass());
  // The handlers are spelled out from here on because ZT_ROUTINE is already undefined. Neither
  // member takes arguments, hence the count of 0.
  object->DefineMethod(QStringLiteral("Create"), 0, K::tkClass, nullptr,
                       TMachineProc::Function<&general::ObjectCreate>(), true);
  object->DefineMethod(QStringLiteral("Free"), 0, K::tkNone, nullptr,
                       TMachineProc::Function<&general::ObjectFree>());
}

}  // namespace

// The library class has to be defined first, because the routines and the properties are attached
// to it. The Declare calls receive neither the library nor the scripter, so what they state
// concerns the routines themselves; setting up another scripter states the same again.
void TvxSystemLibrary::Init() {
  TvxClass* library = FScripter->DefineClass(StaticClass());
  DefineLibraryRoutines(library, RoutineTable());
  DeclareArgumentReaders();
  DeclareNumberFunctions();
  // Holds only as long as general::IntToStr gives the plain decimal text of its number. Unlike the
  // declarations around it, this one takes the whole handler and not just its Code.
  DeclareDecimalTextRoutine(TMachineProc::Function<&general::IntToStr>());
  // Inc and Dec take a single argument in RoutineTable, so the step is not part of the call and is
  // stated here: 1 turns 5 into 6, and -1 turns 5 into 4. Both entries list argument 0 as written
  // back, since the counted variable itself changes.
  DeclareCountingRoutine(TMachineProc::Function<&general::Inc>().Code, 1);
  DeclareCountingRoutine(TMachineProc::Function<&general::Dec>().Code, -1);
  DefineProperties(library);
  // Takes the scripter and not the library, because these members belong to TObject.
  DefineObjectMembers(FScripter);
}

}  // namespace zt
