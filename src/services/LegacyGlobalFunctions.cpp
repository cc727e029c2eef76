/*
 * Gives scripts a set of global routines and a small record class, all defined on a scripter by
 * RegisterTo, which walks one table and defines a routine per row. Each row points to a thin
 * adapter that reads its arguments from the virtual machine by zero-based position, calls a plain
 * function and hands the result back to the machine. The argument count and order in a row must
 * therefore agree with the positions its adapter reads. Routines that call back into a script go
 * through the hooks OnCallRoutine, OnInputAccepted and OnAskAndCall, which are tested before use,
 * so an unset hook is skipped.
 */
#include "services/LegacyGlobalFunctions.h"

#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/MachineProc.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Dialogs.h"
#include "runtime/BridgeHooks.h"
#include "runtime/UiText.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/InputDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TZtSuperRecord, TPersistent)

TZtSuperRecord::TZtSuperRecord() : FDef(std::make_unique<TStringList>()) {}

// Delegating to the default constructor makes the list first, so Assign has a target and a nil
// source still leaves a complete record: X and Y 0, Def empty.
TZtSuperRecord::TZtSuperRecord(TZtSuperRecord* ARecord) : TZtSuperRecord() {
  if (!ARecord) return;
  X = ARecord->X;
  Y = ARecord->Y;
  FDef->Assign(ARecord->Def());
}

// Defined here and not in the header, where TStringList is only forward declared: the unique_ptr
// needs the complete type to delete the list.
TZtSuperRecord::~TZtSuperRecord() = default;

void TZtSuperRecord::SetDef(TStringList* AValue) {
  // A script can assign a record's Def to itself; returning early keeps the lines without relying
  // on how Assign treats its own list.
  if (AValue == FDef.get()) return;
  if (AValue)
    FDef->Assign(AValue);
  else
    FDef->Clear();
}

ZT_RTTI_CLASS(TZtSuperRecord) {
  using C = TZtSuperRecord;
  // Scripts name one constructor per name, so the copying one stays a C++ constructor.
  b.Constructor<>("Create");
  b.Method("ObjToRec", &C::ObjToRec);
  b.Published();
  b.Property("X", &C::X);
  b.Property("Y", &C::Y);
  // Writing goes through SetDef, so a script that assigns Def copies lines and never replaces the
  // list object that others may have obtained from Def().
  b.Property("Def", &C::Def, &C::SetDef);
}

// Cuts before the first match, with case respected: "a=b=c" and "=" give "a". When nothing
// matches, the whole text comes back. An empty condition needs its own test, because indexOf finds
// it at position 0 and the result would be empty.
QString ztGetStringTo(const QString& AMain, const QString& ACondition) {
  if (ACondition.isEmpty()) return AMain;
  const qsizetype at = AMain.indexOf(ACondition);
  return at < 0 ? AMain : AMain.left(at);
}

// The counterpart of ztGetStringTo: "a=b=c" and "=" give "b=c". Here a missing or empty condition
// gives an empty text, not the whole one, so a caller can't tell "not found" from "nothing after
// it".
QString ztGetStringAfter(const QString& AMain, const QString& ACondition) {
  if (ACondition.isEmpty()) return {};
  const qsizetype at = AMain.indexOf(ACondition);
  return at < 0 ? QString() : AMain.mid(at + ACondition.size());
}

// Replaces each occurrence whatever its letter case, unlike the two searches above: "aXbx" with
// "x" replaced by "-" gives "a-b-".
QString ztGetStringReplace(const QString& AMain, const QString& AOld, const QString& ANew) {
  return StringReplace(AMain, AOld, ANew, rfReplaceAll | rfIgnoreCase);
}

namespace {

// Paths here can hold any character but NUL; a NUL would cut the path short at the C library.
void CheckPathCharacters(const QString& APath) {
  if (APath.contains(QChar(0)))
    throw EArgumentException(QStringLiteral("Illegal characters in path."));
}

}  // namespace

