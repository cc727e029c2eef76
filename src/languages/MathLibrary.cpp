/*
 * Publishes the Math routines and constants to a scripter as one library class. RoutineTable
 * describes each routine by its script name, argument counts, result kind, machine procedure and
 * parameter text; Init turns those rows into methods and then adds the entries of MathConstants.
 * AddMathLibrary is the way in: it creates the library, sets the library name on the scripter
 * while Init runs, and clears it again whether or not Init succeeds. The instance also matters
 * after registration, because FloatControl takes the exception masks and modes from the library
 * object a routine is called on.
 */
#include "languages/MathLibrary.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Scripter.h"
#include "languages/MathConstants.h"
#include "languages/MathRoutines.h"

#include <vector>

namespace zt {

// EInvalidArgument is what the finance routines throw for arguments they refuse. Its parent is
// EMathError, so code that catches EMathError receives it too. Init hands this class and the
// library class to the scripter through StaticClass().
ZT_DEFINE_CLASS(EInvalidArgument, EMathError)
ZT_DEFINE_CLASS(TvxMathLibrary, TvxScripterLibrary)

namespace {

using K = TvxTypeKind;

// One row of the routine table, much like TLibraryRoutine but with plain char texts, which Init
// converts to QString, and without a result class, for which Init passes null.
struct TRoutineDef {
  // The name scripts call. Two names may share one procedure: "Cot" and "Cotan" both run Cotan.
  const char* Name;
  // Counts the optional arguments as well: CompareValue has 3, of which Epsilon may be left out.
  int ArgCount;
  // tkNone marks a routine that returns no value, such as SinCos or DivMod, which deliver their
  // results through by-reference arguments.
  K Kind;
  TMachineProc Proc;
  // How many arguments at the end of the list may be omitted; for ClearExceptions that is both of
  // its 2.
  int Optional;
  // Parameter names and types, separated by semicolons, with a default after an equals sign. The
  // types here do not convert anything: a routine's own argument readers do, so a PaymentTime
  // shown as TPaymentTime is read with IntArg.
  const char* Hints;
  // Zero-based positions of the arguments the routine writes back. SinCos has {1, 2} for Sin and
  // Cos, with Theta at 0. Empty when there are none.
  std::vector<int> ByRef;
};

// The routine is a template argument, so a misspelt name fails to compile. Nothing compares the
// row's argument count with what the routine reads, so the two have to be kept in step by hand.
#define ZT_MATH(name) TMachineProc::Function<&math::name>()

// Shared by the rows whose single parameter is X, so that their texts cannot drift apart.
constexpr const char* kSingleX = "X: Single";
constexpr const char* kExtendedX = "X: Extended";

// In the order scripts and tools list them.
std::vector<TRoutineDef> RoutineTable() {
  // Fields are filled by position: name, argument count, result kind, procedure, optional count,
  // parameter text, by-reference positions. When adding or changing a row, keep the argument count
  // equal to the number of parameters in the text, the optional count equal to the number of
  // defaults at its end, and the by-reference positions below the argument count. DivMod, for
  // example, has 4 parameters, no defaults and {2, 3} for Result and Remainder. The table is built
  // anew on each call, so callers own the vector they get.
  return {
      {"ArcCos", 1, K::tkVariant, ZT_MATH(ArcCos), 0, kExtendedX, {}},
      {"ArcSin", 1, K::tkVariant, ZT_MATH(ArcSin), 0, kExtendedX, {}},
      {"ArcTan2", 2, K::tkVariant, ZT_MATH(ArcTan2), 0, "Y: Extended; X: Extended", {}},
      {"SinCos",
       3,
       K::tkNone,
       ZT_MATH(SinCos),
       0,
       "Theta: Single; Sin: Single; Cos: Single",
       {1, 2}},
      {"Tan", 1, K::tkVariant, ZT_MATH(Tan), 0, kSingleX, {}},
      {"Cotan", 1, K::tkVariant, ZT_MATH(Cotan), 0, kSingleX, {}},
      {"Secant", 1, K::tkVariant, ZT_MATH(Secant), 0, kSingleX, {}},
      {"Cosecant", 1, K::tkVariant, ZT_MATH(Cosecant), 0, kSingleX, {}},
      {"Hypot", 2, K::tkVariant, ZT_MATH(Hypot), 0, "X: Single; Y: Single", {}},
      {"RadToDeg", 1, K::tkVariant, ZT_MATH(RadToDeg), 0, "Radians: Single", {}},
      {"RadToGrad", 1, K::tkVariant, ZT_MATH(RadToGrad), 0, "Radians: Single", {}},
      {"RadToCycle", 1, K::tkVariant, ZT_MATH(RadToCycle), 0, "Radians: Single", {}},
      {"DegToRad", 1, K::tkVariant, ZT_MATH(DegToRad), 0, "Degrees: Single", {}},
      {"DegToGrad", 1, K::tkVariant, ZT_MATH(DegToGrad), 0, "Degrees: Single", {}},
      {"DegToCycle", 1, K::tkVariant, ZT_MATH(DegToCycle), 0, "Degrees: Single", {}},
      {"DegNormalize", 1, K::tkVariant, ZT_MATH(DegNormalize), 0, "Degrees: Single", {}},
      {"GradToRad", 1, K::tkVariant, ZT_MATH(GradToRad), 0, "Grads: Single", {}},
      {"GradToDeg", 1, K::tkVariant, ZT_MATH(GradToDeg), 0, "Grads: Single", {}},
      {"GradToCycle", 1, K::tkVariant, ZT_MATH(GradToCycle), 0, "Grads: Single", {}},
      {"CycleToRad", 1, K::tkVariant, ZT_MATH(CycleToRad), 0, "Cycles: Single", {}},
      {"CycleToDeg", 1, K::tkVariant, ZT_MATH(CycleToDeg), 0, "Cycles: Single", {}},
      {"CycleToGrad", 1, K::tkVariant, ZT_MATH(CycleToGrad), 0, "Cycles: Single", {}},
      {"Cot", 1, K::tkVariant, ZT_MATH(Cotan), 0, kSingleX, {}},
      {"Sec", 1, K::tkVariant, ZT_MATH(Secant), 0, kSingleX, {}},
      {"Csc", 1, K::tkVariant, ZT_MATH(Cosecant), 0, kSingleX, {}},
      {"Cosh", 1, K::tkVariant, ZT_MATH(Cosh), 0, kSingleX, {}},
      {"Sinh", 1, K::tkVariant, ZT_MATH(Sinh), 0, kSingleX, {}},
      {"Tanh", 1, K::tkVariant, ZT_MATH(Tanh), 0, kSingleX, {}},
      {"CotH", 1, K::tkVariant, ZT_MATH(CotH), 0, kSingleX, {}},
      {"SecH", 1, K::tkVariant, ZT_MATH(SecH), 0, kSingleX, {}},
      {"CscH", 1, K::tkVariant, ZT_MATH(CscH), 0, kSingleX, {}},
      {"ArcCot", 1, K::tkVariant, ZT_MATH(ArcCot), 0, kSingleX, {}},
      {"ArcSec", 1, K::tkVariant, ZT_MATH(ArcSec), 0, kSingleX, {}},
      {"ArcCsc", 1, K::tkVariant, ZT_MATH(ArcCsc), 0, kSingleX, {}},
      {"ArcCosh", 1, K::tkVariant, ZT_MATH(ArcCosh), 0, kSingleX, {}},
      {"ArcSinh", 1, K::tkVariant, ZT_MATH(ArcSinh), 0, kSingleX, {}},
      {"ArcTanh", 1, K::tkVariant, ZT_MATH(ArcTanh), 0, kSingleX, {}},
      {"ArcCotH", 1, K::tkVariant, ZT_MATH(ArcCotH), 0, kSingleX, {}},
      {"ArcSecH", 1, K::tkVariant, ZT_MATH(ArcSecH), 0, kSingleX, {}},
      {"ArcCscH", 1, K::tkVariant, ZT_MATH(ArcCscH), 0, kSingleX, {}},
      {"LnXP1", 1, K::tkVariant, ZT_MATH(LnXP1), 0, kSingleX, {}},
      {"Log10", 1, K::tkVariant, ZT_MATH(Log10), 0, kSingleX, {}},
      {"Log2", 1, K::tkVariant, ZT_MATH(Log2), 0, kSingleX, {}},
      {"LogN", 2, K::tkVariant, ZT_MATH(LogN), 0, "Base: Single; X: Single", {}},
      {"IntPower", 2, K::tkVariant, ZT_MATH(IntPower), 0, "Base: Single; Exponent: Integer", {}},
      {"Power", 2, K::tkVariant, ZT_MATH(Power), 0, "Base: Extended; Exponent: Extended", {}},
      {"Frexp",
       3,
       K::tkNone,
       ZT_MATH(Frexp),
       0,
       "X: Single; Mantissa: Single; Exponent: Integer",
       {1, 2}},
      {"Ldexp", 2, K::tkVariant, ZT_MATH(Ldexp), 0, "X: Single; P: Integer", {}},
      {"Ceil", 1, K::tkInteger, ZT_MATH(Ceil), 0, kSingleX, {}},
      {"Floor", 1, K::tkInteger, ZT_MATH(Floor), 0, kSingleX, {}},
      {"Min", 2, K::tkInteger, ZT_MATH(Min), 0, "A: Integer; B: Integer", {}},
      {"Max", 2, K::tkInteger, ZT_MATH(Max), 0, "A: Integer; B: Integer", {}},
      {"RandG", 2, K::tkVariant, ZT_MATH(RandG), 0, "Mean: Single; StdDev: Single", {}},
      {"IsNan", 1, K::tkVariant, ZT_MATH(IsNan), 0, "AValue: Single", {}},
      {"IsInfinite", 1, K::tkVariant, ZT_MATH(IsInfinite), 0, "AValue: Single", {}},
      {"Sign", 1, K::tkEnumeration, ZT_MATH(Sign), 0, "AValue: Integer", {}},
      {"CompareValue",
       3,
       K::tkVariant,
       ZT_MATH(CompareValue),
       1,
       "A: Extended; B: Extended; Epsilon: Extended = 0",
       {}},
      {"SameValue",
       3,
       K::tkVariant,
       ZT_MATH(SameValue),
       1,
       "A: Extended; B: Extended; Epsilon: Extended = 0",
       {}},
      {"IsZero", 2, K::tkVariant, ZT_MATH(IsZero), 1, "A: Extended; Epsilon: Extended = 0", {}},
      {"IfThen",
       3,
       K::tkInteger,
       ZT_MATH(IfThen),
       1,
       "AValue: Boolean; ATrue: Integer; AFalse: Integer = 0",
       {}},
      {"FMod", 2, K::tkVariant, ZT_MATH(FMod), 0, "ANumerator: Single; ADenominator: Single", {}},
      {"RandomRange", 2, K::tkInteger, ZT_MATH(RandomRange), 0, "AFrom: Integer; ATo: Integer", {}},
      {"InRange",
       3,
       K::tkVariant,
       ZT_MATH(InRange),
       0,
       "AValue: Integer; AMin: Integer; AMax: Integer",
       {}},
      {"EnsureRange",
       3,
       K::tkInteger,
       ZT_MATH(EnsureRange),
       0,
       "AValue: Integer; AMin: Integer; AMax: Integer",
       {}},
      {"DivMod",
       4,
       K::tkNone,
       ZT_MATH(DivMod),
       0,
       "Dividend: Cardinal; Divisor: Word; Result: Word; Remainder: Word",
       {2, 3}},
      {"RoundTo",
       2,
       K::tkVariant,
       ZT_MATH(RoundTo),
       0,
       "AValue: Extended; ADigit: TRoundToEXRangeExtended",
       {}},
      {"SimpleRoundTo",
       2,
       K::tkVariant,
       ZT_MATH(SimpleRoundTo),
       1,
       "AValue: Single; ADigit: TRoundToRange = -2",
       {}},
      {"DoubleDecliningBalance",
       4,
       K::tkVariant,
       ZT_MATH(DoubleDecliningBalance),
       0,
       "Cost: Extended; Salvage: Extended; Life: Integer; Period: Integer",
       {}},
      {"FutureValue",
       5,
       K::tkVariant,
       ZT_MATH(FutureValue),
       0,
       "Rate: Extended; NPeriods: Integer; Payment: Extended; PresentValue: Extended; "
       "PaymentTime: TPaymentTime",
       {}},
      {"InterestPayment",
       6,
       K::tkVariant,
       ZT_MATH(InterestPayment),
       0,
       "Rate: Extended; Period: Integer; NPeriods: Integer; PresentValue: Extended; "
       "FutureValue: Extended; PaymentTime: TPaymentTime",
       {}},
      {"InterestRate",
       5,
       K::tkVariant,
       ZT_MATH(InterestRate),
       0,
       "NPeriods: Integer; Payment: Extended; PresentValue: Extended; FutureValue: Extended; "
       "PaymentTime: TPaymentTime",
       {}},
      {"NumberOfPeriods",
       5,
       K::tkVariant,
       ZT_MATH(NumberOfPeriods),
       0,
       "Rate: Extended; Payment: Extended; PresentValue: Extended; FutureValue: Extended; "
       "PaymentTime: TPaymentTime",
       {}},
      {"Payment",
       5,
       K::tkVariant,
       ZT_MATH(Payment),
       0,
       "Rate: Extended; NPeriods: Integer; PresentValue: Extended; FutureValue: Extended; "
       "PaymentTime: TPaymentTime",
       {}},
      {"PeriodPayment",
       6,
       K::tkVariant,
       ZT_MATH(PeriodPayment),
       0,
       "Rate: Extended; Period: Integer; NPeriods: Integer; PresentValue: Extended; "
       "FutureValue: Extended; PaymentTime: TPaymentTime",
       {}},
      {"PresentValue",
       5,
       K::tkVariant,
       ZT_MATH(PresentValue),
       0,
       "Rate: Extended; NPeriods: Integer; Payment: Extended; FutureValue: Extended; "
       "PaymentTime: TPaymentTime",
       {}},
      {"SLNDepreciation",
       3,
       K::tkVariant,
       ZT_MATH(SLNDepreciation),
       0,
       "Cost: Extended; Salvage: Extended; Life: Integer",
       {}},
      {"SYDDepreciation",
       4,
       K::tkVariant,
       ZT_MATH(SYDDepreciation),
       0,
       "Cost: Extended; Salvage: Extended; Life: Integer; Period: Integer",
       {}},
      {"GetFPURoundMode", 0, K::tkEnumeration, ZT_MATH(GetFPURoundMode), 0, "", {}},
      {"GetSSERoundMode", 0, K::tkEnumeration, ZT_MATH(GetSSERoundMode), 0, "", {}},
      {"GetRoundMode", 0, K::tkEnumeration, ZT_MATH(GetRoundMode), 0, "", {}},
      {"SetFPURoundMode",
       1,
       K::tkEnumeration,
       ZT_MATH(SetFPURoundMode),
       0,
       "RoundMode: TFPURoundingMode",
       {}},
      {"SetSSERoundMode",
       1,
       K::tkEnumeration,
       ZT_MATH(SetSSERoundMode),
       0,
       "RoundMode: TSSERoundingMode",
       {}},
      {"SetRoundMode",
       1,
       K::tkEnumeration,
       ZT_MATH(SetRoundMode),
       0,
       "RoundMode: TRoundingMode",
       {}},
      {"GetPrecisionMode", 0, K::tkEnumeration, ZT_MATH(GetPrecisionMode), 0, "", {}},
      {"SetPrecisionMode",
       1,
       K::tkEnumeration,
       ZT_MATH(SetPrecisionMode),
       0,
       "Precision: TFPUPrecisionMode",
       {}},
      {"GetFPUExceptionMask", 0, K::tkInteger, ZT_MATH(GetFPUExceptionMask), 0, "", {}},
      {"GetSSEExceptionMask", 0, K::tkInteger, ZT_MATH(GetSSEExceptionMask), 0, "", {}},
      {"GetExceptionMask", 0, K::tkInteger, ZT_MATH(GetExceptionMask), 0, "", {}},
      {"SetFPUExceptionMask",
       1,
       K::tkInteger,
       ZT_MATH(SetFPUExceptionMask),
       0,
       "Mask: TFPUExceptionMask",
       {}},
      {"SetSSEExceptionMask",
       1,
       K::tkInteger,
       ZT_MATH(SetSSEExceptionMask),
       0,
       "Mask: TSSEExceptionMask",
       {}},
      {"SetExceptionMask",
       1,
       K::tkInteger,
       ZT_MATH(SetExceptionMask),
       0,
       "Mask: TArithmeticExceptionMask",
       {}},
      {"ClearFPUExceptions",
       1,
       K::tkNone,
       ZT_MATH(ClearFPUExceptions),
       1,
       "RaisePending: Boolean = True",
       {}},
      {"ClearSSEExceptions",
       1,
       K::tkNone,
       ZT_MATH(ClearSSEExceptions),
       1,
       "RaisePending: Boolean = True",
       {}},
      {"ClearExceptions",
       2,
       K::tkNone,
       ZT_MATH(ClearExceptions),
       2,
       "RaisePending: Boolean = True; ExceptionFlags: TArithmeticExceptions = "
       "DefaultExceptionFlags",
       {}},
      {"GetExceptions", 0, K::tkInteger, ZT_MATH(GetExceptions), 0, "", {}},
      {"SetExceptions",
       1,
       K::tkInteger,
       ZT_MATH(SetExceptions),
       0,
       "Exceptions: TArithmeticExceptions",
       {}},
      {"RaiseExceptions",
       1,
       K::tkNone,
       ZT_MATH(RaiseExceptions),
       1,
       "ExceptionFlags: TArithmeticExceptions = DefaultExceptionFlags",
       {}},
  };
}

#undef ZT_MATH

}  // namespace

// Registers the classes first, since the routines and constants are attached to the class object
// that the second DefineClass returns. It does not set the library name itself; AddMathLibrary
// does that around the call.
void TvxMathLibrary::Init() {
  FScripter->DefineClass(EInvalidArgument::StaticClass());
  TvxClass* library = FScripter->DefineClass(StaticClass());
  // The temporary table lives until the loop ends, so the references to its rows are valid inside
  // the body but must not be kept beyond it.
  for (const TRoutineDef& def : RoutineTable()) {
    TvxMethod* method =
        library->DefineMethod(QString::fromLatin1(def.Name), def.ArgCount, def.Kind, nullptr,
                              def.Proc, false, def.Optional, QString::fromLatin1(def.Hints));
    // The by-reference positions are not among the arguments of DefineMethod, so they are set on
    // the method it returns. Without this step the outputs of SinCos, Frexp and DivMod would not
    // be marked as such.
    if (!def.ByRef.empty()) method->SetVarArgs(def.ByRef);
  }
  // The list is shared by all library instances and built only once, unlike the routine table,
  // which is rebuilt for each Init.
  for (const TMathConstant& constant : MathConstants())
    library->AddConstant(constant.Name, constant.Value);
}

// Returns the library to the caller, who owns it; the scripter is handed only a plain pointer. The
// object therefore has to be kept alive for as long as the scripter works with it, and dropping
// the return value destroys the library at once.
std::unique_ptr<TvxMathLibrary> AddMathLibrary(TvxCustomScripter& scripter, bool asDefault) {
  auto library = std::make_unique<TvxMathLibrary>(&scripter);
  // The name is state of the scripter rather than an argument of the define calls, so it has to be
  // in place before Init starts registering.
  scripter.SetLibraryNameUnderRegistration(library->LibraryName());
  try {
    library->Init();
  } catch (...) {
    // Clears the name on failure too, or later registrations on this scripter would still run
    // under the Math name. The bare throw passes the original exception on unchanged, and
    // unwinding destroys the half-registered library object.
    scripter.SetLibraryNameUnderRegistration({});
    throw;
  }
  scripter.SetLibraryNameUnderRegistration({});
  // Comes last, so that only a fully registered library is put into use by default. If this call
  // throws, the registration name has already been cleared.
  if (asDefault) scripter.UsesObject(library.get());
  return library;
}

}  // namespace zt