// Both texts are checked before any shortcut, so a NUL in the folder raises even when an absolute
// file name makes the folder irrelevant. "a.txt" with "/data" or with "/data/" gives
// "/data/a.txt"; an empty file name with "/data" gives "/data/", which ztFileExists then reports
// as false because it is a folder.
QString ztCombinePath(const QString& AFileName, const QString& ACombinePath) {
  CheckPathCharacters(AFileName);
  CheckPathCharacters(ACombinePath);
  if (ACombinePath.isEmpty() || QDir::isAbsolutePath(AFileName)) return AFileName;
  if (ACombinePath.endsWith(QLatin1Char('/'))) return ACombinePath + AFileName;
  return ACombinePath + QLatin1Char('/') + AFileName;
}

bool ztFileExists(const QString& AFileName, const QString& ACombinePath) {
  // QFileInfo follows symbolic links; a folder is not a file.
  const QFileInfo info(ztCombinePath(AFileName, ACombinePath));
  return info.exists() && !info.isDir();
}

// Only the first bar separates the halves, so later ones belong to the second: "A|B|C" gives "A",
// or "B|C" when ATurkish is set.
QString ztStrToLan(const QString& ASource, bool ATurkish) {
  const qsizetype bar = ASource.indexOf(QLatin1Char('|'));
  if (bar < 0) return ASource;
  return ATurkish ? ASource.mid(bar + 1) : ASource.left(bar);
}

QString ztLoadFromFile(const QString& AFileName) {
  // Writers are to be kept out while the stream is open, because the buffer is sized once from
  // Size() and ReadBuffer then expects that many bytes.
  TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
  QByteArray bytes(static_cast<qsizetype>(stream.Size()), '\0');
  // An empty file skips the read and comes back as an empty text.
  if (!bytes.isEmpty()) stream.ReadBuffer(bytes.data(), bytes.size());
  // Takes off the UTF-8 byte order mark that ztSaveToFile writes, so saved text loads without it.
  // Files that lack the mark are read the same way.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  // Bytes that are no UTF-8 (a binary file) become replacement characters, never an error.
  return QString::fromUtf8(bytes);
}

// An existing file is replaced, not appended to. The byte order mark is always written, so "abc"
// takes six bytes and an empty text still leaves a file of three. The name is returned as given,
// which lets a script pass it straight on.
QString ztSaveToFile(const QString& AFileName, const QString& AContent) {
  TFileStream stream(AFileName, fmCreate);
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + AContent.toUtf8();
  stream.WriteBuffer(bytes.constData(), bytes.size());
  return AFileName;
}

QString InputAndCall(const QString& ATitle, const QString& ADefault, const QString& AOkProc,
                     const QString& ACancelProc) {
  QString text = ADefault;
  const bool confirmed = ShowInputDialog(ATitle, QString(), text);
  if (confirmed) {
    // The accepted text is handed over before the OK routine is called below, so that routine can
    // already rely on it.
    if (OnInputAccepted) OnInputAccepted(text);
  } else {
    // The dialog received text by reference, so the default is put back here whatever was left in
    // it.
    text = ADefault;
  }
  // Exactly one of the two names is passed on, even if it is empty; what an empty name means is up
  // to the hook. The text is returned to the script only after the hook has returned.
  if (OnCallRoutine) OnCallRoutine(confirmed ? AOkProc : ACancelProc);
  return text;
}

namespace {

using M = TvxVirtualMachine;

QString Str(M* m, int i) {
  return m->GetInputArgAsString(i);
}
double Dt(M* m, int i) {
  return m->GetInputArgAsDateTime(i);
}
void ReturnInt64(M* m, std::int64_t v) {
  m->ReturnOutputArg(Variant::FromInt64(v));
}
// Narrows to 32 bits, so it suits only small results such as years or day counts. Spans in seconds
// pass 2147483647 after about 68 years, which is why those and Unix times go through ReturnInt64.
void ReturnInt(M* m, std::int64_t v) {
  m->ReturnOutputArg(Variant::FromInteger(static_cast<std::int32_t>(v)));
}
// Also carries date results, as a day number whose fraction is the time: adding 6 hours to a
// positive date adds 0.25.
void ReturnFloat(M* m, double v) {
  m->ReturnOutputArg(Variant::FromDouble(v));
}

void APISearchBooks(M* m) {
  m->ReturnOutputArg(QString());
}
void QuotedStrProc(M* m) {
  m->ReturnOutputArg(QuotedStr(Str(m, 0)));
}
void AskProc(M* m) {
  m->ReturnOutputArg(AskYesNo(QStringLiteral("Soru"), Str(m, 0)));
}
void AskAndCallProc(M* m) {
  // Without a hook nothing is asked and neither routine is called.
  if (OnAskAndCall) OnAskAndCall(Str(m, 0), Str(m, 1), Str(m, 2));
}
void InputAndCallProc(M* m) {
  m->ReturnOutputArg(InputAndCall(Str(m, 0), Str(m, 1), Str(m, 2), Str(m, 3)));
}
void GetStringToProc(M* m) {
  m->ReturnOutputArg(ztGetStringTo(Str(m, 0), Str(m, 1)));
}
void GetStringAfterProc(M* m) {
  m->ReturnOutputArg(ztGetStringAfter(Str(m, 0), Str(m, 1)));
}
void GetStringReplaceProc(M* m) {
  m->ReturnOutputArg(ztGetStringReplace(Str(m, 0), Str(m, 1), Str(m, 2)));
}
void FileExistsProc(M* m) {
  m->ReturnOutputArg(ztFileExists(Str(m, 0), Str(m, 1)));
}

// Out-of-range codes fall back to the first kind instead of reaching the animator.
TAnimationType AnimationTypeOf(std::int32_t ACode) {
  // The code is cast straight to the enumeration, so the upper bound here has to follow the number
  // and order of its members. A code of 3 or -1 becomes In.
  return ACode >= 0 && ACode <= 2 ? static_cast<TAnimationType>(ACode) : TAnimationType::In;
}
TInterpolationType InterpolationOf(std::int32_t ACode) {
  return ACode >= 0 && ACode <= 10 ? static_cast<TInterpolationType>(ACode)
                                   : TInterpolationType::Linear;
}

// Shared by the three animation routines. The delayed form has its delay at position 4, which
// pushes type and interpolation from 4 and 5 to 5 and 6. A nil object starts nothing and gives
// nullptr, which callers must expect.
TFloatAnimation* StartAnimation(M* m, bool AWithDelay) {
  TObject* object = TZentavoRttiBridge::InputObject(m, 0);
  if (!object) return nullptr;
  auto* target = CheckedCast<TFmxObject>(object);
  const int typeArg = AWithDelay ? 5 : 4;
  const TAnimationType type = AnimationTypeOf(m->GetInputArgAsInteger(typeArg));
  const TInterpolationType interpolation = InterpolationOf(m->GetInputArgAsInteger(typeArg + 1));
  // Duration, value and delay are narrowed to single precision, as the script signatures declare
  // them, before being widened again for the animator.
  const double duration = static_cast<float>(m->GetInputArgAsFloat(3));
  const double value = static_cast<float>(m->GetInputArgAsFloat(2));
  if (AWithDelay)
    return TAnimator::AnimateFloatDelay(target, Str(m, 1), value, duration,
                                        static_cast<float>(m->GetInputArgAsFloat(4)), type,
                                        interpolation);
  return TAnimator::AnimateFloat(target, Str(m, 1), value, duration, type, interpolation);
}

void AnimateFloatProc(M* m) {
  StartAnimation(m, false);
}
void AnimateFloatDelayProc(M* m) {
  StartAnimation(m, true);
}
void AnimateFloatWaitProc(M* m) {
  TFloatAnimation* animation = StartAnimation(m, false);
  if (!animation) return;
  // The helper animation frees itself when it ends; the live-object table tells when.
  const auto id = reinterpret_cast<std::uintptr_t>(animation);
  // The live-object lookup must come before Running(), since the animation may have been freed
  // while events were processed. The address is kept as a number for that lookup. Waiting for
  // events keeps the loop from spinning, but other handlers can run before this script call
  // returns.
  while (FindLiveObject(id, TFloatAnimation::StaticClass()) && animation->Running())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void ShowMessageProc(M* m) {
  ShowMessage(Str(m, 0));
}
void StrToLanProc(M* m) {
  // The language is asked for on each call, so a change of user interface language shows at the
  // next one.
  m->ReturnOutputArg(ztStrToLan(Str(m, 0), IsTurkishUi()));
}
void IntegerProc(M* m) {
  m->ReturnOutputArg(Variant::FromInteger(m->GetInputArgAsInteger(0)));
}
void LoadFromFileProc(M* m) {
  m->ReturnOutputArg(ztLoadFromFile(Str(m, 0)));
}
void SaveToFileProc(M* m) {
  m->ReturnOutputArg(ztSaveToFile(Str(m, 0), Str(m, 1)));
}
void BoolToStrProc(M* m) {
  // The second argument asks for the words "True" and "False" rather than numbers.
  m->ReturnOutputArg(BoolToStr(m->GetInputArgAsBoolean(0), true));
}
void StrToBoolProc(M* m) {
  m->ReturnOutputArg(StrToBool(Str(m, 0)));
}
void IfThenStrProc(M* m) {
  m->ReturnOutputArg(Str(m, m->GetInputArgAsBoolean(0) ? 1 : 2));
}
// Only the chosen argument is converted, so the other one may hold something that is not a number.
// IfThenFloatProc works the same way.
void IfThenIntProc(M* m) {
  ReturnInt(m, m->GetInputArgAsInteger(m->GetInputArgAsBoolean(0) ? 1 : 2));
}
void IfThenFloatProc(M* m) {
  ReturnFloat(m, m->GetInputArgAsFloat(m->GetInputArgAsBoolean(0) ? 1 : 2));
}
void TryStrToIntProc(M* m) {
  std::int32_t value = 0;
  const bool ok = TryStrToInt(Str(m, 0), value);
  // Argument 1 is the script's own variable, made so by SetVarArgs in RegisterTo. It is written
  // only on success: with "abc" the routine returns false and a variable holding 7 stays 7. The
  // other TryStrTo routines follow the same rule.
  if (ok) m->SetInputArg(1, Variant::FromInteger(value));
  m->ReturnOutputArg(ok);
}
void TryStrToFloatProc(M* m) {
  double value = 0;
  const bool ok = TryStrToFloat(Str(m, 0), value);
  if (ok) m->SetInputArg(1, Variant::FromDouble(value));
  m->ReturnOutputArg(ok);
}
void TryStrToDateProc(M* m) {
  TDateTime value = 0;
  const bool ok = TryStrToDate(Str(m, 0), value);
  // Stored as a date variant, whereas StrToDateTime returns a plain floating number.
  if (ok) m->SetInputArg(1, Variant::FromDate(value));
  m->ReturnOutputArg(ok);
}
void TryStrToDateTimeProc(M* m) {
  TDateTime value = 0;
  const bool ok = TryStrToDateTime(Str(m, 0), value);
  if (ok) m->SetInputArg(1, Variant::FromDate(value));
  m->ReturnOutputArg(ok);
}
void CallProcProc(M* m) {
  if (OnCallRoutine) OnCallRoutine(Str(m, 0));
}
void IncDayProc(M* m) {
  ReturnFloat(m, IncDay(Dt(m, 0), m->GetInputArgAsInteger(1)));
}
void IncHourProc(M* m) {
  ReturnFloat(m, IncHour(Dt(m, 0), m->GetInputArgAsInteger(1)));
}
void IncMinuteProc(M* m) {
  ReturnFloat(m, IncMinute(Dt(m, 0), m->GetInputArgAsInteger(1)));
}
void IncSecondProc(M* m) {
  ReturnFloat(m, IncSecond(Dt(m, 0), m->GetInputArgAsInteger(1)));
}
void DaysBetweenProc(M* m) {
  ReturnInt(m, DaysBetween(Dt(m, 0), Dt(m, 1)));
}
void HoursBetweenProc(M* m) {
  ReturnInt64(m, HoursBetween(Dt(m, 0), Dt(m, 1)));
}
void MinutesBetweenProc(M* m) {
  ReturnInt64(m, MinutesBetween(Dt(m, 0), Dt(m, 1)));
}
void SecondsBetweenProc(M* m) {
  ReturnInt64(m, SecondsBetween(Dt(m, 0), Dt(m, 1)));
}
void YearOfProc(M* m) {
  ReturnInt(m, YearOf(Dt(m, 0)));
}
void MonthOfProc(M* m) {
  ReturnInt(m, MonthOf(Dt(m, 0)));
}
void DayOfProc(M* m) {
  ReturnInt(m, DayOf(Dt(m, 0)));
}
void HourOfProc(M* m) {
  ReturnInt(m, HourOf(Dt(m, 0)));
}
void MinuteOfProc(M* m) {
  ReturnInt(m, MinuteOf(Dt(m, 0)));
}
void SecondOfProc(M* m) {
  ReturnInt(m, SecondOf(Dt(m, 0)));
}
void DateTimeToUnixProc(M* m) {
  ReturnInt64(m, DateTimeToUnix(Dt(m, 0)));
}
void UnixToDateTimeProc(M* m) {
  // Seconds become a day number: 86400 gives 25570, one day after 25569, which stands for the Unix
  // epoch.
  ReturnFloat(m, UnixToDateTime(m->GetInputArgAsInt64(0)));
}
void DateToISO8601Proc(M* m) {
  m->ReturnOutputArg(DateToISO8601(Dt(m, 0)));
}
void ISO8601ToDateProc(M* m) {
  ReturnFloat(m, ISO8601ToDate(Str(m, 0)));
}
void FormatFloatProc(M* m) {
  m->ReturnOutputArg(FormatFloat(Str(m, 0), m->GetInputArgAsFloat(1)));
}
void LastExceptionMessageProc(M* m) {
  m->ReturnOutputArg(m->LastExceptionMessage());
}
void DateTimeToStrProc(M* m) {
  m->ReturnOutputArg(DateTimeToStr(Dt(m, 0)));
}
void UpperCaseProc(M* m) {
  m->ReturnOutputArg(UpperCase(Str(m, 0)));
}
void IntToStrProc(M* m) {
  m->ReturnOutputArg(IntToStr(m->GetInputArgAsInteger(0)));
}
void IntToHexProc(M* m) {
  m->ReturnOutputArg(IntToHexOfScriptInteger(m->GetInputArgAsInt64(0), m->GetInputArgAsInteger(1)));
}
void StrToIntProc(M* m) {
  ReturnInt(m, StrToInt(Str(m, 0)));
}
void FormatDateTimeProc(M* m) {
  m->ReturnOutputArg(FormatDateTime(Str(m, 0), m->GetInputArgAsFloat(1)));
}
void StrToDateTimeProc(M* m) {
  ReturnFloat(m, StrToDateTime(Str(m, 0)));
}
// With the default rounding mode 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
void RoundProc(M* m) {
  const double x = m->GetInputArgAsFloat(0);
  // Halves go to the even neighbour; values beyond 64 bits are an overflow, not a wrap.
  const double rounded = std::nearbyint(x);
  // The limit is 2 to the power 63, the first value too large for a signed 64-bit integer; its
  // negative is refused as well. NaN and infinity fail the first test. This has to precede the
  // cast, which is undefined in C++ for values out of range.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2233720368547758e18)
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  ReturnInt64(m, static_cast<std::int64_t>(rounded));
}

// One row of the routine table, filled by position. Hint is the parameter list in script syntax,
// and ArgCount must equal the number of parameters it names.
struct TLegacyRoutine {
  const char* Name;
  const char* Hint;
  int ArgCount;
  TvxTypeKind Result;
  TMachineProc Proc;
};

// Takes the adapter as a template argument, so it is fixed at compile time and a row carries no
// state of its own.
template <void (*Routine)(M*)>
TMachineProc P() {
  return TMachineProc::Function<Routine>();
}

constexpr auto kNone = TvxTypeKind::tkNone;
constexpr auto kInt = TvxTypeKind::tkInteger;
constexpr auto kFloat = TvxTypeKind::tkFloat;
constexpr auto kStr = TvxTypeKind::tkString;
// Used for routines that answer a Boolean, such as Ask and the TryStrTo group, and for the
// animation routines, which set no result.
constexpr auto kVar = TvxTypeKind::tkVariant;

// Shared by the two animation routines without a delay; its order matches the positions
// StartAnimation reads.
constexpr const char* kAnimateHint =
    "AFMXObject:TFMXObject; APropertyName:String; NewValue:Single; Duration:Single; "
    "AType:Integer; AInterpolation:Integer";

}  // namespace

void TZtLegacyGlobalFunctions::RegisterTo(TvxCustomScripter* AScripter) {
  if (!AScripter) return;
  // Scripts know the class as TSuperRecord, not by its C++ name.
  AScripter->DefineClassByRTTI(TZtSuperRecord::StaticClass(), QStringLiteral("TSuperRecord"),
                               kVisibilityPublic | kVisibilityPublished, false);
  // The names are what existing scripts call, so renaming a row breaks them. To add a routine,
  // write an adapter above and give it a row here.
  const TLegacyRoutine routines[] = {
      {"APISearchBooks", "Query:String", 1, kStr, P<&APISearchBooks>()},
      {"QuotedStr", "S:String", 1, kStr, P<&QuotedStrProc>()},
      {"Ask", "AskStr:String", 1, kVar, P<&AskProc>()},
      {"AskAndCall", "AskStr:String; CallYesProc:String; CallNoProc:String", 3, kNone,
       P<&AskAndCallProc>()},
      {"InputAndCall",
       "TitleStr:String; DefaultStr:String; CallOKProc:String; CallCancelProc:String", 4, kStr,
       P<&InputAndCallProc>()},
      {"ztGetStringTo", "MainString:String; ConditionString:String", 2, kStr,
       P<&GetStringToProc>()},
      {"ztGetStringAfter", "MainString:String; ConditionString:String", 2, kStr,
       P<&GetStringAfterProc>()},
      {"ztGetStringReplace", "MainString:String; OldString:String; NewString:String", 3, kStr,
       P<&GetStringReplaceProc>()},
      {"ztFileExists", "FileNameString:String; CombinePathString:String", 2, kVar,
       P<&FileExistsProc>()},
      {"ztAnimateFloat", kAnimateHint, 6, kVar, P<&AnimateFloatProc>()},
      {"ztAnimateFloatWait", kAnimateHint, 6, kVar, P<&AnimateFloatWaitProc>()},
      {"ztAnimateFloatDelay",
       "AFMXObject:TFMXObject; APropertyName:String; NewValue:Single; Duration:Single; "
       "Delay:Single; AType:Integer; AInterpolation:Integer",
       7, kVar, P<&AnimateFloatDelayProc>()},
      {"ztShowMessage", "MessageText:String", 1, kNone, P<&ShowMessageProc>()},
      {"ztStrToLan", "SourceText:String", 1, kStr, P<&StrToLanProc>()},
      {"ztInteger", "Value:Variant", 1, kInt, P<&IntegerProc>()},
      {"ztLoadFromFile", "AFileName:String", 1, kStr, P<&LoadFromFileProc>()},
      {"ztSaveToFile", "AFileName:String; AContent:String", 2, kStr, P<&SaveToFileProc>()},
      {"BoolToStr", "AData:Boolean", 1, kStr, P<&BoolToStrProc>()},
      {"StrToBool", "S:String", 1, kVar, P<&StrToBoolProc>()},
      {"IfThenStr", "Condition:Boolean; TrueValue:String; FalseValue:String", 3, kStr,
       P<&IfThenStrProc>()},
      {"IfThenInt", "Condition:Boolean; TrueValue:Integer; FalseValue:Integer", 3, kInt,
       P<&IfThenIntProc>()},
      {"IfThenFloat", "Condition:Boolean; TrueValue:Float; FalseValue:Float", 3, kFloat,
       P<&IfThenFloatProc>()},
      {"TryStrToInt", "S:String; Value:Integer", 2, kVar, P<&TryStrToIntProc>()},
      {"TryStrToFloat", "S:String; Value:Float", 2, kVar, P<&TryStrToFloatProc>()},
      {"TryStrToDate", "S:String; Value:Date", 2, kVar, P<&TryStrToDateProc>()},
      {"TryStrToDateTime", "S:String; Value:DateTime", 2, kVar, P<&TryStrToDateTimeProc>()},
      {"CallProc", "AProcStr:String", 1, kNone, P<&CallProcProc>()},
      {"IncDay", "AValue:DateTime; ANumberOfDays:Integer", 2, kFloat, P<&IncDayProc>()},
      {"IncHour", "AValue:DateTime; ANumberOfHours:Integer", 2, kFloat, P<&IncHourProc>()},
      {"IncMinute", "AValue:DateTime; ANumberOfMinutes:Integer", 2, kFloat, P<&IncMinuteProc>()},
      {"IncSecond", "AValue:DateTime; ANumberOfSeconds:Integer", 2, kFloat, P<&IncSecondProc>()},
      {"DaysBetween", "AValue1:DateTime; AValue2:DateTime", 2, kInt, P<&DaysBetweenProc>()},
      {"HoursBetween", "AValue1:DateTime; AValue2:DateTime", 2, kInt, P<&HoursBetweenProc>()},
      {"MinutesBetween", "AValue1:DateTime; AValue2:DateTime", 2, kInt, P<&MinutesBetweenProc>()},
      {"SecondsBetween", "AValue1:DateTime; AValue2:DateTime", 2, kInt, P<&SecondsBetweenProc>()},
      {"YearOf", "AValue:DateTime", 1, kInt, P<&YearOfProc>()},
      {"MonthOf", "AValue:DateTime", 1, kInt, P<&MonthOfProc>()},
      {"DayOf", "AValue:DateTime", 1, kInt, P<&DayOfProc>()},
      {"HourOf", "AValue:DateTime", 1, kInt, P<&HourOfProc>()},
      {"MinuteOf", "AValue:DateTime", 1, kInt, P<&MinuteOfProc>()},
      {"SecondOf", "AValue:DateTime", 1, kInt, P<&SecondOfProc>()},
      {"DateTimeToUnix", "AValue:DateTime", 1, kInt, P<&DateTimeToUnixProc>()},
      {"UnixToDateTime", "AValue:Int64", 1, kFloat, P<&UnixToDateTimeProc>()},
      {"DateToISO8601", "AValue:DateTime", 1, kStr, P<&DateToISO8601Proc>()},
      {"ISO8601ToDate", "AValue:String", 1, kFloat, P<&ISO8601ToDateProc>()},
      {"FormatFloat", "Format:String; Value:Extended", 2, kStr, P<&FormatFloatProc>()},
      {"LastExceptionMessage", "", 0, kStr, P<&LastExceptionMessageProc>()},
      {"DateTimeToStr", "AValue:DateTime", 1, kStr, P<&DateTimeToStrProc>()},
      {"UpperCase", "S:String", 1, kStr, P<&UpperCaseProc>()},
      {"IntToStr", "Value:Integer", 1, kStr, P<&IntToStrProc>()},
      {"IntToHex", "Value:Integer; Digits:Integer", 2, kStr, P<&IntToHexProc>()},
      {"StrToInt", "S:String", 1, kInt, P<&StrToIntProc>()},
      {"FormatDateTime", "Format:String; DateTime:TDateTime", 2, kStr, P<&FormatDateTimeProc>()},
      {"StrToDateTime", "S:String", 1, kFloat, P<&StrToDateTimeProc>()},
      {"Round", "X:Extended", 1, kInt, P<&RoundProc>()},
  };
  for (const TLegacyRoutine& r : routines) {
    TvxMethod* method =
        AScripter->DefineMethod(QString::fromLatin1(r.Name), r.ArgCount, r.Result, nullptr, r.Proc,
                                true, r.ArgCount, QString::fromLatin1(r.Hint));
    // Picks the four TryStrTo rows by the start of their name; StrToBool and StrToInt don't match.
    // Argument 1 becomes a by-reference parameter so the adapter's SetInputArg reaches the
    // caller's variable. A new routine with this prefix must therefore keep its output at position
    // 1, and one named otherwise needs its own SetVarArgs call.
    if (QByteArray(r.Name).startsWith("TryStrTo")) method->SetVarArgs({1});
  }
}

}  // namespace zt
